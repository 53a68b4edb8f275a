#!/usr/bin/env bash
# Where the Wayland compositor offers no layer-shell (weston here, as GNOME's Mutter), nothing
# could hold the screen: the full-screen saver says so in one line and exits 1 before any
# window, with DISPLAY set too or not, and the maker's Test says the same in a message box and
# stays. A saver in a host's window stays an X11 one there, and under sway, which offers
# layer-shell, the saver is not refused.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
start_x 800x600
start_weston
start_sway
mkdir -p "$WL_HOME/windows"
[ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$WL_HOME/windows"
x=(QT_QPA_PLATFORM=xcb VANTREL_WINDOWS_DIR="$WL_HOME/windows")
expected="this desktop gives a program no way to hold the screen"

for display in "$DISPLAY" ""; do
  set +e
  said=$(in_weston "${x[@]}" ${display:+DISPLAY="$display"} timeout 10 "$MASTER" 2>&1); code=$?
  set -e
  [ "$code" -eq 1 ] || fail "under weston (DISPLAY '$display') the saver ended with $code: $said"
  [ "$(wc -l <<<"$said")" -eq 1 ] && grep -q "^vantrel: $expected" <<<"$said" \
    || fail "under weston (DISPLAY '$display') the saver said: $said"
  [ "$(window_count Vantrel)" -eq 0 ] || fail "the refused saver left a window"
done
pass "under weston the saver refuses in one line with exit 1, no window: $said"

# In a host's window the host holds the screen: X11 as ever.
start_host host 300 200 50 50
# Launched as wl_launch launches, so that LAUNCHED is the saver itself.
WL_EXEC=1 start_hosted_saver "$WORK/host.png" 192,192,192 as_wl "$WESTON_DISPLAY" "${x[@]}" DISPLAY="$DISPLAY" "$MASTER" --window-id "$HOST_ID" ||
  fail "the saver does not draw in the host's window: $(cat "$LAUNCH_LOG")"
end_with_signal "$LAUNCHED" "the hosted saver"
pass "in a host's window under weston the saver draws as on X11"

wl_launch "$SWAY_DISPLAY" "${x[@]}" DISPLAY="$DISPLAY" "$MASTER"
swayed=$LAUNCHED
# There it holds the screen through the compositor: its colour on the output, no X window.
wait_until 'wl_screenshot "$WORK/sway.png" && [ "$(pixel "$WORK/sway.png" 0 0)" = "192,192,192" ]' 10 || true
[ "$(pixel "$WORK/sway.png" 0 0)" = "192,192,192" ] || fail "under sway the saver does not cover the output: $(cat "$LAUNCH_LOG")"
[ "$(window_count Vantrel)" -eq 0 ] || fail "under sway the saver showed an X window"
! grep -q "$expected" "$LAUNCH_LOG" || fail "under sway the saver refused: $(cat "$LAUNCH_LOG")"
end_with_signal "$swayed" "the saver under sway"
pass "under sway (layer-shell offered) the saver is not refused and covers the output itself"

wl_launch "$WESTON_DISPLAY" "${x[@]}" DISPLAY="$DISPLAY" "$MASTER" /c
maker=$LAUNCHED
wait_window "Vantrel Configuration" || fail "no maker: $(cat "$LAUNCH_LOG")"
xdotool key alt+t
wait_window Test 5 || fail "Test under weston showed no message box: $(cat "$LAUNCH_LOG")"
[ "$(window_count Vantrel)" -eq 0 ] || fail "Test under weston ran the saver"
xdotool key Return
wait_gone Test || true
[ "$(window_count Test)" -eq 0 ] || fail "the message box stayed after Enter"
alive "$maker" && wait_window "Vantrel Configuration" 2 || fail "the maker did not stay after the refused Test"
[ "$(window_count Vantrel)" -eq 0 ] || fail "the saver ran after the message box"
pass "the maker's Test under weston says so in a message box, and the maker stays"
