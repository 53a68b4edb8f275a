#!/usr/bin/env bash
# The master saver as a user meets it: it covers the screen, and input ends it.
source "$(dirname "$0")/lib.sh"
start_x 800x600

# Ends on a key, a mouse button; each at once (a busy machine gets a few seconds), with exit code 0.
for input in "key a" "click 1" "click 3" "key alt+x"; do
  xdotool mousemove 50 50
  launch "$MASTER"
  wait_window Vantrel || fail "no saver window ($input)"
  wait_grabbed || fail "the saver did not take the input ($input)"
  xdotool $input
  wait_exit "$LAUNCHED" 5 || fail "the saver did not end on '$input'"
  [ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after '$input'"
  pass "ends on $input"
done

# The window covers the whole screen in the background colour.
xdotool mousemove 10 10
launch "$MASTER"
wait_window Vantrel || fail "no saver window"
wait_grabbed || fail "the saver did not take the input"
wait_pixel "$WORK/cover.png" 799 599 192,192,192 || true
for xy in "0 0" "799 0" "0 599" "799 599" "400 0" "0 300" "799 300" "400 599"; do
  [ "$(pixel "$WORK/cover.png" $xy)" = "192,192,192" ] || fail "pixel $xy is $(pixel "$WORK/cover.png" $xy)"
done
# Nothing but the picture differs from the background: no title bar, no notice. While its
# frames are computed the picture jumps about, so it may be anywhere, the top band included.
shown=$(shown_size "$WORK/cover.png" 192,192,192)
within "$shown" 290x78 || fail "more than the picture shows: $shown"
geometry=$(xdotool search --onlyvisible --name '^Vantrel$' getwindowgeometry | grep Geometry | awk '{print $2}')
[ "$geometry" = "800x600" ] || fail "window geometry is $geometry"
pass "covers the screen in the background colour"

# Mouse: a move back to the start and the first move away do not end it; the second move away does.
xdotool mousemove 300 300
sleep 0.3 # a moment in which it must not end
alive "$LAUNCHED" || fail "the first move away ended the saver"
xdotool mousemove 10 10
sleep 0.3 # the same
alive "$LAUNCHED" || fail "a move back to the starting point ended the saver"
xdotool mousemove 500 400
wait_exit "$LAUNCHED" 5 || fail "the second move away did not end the saver"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after the mouse moves"
pass "mouse moves: only the second move away ends it"

# Arguments other than exactly /c or -c run the saver.
for argument in /s /C -C /c:1234; do
  launch "$MASTER" "$argument"
  wait_window Vantrel 5 || fail "'$argument' did not run the saver"
  wait_grabbed || true
  xdotool key Escape
  wait_exit "$LAUNCHED" 5 || fail "the saver started with '$argument' did not end"
  [ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE for '$argument'"
  pass "'$argument' runs the saver"
done

# A second instance exits at once with 0 and makes no window.
launch "$MASTER"
first=$LAUNCHED
wait_window Vantrel || fail "no first saver"
set +e
timeout 5 "$MASTER"
code=$?
set -e
[ "$code" -eq 0 ] || fail "the second instance exited with $code"
[ "$(window_count Vantrel)" -eq 1 ] || fail "the second instance made a window"
wait_grabbed || true
xdotool key space
wait_exit "$first" 5 || fail "the first saver did not end"
pass "a second instance exits at once"

# A saver file that its user cannot read stops with the run-time error report and no window.
cp "$MASTER" "$WORK/execute-only"
chmod 0711 "$WORK/execute-only"
mkdir -m 700 "$WORK/nobody-runtime"
chown nobody "$WORK/nobody-runtime"
set +e
setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/tmp XDG_RUNTIME_DIR="$WORK/nobody-runtime" \
  "$WORK/execute-only" >"$WORK/noread.out" 2>"$WORK/noread.err"
code=$?
set -e
[ "$code" -ne 0 ] || fail "an unreadable saver file exited with 0"
grep -q "Runtime error 13" "$WORK/noread.err" || fail "no run-time error report: $(cat "$WORK/noread.err")"
[ "$(window_count Vantrel)" -eq 0 ] || fail "an unreadable saver made a window"
pass "an unreadable saver file gives the run-time error report"
