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
wait_until 'grep -q "^keyboard" "$WORK/holder.log"' || true
grep -q '^keyboard grabbed' "$WORK/holder.log" || fail "the helper could not grab the keyboard"
keys_held() { grep -c '^key ' "$WORK/holder.log" || true; }

xdotool mousemove 512 384
launch "$MASTER"
saver=$LAUNCHED
wait_window Vantrel || fail "no saver window"
# The moving picture may cross a line for a moment: a shot shows each line as it stands once the
# picture is elsewhere, and a line that is truly drawn (or truly not) stays so.
wait_shot "$WORK/held.png" 'has_text "$WORK/held.png" $KEYBOARD_LINE && blank "$WORK/held.png" $BREAK_LINE' 10 || true
has_text "$WORK/held.png" $KEYBOARD_LINE || fail "no notice that another program holds the keyboard"
blank "$WORK/held.png" $BREAK_LINE || fail "a warning about grab-breaking keys the keymap does not have"
pass "the saver says on its screen that another program holds the keyboard"

# The pointer still reaches the saver: a movement brings the prompt, which takes no keys. The
# right password typed now goes to the other program; the saver runs on.
two_moves 600 450 620 470
wait_prompt || fail "no password prompt after a movement"
xdotool type --delay 30 "abc"
xdotool key Return
wait_until '[ "$(keys_held)" -ge 4 ]' || fail "the keys did not reach the program holding the keyboard ($(keys_held))"
sleep 0.5 # a moment in which the saver, had it got the password, would end
alive "$saver" || fail "the password typed while another program held the keyboard ended the saver"
screenshot "$WORK/held-prompt.png"
has_text "$WORK/held-prompt.png" $KEYBOARD_LINE || fail "the notice went while the keyboard is still held elsewhere"
prompt_up "$WORK/held-prompt.png" || fail "the prompt went away"
pass "keys typed meanwhile reach no prompt, and the notice stays"

# The other program lets go: the saver takes the keyboard, the notice goes, and the prompt (still
# the same, its field still empty) takes the right password.
held_before=$(keys_held)
kill "$holder"
wait "$holder" 2>/dev/null || true
wait_grabbed 10 || fail "the saver did not take the keyboard back"
# The prompt's place: its caption's navy bar and the box below it.
caption=$(convert "$WORK/held-prompt.png" -fuzz 2% -fill black +opaque "rgb(0,0,128)" -format '%@' info:)
IFS='x+' read -r WIDTH HEIGHT X Y <<<"$caption"
HEIGHT=$((HEIGHT + 140))
# prompt_box SHOT: the prompt's part of the screenshot, in SHOT-box.png.
prompt_box() { convert "$WORK/$1.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$WORK/$1-box.png"; }
prompt_box held-prompt
# Until the notice has gone and the prompt is drawn anew, taking keys.
wait_shot "$WORK/released.png" 'blank "$WORK/released.png" $KEYBOARD_LINE && prompt_box released &&
  differs "$WORK/held-prompt-box.png" "$WORK/released-box.png"' || true
blank "$WORK/released.png" $KEYBOARD_LINE || fail "the notice stayed after the keyboard came back"
prompt_box released
differs "$WORK/held-prompt-box.png" "$WORK/released-box.png" || fail "the prompt looks the same taking keys as refusing them"
xdotool type --delay 30 "abc"
xdotool key Return
wait_exit "$saver" 10 || fail "the right password did not end the saver once the keyboard was back"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after the right password"
pass "once the keyboard is back the prompt takes the password and the saver ends with 0"

# A keymap whose keys break grabs: a protected saver warns at its start, an unprotected one not.
setxkbmap -option grab:break_actions || fail "setxkbmap could not set the option"
xdotool mousemove 512 384
# The last saver's grabs gone first: a saver started before that would rightly say at once that
# another program holds the keyboard.
wait_released || fail "the keyboard or pointer stayed grabbed after the saver ended"
launch "$MASTER"
saver=$LAUNCHED
wait_window Vantrel || fail "no saver window"
wait_shot "$WORK/breakable.png" 'has_text "$WORK/breakable.png" $BREAK_LINE && blank "$WORK/breakable.png" $KEYBOARD_LINE' 10 || true
has_text "$WORK/breakable.png" $BREAK_LINE || fail "no warning that a key combination can end the saver"
blank "$WORK/breakable.png" $KEYBOARD_LINE || fail "a keyboard notice while the saver holds the keyboard"
pass "with grab:break_actions a protected saver warns on its screen"

# With the prompt up and holding the keyboard, Ctrl+Alt+Keypad / breaks the grab, and another
# client takes the keyboard before the saver can ask again (the keys and its grab reach the
# server together): the saver finds out, says so, and takes it back once that client lets go.
two_moves 600 450 620 470
wait_prompt || fail "no password prompt after a movement"
wait_grabbed || true
for attempt in 1 2 3 4 5; do
  "$XPROBE" grab break 4 >"$WORK/taker.log" 2>&1 &
  taker=$!
  PIDS+=("$taker")
  wait_until 'grep -q "^keyboard" "$WORK/taker.log"' 2 || true
  grep -q '^keyboard grabbed' "$WORK/taker.log" && break
  wait "$taker" 2>/dev/null || true
done
grep -q '^keyboard grabbed' "$WORK/taker.log" || fail "the saver's grab could not be broken and taken"
# While the other client holds it (4 s, time for a busy machine to notice).
wait_shot "$WORK/broken.png" 'has_text "$WORK/broken.png" $KEYBOARD_LINE' 4 || true
has_text "$WORK/broken.png" $KEYBOARD_LINE || fail "no notice after the grab was broken and taken"
has_text "$WORK/broken.png" $BREAK_LINE || fail "the warning went"
wait "$taker" 2>/dev/null || true
wait_grabbed 10 || fail "the saver did not take back the keyboard"
wait_shot "$WORK/retaken.png" 'blank "$WORK/retaken.png" $KEYBOARD_LINE' || true
blank "$WORK/retaken.png" $KEYBOARD_LINE || fail "the notice stayed after the keyboard came back"
alive "$saver" || fail "the saver ended"
# Whatever the breaking keys left in the field goes first.
xdotool key ctrl+a BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 30 "abc"
xdotool key Return
wait_exit "$saver" 10 || fail "the right password did not end the saver"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
pass "a grab broken and taken by another client is noticed, taken back, and the password still ends the saver"

protect 0
launch "$MASTER"
wait_window Vantrel || fail "no saver window"
# Once the picture shows, a warning would have come with it; a moment more for a slow machine.
wait_shot "$WORK/unprotected.png" '[ "$(not_colour "$WORK/unprotected.png" "$BG" 400x300+312+234)" -gt 0 ]' 10 || true
sleep 0.5
screenshot "$WORK/unprotected.png"
blank "$WORK/unprotected.png" $BREAK_LINE || fail "an unprotected saver warns of grab-breaking keys"
wait_grabbed || true
xdotool key a
wait_exit "$LAUNCHED" 10 || fail "the unprotected saver did not end on a key"
pass "an unprotected saver shows no such warning"
