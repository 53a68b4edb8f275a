#!/usr/bin/env bash
# Savers inside a host's window, as screen-saver daemons, lockers and preview panels run them:
# the saver fills a child of the host window, follows it, and leaves input, locking and its end
# to the host. The host here is a small X client of the tests' own.
source "$(dirname "$0")/lib.sh"
start_x 1024x768

top_level_count() { xwininfo -root -children | grep -c '^ *0x'; }
# child_geometry ID: "WxH" of the host window's one child (the saver's), empty when none.
child_geometry() { xwininfo -tree -id "$1" | awk '/^ +0x/ { split($0, a, /\)  /); split(a[2], g, "+"); print g[1]; exit }'; }
child_count() { xwininfo -tree -id "$1" | awk '/child/ { print $1; found=1 } END { if (!found) print 0 }'; }

# Bad host arguments: exit 2 with a one-line message, and no window.
start_host bad 200 100 700 600
nowhere=$(printf '0x%x' $(( $(printf '%d' "$HOST_ID") + 4096 )))
before=$(top_level_count)
while IFS='|' read -r arguments variable message; do
  set +e
  # shellcheck disable=SC2086
  env ${variable:+XSCREENSAVER_WINDOW="$variable"} timeout 10 "$MASTER" $arguments >"$WORK/bad.out" 2>"$WORK/bad.err"
  code=$?
  set -e
  [ "$code" -eq 2 ] || fail "'$arguments' exited with $code"
  [ "$(wc -l <"$WORK/bad.err")" -eq 1 ] || fail "'$arguments' wrote not one line: $(cat "$WORK/bad.err")"
  grep -qF "vantrel: $message" "$WORK/bad.err" || fail "'$arguments' said: $(cat "$WORK/bad.err")"
  pass "'$arguments${variable:+ with XSCREENSAVER_WINDOW=$variable}': exit 2, '$message'"
done <<CASES
--window-id||--window-id needs a window ID
-window-id||-window-id needs a window ID
--window-id zz||'zz' is not a window ID
--window-id 0||'0' is not a window ID
--window-id $nowhere||no window $nowhere on the X display
--root|zz|XSCREENSAVER_WINDOW='zz' is not a window ID
-root|$nowhere|no window $nowhere on the X display
CASES
[ "$(top_level_count)" -eq "$before" ] || fail "a refused start left a window"
[ "$(child_count "$HOST_ID")" -eq 0 ] || fail "a refused start drew in a window"
host_do bad quit

# The master in a host window: the background edge to edge and the picture, no window of its own.
start_host one 400 300 50 50
one=$HOST_ID
before=$(top_level_count)
xdotool mousemove 200 200
start_hosted_saver "$WORK/one.png" 192,192,192 "$MASTER" --window-id "$one" ||
  fail "the host window does not show the background: $(pixel "$WORK/one.png" 50 50)"
saver=$LAUNCHED
[ "$(pixel "$WORK/one.png" 49 49)" = "0,0,0" ] || fail "the saver drew outside the host window"
[ "$(colours_in "$WORK/one.png" 50 50 400 300)" -gt 8 ] || fail "no picture inside the host window"
[ "$(child_geometry "$one")" = "400x300" ] || fail "the saver's child is $(child_geometry "$one")"
[ "$(top_level_count)" -eq "$before" ] || fail "the saver made a top-level window"
[ "$(window_count Vantrel)" -eq 0 ] || fail "the saver showed a window of its own"
pass "fills the host window with the background and the picture, no top-level window"

# Keys, buttons and pointer movements belong to the host: the saver goes on.
for input in "mousemove 100 100" "mousemove 300 250" "click 1" "key a" "key Escape" "mousemove 600 500"; do
  xdotool $input
  sleep 0.2 # apart, as a user's come; and a moment in which any of them could end it
done
alive "$saver" || fail "input ended the saver in a host window"
pass "keys and the mouse do not end it"

# The host grows and shrinks: the saver follows, edge to edge.
host_do one resize 560 420
wait_corners "$WORK/grown.png" 50 50 560 420 192,192,192 || fail "the grown host's corner is $(pixel "$WORK/grown.png" 609 469)"
[ "$(child_geometry "$one")" = "560x420" ] || fail "after growing the child is $(child_geometry "$one")"
host_do one resize 300 200
wait_corners "$WORK/shrunk.png" 50 50 300 200 192,192,192 || fail "the shrunk host's corner is $(pixel "$WORK/shrunk.png" 349 249)"
[ "$(child_geometry "$one")" = "300x200" ] || fail "after shrinking the child is $(child_geometry "$one")"
# Once the picture has moved on, it is still inside.
wait_shot "$WORK/shrunk-later.png" 'differs "$WORK/shrunk.png" "$WORK/shrunk-later.png"' || true
[ "$(colours_in "$WORK/shrunk-later.png" 50 50 300 200)" -gt 8 ] || fail "the picture left the shrunk host window"
pass "follows the host window's resizes"

