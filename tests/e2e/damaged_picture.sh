#!/usr/bin/env bash
# A damaged or missing picture fails the build's picture check, so it can
# never become a blank button.
set -euo pipefail
check=$1
good=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$check" "$tmp/ok" "$good=32x32" || fail "a good picture was refused"
head -c 60 "$good" >"$tmp/cut.png"
! "$check" "$tmp/stamp1" "$tmp/cut.png=32x32" 2>/dev/null || fail "a cut picture passed"
[ ! -e "$tmp/stamp1" ] || fail "a stamp was written for a cut picture"
! "$check" "$tmp/stamp2" "$tmp/missing.png=32x32" 2>/dev/null || fail "a missing picture passed"
! "$check" "$tmp/stamp3" "$good=16x16" 2>/dev/null || fail "a picture of the wrong size passed"
echo "1 passed, 0 failed"
