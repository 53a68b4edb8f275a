#!/usr/bin/env bash
# Passwords longer than the fields are wide: a made saver's "/c" sets a 20-character password
# through the real change-password dialog, and the protected saver ends when it is typed at the
# prompt. A password longer than the settings keep is refused with a message, never cut.
source "$(dirname "$0")/lib.sh"
start_x 1024x768
ini="$VANTREL_WINDOWS_DIR/CONTROL.INI"
password="Zebra Crossing 9 Sky"                            # 20 characters
too_long="Zebra Crossing 9 Wide Walls & Mountains!!"       # 41 characters

make_picture "$WORK/lines.bmp" 8
"$BUILD/programs/vantrel-make" --background 0,0,96 --description "Long Lines" "$WORK/lines.bmp" "$WORK/lines.scr"

xdotool mousemove 1000 700
launch "$WORK/lines.scr" /c
setup=$LAUNCHED
wait_window "Screen Saver Setup" || fail "the made saver's /c shows no setup dialog"
wait_focus "Screen Saver Setup" || true
xdotool key Tab space            # to "Password Protected", and check it

# Too long: a message box over the dialog, which stays; nothing is stored.
xdotool key alt+s
wait_window "Change Password" || fail "Set Password opened no dialog"
wait_focus "Change Password" || true
xdotool type --delay 5 "$too_long"
xdotool key Tab
xdotool type --delay 5 "$too_long"
xdotool key Return
wait_until '[ "$(window_count "Change Password")" -eq 2 ]' || true
[ "$(window_count "Change Password")" -eq 2 ] || fail "a 41-character password got no message"
screenshot "$WORK/too-long.png"
xdotool key Return               # the message's OK
wait_until '[ "$(window_count "Change Password")" -eq 1 ]' || true
[ "$(window_count "Change Password")" -eq 1 ] || fail "the change-password dialog did not stay after the message"
xdotool key Escape
wait_gone "Change Password" || true
wait_focus "Screen Saver Setup" || true
[ "$(window_count "Change Password")" -eq 0 ] || fail "Escape did not close the change-password dialog"
grep -q "^Password=." "$ini" 2>/dev/null && fail "a refused password was stored: $(cat "$ini")"
pass "a password longer than 40 characters is refused with a message and not stored"

# Twenty characters, more than either field shows, typed twice.
xdotool key alt+s
wait_window "Change Password" || fail "Set Password opened no dialog the second time"
wait_focus "Change Password" || true
xdotool type --delay 5 "$password"
xdotool key Tab
xdotool type --delay 5 "$password"
screenshot "$WORK/change.png"
xdotool key Return
wait_gone "Change Password" || true
wait_focus "Screen Saver Setup" || true
[ "$(window_count "Change Password")" -eq 0 ] || fail "the change-password dialog stayed open"
xdotool key alt+o                # OK of the setup
wait_exit "$setup" 10 || fail "OK did not close the setup dialog"
[ "$EXIT_CODE" -eq 0 ] || fail "the setup dialog exited with $EXIT_CODE"
grep -qx "PWProtected=1" "$ini" || fail "PWProtected=1 was not stored: $(cat "$ini")"
code=$(sed -n 's/^Password=//p' "$ini" | tr -d '\r')
[ "${#code}" -eq 20 ] || fail "the stored code has ${#code} characters, not 20: $code"
pass "the setup dialog stores the code of the whole 20-character password"

# The saver asks; the first 14 characters (what the fields kept before) are wrong, the whole is right.
launch "$WORK/lines.scr"
saver=$LAUNCHED
wait_window Vantrel || fail "the made saver shows no window"
wait_grabbed || true
xdotool key a
wait_prompt || fail "no password prompt"
xdotool type --delay 5 "${password:0:14}"
xdotool key Return
sleep 0.5 # the wrong password must not end it
alive "$saver" || fail "the first 14 characters ended the saver"
wait_prompt || fail "the prompt did not come back after a wrong password"
xdotool type --delay 5 "$password"
screenshot "$WORK/prompt.png"
xdotool key Return
wait_exit "$saver" 10 || fail "the 20-character password did not end the saver"
[ "$EXIT_CODE" -eq 0 ] || fail "the saver exited with $EXIT_CODE"
pass "the 20-character password typed at the prompt ends the saver with 0"
