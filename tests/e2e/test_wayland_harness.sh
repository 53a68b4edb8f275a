#!/usr/bin/env bash
# The Wayland harness itself: sway starts headless as an ordinary user with a second output
# (that goes again where sway can switch it off), typed keys reach the focused recorder and nothing else, the bindings of
# the test's config leave their marks, the pointer moves and clicks, grim shoots every output,
# weston starts beside it, and nothing of theirs is left running at the end.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

start_sway
[ "$(id -u)" -ne 0 ] || [ "$(ps -o user= -p "$SWAY_PID")" = nobody ] || fail "sway runs as $(ps -o user= -p "$SWAY_PID")"
sway_add_output
second=$WL_OUTPUT
outputs=$(sway_outputs)
[ "$(wc -l <<<"$outputs")" -eq 2 ] || fail "sway has these outputs: $outputs"
grep -qx "HEADLESS-1 0 0 800 600" <<<"$outputs" && grep -qx "$second 800 0 800 600" <<<"$outputs" \
  || fail "the outputs are not side by side at 800x600: $outputs"
pass "sway runs as $(ps -o user= -p "$SWAY_PID") with two outputs: $(tr '\n' ';' <<<"$outputs")"

start_recorder left
start_recorder right
wl_type hello
wait_until '[ "$(recorded right)" = hello ]' 10 || true
[ "$(recorded right)" = hello ] || fail "the focused recorder got '$(recorded right)'"
[ -z "$(recorded left)" ] || fail "the other recorder got '$(recorded left)'"
pass "wtype reaches the focused recorder only"

# The two share the first output side by side; a click on the left half gives the left one focus.
wl_pointer to 100 300 1600 600 click
wait_until '[ "$(sway_focused)" = left ]' 10 || true
[ "$(sway_focused)" = left ] || fail "a click on the left recorder left the focus on '$(sway_focused)'"
wl_pointer by 400 0 by -400 0
[ "$(sway_focused)" = left ] || fail "moving the pointer moved the focus (focus follows the click only)"
wl_type world
wait_until '[ "$(recorded left)" = world ]' 10 || true
[ "$(recorded left)" = world ] || fail "after the click the left recorder got '$(recorded left)'"
pass "the pointer moves and clicks: the clicked recorder gets the next keys"

wl_type -M alt -k Return -m alt
wait_until '[ -e "$WL_HOME/binding-ran" ]' 10 || true
[ -e "$WL_HOME/binding-ran" ] || fail "Mod1+Return did not run its command"
wl_type -M alt 2 -m alt
wait_until '[ "$(sway_workspace)" = 2 ]' 10 || true
[ "$(sway_workspace)" = 2 ] || fail "Mod1+2 left workspace '$(sway_workspace)' focused"
[ "$(recorded left)" = world ] || fail "keys of the bindings reached the recorder: '$(recorded left)'"
pass "the compositor's bindings run and their keys reach no window"

wl_screenshot "$WORK/both.png"
[ "$(identify -format %wx%h "$WORK/both.png")" = 1600x600 ] || fail "grim shot $(identify -format %wx%h "$WORK/both.png")"
[ "$(pixel "$WORK/both.png" 1200 300)" = "32,48,64" ] || fail "the second output shows $(pixel "$WORK/both.png" 1200 300), not its background"
wl_screenshot "$WORK/second.png" "$second"
[ "$(identify -format %wx%h "$WORK/second.png")" = 800x600 ] || fail "grim shot $second at $(identify -format %wx%h "$WORK/second.png")"
pass "grim shoots all outputs and one"

if sway_remove_output "$second"; then
  [ "$(sway_outputs | wc -l)" -eq 1 ] || fail "after $second went sway has: $(sway_outputs)"
  pass "the second output goes"
else
  grep -q "Failed to commit output $second" "$WORK/sway.log" || fail "sway kept $second for no reason it gave"
  echo "note: this sway cannot switch a headless output off ($(sway --version)); removal is not tried here"
fi

start_weston
[ "$(id -u)" -ne 0 ] || [ "$(ps -o user= -p "$WESTON_PID")" = nobody ] || fail "weston runs as $(ps -o user= -p "$WESTON_PID")"
pass "weston runs headless on $WESTON_DISPLAY"

stop_wayland
[ -z "$(wl_compositors_left)" ] || fail "still running: $(ps -o pid=,args= -p "$(wl_compositors_left | paste -sd,)")"
# This test's own recorders: another test run on the machine may have terminals of its own.
none_left() { left=""; for pid in "${RECORDERS[@]}"; do alive "$pid" && left+=" $pid"; done; [ -z "$left" ]; }
# A terminal ends its shell before it goes itself, which a loaded machine can stretch past
# several seconds.
wait_until none_left 20 || true
[ -z "$left" ] || fail "recorders outlived their compositor:$left"
pass "both compositors, their helpers and their clients are gone"
