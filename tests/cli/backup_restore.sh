#!/usr/bin/env bash
# arvoinv backup and restore: a backup of the sample store, private to its
# owner, verified; a posting after it is undone by the restore (the dump
# equals the one at backup time); a damaged copy, a folder of the older
# table-file layout and the data directory itself (without --yes) are
# refused with nothing changed; both are refused while another process
# holds the data directory.
set -euo pipefail
ARVOINV="$1"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export ARVO_ENGINE_DIR="$work/engine"
mkdir -p "$ARVO_ENGINE_DIR"
run() { "$ARVOINV" --data "$work/data" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

"$ARVOINV" demo "$work/data" --facilities 2 --items 12 --entries 25 >/dev/null 2>&1 || fail "demo"
run settings set General CostingSystem 1
atBackup=$(run dump --json)

(umask 000; run backup "$work/nightly" --verify >"$work/out") || fail "backup: $(cat "$work/out")"
grep -q "^Backed up to $work/nightly: [0-9]* tables, " "$work/out" || fail "backup summary: $(cat "$work/out")"
grep -q '^Verified: ' "$work/out" || fail "verify: $(cat "$work/out")"
[ "$(stat -c %a "$work/nightly")" = 700 ] || fail "folder mode $(stat -c %a "$work/nightly")"
for f in ArvoInventory.db ArvoInventory.manifest ipin424.cgr; do
    [ "$(stat -c %a "$work/nightly/$f")" = 600 ] || fail "$f mode $(stat -c %a "$work/nightly/$f")"
done

# A change after the backup; the restore takes the store back.
printf '1001,1,7,70\n' >"$work/lines.csv"
run post receive "$work/lines.csv" --at "2026-12-01 10:00:00" >/dev/null 2>&1 || fail "post"
run settings set General CostingSystem 0
[ "$(run dump --json)" != "$atBackup" ] || fail "the posting changed nothing"
run restore "$work/nightly" >"$work/out" || fail "restore: $(cat "$work/out")"
grep -q "^Restored from $work/nightly\.$" "$work/out" || fail "restore output: $(cat "$work/out")"
[ "$(run dump --json)" = "$atBackup" ] || fail "the restored dump differs from the one at backup time"
[ "$(run settings get General CostingSystem)" = "1 (LIFO)" ] || fail "the settings file was not restored"
run check >/dev/null || fail "check after the restore"

# Refusals: each leaves the store as it is.
run post receive "$work/lines.csv" --at "2026-12-01 10:00:00" >/dev/null 2>&1 || fail "post"
current=$(run dump --json)
cp -r "$work/nightly" "$work/damaged"
printf 'X' | dd of="$work/damaged/ArvoInventory.db" bs=1 seek=9000 conv=notrunc 2>/dev/null
run restore "$work/damaged" >/dev/null 2>"$work/err" && fail "a damaged copy was restored"
grep -q 'checksum differs' "$work/err" || fail "damaged: $(cat "$work/err")"
mkdir "$work/old"
: >"$work/old/tInventoryItemList.DB"
run restore "$work/old" >/dev/null 2>"$work/err" && fail "an older layout was restored"
grep -q 'older table-file format' "$work/err" || fail "older layout: $(cat "$work/err")"
run restore "$work/data" </dev/null >"$work/out" 2>"$work/err" && fail "the data directory itself, unasked"
grep -q 'Backup Directory cannot be the same as Working Directory' "$work/err" || fail "same folder: $(cat "$work/err")"
[ "$(run dump --json)" = "$current" ] || fail "a refused restore changed the store"

sleep 60 &
holder=$!
trap 'kill $holder 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
printf '%s\nsleep\n%s\n' "$holder" "$(hostname)" >"$work/data/ArvoInventory.lock"
run backup "$work/other" >/dev/null 2>"$work/err" && fail "a backup beside another process"
grep -q "is in use by sleep" "$work/err" || fail "lock: $(cat "$work/err")"
run restore "$work/nightly" >/dev/null 2>"$work/err" && fail "a restore beside another process"
[ -e "$work/other" ] && fail "the refused backup wrote a folder"
kill $holder
wait $holder 2>/dev/null || true
[ "$(run dump --json)" = "$current" ] || fail "a refused restore changed the store"
echo ok
