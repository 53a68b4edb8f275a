#!/usr/bin/env bash
# The maker as a user meets it: "vantrel /c" shows the workbench, Test runs the saver and a key
# brings the workbench back, Exit ends it and stores the effects; vantrel-make writes a saver
# that shows its own picture on its own colour.
source "$(dirname "$0")/lib.sh"
start_x 1024x768

xdotool mousemove 1000 700
launch "$MASTER" /c
maker=$LAUNCHED
wait_window "Vantrel Configuration" || fail "no configuration dialog"
wait_focus "Vantrel Configuration" || fail "the configuration dialog has no focus"
screenshot "$WORK/maker.png"
read -r wx wy ww wh <<<"$(xdotool search --onlyvisible --name '^Vantrel Configuration$' getwindowgeometry \
  | awk '/Position/ {split($2, p, ","); x = p[1]; y = p[2]} /Geometry/ {split($2, g, "x"); print x, y, g[1], g[2]}')"
[ "$ww" -gt 200 ] && [ "$wh" -gt 150 ] || fail "the dialog is only ${ww}x${wh}"
# Its centre is a little above the middle of the screen (the 2.3 divisor).
cy=$((wy + wh / 2))
[ $((cy > 300 && cy < 384)) -eq 1 ] || fail "the dialog's centre is at y=$cy"
[ "$(pixel "$WORK/maker.png" $((wx + 3)) $((wy + wh - 4)))" = "192,192,192" ] || fail "the dialog surface is not light grey"
pass "vantrel /c shows the workbench"

for round in 1 2; do
  xdotool key alt+t
  wait_window Vantrel 5 || fail "Test did not run the saver (round $round)"
  wait_grabbed || fail "the test run did not take the input (round $round)"
  alive "$maker" || fail "the program ended on Test"
  xdotool key space
  wait_window "Vantrel Configuration" 5 || fail "the dialog did not come back after the test (round $round)"
  wait_focus "Vantrel Configuration" || fail "the dialog did not get the focus back (round $round)"
done
pass "Test runs the saver and a key brings the dialog back, twice"

xdotool key Escape
wait_exit "$maker" 3 || fail "Exit did not end the maker"
[ "$EXIT_CODE" -eq 0 ] || fail "the maker exited with $EXIT_CODE"
ini="$VANTREL_WINDOWS_DIR/CONTROL.INI"
for key in FlipImage=1 TwirlImage=1 InvertImage=1; do
  grep -qx "$key" "$ini" || fail "CONTROL.INI lacks $key"
done
pass "Exit ends the maker with 0 and stores the effect keys"

# A saver made on the command line shows its own picture on its own background (a 24-bit
# picture: its background is the colour exactly, not the nearest colour of a palette).
make_picture "$WORK/deep.bmp" 24
"$BUILD/programs/vantrel-make" --background 0,0,128 --effects none --description "Navy" "$WORK/deep.bmp" "$WORK/navy.scr"
[ -x "$WORK/navy.scr" ] || fail "vantrel-make wrote no executable saver"
launch "$WORK/navy.scr"
wait_window Vantrel || fail "the made saver shows no window"
# The picture is drawn at the first tick, after the background.
wait_shot "$WORK/navy.png" '[ "$(convert "$WORK/navy.png" -bordercolor "rgb(0,0,128)" -border 1 -trim -format %wx%h info:)" = 127x64 ]' || true
[ "$(pixel "$WORK/navy.png" 0 0)" = "0,0,128" ] || fail "the made saver's background is $(pixel "$WORK/navy.png" 0 0)"
read -r size _ _ <<<"$(convert "$WORK/navy.png" -bordercolor 'rgb(0,0,128)' -border 1 -trim -format '%wx%h %O' info:)"
[ "$size" = "127x64" ] || fail "the made saver shows a picture of $size, not the 127x64 one it was made with"
xdotool key q
wait_exit "$LAUNCHED" 2 || fail "the made saver did not end"
[ "$EXIT_CODE" -eq 0 ] || fail "the made saver exited with $EXIT_CODE"
pass "vantrel-make writes a saver with its own picture and colour"
