#!/usr/bin/env bash
# A window the saver cannot draw into (a visual with a colour map per channel) ends it with one
# line and exit 1, never a silent 0 with nothing shown.
source "$(dirname "$0")/lib.sh"
start_x 800x600 16 -cc 5
# Read whole, once: a reader that stops early would end the script on the broken pipe.
info=$(xdpyinfo)
default=$(awk '/default visual id/ { print $4 }' <<<"$info")
grep -A1 "visual id: *$default\$" <<<"$info" | grep 'class:' | grep -q DirectColor || fail "the X server's default visual is not DirectColor"

start_host host 300 200 50 50
host=$HOST_ID
set +e
timeout 10 "$MASTER" --window-id "$host" >"$WORK/out" 2>"$WORK/err"
code=$?
set -e
[ "$code" -eq 1 ] || fail "a host window it cannot draw in: exit $code"
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "not one line: $(cat "$WORK/err")"
grep -qxF "vantrel: cannot draw on a display of depth 16 (DirectColor, 16 bits a pixel)" "$WORK/err" || fail "it said: $(cat "$WORK/err")"
[ "$(xwininfo -tree -id "$host" | grep -c '^ *0x')" -eq 0 ] || fail "it left a window in the host"
pass "a DirectColor host window: one line, exit 1, nothing left"

