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
exec {host_in}<> <(:)
"$BUILD/tests/test_host_window" 300 200 50 50 <&"$host_in" >"$WORK/host.out" 2>&1 &
PIDS+=("$!")
for i in $(seq 100); do [ -s "$WORK/host.out" ] && break; sleep 0.05; done
host=$(head -n1 "$WORK/host.out")
[ -n "$host" ] || fail "the test host made no window"
wl_launch "$WESTON_DISPLAY" "${x[@]}" DISPLAY="$DISPLAY" "$MASTER" --window-id "$host"
hosted=$LAUNCHED
for i in $(seq 60); do
  screenshot "$WORK/host.png"
  [ "$(pixel "$WORK/host.png" 60 60)" = "192,192,192" ] && break
  sleep 0.1
done
[ "$(pixel "$WORK/host.png" 60 60)" = "192,192,192" ] || fail "the saver does not draw in the host's window: $(cat "$LAUNCH_LOG")"
kill -TERM "$hosted"
wait_exit "$hosted" 3 || fail "the hosted saver did not end on SIGTERM"
[ "$EXIT_CODE" -eq 0 ] || fail "the hosted saver ended with $EXIT_CODE"
pass "in a host's window under weston the saver draws as on X11"

wl_launch "$SWAY_DISPLAY" "${x[@]}" DISPLAY="$DISPLAY" "$MASTER"
swayed=$LAUNCHED
wait_window Vantrel 10 || fail "under sway the saver showed no window: $(cat "$LAUNCH_LOG")"
! grep -q "$expected" "$LAUNCH_LOG" || fail "under sway the saver refused: $(cat "$LAUNCH_LOG")"
kill -TERM "$swayed"
wait_exit "$swayed" 3 || fail "the saver did not end on SIGTERM"
pass "under sway (layer-shell offered) the saver is not refused"

wl_launch "$WESTON_DISPLAY" "${x[@]}" DISPLAY="$DISPLAY" "$MASTER" /c
maker=$LAUNCHED
wait_window "Vantrel Configuration" || fail "no maker: $(cat "$LAUNCH_LOG")"
xdotool key alt+t
wait_window Test 5 || fail "Test under weston showed no message box: $(cat "$LAUNCH_LOG")"
[ "$(window_count Vantrel)" -eq 0 ] || fail "Test under weston ran the saver"
xdotool key Return
for i in $(seq 60); do [ "$(window_count Test)" -eq 0 ] && break; sleep 0.05; done
[ "$(window_count Test)" -eq 0 ] || fail "the message box stayed after Enter"
alive "$maker" && wait_window "Vantrel Configuration" 2 || fail "the maker did not stay after the refused Test"
[ "$(window_count Vantrel)" -eq 0 ] || fail "the saver ran after the message box"
pass "the maker's Test under weston says so in a message box, and the maker stays"
