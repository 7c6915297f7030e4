#!/usr/bin/env bash
# arvoinv import then export of every master entity: the exported file is the
# imported one, byte for byte. Also: a range and a field list on export, and a
# bad file failing the import with a non-zero exit.
set -euo pipefail
ARVOINV="$1"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export ARVO_ENGINE_DIR="$work/engine"
mkdir -p "$ARVO_ENGINE_DIR" "$work/data"
"$ARVOINV" --data "$work/data" init >/dev/null
run() { "$ARVOINV" --data "$work/data" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# One line: every argument quoted (inner quotes doubled), comma-separated,
# padded with empty values up to $width, CR LF at the end.
width=0
line() {
    local out="" n=0 v
    for v in "$@"; do
        out+="${out:+,}\"${v//\"/\"\"}\""
        n=$((n + 1))
    done
    while [ "$n" -lt "$width" ]; do out+=',""'; n=$((n + 1)); done
    printf '%s\r\n' "$out"
}
header() { width=$#; line "$@"; }

address=(Contact1 Contact2 Address1 Address2 City State Zip Country Phone CellPhone Fax Email Comment1 Comment2 Comment3)
prices=(Price1 Price2 Price3 Price4 Price5 Price6)
profits=(ProfitPercent1 ProfitPercent2 ProfitPercent3 ProfitPercent4 ProfitPercent5 ProfitPercent6)
units=(ReOrderUnit1 PackageQty1 ReOrderUnit2 PackageQty2 ReOrderUnit3 PackageQty3)

{
    header FacilityID FacilityName "${address[@]}"
    line 1 'Main, "North"' 'Ann' '' '1 High St' '' ' Springfield ' IL 62701 USA
    line 2 'Second' '' '' '' '' 'Zürich'
} >"$work/facility.txt"
{
    header DepartmentID DepartmentName Comment1 Comment2 Comment3
    line 5 Dairy 'cold, fresh'
    line 999999999 Last
} >"$work/department.txt"
{
    header LocationID LocationName LocatedAtID Comment1 Comment2 Comment3
    line 7 Shelf 6 'top "row"'
} >"$work/location.txt"
{
    header VendorID VendorName "${address[@]}"
    line 9 Acme Bob '' '' '' '' '' 01234
} >"$work/vendor.txt"
{
    header ItemTypeID ItemTypeName Mfg MfgsID PrimaryVendorID SecondaryVendorID TertiaryVendorID LocationID \
        "${prices[@]}" Comment1 Comment2 Comment3 DefaultCost SalesUnit "${units[@]}" Standing StandingQty \
        LowPoint ReOrderPoint ReOrderQty "${profits[@]}" DepartmentID FractionalItem NotExport DateFrom DateTo
    line 3 Soda Fizz FZ 9 '' '' 7 1.2345 '' '' '' '' '' '' '' '' 0.5 1 Case 24 '' '' '' '' True 2.5 False \
        '' '' -200 '' '' '' '' '' 5 False True 2024-01-02 '2025-06-30 17:45:00'
} >"$work/itemtype.txt"
{
    header ItemID FacilityID ItemName ItemTypeID DepartmentID Mfg MfgsID PrimaryVendorID SecondaryVendorID \
        TertiaryVendorID LocationID "${prices[@]}" Comment1 Comment2 Comment3 QuantityOnHand FIFOTotalAmount \
        LIFOTotalAmount AvgTotalAmount FIFOCostPerUnit LIFOCostPerUnit AVGCostPerUnit OnOrder DefaultCost SalesUnit \
        "${units[@]}" Standing StandingQty LowPoint ReOrderPoint ReOrderQty "${profits[@]}" FractionalItem NotExport \
        DateFrom DateTo ReOrderFromID
    line 100 1 'Cola, 12 oz' 3 5 Fizz FZ-1 9 '' '' 7 0.99 1.5 '' '' '' '' 'say "hi"' '' '' '' '' '' '' '' '' '' '' \
        0.45 1 Case 24 '' '' '' '' True 2 False 3 12 33.3 '' '' '' '' '' False False 2024-01-02 '' 12345678901234
    line 12345678901234 1 'Long PLU' '' '' '' '' '' '' '' '' 2 '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' \
        '' 2
    line 12345678901234 2 'Other facility' '' '' '' '' '' '' '' '' 2 '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' \
        '' '' 1
} >"$work/item.txt"
{
    header SuperItemID ItemID FacilityID SuperItemName
    line 1 100 1 Case
    line 1 12345678901234 1 Case
    line 2 0 0 'Empty kit'
} >"$work/superitem.txt"

# Items before super items: a component must exist as an item first.
for entity in facility department location vendor itemtype item superitem; do
    run import "$entity" "$work/$entity.txt" >"$work/$entity.import.log" 2>&1 ||
        { cat "$work/$entity.import.log" >&2; fail "import $entity"; }
    run export "$entity" "$work/$entity.out.txt" >"$work/$entity.export.log" 2>&1 ||
        { cat "$work/$entity.export.log" >&2; fail "export $entity"; }
    cmp "$work/$entity.txt" "$work/$entity.out.txt" ||
        { diff "$work/$entity.txt" "$work/$entity.out.txt" >&2 || true; fail "$entity does not round-trip"; }
done

# A new facility got polling settings.
run tables | grep -q $'^tInventoryPollingList\t2$' || fail "no polling records for the imported facilities"

# Range and field list.
run export facility "$work/range.txt" --from 2 --to 5 --fields facilityid,FacilityName >/dev/null 2>&1
printf '"FacilityID","FacilityName"\r\n"2","Second"\r\n' | cmp - "$work/range.txt" || fail "range export"
run export superitem "$work/supers.txt" --fields SuperItemID,SuperItemName >/dev/null 2>&1
printf '"SuperItemID","SuperItemName"\r\n"1","Case"\r\n"2","Empty kit"\r\n' | cmp - "$work/supers.txt" ||
    fail "super item table export"

# A bad line: non-zero exit, the lines before it merged, a message naming the line.
printf '"LocationID","LocationName"\r\n"20","ok"\r\n"21","broken\r\n' >"$work/bad.txt"
if run import location "$work/bad.txt" >"$work/bad.log" 2>&1; then fail "bad file imported without error"; fi
grep -q 'Line 3 of' "$work/bad.log" || { cat "$work/bad.log" >&2; fail "no line in the message"; }
grep -q 'Failed to complete importing Locations from' "$work/bad.log" || fail "no failure message"
run export location "$work/loc.txt" --fields LocationID >/dev/null 2>&1
printf '"LocationID"\r\n"7"\r\n"20"\r\n' | cmp - "$work/loc.txt" || fail "lines before the bad one not merged"
echo "ok"
