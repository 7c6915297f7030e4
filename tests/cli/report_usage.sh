#!/usr/bin/env bash
# arvoinv report top-usage / low-usage: the rows as CSV over a date range
# that takes its last day whole, consolidated and per facility, names with
# commas and quotes; a range that ends before it starts is refused; the
# list of reports.
set -euo pipefail
ARVOINV="$1"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export ARVO_ENGINE_DIR="$work/engine" LC_ALL=C LANG=C
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$ARVO_ENGINE_DIR" "$work/data"
run() { "$ARVOINV" --data "$work/data" "$@"; }
run init >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }

printf '"FacilityID","FacilityName"\r\n"1","Main"\r\n"2","North, Annex"\r\n' >"$work/facility.txt"
{
    printf '"ItemID","FacilityID","ItemName","SalesUnit"\r\n'
    printf '"100","1","Widget","1"\r\n"100","2","Widget","1"\r\n"200","1","Gadget ""XL"", large","1"\r\n'
} >"$work/item.txt"
for e in facility item; do run import "$e" "$work/$e.txt" >/dev/null 2>&1 || fail "import $e"; done
printf '100,1,12,30\n200,1,1,20\n' >"$work/s1.txt"
printf '100,2,3,9\n' >"$work/s2.txt"
printf '100,1,50,500\n' >"$work/s3.txt"
run post sales "$work/s1.txt" --at "2024-03-01 00:00:00" >/dev/null 2>&1 || fail "sales 1"
run post sales "$work/s2.txt" --at "2024-03-31 23:59:59.500" >/dev/null 2>&1 || fail "sales 2"
run post sales "$work/s3.txt" --at "2024-04-01 00:00:00" >/dev/null 2>&1 || fail "sales 3"

run report top-usage --from 2024-03-01 --to 2024-03-31 --csv "$work/top.csv" >/dev/null 2>&1 || fail "top-usage"
printf 'Item ID,Item Name,Sales Quantity,Sales Amount\r\n100,Widget,15.0000,39.0000\r\n200,"Gadget ""XL"", large",1.0000,20.0000\r\n' \
    | cmp -s - "$work/top.csv" || fail "top-usage csv: $(cat "$work/top.csv")"

run report low-usage --from 2024-03-01 --to 2024-03-31 --per-facility --sort 2 --items 2 --csv "$work/low.csv" \
    >/dev/null 2>&1 || fail "low-usage"
printf 'Item ID,Facility ID,Item Name,Facility Name,Sales Quantity,Sales Amount\r\n%s\r\n%s\r\n' \
    '200,1,"Gadget ""XL"", large",Main,1.0000,20.0000' '100,2,Widget,"North, Annex",3.0000,9.0000' \
    | cmp -s - "$work/low.csv" || fail "low-usage csv: $(cat "$work/low.csv")"

if run report top-usage --from 2024-03-31 --to 2024-03-01 --text - >"$work/out" 2>"$work/err"; then fail "reversed range"; fi
grep -q 'The date range ends before it starts' "$work/err" || fail "reversed range: $(cat "$work/err")"
# The list names every report with its options.
run report --list >"$work/list" 2>/dev/null || fail "report --list"
for r in valuation receive top-usage low-usage; do grep -q "^$r: " "$work/list" || fail "list: $r"; done
grep -q '^    --facility-from N  ' "$work/list" || fail "list options: $(cat "$work/list")"
echo ok
