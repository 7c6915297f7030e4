#!/usr/bin/env bash
# Nothing a command writes can destroy the store: outputs that name a file
# of the data directory, the engine configuration or the settings file, or
# that are no regular file, are refused by name; a failed write to standard
# output is a failure; a folder without our data set is refused; settings
# values are checked against their key; files are the owner's alone.
# Each refusal leaves the data set as it was (dump before and after).
set -euo pipefail
ARVOINV="$1"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export ARVO_ENGINE_DIR="$work/engine" LC_ALL=C LANG=C
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$ARVO_ENGINE_DIR" "$work/data"
printf '[Aliases]\nARVO INVENTORY=%s\n' "$work/data" >"$ARVO_ENGINE_DIR/engine.cfg"
data="$work/data"
run() { "$ARVOINV" --data "$data" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
dump() { run dump --json; }

run init >/dev/null
printf '"FacilityID","FacilityName"\r\n"1","Main"\r\n' >"$work/facility.txt"
printf '"ItemID","FacilityID","ItemName","SalesUnit"\r\n"1001","1","Flour","1"\r\n' >"$work/item.txt"
run import facility "$work/facility.txt" >/dev/null 2>&1 || fail "import facility"
run import item "$work/item.txt" >/dev/null 2>&1 || fail "import item"
printf '1001,1,12,24\n' >"$work/r.txt"
run post receive "$work/r.txt" --at "2024-03-01 10:00:00" >/dev/null 2>&1 || fail "receive"
run settings set General CostingSystem 0 >/dev/null
before=$(dump)
sum() { cksum <"$1"; }
db_sum=$(sum "$data/ArvoInventory.db") cfg_sum=$(sum "$ARVO_ENGINE_DIR/engine.cfg")
settings_sum=$(sum "$ARVO_ENGINE_DIR/ipin424.cgr")
unchanged() {
    [ "$(sum "$data/ArvoInventory.db")" = "$db_sum" ] || fail "$1: the database changed"
    [ "$(sum "$ARVO_ENGINE_DIR/engine.cfg")" = "$cfg_sum" ] || fail "$1: engine.cfg changed"
    [ "$(sum "$ARVO_ENGINE_DIR/ipin424.cgr")" = "$settings_sum" ] || fail "$1: the settings file changed"
    [ "$(dump)" = "$before" ] || fail "$1: the data set changed"
}

# --- Outputs over our own files, or over what is no regular file ----------
ln -s "$data/ArvoInventory.db" "$work/link-to-db"
ln "$data/ArvoInventory.db" "$work/hardlink-to-db" 2>/dev/null || cp "$data/ArvoInventory.db" "$work/hardlink-to-db"
mkfifo "$work/fifo"
mkdir "$work/folder"
refuse() {  # name, expected message, command...
    local name=$1 msg=$2
    shift 2
    if run "$@" >"$work/out" 2>"$work/err"; then fail "$name: written ($(cat "$work/out"))"; fi
    grep -qF "$msg" "$work/err" || fail "$name: $(cat "$work/err")"
    unchanged "$name"
}
refuse "csv over the database" "it is the inventory database of the data directory" \
    report valuation --csv "$data/ArvoInventory.db"
refuse "pdf over the WAL" "a companion of the inventory database" report valuation --pdf "$data/ArvoInventory.db-wal"
refuse "xlsx over engine.cfg" "it is the database engine configuration" \
    report valuation --xlsx "$ARVO_ENGINE_DIR/engine.cfg"
refuse "text over the settings" "it is the settings file" report valuation --text "$ARVO_ENGINE_DIR/ipin424.cgr"
refuse "csv through a link" "it is the inventory database" report valuation --csv "$work/link-to-db"
refuse "export over the database" "it is the inventory database" export facility "$data/ArvoInventory.db"
refuse "export over the log" "it is the message log" export facility "$data/LogFile.txt"
refuse "csv into a FIFO" "exists and is not a regular file" report valuation --csv "$work/fifo"
refuse "pdf over a folder" "exists and is not a regular file" report valuation --pdf "$work/folder"
refuse "text to a device" "exists and is not a regular file" report valuation --text /dev/zero
refuse "pdf and csv to one file" "two outputs of one call name the same file" \
    report valuation --csv "$work/same.out" --pdf "$work/same.out"
refuse "pdf to the terminal" "only --text prints on the terminal" report valuation --pdf -
[ -p "$work/fifo" ] || fail "the FIFO was replaced"
[ -e "$work/same.out" ] && fail "a refused pair wrote one of its files"
if [ "$(stat -c %i "$work/hardlink-to-db")" = "$(stat -c %i "$data/ArvoInventory.db")" ]; then
    refuse "csv over a hard link" "it is the inventory database" report valuation --csv "$work/hardlink-to-db"
fi

# "-" is standard output where a command prints text.
(cd "$work" && run export facility - >"$work/stdout.txt" 2>/dev/null) || fail "export to -"
[ -e "$work/-.txt" ] && fail "export - wrote ./-.txt"
grep -q '"Main"' "$work/stdout.txt" || fail "export -: $(cat "$work/stdout.txt")"

# --- A failed write to standard output is a failure -------------------------
if [ -w /dev/full ]; then
    run dump --json >/dev/full 2>"$work/err" && fail "dump to a full disk exited 0"
    grep -q 'could not be written' "$work/err" || fail "dump to /dev/full: $(cat "$work/err")"
    run report valuation --text - >/dev/full 2>/dev/null && fail "report to a full disk exited 0"
fi

# --- Folders without a data set of ours --------------------------------------
mkdir "$work/empty"
: >"$work/emptydb.db"
mkdir "$work/zero" "$work/null"
: >"$work/zero/ArvoInventory.db"
ln -s /dev/null "$work/null/ArvoInventory.db"
for dir in "$work/missing" "$work/empty" "$work/zero" "$work/null"; do
    for cmd in check "dump --json" tables "report valuation --text -" "export facility $work/x.txt" \
        "import facility $work/facility.txt"; do
        # shellcheck disable=SC2086
        if "$ARVOINV" --data "$dir" $cmd >"$work/out" 2>"$work/err"; then fail "$cmd in ${dir##*/}: $(cat "$work/out")"; fi
        grep -q 'holds no inventory data; run arvoinv init' "$work/err" || fail "$cmd in ${dir##*/}: $(cat "$work/err")"
    done
done
[ -s "$work/zero/ArvoInventory.db" ] && fail "a refused command filled an empty database file"
"$ARVOINV" --data "" check >/dev/null 2>"$work/err" && fail "--data \"\" accepted"
grep -q 'cannot be empty' "$work/err" || fail "--data \"\": $(cat "$work/err")"

# A missing table is damage that check names.
cp -r "$data" "$work/damaged"
python3 -c 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute("DROP TABLE tInventoryLedgerSalesList"); c.commit()' \
    "$work/damaged/ArvoInventory.db"
"$ARVOINV" --data "$work/damaged" check >"$work/out" 2>/dev/null && fail "check held with a table missing"
grep -q '^tInventoryLedgerSalesList: expected the table, found none' "$work/out" || fail "missing table: $(cat "$work/out")"

# --- Odd options -------------------------------------------------------------
refuse "recalc beyond the ledger" "from 99: the ledger holds 1 entry" recalc --from 99
refuse "no such facility" "There is no facility 99" report valuation --facility 99 --text -
printf '\xef\xbb\xbf[Aliases]\nARVO INVENTORY=%s\n' "$data" >"$work/engine-bom.cfg"
cp "$ARVO_ENGINE_DIR/engine.cfg" "$work/engine.cfg.saved"
cp "$work/engine-bom.cfg" "$ARVO_ENGINE_DIR/engine.cfg"
"$ARVOINV" tables >/dev/null 2>"$work/err" || fail "engine.cfg with a byte order mark: $(cat "$work/err")"
cp "$work/engine.cfg.saved" "$ARVO_ENGINE_DIR/engine.cfg"

# --- Settings values: type, range, words --------------------------------------
setting() {  # section key value expected-stored-or-message
    if run settings set "$1" "$2" "$3" 2>"$work/err"; then
        [ "$(run settings get "$1" "$2")" = "$4" ] || fail "settings $1 $2 $3: got $(run settings get "$1" "$2")"
    else
        grep -qF "$4" "$work/err" || fail "settings $1 $2 $3: $(cat "$work/err")"
    fi
}
setting General CostingSystem LIFO "1 (LIFO)"
setting General CostingSystem average "2 (average)"
setting General CostingSystem avg "2 (average)"
setting General CostingSystem 0 "0 (FIFO)"
setting General CostingSystem garbage "CostingSystem takes 0 (FIFO), 1 (LIFO) or 2 (average)"
setting General CostingSystem 99 "CostingSystem takes 0 (FIFO), 1 (LIFO) or 2 (average)"
setting General CostingSystem -1 "CostingSystem takes 0 (FIFO), 1 (LIFO) or 2 (average)"
setting General Margin true "TRUE"
setting General Margin maybe "Margin takes TRUE or FALSE"
setting Reports NearShort 101 "NearShort takes a number from 0 to 100"
setting Reports TopItems 0 "TopItems takes a whole number from 1 to 2147483647"
setting Reports SalesFromDate "2024-13-45" "SalesFromDate takes a date"
setting Maintenance ItemExportFields -1 "-1"
setting General NoSuchKey 1 "The section General has no key \"NoSuchKey\""
setting Nowhere Key 1 "The settings file has no section \"Nowhere\""
run settings set --force General NoSuchKey 1 || fail "--force"
grep -q '^CostingSystem=0' "$ARVO_ENGINE_DIR/ipin424.cgr" || fail "a refused value was written"
run settings list >"$work/list"
grep -q '^CostingSystem = 0 (FIFO)$' "$work/list" || fail "list: $(head "$work/list")"
grep -q 'default 0 (FIFO); takes 0 (FIFO), 1 (LIFO) or 2 (average)' "$work/list" || fail "list default"

# --- Locks ---------------------------------------------------------------------
: >"$data/ArvoInventory.lock"
run init >/dev/null 2>"$work/err" || fail "an empty lock file refused: $(cat "$work/err")"
grep -q 'named no process.*taken over' "$data/LogFile.txt" || fail "the takeover was not logged"

# --- Files only their owner can read, whatever the umask ---------------------------
(
    umask 000
    "$ARVOINV" demo "$work/private" --items 10 --entries 5 >/dev/null 2>&1 || fail "demo"
    ARVO_ENGINE_DIR="$work/engine2" && mkdir -p "$ARVO_ENGINE_DIR" && export ARVO_ENGINE_DIR
    "$ARVOINV" --data "$work/private" settings set General Margin TRUE
    [ "$(stat -c %a "$work/private")" = 700 ] || fail "data directory $(stat -c %a "$work/private")"
    for f in "$work/private/ArvoInventory.db" "$ARVO_ENGINE_DIR/ipin424.cgr"; do
        [ "$(stat -c %a "$f")" = 600 ] || fail "$f is $(stat -c %a "$f")"
    done
    chmod 777 "$work/private"
    "$ARVOINV" --data "$work/private" init >/dev/null 2>&1 || fail "init in a wide folder"
    "$ARVOINV" --data "$work/private" init >/dev/null 2>&1 || fail "second init in a wide folder"
    [ "$(grep -c 'can be read by other users (mode 0777)' "$work/private/LogFile.txt")" = 1 ] ||
        fail "the wide folder is not named once in the log"
    [ "$(stat -c %a "$work/private/LogFile.txt")" = 600 ] || fail "log $(stat -c %a "$work/private/LogFile.txt")"
)
echo ok
