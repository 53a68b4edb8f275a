#!/usr/bin/env bash
# A saver made from a PNG with a transparent middle: its picture is a bitmap of the PNG laid
# over the saver's background, and the saver shows it with its effects playing.
source "$(dirname "$0")/lib.sh"
start_x 1024x768
GREEN='rgb(0,128,0)'

# 120 x 80: red left, blue right, a transparent hole in the middle.
convert -size 60x80 xc:red -size 60x80 xc:blue +append -alpha set \
  -region 40x30+40+25 -alpha transparent +region +repage "PNG32:$WORK/picture.png"
"$BUILD/programs/vantrel-make" --background 0,128,0 "$WORK/picture.png" "$WORK/png.scr" \
  || fail "vantrel-make did not take the PNG"

# The saver file ends in a whole bitmap of 120 x 80 at 24 bits: 54 + 80 rows of 360 bytes.
tail -c $((54 + 80 * 360)) "$WORK/png.scr" > "$WORK/tail.bmp"
[ "$(head -c 2 "$WORK/tail.bmp")" = "BM" ] || fail "the saver's picture is not a bitmap"
[ "$(identify -format '%wx%h' "$WORK/tail.bmp")" = "120x80" ] || fail "the saver's picture is not 120 x 80"
convert "$WORK/picture.png" +repage -background "$GREEN" -flatten "$WORK/expected.png"
[ "$(compare -metric AE "$WORK/tail.bmp" "$WORK/expected.png" null: 2>&1)" = "0" ] \
  || fail "the saver's picture is not the PNG over the background"
pass "the saver carries the PNG as a bitmap over its background"

# trimmed FILE: the geometry WxH X Y of what differs from the background colour.
trimmed() { convert "$1" -bordercolor "$GREEN" -border 1 -trim -format '%wx%h%O' info: | sed 's/+\([0-9]*\)+\([0-9]*\)$/ \1 \2/'; }

xdotool mousemove 5 5
launch "$WORK/png.scr"
wait_window Vantrel || fail "no saver window"
wait_shot "$WORK/first.png" '[ "$(not_colour "$WORK/first.png" 0,128,0)" -gt 0 ]' || true
[ "$(pixel "$WORK/first.png" 0 0)" = "0,128,0" ] || fail "the background is not the saver's colour"
read -r size x y <<<"$(trimmed "$WORK/first.png")"
w=${size%x*}; h=${size#*x}
[ "$w" -le 120 ] && [ "$h" -le 80 ] && [ "$w" -gt 0 ] || fail "the picture shows as $size"
pass "the picture shows on the background"

played=0
for i in $(seq 40); do
  sleep 0.2
  screenshot "$WORK/shot.png"
  read -r size sx sy <<<"$(trimmed "$WORK/shot.png")"
  if [ "$size" != "120x80" ]; then
    played=1
  else
    convert "$WORK/shot.png" -crop "120x80+$((sx - 1))+$((sy - 1))" +repage "$WORK/crop.png"
    differs "$WORK/crop.png" "$WORK/expected.png" && played=1
  fi
  [ $played -eq 1 ] && break
done
[ $played -eq 1 ] || fail "no effect frame was ever shown"
cp "$WORK/shot.png" "$WORK/playing.png"
pass "the picture plays its effects"
xdotool key q
wait_exit "$LAUNCHED" 2 || fail "the saver did not end"
