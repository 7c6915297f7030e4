#!/usr/bin/env bash
# arvoinv demo: the sample store is the same for the same seed, is a
# consistent ledger (replaying it from empty changes nothing), and is made
# only in an empty data directory.
set -euo pipefail
ARVOINV="$1"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export ARVO_ENGINE_DIR="$work/engine"
mkdir -p "$ARVO_ENGINE_DIR"
fail() { echo "FAIL: $*" >&2; exit 1; }
dump() { "$ARVOINV" --data "$1" dump --json | sed -E 's/"EntryDateTime": "[^"]*"/"EntryDateTime": "*"/'; }

"$ARVOINV" demo "$work/a" --facilities 2 --items 60 --entries 40 >"$work/out" 2>"$work/err" || fail "demo: $(cat "$work/err")"
grep -q '^Sample store in .*: 2 facilities, 60 items (120 item records, 8 super items), 40 ledger entries with [0-9]* lines.$' \
    "$work/out" || fail "summary: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "demo wrote to stderr: $(cat "$work/err")"
"$ARVOINV" demo "$work/b" --facilities 2 --items 60 --entries 40 >/dev/null 2>&1 || fail "second demo"
[ "$(dump "$work/a")" = "$(dump "$work/b")" ] || fail "the same seed gave another store"

# Every kind of entry is there.
state=$(dump "$work/a")
for kind in '"EntryType": 1' '"EntryType": 2' '"EntryType": 3' '"EntryType": 4' '"EntryType": 5'; do
    grep -q "$kind" <<<"$state" || fail "no entry with $kind"
done

# The sample store holds everything the consistency check verifies.
"$ARVOINV" --data "$work/a" check >"$work/out" 2>/dev/null || fail "check: $(cat "$work/out")"

# Posted through the ledger service: a replay of the whole ledger ends where
# the posting did (the running values, the items and every line's Old/New
# values; the replay numbers layers afresh).
section() { sed -n "/^  \"$1\": \[/,/^  \]/p"; }
totals() { grep '^  "totals"'; }
before=$state
"$ARVOINV" --data "$work/a" --yes recalc --all >/dev/null 2>&1 || fail "recalc --all"
after=$(dump "$work/a")
[ -n "$(totals <<<"$after")" ] || fail "no totals"
[ "$(totals <<<"$after")" = "$(totals <<<"$before")" ] || fail "the replay changed the running values"
for s in items ledger; do
    [ "$(section $s <<<"$after")" = "$(section $s <<<"$before")" ] || fail "the replay changed the $s"
    [ -n "$(section $s <<<"$after")" ] || fail "no $s section"
done

if "$ARVOINV" demo "$work/a" >/dev/null 2>"$work/err"; then fail "demo over a filled directory"; fi
grep -q 'already holds records' "$work/err" || fail "refusal: $(cat "$work/err")"
if "$ARVOINV" demo "$work/c" --facilities 0 >/dev/null 2>"$work/err"; then fail "0 facilities accepted"; fi
grep -q -- '--facilities must be between 1 and 50, not 0' "$work/err" || fail "range: $(cat "$work/err")"
echo ok
