#!/usr/bin/env bash
# The full-screen saver in a Wayland session (sway, headless, as an ordinary user): it holds
# the screen through the compositor itself. It covers every output, follows one added, keeps
# every key from other windows and from the compositor's own bindings, asks for the password
# in its own surface, and ends as it does on X.
source "$(dirname "$0")/lib.sh"

# Everything the compositor's user runs lives in folders that user owns.
USER_ID=nobody
chmod 755 "$WORK" "$VANTREL_WINDOWS_DIR"
WLRUN="$WORK/wl-runtime"
# What the user's programs write (the recording, the bindings' marks) goes in MARKS.
MARKS="$WORK/wl-home"
mkdir -p "$WLRUN" "$MARKS"
chown "$USER_ID" "$WLRUN" "$MARKS" "$VANTREL_WINDOWS_DIR"
chmod 700 "$WLRUN"
# user_command: the command line that runs a program as the compositor's user, in its session.
user_command() {
  USER_COMMAND=(setpriv --reuid="$USER_ID" --regid=nogroup --clear-groups env -i HOME="$WORK/wl-home" PATH=/usr/bin:/bin
    XDG_RUNTIME_DIR="$WLRUN" VANTREL_WINDOWS_DIR="$VANTREL_WINDOWS_DIR")
  [ -n "${WL_DISPLAY:-}" ] && USER_COMMAND+=(WAYLAND_DISPLAY="$WL_DISPLAY")
  [ -n "${SWAYSOCK:-}" ] && USER_COMMAND+=(SWAYSOCK="$SWAYSOCK")
  return 0
}
as_user() { user_command; "${USER_COMMAND[@]}" "$@"; }
# launch_as_user CMD...: launch, as the compositor's user; LAUNCHED is the program itself.
launch_as_user() { user_command; launch "${USER_COMMAND[@]}" "$@"; }

# The compositor's own bindings, each leaving a mark a test can see.
cat >"$WORK/sway.config" <<CONFIG
output HEADLESS-1 resolution 800x600 position 0 0
output HEADLESS-2 resolution 640x480 position 800 0
output HEADLESS-3 resolution 320x240 position 1440 0
bindsym Mod1+Return exec touch $MARKS/bound-terminal
bindsym Mod1+2 exec touch $MARKS/bound-workspace
bindsym Mod1+Shift+q exec touch $MARKS/bound-kill
CONFIG
chmod 644 "$WORK/sway.config"
# The compositor and the programs it starts go with the test: all in one session of their own.
user_command
setsid "${USER_COMMAND[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$WORK/sway.config" >"$WORK/sway.log" 2>&1 &
compositor=$!
end_compositor() { kill -9 -- "-$compositor" 2>/dev/null || true; cleanup; }
trap end_compositor EXIT
for i in $(seq 100); do
  WL_DISPLAY=$(cd "$WLRUN" && ls wayland-* 2>/dev/null | grep -v lock | head -n1) || true
  SWAYSOCK=$(ls "$WLRUN"/sway-ipc.* 2>/dev/null | head -n1) || true
  [ -n "$WL_DISPLAY" ] && [ -n "$SWAYSOCK" ] && break
  sleep 0.05
done
[ -n "$WL_DISPLAY" ] || { cat "$WORK/sway.log"; fail "sway did not start"; }
export WL_DISPLAY SWAYSOCK
as_user swaymsg create_output >/dev/null
# wtype's keyboard lasts only while it types: give the saver a moment to see it come.
type_keys() { as_user wtype -s 700 "$@"; }
shoot() { as_user grim "$MARKS/$1.png"; }

# A window that records every key it gets.
launch_as_user foot -e sh -c "cat > $MARKS/recorded"
for i in $(seq 100); do [ -e "$MARKS/recorded" ] && break; sleep 0.05; done
type_keys "seen"
type_keys -k Return
for i in $(seq 40); do grep -q seen "$MARKS/recorded" 2>/dev/null && break; sleep 0.05; done
grep -q seen "$MARKS/recorded" || fail "the recording window does not get keys even without the saver"
type_keys -M alt -k Return -m alt
for i in $(seq 40); do [ -e "$MARKS/bound-terminal" ] && break; sleep 0.05; done
[ -e "$MARKS/bound-terminal" ] || fail "the compositor's binding does not fire even without the saver"
rm -f "$MARKS"/bound-*
pass "without the saver a window gets the keys and the compositor's bindings fire"

