#!/usr/bin/env bash
# arvoinv report: the valuation and the receive report rendered without a
# display to PDF, CSV, Excel and text; the grand total of each costing
# system equals the running value that dump shows; bad input is refused and
# a failed report leaves an earlier file alone.
set -euo pipefail
ARVOINV="$1"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export ARVO_ENGINE_DIR="$work/engine" LC_ALL=C LANG=C
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$ARVO_ENGINE_DIR" "$work/data"
"$ARVOINV" --data "$work/data" init >/dev/null
run() { "$ARVOINV" --data "$work/data" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# A data set without records: headers, the empty line, zero.
run report valuation --text - --printed-at "2024-03-05 08:00:00" >"$work/empty.txt" 2>/dev/null || fail "empty report"
grep -q '^empty: No records to report\.$' "$work/empty.txt" || fail "empty: $(cat "$work/empty.txt")"
grep -q '^summary: Grand Total Dollars | \$0\.0000$' "$work/empty.txt" || fail "empty total: $(cat "$work/empty.txt")"

printf '"FacilityID","FacilityName"\r\n"1","Main"\r\n"2","North"\r\n' >"$work/facility.txt"
printf '"DepartmentID","DepartmentName"\r\n"5","Grocery"\r\n' >"$work/department.txt"
{
    printf '"ItemID","FacilityID","ItemName","DepartmentID","SalesUnit","ItemStatus"\r\n'
    printf '"100","1","Widget","5","1","0"\r\n"100","2","Widget","5","1","0"\r\n'
    printf '"200","1","Gadget, large","0","1","0"\r\n"300","1","Orphan","9","1","1"\r\n'
} >"$work/item.txt"
for e in facility department item; do run import "$e" "$work/$e.txt" >/dev/null 2>&1 || fail "import $e"; done
printf '100,1,10,10\n100,2,4,10\n200,1,3,24.5\n300,1,3,1\n' >"$work/r1.txt"
printf '100,1,5,7.5\n200,1,1,9.1\n' >"$work/r2.txt"
printf '100,1,12,30\n200,1,1,20\n' >"$work/sales.txt"
run post receive "$work/r1.txt" --at "2024-03-01 10:00:00" >/dev/null 2>&1 || fail "receive 1"
run post receive "$work/r2.txt" --at "2024-03-02 10:00:00" >/dev/null 2>&1 || fail "receive 2"
run post sales "$work/sales.txt" --at "2024-03-03 10:00:00" >/dev/null 2>&1 || fail "sales"

# Every costing system: the PDF's grand total is dump's running value.
for c in fifo lifo avg; do
    key=$(echo "$c" | tr a-z A-Z)
    value=$(run --costing "$c" dump --json | grep -o "\"${key}Value\": \"[^\"]*\"" | cut -d'"' -f4)
    shown=$(printf '$%s' "$(printf '%s' "$value" | sed -E ':a; s/^([0-9]+)([0-9]{3})/\1,\2/; ta')")
    run --costing "$c" report valuation --pdf "$work/v-$c.pdf" >"$work/out" 2>/dev/null || fail "valuation $c"
    grep -q "^Wrote $work/v-$c.pdf\$" "$work/out" || fail "$(cat "$work/out")"
    pdftotext -layout "$work/v-$c.pdf" "$work/v-$c.txt"
    grep -Eq "Grand Total Dollars +\\$shown\$" "$work/v-$c.txt" || fail "$c: grand total is not $shown: $(cat "$work/v-$c.txt")"
    grep -q "Costing: $key" "$work/v-$c.txt" || fail "$c: costing not named"
    grep -Eq "Running Value \($key\) +\\$shown\$" "$work/v-$c.txt" || fail "$c: running value not shown"
    grep -q 'differs' "$work/v-$c.txt" && fail "$c: the totals are said to differ"
done
[ "$(pdfinfo "$work/v-fifo.pdf" | sed -n 's/^Pages: *//p')" = 1 ] || fail "page count"

# The whole report as text (FIFO), row by row.
run report valuation --text - --printed-at "2024-03-05 08:00:00" >"$work/v.txt" 2>/dev/null || fail "text"
cat >"$work/expected.txt" <<'TXT'
--- Page 1 of 1 ---
page header: Printed: 5 Mar 2024 08:00:00 | Page: 1 of 1
title: Inventory Valuation
title: Costing: FIFO | Facility: All Facilities
column header: Item ID | Item Name | Facility ID | Facility Name | On Hand | Cur Cost/Unit | Total
group header: Department: | 0 | No Department Assigned
detail: 200 | Gadget, large | 1 | Main | 3.0000 | $8.1667 | $25.4333
group footer: Dept Totals: | $25.4333
group header: Department: | 5 | Grocery
detail: 100 | Widget | 1 | Main | 3.0000 | $1.5000 | $4.5000
detail: 100 | Widget | 2 | North | 4.0000 | $2.5000 | $10.0000
group footer: Dept Totals: | $14.5000
group header: Department: | 9 | Department Not Found
detail: 300 | Orphan | 1 | Main | 3.0000 | $0.3333 | $1.0000
group footer: Dept Totals: | $1.0000
summary: Grand Total Dollars | $40.9333
summary: Running Value (FIFO) | $40.9333
TXT
diff -u "$work/expected.txt" "$work/v.txt" || fail "the valuation text differs"

# One facility.
run report valuation --facility 2 --text - >"$work/f2.txt" 2>/dev/null || fail "facility 2"
grep -q 'Facility: 2 North$' "$work/f2.txt" || fail "facility 2 title"
grep -q 'summary: Grand Total Dollars | \$10\.0000$' "$work/f2.txt" || fail "facility 2 total"

# CSV and Excel of the same rows.
run report valuation --csv "$work/v.csv" --xlsx "$work/v.xlsx" >/dev/null 2>&1 || fail "csv/xlsx"
[ "$(sed -n 1p "$work/v.csv")" = $'Department ID,Department Name,Item ID,Item Name,Facility ID,Facility Name,On Hand,Cur Cost/Unit,Total\r' ] ||
    fail "csv heading: $(sed -n 1p "$work/v.csv")"
[ "$(sed -n 2p "$work/v.csv")" = $'0,No Department Assigned,200,"Gadget, large",1,Main,3.0000,8.1667,25.4333\r' ] ||
    fail "csv row: $(sed -n 2p "$work/v.csv")"
sheet=$(unzip -p "$work/v.xlsx" xl/worksheets/sheet1.xml)
grep -q 'state="frozen"' <<<"$sheet" || fail "xlsx: heading row not frozen"
grep -q '<c r="I2" s="[0-9]*"><v>25.4333</v></c>' <<<"$sheet" || fail "xlsx: total not a number: $sheet"
grep -q '<c r="D2" t="s">' <<<"$sheet" || fail "xlsx: name not a string"
unzip -p "$work/v.xlsx" xl/styles.xml | grep -q 'formatCode="\$#,##0.0000' || fail "xlsx: no currency format"

# The receive report of entry 2, as the receive window previews it.
run report receive 2 --text - --printed-at "2024-03-05 08:00:00" >"$work/r.txt" 2>/dev/null || fail "receive report"
cat >"$work/expected.txt" <<'TXT'
--- Page 1 of 1 ---
page header: Printed: 5 Mar 2024 08:00:00 | From Date: | 2 Mar 2024 | To Date: | 2 Mar 2024 | Page: 1 of 1
title: Receive Report
column header: Item ID | Item Name | Facility ID | Facility Name
column header: Receive Qty | Total Amount | Old Qty | New Qty | Old Cost Per | New Cost Per | Old Total Amt | New Total Amt | Received
group header: 100 | Widget | 1 | Main
detail: 5.0000 | $7.5000 | 10.0000 | 15.0000 | $1.0000 | $1.0000 | $10.0000 | $17.5000 | 2 Mar 2024 10:00:00
group header: 200 | Gadget, large | 1 | Main
detail: 1.0000 | $9.1000 | 3.0000 | 4.0000 | $8.1667 | $8.1667 | $24.5000 | $33.6000 | 2 Mar 2024 10:00:00
summary: Total Quantity Received: | 6.0000
summary: Total Amount: | $16.6000
TXT
diff -u "$work/expected.txt" "$work/r.txt" || fail "the receive report differs"
run report receive 2 --pdf "$work/r.pdf" >/dev/null 2>&1 || fail "receive pdf"
pdftotext -layout "$work/r.pdf" - | grep -q 'Receive Report' || fail "receive pdf text"

# Refusals: no output, an entry that is none or not a receipt, a bad number,
# a file that cannot be written (named); an earlier file stays as it was.
run report valuation >/dev/null 2>&1 && fail "no output accepted"
[ "$(run report valuation >/dev/null 2>&1; echo $?)" = 2 ] || fail "no output: not a usage error"
echo earlier >"$work/keep.pdf"
run report receive 99 --pdf "$work/keep.pdf" >/dev/null 2>"$work/err" && fail "entry 99 accepted"
grep -q 'Ledger entry 99 does not exist' "$work/err" || fail "entry 99: $(cat "$work/err")"
[ "$(cat "$work/keep.pdf")" = earlier ] || fail "a failed report touched the earlier file"
run report receive 3 --csv "$work/x.csv" >/dev/null 2>"$work/err" && fail "a sale accepted as a receipt"
grep -q 'Ledger entry 3 is not a receipt' "$work/err" || fail "entry 3: $(cat "$work/err")"
run report valuation --facility -1 --text - >/dev/null 2>&1 && fail "facility -1 accepted"
run report valuation --xlsx "$work/no/such/v.xlsx" >/dev/null 2>"$work/err" && fail "unwritable file accepted"
grep -q "Cannot write $work/no/such/v.xlsx" "$work/err" || fail "unwritable: $(cat "$work/err")"
echo ok
