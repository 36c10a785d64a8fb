#!/usr/bin/env bash
# A damaged or missing picture fails the build's picture check, so it can
# never become a blank button.
set -euo pipefail
check=$1
good=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Refused: the checker ends with status 1, not a crash, says why for the
# file (the reason matching the pattern given) and writes no stamp.
refused() {
  local stamp=$tmp/stamp-$RANDOM entry=$1 reason=$2 status=0
  "$check" "$stamp" "$entry" 2>"$tmp/err" || status=$?
  [ "$status" -eq 1 ] || fail "$entry: exit status $status, not a refusal: $(cat "$tmp/err")"
  grep -Eq "^${entry%=*}: $reason" "$tmp/err" || fail "$entry: the reason is $(cat "$tmp/err")"
  [ ! -e "$stamp" ] || fail "$entry: a stamp was written"
}

"$check" "$tmp/ok" "$good=32x32" || fail "a good picture was refused"
[ -e "$tmp/ok" ] || fail "no stamp for a good picture"
head -c 60 "$good" >"$tmp/cut.png"
refused "$tmp/cut.png=32x32" "."
refused "$tmp/missing.png=32x32" "File not found"
refused "$good=16x16" "32x32, expected 16x16$"
echo "1 passed, 0 failed"
