#!/usr/bin/env bash
# A password-protected saver as its user meets it: a key brings the prompt above the running
# saver, a wrong password brings it back, the right one ends the saver; while the prompt is up
# no other program's window gets the keys.
source "$(dirname "$0")/lib.sh"
start_x 800x600

# The password "abc", whose code is "kiC"; the master saver's own section asks for it.
printf '[ScreenSaver]\r\nPassword=kiC\r\n[Screen Saver.Vantrel 1.5]\r\nPWProtected=1\r\n' >"$VANTREL_WINDOWS_DIR/CONTROL.INI"

# Another program's window on the same display, logging every key it gets.
xev -geometry 300x200+20+20 >"$WORK/xev.log" 2>&1 &
PIDS+=("$!")
wait_window "Event Tester" || fail "no second window"
other=$(xdotool search --onlyvisible --name '^Event Tester$' | head -n1)
keys_seen() { grep -c '^KeyPress event' "$WORK/xev.log" || true; }
xdotool windowfocus --sync "$other"
xdotool key q
wait_until '[ "$(keys_seen)" -ge 1 ]' || true
[ "$(keys_seen)" -ge 1 ] || fail "the second window does not get keys even without the saver"
pass "the second window gets keys while nothing else holds them"

xdotool mousemove 400 300
launch "$MASTER"
saver=$LAUNCHED
wait_window Vantrel || fail "no saver window"
wait_grabbed || true

# A key brings the prompt, captioned with the saver's description, over the saver.
xdotool key a
wait_prompt || fail "no password prompt after a key"
alive "$saver" || fail "the saver ended without the password"
wait_pixel "$WORK/prompt.png" 799 599 192,192,192 || true
[ "$(pixel "$WORK/prompt.png" 799 599)" = "192,192,192" ] || fail "the saver is not under the prompt"
pass "a key brings the prompt over the saver"

# Keys typed while the prompt is up reach no other window, even one given the focus.
before=$(keys_seen)
xdotool windowfocus "$other" 2>/dev/null || true
xdotool key x y z
sleep 0.5 # a moment in which a key that got out would reach the other window
[ "$(keys_seen)" -eq "$before" ] || fail "the other window got $(( $(keys_seen) - before )) key(s) while the prompt was up"
alive "$saver" || fail "the saver ended on keys typed into the prompt"
pass "no other window gets keys while the prompt is up"

# A wrong password (the field holds "xyz" before it, and is wrong either way) and Enter: the
# saver runs on and a new prompt comes back.
xdotool type --delay 30 "wrong"
xdotool key Return
sleep 0.5 # the wrong password must not end it
alive "$saver" || fail "the saver ended on a wrong password"
wait_prompt 5 || fail "the prompt did not come back"
pass "a wrong password brings the prompt back and the saver runs on"

# The right password, in capitals, and Enter: the saver ends with exit code 0 (so the prompt
# that came back started empty: the wrong password was taken and cleared).
xdotool type --delay 30 "ABC"
xdotool key Return
wait_exit "$saver" 10 || fail "the right password did not end the saver"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after the right password"
[ "$(keys_seen)" -eq "$before" ] || fail "the other window got keys meant for the prompt"
pass "the right password ends the saver with exit code 0"

# Not protected: the first key ends it, no prompt.
printf '[ScreenSaver]\r\nPassword=kiC\r\n[Screen Saver.Vantrel 1.5]\r\nPWProtected=0\r\n' >"$VANTREL_WINDOWS_DIR/CONTROL.INI"
launch "$MASTER"
wait_window Vantrel || fail "no saver window"
wait_grabbed || true
xdotool key a
wait_exit "$LAUNCHED" 10 || fail "an unprotected saver did not end on a key"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
pass "without protection a key ends the saver"

# A password with a character typed through a dead key (dead acute, then e: the "é" of "xé"),
# as the keyboard types it where the password was set.
printf '[ScreenSaver]\r\nPassword=r\351\r\n[Screen Saver.Vantrel 1.5]\r\nPWProtected=1\r\n' >"$VANTREL_WINDOWS_DIR/CONTROL.INI"
launch env LANG=C.UTF-8 "$MASTER"
saver=$LAUNCHED
wait_window Vantrel || fail "no saver window"
wait_grabbed || true
xdotool key a
wait_prompt || fail "no password prompt after a key"
xdotool key x dead_acute e Return
wait_exit "$saver" 10 || fail "the password xé, its é typed with a dead key, did not end the saver"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after the password typed with a dead key"
pass "a password character typed through a dead key is taken"