# A protected saver: "abc" is its password.
printf '[ScreenSaver]\r\nPassword=kiC\r\n[Screen Saver.Vantrel 1.5]\r\nPWProtected=1\r\n' >"$VANTREL_WINDOWS_DIR/CONTROL.INI"
chmod 644 "$VANTREL_WINDOWS_DIR/CONTROL.INI"
launch_as_user DISPLAY=:99 "$MASTER"
saver=$LAUNCHED
sleep 1.5
alive "$saver" || { cat "$LAUNCH_LOG"; fail "the saver did not start under sway"; }
shoot covered
# Everything but the picture (at most 300 x 90) is the saver's grey, on both outputs.
grey=$(( $(count_near "$MARKS/covered.png" "192,192,192" 0 800x600+0+0) + $(count_near "$MARKS/covered.png" "192,192,192" 0 640x480+800+0) ))
[ "$grey" -ge $((800 * 600 + 640 * 480 - 300 * 90)) ] || fail "part of the outputs is not covered ($grey grey pixels)"
for corner in "0 0" "799 599" "800 0" "1439 479"; do
  # shellcheck disable=SC2086
  [ "$(pixel "$MARKS/covered.png" $corner)" = "192,192,192" ] || fail "the saver's colour is not at $corner"
done
pass "the saver covers both outputs through the compositor, even with DISPLAY set"

as_user swaymsg create_output >/dev/null
sleep 1
shoot added
[ "$(pixel "$MARKS/added.png" 1600 120)" = "192,192,192" ] || fail "an output added while the saver runs is not covered"
pass "an output added while the saver runs is covered"

type_keys "x"
sleep 0.5
shoot prompt
[ "$(count_near "$MARKS/prompt.png" "0,0,128" 2% 1760x600+0+0)" -gt 100 ] || fail "no prompt (its navy caption) drawn on the saver"
type_keys "leak"
type_keys -M alt -k Return -m alt
type_keys -M alt 2 -m alt
type_keys -M alt -M shift q -m shift -m alt
sleep 0.5
grep -q leak "$MARKS/recorded" && fail "keys typed at the saver reached another window"
ls "$MARKS"/bound-* >/dev/null 2>&1 && fail "the compositor's bindings fired while the saver held the screen: $(ls "$MARKS"/bound-*)"
alive "$saver" || fail "the protected saver ended without its password"
pass "keys reach only the prompt: no other window, no binding of the compositor"

type_keys -k Escape
sleep 0.3
type_keys "x"
sleep 0.3
type_keys "abd"
type_keys -k Return
sleep 0.8
alive "$saver" || fail "a wrong password ended the saver"
shoot wrong
[ "$(count_near "$MARKS/wrong.png" "0,0,128" 2% 1760x600+0+0)" -gt 100 ] || fail "the prompt did not come back after a wrong password"
type_keys "abc"
type_keys -k Return
wait_exit "$saver" 5 || fail "the right password did not end the saver"
[ "$EXIT_CODE" -eq 0 ] || fail "the saver ended with $EXIT_CODE"
shoot after
[ "$(count_near "$MARKS/after.png" "192,192,192" 0 800x600+0+0)" -lt 1000 ] || fail "the saver's surface stayed after it ended"
pass "a wrong password leaves the saver up; the right one ends it with 0 and its surfaces go"

# Unprotected: a key ends it, and so does SIGTERM.
rm -f "$VANTREL_WINDOWS_DIR/CONTROL.INI"
launch_as_user "$MASTER"
saver=$LAUNCHED
sleep 1.5
type_keys "q"
wait_exit "$saver" 5 || fail "an unprotected saver did not end on a key"
[ "$EXIT_CODE" -eq 0 ] || fail "the saver ended on a key with $EXIT_CODE"
launch_as_user "$MASTER"
saver=$LAUNCHED
sleep 1.5
kill -TERM "$saver"
wait_exit "$saver" 5 || fail "the saver did not end on SIGTERM"
[ "$EXIT_CODE" -eq 0 ] || fail "the saver ended on SIGTERM with $EXIT_CODE"
pass "an unprotected saver ends with 0 on a key; any saver with 0 on SIGTERM"
