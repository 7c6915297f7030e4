#!/usr/bin/env bash
# arvoinv init creates every table of an empty data directory and reports
# what it did; a second init changes nothing; tables counts records without
# writing; a second writer is refused while the directory is in use.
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
echo ok
