#!/usr/bin/env bash
# arvoinv post refuses the lines the entry windows refuse, in their words
# (the table tests/entry/data/refused_lines.txt, which the window test reads
# too), and writes nothing for them.
set -euo pipefail
ARVOINV="$1"
table="$(cd "$(dirname "$0")/.." && pwd)/entry/data/refused_lines.txt"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export ARVO_ENGINE_DIR="$work/engine"
mkdir -p "$ARVO_ENGINE_DIR" "$work/data"
run() { "$ARVOINV" --data "$work/data" "$@"; }
run init >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
dump() { run dump --json | sed -E 's/"EntryDateTime": "[^"]*"/"EntryDateTime": "*"/'; }

printf '"FacilityID","FacilityName"\r\n"1","Main"\r\n' >"$work/facility.txt"
printf '"ItemID","FacilityID","ItemName","SalesUnit"\r\n"1001","1","Flour","1"\r\n"1002","1","Rice","1"\r\n' >"$work/item.txt"
run import facility "$work/facility.txt" >/dev/null 2>&1 || fail "import facility"
run import item "$work/item.txt" >/dev/null 2>&1 || fail "import item"
# The import makes every new item active; the item window would set the status.
python3 -c 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute("UPDATE tInventoryItemList SET ItemStatus = 1 WHERE ItemID = 1002"); c.commit()' \
    "$work/data/ArvoInventory.db" || fail "making 1002 inactive"
before=$(dump)

n=0
while IFS='|' read -r kind row message; do
    case "$kind" in '#'* | '') continue ;; esac
    printf '%s\n' "$row" >"$work/row.txt"
    if run post "$kind" "$work/row.txt" --at "2024-03-02 10:00:00" >/dev/null 2>"$work/err"; then
        fail "$kind '$row' was posted"
    fi
    grep -qxF "line 1: $message" "$work/err" || fail "$kind '$row': $(cat "$work/err")"
    n=$((n + 1))
done <"$table"
[ "$n" -gt 0 ] || fail "no rows read from $table"
[ "$(dump)" = "$before" ] || fail "a refused line wrote something"
echo ok