# A second saver in a second host window runs beside the first: a made saver with its own colour,
# password protection on, which a host run never asks for.
make_picture "$WORK/hills.bmp" 24
"$BUILD/programs/vantrel-make" --background 0,96,0 --description "Green Hills" "$WORK/hills.bmp" "$WORK/hills.scr"
printf '[Screen Saver.Green Hills]\nPWProtected=1\n[ScreenSaver]\nPassword=0123\n' >"$VANTREL_WINDOWS_DIR/CONTROL.INI"
start_host two 300 240 600 50
two=$HOST_ID
start_hosted_saver "$WORK/two.png" 0,96,0 "$WORK/hills.scr" -window-id "$two" ||
  fail "the second host window shows $(pixel "$WORK/two.png" 600 50)"
hills=$LAUNCHED
[ "$(colours_in "$WORK/two.png" 600 50 300 240)" -gt 8 ] || fail "no picture in the second host window"
[ "$(pixel "$WORK/two.png" 50 50)" = "192,192,192" ] || fail "the first saver stopped drawing"
alive "$saver" || fail "the first saver ended when the second started"
pass "two savers in two host windows both draw, each its own picture and colour"

# SIGTERM ends it with 0 at once, password or not, leaving nothing in the host window.
end_with_signal "$hills" "the protected saver"
[ "$(child_count "$two")" -eq 0 ] || fail "the saver left a window in its host"
pass "SIGTERM ends it with 0, nothing left behind"

# SIGINT and SIGHUP too; and the host's end ends the saver with 0.
for signal in INT HUP; do
  start_hosted_saver "$WORK/sig.png" 192,192,192 "$MASTER" --window-id "$two" || fail "no saver for SIG$signal"
  end_with_signal "$LAUNCHED" "the saver" "$signal"
  [ "$(child_count "$two")" -eq 0 ] || fail "the saver left a window after SIG$signal"
  pass "SIG$signal ends it with 0"
done
host_do one destroy
wait_exit "$saver" 10 || fail "the saver outlived its host window"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after the host window went"
pass "the host window's end ends it with 0"

# --root draws in XSCREENSAVER_WINDOW; without it, --root is the ordinary full-screen saver.
for arguments in --root -root; do
  # shellcheck disable=SC2086
  start_hosted_saver "$WORK/root.png" 192,192,192 env XSCREENSAVER_WINDOW="$two" "$MASTER" $arguments ||
    fail "'$arguments' with XSCREENSAVER_WINDOW did not draw in it"
  [ "$(window_count Vantrel)" -eq 0 ] || fail "'$arguments' showed a window of its own"
  end_with_signal "$LAUNCHED" "'$arguments'"
  pass "'$arguments' with XSCREENSAVER_WINDOW draws in that window"
done
launch env -u XSCREENSAVER_WINDOW "$MASTER" --root
wait_window Vantrel || fail "--root without XSCREENSAVER_WINDOW showed no full-screen saver"
wait_grabbed || true
xdotool key a
wait_exit "$LAUNCHED" 10 || fail "the full-screen saver did not end on a key"
pass "--root without XSCREENSAVER_WINDOW runs the full-screen saver"

# A high-density screen and the toolkit's scale factor change nothing: the child is exactly the
# host's size in device pixels.
echo "Xft.dpi: 192" | xrdb -merge
start_host dense 333 222 100 400
start_hosted_saver "$WORK/dense.png" 192,192,192 env QT_SCALE_FACTOR=2 "$MASTER" --window-id "$HOST_ID" ||
  fail "the dense host window is not filled"
[ "$(child_geometry "$HOST_ID")" = "333x222" ] || fail "with Xft.dpi 192 and QT_SCALE_FACTOR=2 the child is $(child_geometry "$HOST_ID")"
end_with_signal "$LAUNCHED" "the dense saver"
pass "Xft.dpi 192 and QT_SCALE_FACTOR=2: the child is exactly the host's size"

# The full-screen saver ends with 0 on SIGTERM too, even with its password prompt up, and its
# lock goes with it.
launch "$WORK/hills.scr"
wait_window Vantrel || fail "no full-screen saver"
wait_grabbed || true
xdotool key a
wait_prompt || fail "the full-screen made saver asked for no password"
end_with_signal "$LAUNCHED" "the full-screen saver with its prompt up"
launch "$WORK/hills.scr"
wait_window Vantrel || fail "the lock outlived the saver ended by SIGTERM"
end_with_signal "$LAUNCHED" "the next full-screen saver"
pass "the full-screen saver ends with 0 on SIGTERM, prompt or not, and releases its lock"
