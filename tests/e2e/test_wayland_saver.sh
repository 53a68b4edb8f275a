#!/usr/bin/env bash
# The full-screen saver in a Wayland session (sway, headless, as an ordinary user): it holds
# the screen through the compositor itself. It covers every output, follows one added, keeps
# every key from other windows and from the compositor's own bindings, asks for the password
# in its own surface, and ends as it does on X.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
start_sway
sway_add_output
second=$WL_OUTPUT
WINDOWS="$WL_HOME/windows"
mkdir -p "$WINDOWS"
chown nobody "$WINDOWS" 2>/dev/null || true
saver_run() { wl_launch "$SWAY_DISPLAY" VANTREL_WINDOWS_DIR="$WINDOWS" "$@"; }
GREY="192,192,192"
# shoot NAME: the whole desktop; its bounds in DESKTOP as WxH+0+0.
shoot() { wl_screenshot "$WORK/$1.png"; DESKTOP="$(convert "$WORK/$1.png" -format '%wx%h' info:)+0+0"; }

# A window that writes down every key it gets.
start_recorder recorder
wl_type "seen"
wait_until 'recorded recorder | grep -q seen' 5 || true
recorded recorder | grep -q seen || fail "the recording window does not get keys even without the saver"
wl_type -M alt -k Return -m alt
wait_until '[ -e "$WL_HOME/binding-ran" ]' 5 || true
[ -e "$WL_HOME/binding-ran" ] || fail "the compositor's binding does not run even without the saver"
rm -f "$WL_HOME/binding-ran"
pass "without the saver a window gets the keys and the compositor's bindings run"

# A protected saver: "abc" is its password. DISPLAY names no X server: it must not matter.
printf '[ScreenSaver]\r\nPassword=kiC\r\n[Screen Saver.Vantrel 1.5]\r\nPWProtected=1\r\n' >"$WINDOWS/CONTROL.INI"
chmod 644 "$WINDOWS/CONTROL.INI"
saver_run DISPLAY=:99 "$MASTER"
saver=$LAUNCHED
# Everything but the picture (at most 300 x 90) is the saver's grey, on every output.
covered() {
  local grey w h
  shoot "$1"
  # Counted in the shell: the converter writes a large product in exponent form.
  read -r w h <<<"$(convert "$WORK/$1.png" -format '%w %h' info:)"
  grey=$(count_near "$WORK/$1.png" "$GREY" 0 "$DESKTOP")
  [ "$grey" -ge $((w * h - 300 * 90)) ]
}
wait_until 'covered cover' 8 || true
alive "$saver" || fail "the saver did not run under sway: $(cat "$LAUNCH_LOG")"
covered cover || fail "part of the outputs is not covered by the saver"
pass "the saver covers both outputs through the compositor, even with DISPLAY set"

sway_add_output
wait_until 'covered added' 8 || true
covered added || fail "an output added while the saver runs is not covered"
pass "an output added while the saver runs ($WL_OUTPUT beside $second) is covered"

# The prompt is drawn on the saver: its caption's navy shows.
prompt_up() { shoot "$1"; [ "$(count_near "$WORK/$1.png" "0,0,128" 2% "$DESKTOP")" -gt 100 ]; }
wl_type "x"
wait_until 'prompt_up prompt' 8 || true
prompt_up prompt || fail "no prompt drawn on the saver after a key"
workspace=$(sway_workspace)
wl_type "leak"
wl_type -M alt -k Return -m alt
wl_type -M alt 2 -m alt
wl_type -M alt -M shift q -m shift -m alt
sleep 0.5 # nothing may happen meanwhile
recorded recorder | grep -q leak && fail "keys typed at the saver reached another window"
[ -e "$WL_HOME/binding-ran" ] && fail "the compositor's binding ran while the saver held the screen"
[ "$(sway_workspace)" = "$workspace" ] || fail "the compositor switched the workspace under the saver"
alive "$saver" || fail "the protected saver ended without its password (or was killed)"
pass "keys reach only the prompt: no other window, no binding of the compositor"

# Escape closes the prompt; a wrong password brings it back; the right one ends the saver.
wl_type -k Escape
wl_type "x"
wait_until 'prompt_up again' 8 || true
wl_type "abd"
wl_type -k Return
sleep 0.5 # the wrong password must not end it
alive "$saver" || fail "a wrong password ended the saver"
wait_until 'prompt_up wrong' 8 || true
prompt_up wrong || fail "the prompt did not come back after a wrong password"
wl_type "abc"
wl_type -k Return
wait_exit "$saver" 5 || fail "the right password did not end the saver"
[ "$EXIT_CODE" -eq 0 ] || fail "the saver ended with $EXIT_CODE"
wait_until '! covered after' 8 || true
! covered after || fail "the saver's surfaces stayed after it ended"
pass "a wrong password leaves the saver up; the right one ends it with 0 and its surfaces go"

# A password with a character typed through a dead key, as the user's keyboard types it where
# the password was set: "x", then dead acute and e for "é". The prompt composes the two keys.
printf '[ScreenSaver]\r\nPassword=r\351\r\n[Screen Saver.Vantrel 1.5]\r\nPWProtected=1\r\n' >"$WINDOWS/CONTROL.INI"
saver_run "$MASTER"
saver=$LAUNCHED
wait_until 'covered composing' 8 || fail "the saver did not cover the outputs"
wl_type "q"
wait_until 'prompt_up composing' 8 || true
prompt_up composing || fail "no prompt drawn on the saver after a key"
wl_type "x"
wl_type -k dead_acute
wl_type "e"
wl_type -k Return
wait_exit "$saver" 5 || fail "the password xé, its é typed with a dead key, did not end the saver"
[ "$EXIT_CODE" -eq 0 ] || fail "the saver ended with $EXIT_CODE"
pass "a password character typed through a dead key is taken"

# Unprotected: a key ends it, a click too, and SIGTERM. A mouse is plugged in all along, as on a
# real desktop: a pointer device that came only with the click would reach the saver after the
# press (the seat offers it no pointer before), and only its release would arrive.
rm -f "$WINDOWS/CONTROL.INI"
plug_pointer
ends_on() {
  local what="$1"; shift
  saver_run "$MASTER"
  saver=$LAUNCHED
  wait_until 'covered start' 8 || fail "the saver did not cover the outputs before $what"
  "$@"
  wait_exit "$saver" 5 || fail "an unprotected saver did not end on $what"
  [ "$EXIT_CODE" -eq 0 ] || fail "the saver ended on $what with $EXIT_CODE"
}
ends_on "a key" wl_type "q"
ends_on "a click" wl_pointer click
moved() { wl_pointer by 2 2 by 80 60; }
ends_on "a real movement" moved
term_saver() { kill -TERM "$saver"; }
ends_on "SIGTERM" term_saver
pass "an unprotected saver ends with 0 on a key, a click and a real movement; any saver with 0 on SIGTERM"
