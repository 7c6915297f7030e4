#!/usr/bin/env bash
# arvoinv post and dump --json: entries from files, checked row by row (a bad
# row refuses the whole entry and writes nothing), posted with replenishment,
# and the resulting state as JSON, compared with the expected text.
set -euo pipefail
ARVOINV="$1"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export ARVO_ENGINE_DIR="$work/engine"
mkdir -p "$ARVO_ENGINE_DIR" "$work/data"
"$ARVOINV" --data "$work/data" init >/dev/null
run() { "$ARVOINV" --data "$work/data" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
# The dump without the clock-dependent entry times.
dump() { run dump --json | sed -E 's/"EntryDateTime": "[^"]*"/"EntryDateTime": "*"/'; }

printf '"FacilityID","FacilityName"\r\n"1","Main"\r\n"2","North"\r\n' >"$work/facility.txt"
{
    printf '"ItemID","FacilityID","ItemName","SalesUnit","DefaultCost","LowPoint","ReOrderPoint","ReOrderQty","ReOrderFromID"\r\n'
    printf '"100","1","Widget","1","0.75","0","0","0","0"\r\n'
    printf '"100","2","Widget","1","0.75","0","0","0","0"\r\n'
    printf '"200","1","Case","12","0","0","0","0","0"\r\n'
    printf '"201","1","Single","1","0","1","2","12","200"\r\n'
} >"$work/item.txt"
printf '"SuperItemID","ItemID","FacilityID","SuperItemName"\r\n"1","200","1","Case"\r\n"1","201","1","Case"\r\n' >"$work/super.txt"
for e in facility item super; do
    run import "${e/super/superitem}" "$work/$e.txt" >/dev/null 2>&1 || fail "import $e"
done

empty=$(dump)

# A bad row refuses the whole entry; every bad row is named.
printf '100,1,10,10\n100,1,5,10\n0,1,1,1\n100,9,1,1\n' >"$work/bad.txt"
if run post receive "$work/bad.txt" --at "2024-03-01 10:00:00" >"$work/out" 2>"$work/err"; then fail "bad rows accepted"; fi
grep -q '^line 2: the same item and facility as line 1$' "$work/err" || fail "duplicate row: $(cat "$work/err")"
grep -q '^line 3: Please enter Item ID$' "$work/err" || fail "missing item: $(cat "$work/err")"
grep -q '^line 4: Item 100 does not exist at facility 9$' "$work/err" || fail "unknown item: $(cat "$work/err")"
[ "$(dump)" = "$empty" ] || fail "a refused entry wrote something"
printf '100,1,-3,10\n' >"$work/bad.txt"
if run post sales "$work/bad.txt" --at "2024-03-01 10:00:00" >/dev/null 2>"$work/err"; then fail "negative sale accepted"; fi
grep -q '^line 1: Sales Quantity cannot be negative$' "$work/err" || fail "negative sale: $(cat "$work/err")"

printf '100,1,10,10\n100,2,4,10\n200,1,2,24\n201,1,5,5\n' >"$work/receive.txt"
run post receive "$work/receive.txt" --at "2024-03-01 10:00:00" >"$work/out" 2>/dev/null || fail "receive"
grep -q '^Posted entry 1 (Receive Items) at 2024-03-01 10:00:00 with 4 lines.$' "$work/out" || fail "$(cat "$work/out")"

printf 'SalesAmt,ItemID,SalesQty,FacilityID\n30,100,12,1\n6,201,3,1\n' >"$work/sales.txt"
run post sales "$work/sales.txt" --header --at "2024-03-01 11:00:00" >/dev/null 2>&1 || fail "sales"

printf '100,2,1,1,2.5\n' >"$work/transfer.txt"
run post transfer "$work/transfer.txt" --at "2024-02-01 09:00:00" >"$work/out" 2>/dev/null || fail "transfer"
grep -q '^Recalculate with: arvoinv recalc$' "$work/out" || fail "back-dated: $(cat "$work/out")"

printf '100,2,-1,Broken\n100,1,1,,\n' >"$work/adjust.txt"
if run post adjust "$work/adjust.txt" --at "2024-03-02 09:00:00" >/dev/null 2>"$work/err"; then fail "adjust without reason"; fi
grep -q '^line 2: Must have a reason$' "$work/err" || fail "reason: $(cat "$work/err")"
printf '100,2,-1,Broken\n' >"$work/adjust.txt"
run post adjust "$work/adjust.txt" --at "2024-03-02 09:00:00" >/dev/null 2>&1 || fail "adjust"

printf '201,1,10\n' >"$work/physical.txt"
run --costing lifo post physical "$work/physical.txt" --at "2024-03-03 09:00:00" >/dev/null 2>&1 || fail "physical"

dump >"$work/state.json"
cat >"$work/expected.json" <<'JSON'
{
  "totals": {"FIFOValue": "27.0000", "LIFOValue": "27.0000", "AVGValue": "27.0000"},
  "items": [
    {"ItemID": 100, "FacilityID": 1, "QuantityOnHand": -1, "FIFOTotalAmount": "0.0000", "LIFOTotalAmount": "0.0000", "AvgTotalAmount": "0.0000", "FIFOCostPerUnit": "0.0000", "LIFOCostPerUnit": "0.0000", "AVGCostPerUnit": "0.0000", "OnOrder": 0},
    {"ItemID": 100, "FacilityID": 2, "QuantityOnHand": 2, "FIFOTotalAmount": "5.0000", "LIFOTotalAmount": "5.0000", "AvgTotalAmount": "5.0000", "FIFOCostPerUnit": "2.5000", "LIFOCostPerUnit": "2.5000", "AVGCostPerUnit": "2.5000", "OnOrder": 0},
    {"ItemID": 200, "FacilityID": 1, "QuantityOnHand": 1, "FIFOTotalAmount": "12.0000", "LIFOTotalAmount": "12.0000", "AvgTotalAmount": "12.0000", "FIFOCostPerUnit": "12.0000", "LIFOCostPerUnit": "12.0000", "AVGCostPerUnit": "12.0000", "OnOrder": 0},
    {"ItemID": 201, "FacilityID": 1, "QuantityOnHand": 10, "FIFOTotalAmount": "10.0000", "LIFOTotalAmount": "10.0000", "AvgTotalAmount": "10.0000", "FIFOCostPerUnit": "1.0000", "LIFOCostPerUnit": "1.0000", "AVGCostPerUnit": "1.0000", "OnOrder": 0}
  ],
  "layers": [
    {"FacilityID": 1, "Method": "FIFO", "HistoryID": 2, "ItemID": 200, "Quantity": 1, "Amount": "12.0000", "CostPerUnit": "12.0000"},
    {"FacilityID": 1, "Method": "FIFO", "HistoryID": 4, "ItemID": 201, "Quantity": 10, "Amount": "10.0000", "CostPerUnit": "1.0000"},
    {"FacilityID": 1, "Method": "LIFO", "HistoryID": 2, "ItemID": 200, "Quantity": 1, "Amount": "12.0000", "CostPerUnit": "12.0000"},
    {"FacilityID": 1, "Method": "LIFO", "HistoryID": 3, "ItemID": 201, "Quantity": 2, "Amount": "2.0000", "CostPerUnit": "1.0000"},
    {"FacilityID": 1, "Method": "LIFO", "HistoryID": 4, "ItemID": 201, "Quantity": 8, "Amount": "8.0000", "CostPerUnit": "1.0000"},
    {"FacilityID": 2, "Method": "FIFO", "HistoryID": 1, "ItemID": 100, "Quantity": 2, "Amount": "5.0000", "CostPerUnit": "2.5000"},
    {"FacilityID": 2, "Method": "LIFO", "HistoryID": 1, "ItemID": 100, "Quantity": 2, "Amount": "5.0000", "CostPerUnit": "2.5000"}
  ],
  "ledger": [
    {"LedgerID": 1, "EntryType": 2, "Descriptor": "Receive Items", "EntryDateTime": "*", "DateTime": "2024-03-01 10:00:00.000", "lines": [
      {"LedgerID": 1, "LineNumber": 1, "Facility": 1, "ItemID": 100, "ReceiveQ": 10, "TotalAmount": "10.0000", "NewQty": 10, "NewAmtAvg": "10.0000", "NewAmtLifo": "10.0000", "NewAmtFifo": "10.0000", "NewCostPerAvg": "1.0000", "NewCostPerLifo": "1.0000", "NewCostPerFifo": "1.0000", "OldQty": 0, "OldAmtAvg": "0.0000", "OldAmtLifo": "0.0000", "OldAmtFifo": "0.0000", "OldCostPerAvg": "0.0000", "OldCostPerLifo": "0.0000", "OldCostPerFifo": "0.0000"},
      {"LedgerID": 1, "LineNumber": 2, "Facility": 2, "ItemID": 100, "ReceiveQ": 4, "TotalAmount": "10.0000", "NewQty": 4, "NewAmtAvg": "10.0000", "NewAmtLifo": "10.0000", "NewAmtFifo": "10.0000", "NewCostPerAvg": "2.5000", "NewCostPerLifo": "2.5000", "NewCostPerFifo": "2.5000", "OldQty": 0, "OldAmtAvg": "0.0000", "OldAmtLifo": "0.0000", "OldAmtFifo": "0.0000", "OldCostPerAvg": "0.0000", "OldCostPerLifo": "0.0000", "OldCostPerFifo": "0.0000"},
      {"LedgerID": 1, "LineNumber": 3, "Facility": 1, "ItemID": 200, "ReceiveQ": 2, "TotalAmount": "24.0000", "NewQty": 2, "NewAmtAvg": "24.0000", "NewAmtLifo": "24.0000", "NewAmtFifo": "24.0000", "NewCostPerAvg": "12.0000", "NewCostPerLifo": "12.0000", "NewCostPerFifo": "12.0000", "OldQty": 0, "OldAmtAvg": "0.0000", "OldAmtLifo": "0.0000", "OldAmtFifo": "0.0000", "OldCostPerAvg": "0.0000", "OldCostPerLifo": "0.0000", "OldCostPerFifo": "0.0000"},
      {"LedgerID": 1, "LineNumber": 4, "Facility": 1, "ItemID": 201, "ReceiveQ": 5, "TotalAmount": "5.0000", "NewQty": 5, "NewAmtAvg": "5.0000", "NewAmtLifo": "5.0000", "NewAmtFifo": "5.0000", "NewCostPerAvg": "1.0000", "NewCostPerLifo": "1.0000", "NewCostPerFifo": "1.0000", "OldQty": 0, "OldAmtAvg": "0.0000", "OldAmtLifo": "0.0000", "OldAmtFifo": "0.0000", "OldCostPerAvg": "0.0000", "OldCostPerLifo": "0.0000", "OldCostPerFifo": "0.0000"}
    ]},
    {"LedgerID": 2, "EntryType": 4, "Descriptor": "Sales", "EntryDateTime": "*", "DateTime": "2024-03-01 11:00:00.000", "lines": [
      {"LedgerID": 2, "LineNumber": 1, "FacilityID": 1, "ItemID": 100, "SalesQty": 12, "SalesAmt": "30.0000", "NewQty": -2, "NewAmtAvg": "0.0000", "NewAmtLifo": "1.5000", "NewAmtFifo": "0.0000", "NewCostPerAvg": "0.0000", "NewCostPerLifo": "0.7500", "NewCostPerFifo": "0.7500", "OldQty": 10, "OldAmtAvg": "10.0000", "OldAmtLifo": "10.0000", "OldAmtFifo": "10.0000", "OldCostPerAvg": "1.0000", "OldCostPerLifo": "1.0000", "OldCostPerFifo": "1.0000"},
      {"LedgerID": 2, "LineNumber": 2, "FacilityID": 1, "ItemID": 201, "SalesQty": 3, "SalesAmt": "6.0000", "NewQty": 2, "NewAmtAvg": "2.0000", "NewAmtLifo": "2.0000", "NewAmtFifo": "2.0000", "NewCostPerAvg": "1.0000", "NewCostPerLifo": "1.0000", "NewCostPerFifo": "1.0000", "OldQty": 5, "OldAmtAvg": "5.0000", "OldAmtLifo": "5.0000", "OldAmtFifo": "5.0000", "OldCostPerAvg": "1.0000", "OldCostPerLifo": "1.0000", "OldCostPerFifo": "1.0000"}
    ]},
    {"LedgerID": 3, "EntryType": 1, "Descriptor": "Transfer", "EntryDateTime": "*", "DateTime": "2024-02-01 09:00:00.000", "lines": [
      {"LedgerID": 3, "LineNumber": 1, "FromFacility": 2, "ToFacility": 1, "ItemID": 100, "TransferQty": 1, "CostPer": "2.5000", "FromOldQty": 4, "FromOldCostPerAvg": "2.5000", "FromOldCostPerLifo": "2.5000", "FromOldCostPerFifo": "2.5000", "FromOldTotalAmtAvg": "10.0000", "FromOldTotalAmtLifo": "10.0000", "FromOldTotalAmtFifo": "10.0000", "FromNewQty": 3, "FromNewCostPerAvg": "2.5000", "FromNewCostPerLifo": "2.5000", "FromNewCostPerFifo": "2.5000", "FromNewTotalAmtAvg": "7.5000", "FromNewTotalAmtLifo": "7.5000", "FromNewTotalAmtFifo": "7.5000", "ToOldQty": -2, "ToOldCostPerAvg": "0.0000", "ToOldCostPerLifo": "0.7500", "ToOldCostPerFifo": "0.7500", "ToOldTotalAmtAvg": "0.0000", "ToOldTotalAmtLifo": "1.5000", "ToOldTotalAmtFifo": "0.0000", "ToNewQty": -1, "ToNewCostPerAvg": "0.0000", "ToNewCostPerLifo": "0.0000", "ToNewCostPerFifo": "0.0000", "ToNewTotalAmtAvg": "0.0000", "ToNewTotalAmtLifo": "0.0000", "ToNewTotalAmtFifo": "0.0000"}
    ]},
    {"LedgerID": 4, "EntryType": 3, "Descriptor": "Adjustment", "EntryDateTime": "*", "DateTime": "2024-03-02 09:00:00.000", "lines": [
      {"LedgerID": 4, "LineNumber": 1, "Facility": 2, "ItemID": 100, "Reason": "Broken", "AdjustQ": -1, "CostPer": "-1.0000", "NewQty": 2, "NewCostPerAvg": "2.5000", "NewCostPerLifo": "2.5000", "NewCostPerFifo": "2.5000", "NewAmtAvg": "5.0000", "NewAmtLifo": "5.0000", "NewAmtFifo": "5.0000", "OldQty": 3, "OldCostPerAvg": "2.5000", "OldCostPerLifo": "2.5000", "OldCostPerFifo": "2.5000", "OldAmtAvg": "7.5000", "OldAmtLifo": "7.5000", "OldAmtFifo": "7.5000", "Amount": "0.0000"}
    ]},
    {"LedgerID": 5, "EntryType": 5, "Descriptor": "Physical Inventory", "EntryDateTime": "*", "DateTime": "2024-03-03 09:00:00.000", "lines": [
      {"LedgerID": 5, "PhysicalID": 1, "ItemID": 201, "FacilityID": 1, "CostPer": "-1.0000", "OldQty": 14, "OldCostPerFifo": "1.0000", "OldCostPerLifo": "1.0000", "OldCostPerAvg": "1.0000", "OldTotalFifo": "14.0000", "OldTotalLifo": "14.0000", "OldTotalAvg": "14.0000", "NewQty": 10, "NewCostPerFifo": "1.0000", "NewCostPerLifo": "1.0000", "NewCostPerAvg": "1.0000", "NewTotalFifo": "10.0000", "NewTotalLifo": "10.0000", "NewTotalAvg": "10.0000"}
    ]}
  ],
  "autotransfers": [
    {"LineNumber": 1, "DateTime": "2024-03-01 11:00:00.017", "FromItemID": 200, "ToItemID": 201, "FacilityID": 1, "ItemID": 201, "FromOldQty": 2, "FromOldCostPerAvg": "12.0000", "FromOldCostPerLifo": "12.0000", "FromOldCostPerFifo": "12.0000", "FromOldTotalAmtAvg": "24.0000", "FromOldTotalAmtLifo": "24.0000", "FromOldTotalAmtFifo": "24.0000", "FromNewQty": 1, "FromNewCostPerAvg": "12.0000", "FromNewCostPerLifo": "12.0000", "FromNewCostPerFifo": "12.0000", "FromNewTotalAmtAvg": "12.0000", "FromNewTotalAmtLifo": "12.0000", "FromNewTotalAmtFifo": "12.0000", "ToOldQty": 2, "ToOldCostPerAvg": "1.0000", "ToOldCostPerLifo": "1.0000", "ToOldCostPerFifo": "1.0000", "ToOldTotalAmtAvg": "2.0000", "ToOldTotalAmtLifo": "2.0000", "ToOldTotalAmtFifo": "2.0000", "ToNewQty": 14, "ToNewCostPerAvg": "1.0000", "ToNewCostPerLifo": "1.0000", "ToNewCostPerFifo": "1.0000", "ToNewTotalAmtAvg": "14.0000", "ToNewTotalAmtLifo": "14.0000", "ToNewTotalAmtFifo": "14.0000"}
  ]
}
JSON
diff -u "$work/expected.json" "$work/state.json" || fail "the state differs"

# --explain names the items the pending entries reach and their lines, and
# leaves the marker where it is.
run recalc --explain >"$work/out" 2>/dev/null || fail "recalc --explain"
grep -Eq '^Items reached: [0-9]+ \(items at their facilities\), with [0-9]+ lines? in [0-9]+ entr(y|ies)\.$' "$work/out" ||
    fail "--explain: $(cat "$work/out")"
grep -Eq '^A run replays (only the items reached|the ledger in full)\.$' "$work/out" || fail "--explain: $(cat "$work/out")"
run recalc --explain --all >/dev/null 2>&1 && fail "--explain with --all accepted"

# The back-dated transfer left a stored marker: a plain recalc replays from
# it and clears it, and the totals then equal the sums of the items' totals.
run recalc >"$work/out" 2>/dev/null || fail "recalc"
run recalc >"$work/out2" 2>/dev/null || fail "second recalc"
grep -qi 'nothing' "$work/out2" || fail "marker not cleared: $(cat "$work/out2")"
state=$(run dump --json)
items=$(printf '%s' "$state" | grep -o '"FIFOTotalAmount": "[^"]*"' | cut -d'"' -f4 | awk '{s += $1} END {printf "%.4f", s}')
total=$(printf '%s' "$state" | grep -o '"FIFOValue": "[^"]*"' | cut -d'"' -f4)
sum="$items $total"
set -- $sum
[ "$1" = "$2" ] || fail "FIFO total $2 is not the sum of the items $1"

# A replay is one progress phase on stderr, not a line per entry.
run recalc --all >/dev/null 2>"$work/err" || fail "recalc --all"
[ "$(cat "$work/err")" = "$(printf 'Preparing to Recalculate Inventory ...\nRecalculating Transactions ...')" ] ||
    fail "recalc progress: $(cat "$work/err")"

# --from replays from a record number (at least that entry); a number that is
# none is refused.
run recalc --from 2 >"$work/out" 2>/dev/null || fail "recalc --from"
grep -Eq '^Recalculated [0-9]+ entr(y|ies) of [0-9]+, from record number [0-9]+' "$work/out" || fail "--from: $(cat "$work/out")"
run recalc --from 0 >/dev/null 2>&1 && fail "recalc --from 0 accepted"
run recalc --from 2 --all >/dev/null 2>&1 && fail "--from with --all accepted"

# --recalc recalculates right after a back-dated entry.
printf '100,1,1,1\n' >"$work/late.txt"
run post receive "$work/late.txt" --at "2024-01-15 08:00:00" --recalc >"$work/out" 2>/dev/null || fail "post --recalc"
grep -q '^Recalculated: ' "$work/out" || fail "post --recalc: $(cat "$work/out")"
run recalc >"$work/out2" 2>/dev/null
grep -qi 'nothing' "$work/out2" || fail "--recalc left the marker: $(cat "$work/out2")"
# Everything this ledger built holds.
run check >"$work/out" 2>/dev/null || fail "check: $(cat "$work/out")"
grep -q '^All holds' "$work/out" || fail "check: $(cat "$work/out")"
echo ok
