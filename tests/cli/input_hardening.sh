#!/usr/bin/env bash
# Numbers, bytes and files that must not enter: non-numbers and numbers out
# of range, bytes that are not UTF-8, empty input, extra values on an import
# line, master rows that point nowhere. Each is refused by name (or read as
# the text files are) and `arvoinv check` holds on what is stored.
set -euo pipefail
ARVOINV="$1"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export ARVO_ENGINE_DIR="$work/engine"
mkdir -p "$ARVO_ENGINE_DIR" "$work/data"
"$ARVOINV" --data "$work/data" init >/dev/null
run() { "$ARVOINV" --data "$work/data" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
dump() { run dump --json | sed -E 's/"EntryDateTime": "[^"]*"/"EntryDateTime": "*"/'; }

printf '"FacilityID","FacilityName"\r\n"1","Main"\r\n' >"$work/facility.txt"
printf '"ItemID","FacilityID","ItemName","SalesUnit"\r\n"1001","1","Flour","1"\r\n"1002","1","Rice","1"\r\n' >"$work/item.txt"
run import facility "$work/facility.txt" >/dev/null 2>&1 || fail "import facility"
run import item "$work/item.txt" >/dev/null 2>&1 || fail "import item"
printf '1001,1,12,24\n' >"$work/r.txt"
run post receive "$work/r.txt" --at "2024-03-01 10:00:00" >/dev/null 2>&1 || fail "receive"
before=$(dump)

# Refused numbers: each names its line and field, and nothing is posted.
refuse() {  # kind, line, expected message
    printf '%s\n' "$2" >"$work/bad.txt"
    if run post "$1" "$work/bad.txt" --at "2024-03-02 10:00:00" >/dev/null 2>"$work/err"; then
        fail "$1 '$2' was posted"
    fi
    grep -qF "$3" "$work/err" || fail "$1 '$2': $(cat "$work/err")"
}
refuse physical '1001,1,nan,1.00' 'line 1: "nan" is not a number for NewQty'
refuse receive '1001,1,nan,5' 'line 1: "nan" is not a number for ReceiveQ'
refuse receive '1001,1,inf,5' 'line 1: "inf" is not a number for ReceiveQ'
refuse sales '1001,1,-inf,5' 'line 1: "-inf" is not a number for SalesQty'
refuse supertransfer '1001,1002,1,nan' 'line 1: "nan" is not a number for TransferQty'
refuse receive '1001,1,99999999999999999999,5' 'outside the range of a quantity'
refuse receive '99999999999999999999,1,1,5' 'outside the range of an item number'
refuse receive '-5,1,1,5' 'outside the range of an item number'
refuse receive '1001,1,1,-5' 'line 1: Total Amount cannot be negative'
[ "$(dump)" = "$before" ] || fail "a refused entry wrote something"

# The import's number reader: 1e3 posts as it imports.
printf '1002,1,1e3,2000\n' >"$work/r2.txt"
run post receive "$work/r2.txt" --at "2024-03-02 10:00:00" >/dev/null 2>&1 || fail "1e3 refused"
dump | grep -q '"QuantityOnHand": 1000' || fail "1e3 not 1000"

# Empty input posts nothing.
: >"$work/empty.txt"
printf '\n  \n\n' >"$work/blank.txt"
printf 'ItemID,Facility,ReceiveQ,TotalAmount\n' >"$work/headeronly.txt"
mkdir "$work/folder"
before=$(dump)
for f in "$work/empty.txt" "$work/blank.txt" /dev/null "$work/folder"; do
    if run post receive "$f" --at "2024-03-03 10:00:00" >"$work/out" 2>"$work/err"; then fail "$f posted: $(cat "$work/out")"; fi
    grep -qE 'has no lines to post|is a folder|is not a regular file' "$work/err" || fail "$f: $(cat "$work/err")"
done
if run post receive "$work/headeronly.txt" --header --at "2024-03-03 10:00:00" >/dev/null 2>"$work/err"; then fail "header alone posted"; fi
grep -q 'has no lines to post' "$work/err" || fail "header alone: $(cat "$work/err")"
[ "$(dump)" = "$before" ] || fail "empty input wrote something"

# Bytes that are no UTF-8 are read as Windows-1252; the dump stays JSON.
printf '1001,1,-1,Sh\xffrink,2.00\n' >"$work/adjust.txt"
run post adjust "$work/adjust.txt" --at "2024-03-04 10:00:00" >/dev/null 2>&1 || fail "adjust"
dump | python3 -c 'import json,sys; d=json.load(sys.stdin); assert "Shÿrink" in json.dumps(d, ensure_ascii=False)' ||
    fail "dump is not JSON or lost the reason"

# An import line with more values than the header names is an error.
printf 'ItemID,FacilityID,ItemName,SalesUnit,Price1\r\n50011,1,S,1,5,2.00\r\n' >"$work/extra.txt"
if run import item "$work/extra.txt" >"$work/out" 2>&1; then fail "extra values accepted"; fi
grep -q 'Line 2 of .*extra.txt.*6 values for 5 header names' "$work/out" || fail "extra values: $(cat "$work/out")"
dump | grep -q '50011' && fail "the line with extra values was stored"

# Master rows that point nowhere are refused with a line naming them.
printf 'ItemID,FacilityID,ItemName,SalesUnit\r\n3001,7,Ghost,1\r\n3002,1,Real,1\r\n' >"$work/items2.txt"
run import item "$work/items2.txt" >"$work/out" 2>&1 || true
grep -q 'Item Number: 3001,  Facility Number: 7 is no facility, Item Skipped' "$work/out" || fail "no facility: $(cat "$work/out")"
dump | grep -q '"ItemID": 3001' && fail "item of a missing facility stored"
dump | grep -q '"ItemID": 3002' || fail "the good item was not stored"
printf 'SuperItemID,ItemID,FacilityID,SuperItemName\r\n9,4242,1,Box\r\n' >"$work/super.txt"
run import superitem "$work/super.txt" >"$work/out" 2>&1 || true
grep -q 'Super Item 9: Item Number: 4242,  Facility Number: 1 does not exist, Line Skipped' "$work/out" ||
    fail "unknown component: $(cat "$work/out")"
dump | grep -q '"SuperItemID": 9' && fail "super item created without its component"

# Master rows that cannot stand are refused by name and counted as skipped;
# columns an import never writes are named. Nothing of a refused row is stored.
import_case() {  # entity, file content, expected line
    printf "$2" >"$work/case.txt"
    local before
    before=$(dump)
    run import "$1" "$work/case.txt" >"$work/out" 2>&1 || true
    grep -qF "$3" "$work/out" || fail "import $1 '$2': $(cat "$work/out")"
    grep -q ' 1 skipped$' "$work/out" || fail "import $1 '$2' not counted: $(tail -1 "$work/out")"
    [ "$(dump)" = "$before" ] || fail "import $1 '$2' changed the data set"
}
hdr='ItemID,FacilityID,ItemName,SalesUnit,ReOrderFromID\r\n'
import_case item "${hdr}0,1,Zero,1,\r\n" 'Item Number: 0 is no item number, Item Skipped'
import_case item "${hdr}-0,1,MinusZero,1,\r\n" 'is no item number, Item Skipped'
import_case item "${hdr}1001,1,Flour,0.00001,\r\n" 'is no quantity sold in (at least 0.0001), Item Skipped'
import_case item "${hdr}1001,1,Flour,-2,\r\n" 'SalesUnit -2 is no quantity sold in'
import_case item "${hdr}1001,1,Flour,1e-300,\r\n" 'is no quantity sold in'
import_case item "${hdr}1001,1,Flour,1,1001\r\n" 'ReOrderFromID 1001 is the item itself, Item Skipped'
import_case item "${hdr}1001,1,Flour,1,7777\r\n" 'ReOrderFromID 7777 is no item of that facility, Item Skipped'
import_case facility 'FacilityID,FacilityName\r\n0,Nowhere\r\n' 'Facility Number: 0 is no facility number'
import_case facility 'FacilityID,FacilityName\r\n-4,Below\r\n' 'Facility Number: -4 is no facility number'
printf 'ItemID,FacilityID,ItemName,QuantityOnHand,FIFOTotalAmount\r\n1001,1,Flour,99,5\r\n' >"$work/stock.txt"
run import item "$work/stock.txt" >"$work/out" 2>&1 || fail "import with stock columns: $(cat "$work/out")"
grep -q 'The columns QuantityOnHand, FIFOTotalAmount of the file are not imported' "$work/out" || fail "stock columns: $(cat "$work/out")"
# A component named further down the same file is there to replenish from.
printf "${hdr}2001,1,Case,1,2002\r\n2002,1,Bottle,1,\r\n" >"$work/reorder.txt"
run import item "$work/reorder.txt" >"$work/out" 2>&1 || fail "reorder from a later line: $(cat "$work/out")"
grep -q ' 2 added, 0 updated, 0 skipped$' "$work/out" || fail "reorder from a later line: $(cat "$work/out")"

run check >"$work/out" 2>/dev/null || fail "check: $(cat "$work/out")"
grep -q '^All holds' "$work/out" || fail "check: $(cat "$work/out")"
echo ok
