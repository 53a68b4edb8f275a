#!/usr/bin/env bash
# The whole journey of a made saver: vantrel-make writes it; its "/c" sets password protection
# and a password; started, it asks for that password, refuses a wrong one and ends on the right one.
source "$(dirname "$0")/lib.sh"
start_x 1024x768
ini="$VANTREL_WINDOWS_DIR/CONTROL.INI"

make_picture "$WORK/hills.bmp" 8
"$BUILD/programs/vantrel-make" --background 0,96,0 --description "Green Hills" "$WORK/hills.bmp" "$WORK/hills.scr"

xdotool mousemove 1000 700
launch "$WORK/hills.scr" /c
setup=$LAUNCHED
wait_window "Screen Saver Setup" || fail "the made saver's /c shows no setup dialog"
[ "$(window_count "Vantrel Configuration")" -eq 0 ] || fail "a made saver showed the maker's workbench"
wait_focus "Screen Saver Setup" || true
xdotool key Tab space            # to "Password Protected", and check it
xdotool key alt+s                # Set Password...
wait_window "Change Password" || fail "Set Password opened no dialog"
wait_focus "Change Password" || true
xdotool type "Open Sesame"
xdotool key Tab
xdotool type "Open Sesame"
xdotool key Return
wait_gone "Change Password" || true
wait_focus "Screen Saver Setup" || true
[ "$(window_count "Change Password")" -eq 0 ] || fail "the change-password dialog stayed open"
xdotool key alt+o                # OK
wait_exit "$setup" 10 || fail "OK did not close the setup dialog"
[ "$EXIT_CODE" -eq 0 ] || fail "the setup dialog exited with $EXIT_CODE"
grep -qx "PWProtected=1" "$ini" || fail "PWProtected=1 was not stored: $(cat "$ini")"
grep -q "^Password=." "$ini" || fail "no password was stored"
grep -qi "Open Sesame" "$ini" && fail "the password is stored in the clear"
pass "the setup dialog stores the protection and the password's code"

# The saver asks for the password; a wrong one brings the prompt back.
launch "$WORK/hills.scr"
saver=$LAUNCHED
wait_window Vantrel || fail "the made saver shows no window"
wait_grabbed || true
xdotool key a
wait_prompt || fail "no password prompt"
xdotool type "open says me"
xdotool key Return
sleep 0.5 # the wrong password must not end it
alive "$saver" || fail "a wrong password ended the saver"
wait_prompt || fail "the prompt did not come back after a wrong password"
pass "a wrong password keeps the saver running with the prompt back"

xdotool type "OPEN SESAME"
xdotool key Return
wait_exit "$saver" 10 || fail "the right password did not end the saver"
[ "$EXIT_CODE" -eq 0 ] || fail "the saver exited with $EXIT_CODE"
pass "the right password (in other letter case) ends the saver with 0"

# Started again, a wrong password keeps it running.
launch "$WORK/hills.scr"
saver=$LAUNCHED
wait_window Vantrel || fail "the made saver shows no window the second time"
wait_grabbed || true
two_moves 10 10 500 500
wait_prompt || fail "no prompt on a mouse movement"
xdotool type "wrong"
xdotool key Return
sleep 0.5 # the wrong password must not end it
alive "$saver" || fail "a wrong password ended the saver the second time"
wait_prompt || fail "the prompt did not come back the second time"
pass "started again, a wrong password keeps it running with the prompt back"
