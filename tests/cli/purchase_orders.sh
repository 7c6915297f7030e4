#!/usr/bin/env bash
# arvoinv po: low stock orders generated from a script (explained first,
# one order per facility and vendor, a second run adding nothing), finalized
# once, printed, received into stock with OnOrder back to 0, and listed.
set -euo pipefail
ARVOINV="$1"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export ARVO_ENGINE_DIR="$work/engine"
mkdir -p "$ARVO_ENGINE_DIR" "$work/data"
run() { "$ARVOINV" --data "$work/data" "$@"; }
run init >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
# A sample store never ordered: its order tables are not made yet (the
# first order written makes them), and the reading commands find no orders.
"$ARVOINV" demo "$work/sample" --facilities 1 --items 10 --entries 3 >/dev/null 2>&1 || fail "demo"
"$ARVOINV" --data "$work/sample" po list >"$work/out" 2>"$work/err" || fail "po list on a new store: $(cat "$work/err")"
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "po list on a new store: $(cat "$work/out")"
if "$ARVOINV" --data "$work/sample" po print 1 --text - >/dev/null 2>"$work/err"; then fail "printed an order"; fi
grep -q 'PO not found' "$work/err" || fail "po print on a new store: $(cat "$work/err")"
expect() {  # expect NAME FILE: the file's text is the here-document's
    local name="$1" file="$2"
    diff -u <(cat) "$file" >"$work/diff" || fail "$name: $(cat "$work/diff")"
}

printf '"FacilityID","FacilityName","Address1","City"\r\n"1","Main","1 Main St","Arvo"\r\n"2","North","9 North Rd","Arvo"\r\n' >"$work/facility.txt"
printf '"VendorID","VendorName"\r\n"10","Acme Supply"\r\n"20","Best Foods"\r\n' >"$work/vendor.txt"
{
    printf '"ItemID","FacilityID","ItemName","SalesUnit","DefaultCost","LowPoint","ReOrderPoint","ReOrderQty","ReOrderFromID","PrimaryVendorID"\r\n'
    printf '"100","1","Widget","1","1.5","1","10","24","0","10"\r\n'
    printf '"100","2","Widget","1","1.5","1","10","24","0","10"\r\n'
    printf '"200","1","Gadget","1","2","1","5","6","0","20"\r\n'
    # A re-order quantity of 0 orders nothing: reported, the rest goes on.
    printf '"300","1","Broken","1","1","1","5","0","0","10"\r\n'
} >"$work/item.txt"
for e in facility vendor item; do
    run import "$e" "$work/$e.txt" >/dev/null 2>&1 || fail "import $e"
done

run po generate --low-stock --explain >"$work/out" 2>"$work/err" || fail "explain: $(cat "$work/out")"
expect explain "$work/out" <<'EOF'
Skipped item 300 at facility 1: re-order quantity is not above 0
Item 100 at facility 1 from vendor 10: 24 x Single Unit (24 units) at 1.5000 (low stock: on hand 0, on order 0, re-order point 10, need 11, re-order qty 24, season always)
Item 100 at facility 2 from vendor 10: 24 x Single Unit (24 units) at 1.5000 (low stock: on hand 0, on order 0, re-order point 10, need 11, re-order qty 24, season always)
Item 200 at facility 1 from vendor 20: 6 x Single Unit (6 units) at 2.0000 (low stock: on hand 0, on order 0, re-order point 5, need 6, re-order qty 6, season always)
3 new items added (nothing written)
EOF
run po list >"$work/out" 2>"$work/err"
[ "$(wc -l <"$work/out")" = 1 ] || fail "explain wrote orders: $(cat "$work/out")"

run po generate --low-stock >"$work/out" 2>"$work/err" || fail "generate: $(cat "$work/out")"
expect generate "$work/out" <<'EOF'
Skipped item 300 at facility 1: re-order quantity is not above 0
3 new items added
Order 1: facility 1, vendor 10, 1 lines
Order 2: facility 1, vendor 20, 1 lines
Order 3: facility 2, vendor 10, 1 lines
3 new orders added
EOF
run po generate --low-stock >"$work/out" 2>"$work/err" || fail "second run"
grep -q '^No new items added$' "$work/out" || fail "second run added: $(cat "$work/out")"

run po finalize 1 >"$work/out" 2>"$work/err" || fail "finalize: $(cat "$work/out")"
if run po finalize 1 >/dev/null 2>"$work/err"; then fail "finalized twice"; fi
grep -q '^arvoinv: Only open orders can be finalized$' "$work/err" || fail "twice: $(cat "$work/err")"
if run po print 2 --text - >/dev/null 2>"$work/err"; then fail "printed an open order"; fi
grep -q '^arvoinv: Only pending orders can be printed$' "$work/err" || fail "open print: $(cat "$work/err")"

run po print 1 --text - >"$work/out" 2>"$work/err" || fail "print: $(cat "$work/out")"
grep -q '^detail: 100 | Widget | Single Unit | 24.0000 | \$1.5000 | \$36.0000' "$work/out" || fail "printed line: $(cat "$work/out")"
grep -q '^summary: Total: | \$36.0000' "$work/out" || fail "printed total: $(cat "$work/out")"
grep -q '^title: Acme Supply | Main | Main$' "$work/out" || fail "addresses: $(cat "$work/out")"
run po print 1 --pdf "$work/po.pdf" >/dev/null 2>&1 || fail "pdf"
[ "$(head -c 5 "$work/po.pdf")" = "%PDF-" ] || fail "not a PDF"

run po receive 1 --at "2024-03-01 10:00:00" >"$work/out" 2>"$work/err" || fail "receive: $(cat "$work/out")"
expect receive "$work/out" <<'EOF'
Received order 1 as entry 1 at 2024-03-01 10:00:00 with 1 line.
EOF
if run po receive 1 >/dev/null 2>"$work/err"; then fail "received twice"; fi
grep -q '^arvoinv: Only pending orders can be received$' "$work/err" || fail "twice: $(cat "$work/err")"

run dump --json >"$work/state.json"
grep -q '"ItemID": 100, "FacilityID": 1, "QuantityOnHand": 24, "FIFOTotalAmount": "36.0000", .*"OnOrder": 0}' "$work/state.json" ||
    fail "received item: $(grep '"ItemID": 100' "$work/state.json")"
grep -q '"ItemID": 100, "FacilityID": 2, "QuantityOnHand": 0, .*"OnOrder": 24}' "$work/state.json" ||
    fail "still on order: $(grep '"ItemID": 100' "$work/state.json")"

run po list --status received >"$work/out" 2>"$work/err"
[ "$(sed -n 2p "$work/out" | awk '{print $1, $2, $5, $6}')" = "1 Received 1 36.00" ] || fail "list: $(cat "$work/out")"
if run po list --status nonsense >/dev/null 2>"$work/err"; then fail "unknown status accepted"; fi
echo ok
