#!/usr/bin/env bash
# arvoinv init creates every table of an empty data directory and reports
# what it did; a second init changes nothing; tables counts records without
# writing; a second writer is refused while the directory is in use (readers
# are not); settings get/set go through the settings file; --help and
# --version answer without a data directory.
set -euo pipefail
ARVOINV="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ARVO_ENGINE_DIR="$work/engine"
mkdir -p "$ARVO_ENGINE_DIR" "$work/data"
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { "$ARVOINV" --data "$work/data" "$@"; }

"$ARVOINV" --data "$work/missing" init >/dev/null 2>"$work/err" && fail "init on a missing folder"
grep -q 'does not exist' "$work/err" || fail "missing folder: $(cat "$work/err")"

run init >"$work/out"
[ "$(grep -c '^created ' "$work/out")" -ge 19 ] || fail "first init: $(cat "$work/out")"
grep -q '^created tInventoryItemList$' "$work/out" || fail "item table not created"
run init >"$work/out"
grep -q '^created \|^converted ' "$work/out" && fail "second init changed something: $(cat "$work/out")"

# A reader in WAL mode may create the -shm/-wal companions, never change the database.
before=$(cksum <"$work/data/ArvoInventory.db")
run tables >"$work/out"
grep -q "^tInventoryFacilityList	0$" "$work/out" || fail "tables: $(cat "$work/out")"
[ "$(cksum <"$work/data/ArvoInventory.db")" = "$before" ] || fail "tables changed the database"

printf '"FacilityID","FacilityName"\r\n"3","Harbour"\r\n' >"$work/fac.txt"
run import facility "$work/fac.txt" >/dev/null 2>&1 || fail "import facility"
run init >"$work/out"
grep -q '^created 3.FIFOHistory$' "$work/out" || fail "layer tables of a new facility: $(cat "$work/out")"

# Another live process holds the directory: writers are refused, naming it,
# and write nothing; readers go on.
sleep 60 &
holder=$!
trap 'kill $holder 2>/dev/null || true; rm -rf "$work"' EXIT
printf '%s\nsleep\n%s\n' "$holder" "$(hostname)" >"$work/data/ArvoInventory.lock"
before=$(run tables)
run import facility "$work/fac.txt" >/dev/null 2>"$work/err" && fail "a second writer was let in"
grep -q "is in use by sleep (process $holder" "$work/err" || fail "second writer: $(cat "$work/err")"
[ "$(run tables)" = "$before" ] || fail "the refused writer changed something"
kill $holder
wait $holder 2>/dev/null || true
run init >/dev/null || fail "the lock of a finished process is stale"

# Settings: a value written reads back; a missing one reads empty.
run settings set General Margin TRUE || fail "settings set"
[ "$(run settings get General Margin)" = "TRUE" ] || fail "settings get"
[ -z "$(run settings get General NoSuchKey)" ] || fail "a missing key is not empty"
grep -q '^Margin=TRUE' "$ARVO_ENGINE_DIR/ipin424.cgr" || fail "settings file: $(cat "$ARVO_ENGINE_DIR/ipin424.cgr")"

"$ARVOINV" --version | grep -q '^arvoinv [0-9]' || fail "--version"
"$ARVOINV" --help | grep -q 'settings' || fail "--help"
echo ok
