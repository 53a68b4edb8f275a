#!/usr/bin/env bash
# The master saver is made once per change: a build with nothing changed appends no picture
# and rewrites no file, and make sees no circular dependency.
set -euo pipefail
build="${VANTREL_BUILD_DIR:?VANTREL_BUILD_DIR must name the build directory}"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The first build brings anything edited since up to date; the second must have nothing to do.
cmake --build "$build" --target vantrel >/dev/null 2>&1 || fail "the build failed"
before=$(stat -c %Y.%s "$build/vantrel")
log=$(cmake --build "$build" --target vantrel 2>&1) || fail "the build failed: $log"
! grep -q "Circular" <<<"$log" || fail "make drops a circular dependency: $(grep Circular <<<"$log")"
! grep -q "Appending" <<<"$log" || fail "an unchanged build appended the picture again"
[ "$(stat -c %Y.%s "$build/vantrel")" = "$before" ] || fail "an unchanged build rewrote the master"
echo "ok: an unchanged build leaves the master alone"
