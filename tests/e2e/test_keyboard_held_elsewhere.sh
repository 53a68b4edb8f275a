#!/usr/bin/env bash
# A password-protected saver whose keyboard another program holds (a terminal's secure keyboard,
# a menu): the password typed then reaches no prompt, the saver says on its screen why, and the
# prompt takes the password once the keyboard is the saver's again. A keyboard map whose keys
# can break grabs (and kill the saver holding the keyboard) gets a warning at the start.
source "$(dirname "$0")/lib.sh"
start_x 1024x768

# The password "abc", whose code is "kiC"; the master saver's own section asks for it.
protect() {
  printf '[ScreenSaver]\r\nPassword=kiC\r\n[Screen Saver.Vantrel 1.5]\r\nPWProtected=%s\r\n' "$1" \
    >"$VANTREL_WINDOWS_DIR/CONTROL.INI"
}
BG="192,192,192"
KEYBOARD_LINE=50
BREAK_LINE=70
# has_text FILE Y: a notice line at that height: black glyphs on an opaque white cell.
has_text() {
  local colours
  colours=$(convert "$1" -crop "300x16+0+$2" +repage -unique-colors txt:- | grep -c -E '#FFFFFF|#000000' || true)
  [ "$colours" -eq 2 ]
}
# blank FILE Y: nothing but the saver's background there.
blank() { [ "$(not_colour "$1" "$BG" "300x16+0+$2")" -eq 0 ]; }

protect 1

# Another client holds the keyboard (not the pointer) and logs every key it gets.
"$XPROBE" grab hold 60 keyboard >"$WORK/holder.log" 2>&1 &
holder=$!
PIDS+=("$holder")
for i in $(seq 100); do grep -q '^keyboard' "$WORK/holder.log" && break; sleep 0.05; done
grep -q '^keyboard grabbed' "$WORK/holder.log" || fail "the helper could not grab the keyboard"
keys_held() { grep -c '^key ' "$WORK/holder.log" || true; }

xdotool mousemove 512 384
launch "$MASTER"
saver=$LAUNCHED
wait_window Vantrel || fail "no saver window"
sleep 0.7
screenshot "$WORK/held.png"
has_text "$WORK/held.png" $KEYBOARD_LINE || fail "no notice that another program holds the keyboard"
blank "$WORK/held.png" $BREAK_LINE || fail "a warning about grab-breaking keys the keymap does not have"
pass "the saver says on its screen that another program holds the keyboard"

# The pointer still reaches the saver: a movement brings the prompt, which takes no keys. The
# right password typed now goes to the other program; the saver runs on.
xdotool mousemove 600 450
sleep 0.2
xdotool mousemove 620 470
wait_window "Vantrel 1.5" 5 || fail "no password prompt after a movement"
prompt=$(xdotool search --onlyvisible --name '^Vantrel 1.5$' | head -n1)
sleep 0.3
xdotool type --delay 30 "abc"
xdotool key Return
sleep 1
alive "$saver" || fail "the password typed while another program held the keyboard ended the saver"
[ "$(keys_held)" -ge 4 ] || fail "the keys did not reach the program holding the keyboard ($(keys_held))"
screenshot "$WORK/held-prompt.png"
has_text "$WORK/held-prompt.png" $KEYBOARD_LINE || fail "the notice went while the keyboard is still held elsewhere"
[ "$(xdotool search --onlyvisible --name '^Vantrel 1.5$' | head -n1)" = "$prompt" ] || fail "the prompt went away"
pass "keys typed meanwhile reach no prompt, and the notice stays"

# The other program lets go: the saver takes the keyboard, the notice goes, and the prompt (still
# the same, its field still empty) takes the right password.
held_before=$(keys_held)
kill "$holder"
wait "$holder" 2>/dev/null || true
sleep 1
[ "$("$XPROBE" grab try)" = "keyboard already-grabbed pointer already-grabbed" ] || fail "the saver did not take the keyboard back"
screenshot "$WORK/released.png"
blank "$WORK/released.png" $KEYBOARD_LINE || fail "the notice stayed after the keyboard came back"
eval "$(xdotool getwindowgeometry --shell "$prompt")"
for shot in held-prompt released; do
  convert "$WORK/$shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$WORK/$shot-box.png"
done
differs "$WORK/held-prompt-box.png" "$WORK/released-box.png" || fail "the prompt looks the same taking keys as refusing them"
xdotool type --delay 30 "abc"
xdotool key Return
wait_exit "$saver" 5 || fail "the right password did not end the saver once the keyboard was back"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after the right password"
pass "once the keyboard is back the prompt takes the password and the saver ends with 0"

# A keymap whose keys break grabs: a protected saver warns at its start, an unprotected one not.
setxkbmap -option grab:break_actions || fail "setxkbmap could not set the option"
xdotool mousemove 512 384
launch "$MASTER"
saver=$LAUNCHED
wait_window Vantrel || fail "no saver window"
sleep 0.7
screenshot "$WORK/breakable.png"
has_text "$WORK/breakable.png" $BREAK_LINE || fail "no warning that a key combination can end the saver"
blank "$WORK/breakable.png" $KEYBOARD_LINE || fail "a keyboard notice while the saver holds the keyboard"
pass "with grab:break_actions a protected saver warns on its screen"

# With the prompt up and holding the keyboard, Ctrl+Alt+Keypad / breaks the grab without a word
# to the saver, and another client takes the keyboard before the saver asks again: the saver
# finds out, says so, and takes it back once that client lets go.
xdotool mousemove 600 450
sleep 0.2
xdotool mousemove 620 470
wait_window "Vantrel 1.5" 5 || fail "no password prompt after a movement"
sleep 0.5
for attempt in 1 2 3 4 5; do
  xdotool key ctrl+alt+KP_Divide
  "$XPROBE" grab hold 2 keyboard >"$WORK/taker.log" 2>&1 &
  taker=$!
  PIDS+=("$taker")
  for i in $(seq 100); do grep -q '^keyboard' "$WORK/taker.log" && break; sleep 0.02; done
  grep -q '^keyboard grabbed' "$WORK/taker.log" && break
  wait "$taker" 2>/dev/null || true
done
grep -q '^keyboard grabbed' "$WORK/taker.log" || fail "the saver's grab could not be broken and taken"
sleep 0.7
screenshot "$WORK/broken.png"
has_text "$WORK/broken.png" $KEYBOARD_LINE || fail "no notice after the grab was broken and taken"
has_text "$WORK/broken.png" $BREAK_LINE || fail "the warning went"
wait "$taker" 2>/dev/null || true
sleep 1
[ "$("$XPROBE" grab try)" = "keyboard already-grabbed pointer already-grabbed" ] || fail "the saver did not take back the keyboard"
screenshot "$WORK/retaken.png"
blank "$WORK/retaken.png" $KEYBOARD_LINE || fail "the notice stayed after the keyboard came back"
alive "$saver" || fail "the saver ended"
# Whatever the breaking keys left in the field goes first.
xdotool key ctrl+a BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 30 "abc"
xdotool key Return
wait_exit "$saver" 5 || fail "the right password did not end the saver"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
pass "a grab broken and taken by another client is noticed, taken back, and the password still ends the saver"

protect 0
launch "$MASTER"
wait_window Vantrel || fail "no saver window"
sleep 0.7
screenshot "$WORK/unprotected.png"
blank "$WORK/unprotected.png" $BREAK_LINE || fail "an unprotected saver warns of grab-breaking keys"
xdotool key a
wait_exit "$LAUNCHED" 3 || fail "the unprotected saver did not end on a key"
pass "an unprotected saver shows no such warning"
