#!/usr/bin/env bash
# arvoinv post reads its input whole, and checks its shape, before it opens
# the store for writing; what must not enter is refused by name with
# nothing written: inputs that are not files, endless lines, NUL bytes, open
# quotes, a column named twice, a time far ahead of the clock, quantities
# below 0.0001 or taking the stock out of range, and a fraction of a unit
# of an item that is not scalable (unless --allow-fractions).
set -euo pipefail
ARVOINV="$1"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export ARVO_ENGINE_DIR="$work/engine"
mkdir -p "$ARVO_ENGINE_DIR" "$work/data"
run() { "$ARVOINV" --data "$work/data" "$@"; }
run init >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
dump() { run dump --json | sed -E 's/"EntryDateTime": "[^"]*"/"EntryDateTime": "*"/'; }

printf '"FacilityID","FacilityName"\r\n"1","Main"\r\n' >"$work/facility.txt"
printf '"ItemID","FacilityID","ItemName","SalesUnit"\r\n"1001","1","Flour","1"\r\n' >"$work/item.txt"
run import facility "$work/facility.txt" >/dev/null 2>&1 || fail "import facility"
run import item "$work/item.txt" >/dev/null 2>&1 || fail "import item"
printf '1001,1,12,24\n' >"$work/r.txt"
run post receive "$work/r.txt" --at "2024-03-01 10:00:00" >/dev/null 2>&1 || fail "receive"
before=$(dump)

# name | printf format of the file | extra arguments | the message expected
while IFS='|' read -r name content args message; do
    case "$name" in '#'* | '') continue ;; esac
    # shellcheck disable=SC2059
    printf "$content" >"$work/in.txt"
    # shellcheck disable=SC2086
    if run post receive "$work/in.txt" --at "2024-03-02 10:00:00" $args >/dev/null 2>"$work/err"; then
        fail "$name was posted"
    fi
    grep -qF -- "$message" "$work/err" || fail "$name: $(cat "$work/err")"
    [ "$(dump)" = "$before" ] || fail "$name wrote something"
done <<'CASES'
NulByte|1001,1,1\0,5\n||line 1: a NUL byte, which no text holds
OpenQuote|1001,1,"1,5\n||line 1: a quote is left open
ColumnNamedTwice|ItemID,Facility,ReceiveQ,ReceiveQ\n1001,1,1,1\n|--header|The header names ReceiveQ twice
DustQuantity|1001,1,1e-300,10\n||line 1: Receive Quantity is smaller than 0.0001, the smallest quantity an entry takes
StockOutOfRange|1001,1,99999999999999,0\n||line 1: Receive Quantity takes the quantity on hand of item 1001 at facility 1 outside the range of a quantity
FractionOfAUnit|1001,1,1.5,3\n||line 1: Item 1001 is not scalable: post 1.5 units? No (--allow-fractions takes it)
CASES
printf '1001,1,1,2\n' >"$work/in.txt"
if run post receive "$work/in.txt" --at "9999-12-31 23:59:59" >/dev/null 2>"$work/err"; then fail "far future posted"; fi
grep -qF "is more than a day ahead of the clock; add --future to post it" "$work/err" || fail "future: $(cat "$work/err")"

# Inputs that are no files are refused without being read: no wait for a
# writer, no reading without end.
mkfifo "$work/fifo"
for f in /dev/zero "$work/fifo"; do
    if timeout 20 "$ARVOINV" --data "$work/data" post receive "$f" --at "2024-03-02 10:00:00" >/dev/null 2>"$work/err"; then
        fail "$f was posted"
    fi
    grep -qF "is not a regular file" "$work/err" || fail "$f: $(cat "$work/err")"
done
head -c 1100000 /dev/zero | tr '\0' '1' >"$work/long.txt"
if run post receive "$work/long.txt" --at "2024-03-02 10:00:00" >/dev/null 2>"$work/err"; then fail "a long line was posted"; fi
grep -qF "Line 1 of \"$work/long.txt\" is longer than 1048576 bytes" "$work/err" || fail "long line: $(cat "$work/err")"
[ "$(dump)" = "$before" ] || fail "an input that is no file wrote something"

# What the options take, and standard input.
printf '1001,1,1.5,3\n' >"$work/fraction.txt"
run post receive "$work/fraction.txt" --allow-fractions --at "2024-03-02 10:00:00" >/dev/null 2>&1 ||
    fail "--allow-fractions refused"
printf '1001,1,1,2\n' | run post receive - --at "2024-03-03 10:00:00" >/dev/null 2>&1 || fail "standard input refused"
tomorrow=$(date -d '+3 days' '+%Y-%m-%d %H:%M:%S')
printf '1001,1,1,2\n' >"$work/later.txt"
run post receive "$work/later.txt" --future --at "$tomorrow" >/dev/null 2>&1 || fail "--future refused"
dump | grep -q '"QuantityOnHand": 15.5' || fail "the accepted inputs: $(dump | grep QuantityOnHand)"
echo ok
