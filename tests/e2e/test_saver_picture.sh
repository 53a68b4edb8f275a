#!/usr/bin/env bash
# The saver's picture as a user sees it: the built-in picture near the centre, moving and
# playing its effects; notices on the screen when the picture cannot be shown as asked.
source "$(dirname "$0")/lib.sh"
start_x 1024x768
BUILTIN="${VANTREL_SOURCE_DIR:-$(dirname "$0")/../..}/resources/images/builtin.bmp"
convert "$BUILTIN" "$WORK/builtin.png"

# trimmed FILE: the geometry WxH+X+Y of what differs from the background colour.
trimmed() { convert "$1" -bordercolor 'rgb(192,192,192)' -border 1 -trim -format '%wx%h%O' info: | sed 's/+\([0-9]*\)+\([0-9]*\)$/ \1 \2/'; }

xdotool mousemove 5 5
launch "$MASTER"
wait_window Vantrel || fail "no saver window"
# at_centre FILE: the picture shows near the centre (where it starts playing once its frames
# are computed; while they are, it jumps about).
at_centre() {
  local size x y w h
  read -r size x y <<<"$(trimmed "$1")"
  w=${size%x*}; h=${size#*x}
  [ "$w" -gt 1 ] && [ $((x - 1 + w / 2 > 412 && x - 1 + w / 2 < 612)) -eq 1 ] && [ $((y - 1 + h / 2 > 284 && y - 1 + h / 2 < 484)) -eq 1 ]
}
wait_shot "$WORK/first.png" 'at_centre "$WORK/first.png"' || true
read -r size x y <<<"$(trimmed "$WORK/first.png")"
w=${size%x*}; h=${size#*x}
# By now an effect may be playing: the frame is never larger than the picture.
[ "$w" -le 290 ] && [ "$h" -le 78 ] && [ "$w" -gt 0 ] || fail "the picture shows as $size"
cx=$((x - 1 + w / 2)); cy=$((y - 1 + h / 2))
[ $((cx > 412 && cx < 612)) -eq 1 ] && [ $((cy > 284 && cy < 484)) -eq 1 ] || fail "the picture is not near the centre: $cx,$cy"
[ "$(pixel "$WORK/first.png" 0 0)" = "192,192,192" ] || fail "the background is not the master's colour"
pass "the built-in picture shows near the centre on the background"

# moved_and_played FILE: notes whether this shot shows the picture moved and an effect's frame;
# true once both have been seen (in this shot or an earlier one).
moved=0; played=0
moved_and_played() {
  local size sx sy
  read -r size sx sy <<<"$(trimmed "$1")"
  [ "$sx,$sy" != "$x,$y" ] && moved=1
  if [ "$size" != "290x78" ]; then
    played=1
  else
    convert "$1" -crop "290x78+$((sx - 1))+$((sy - 1))" +repage "$WORK/crop.png"
    differs "$WORK/crop.png" "$WORK/builtin.png" && played=1
  fi
  [ $moved -eq 1 ] && [ $played -eq 1 ]
}
wait_shot "$WORK/shot.png" 'moved_and_played "$WORK/shot.png"' 15 || true
[ $moved -eq 1 ] || fail "the picture never moved"
[ $played -eq 1 ] || fail "no effect frame was ever shown"
pass "the picture moves and plays its effects"
xdotool key q
wait_exit "$LAUNCHED" 10 || fail "the saver did not end"

# has_text FILE Y: the notice line at that height: black glyphs on an opaque white cell.
has_text() {
  local colours
  colours=$(convert "$1" -crop "200x16+0+$2" +repage -unique-colors txt:- | grep -c -E '#FFFFFF|#000000' || true)
  [ "$colours" -eq 2 ]
}

# A saver whose picture was cut off tells so on the screen.
head -c "$(stat -c %s "$BUILD/vantrel.part")" "$MASTER" > "$WORK/no-picture"
chmod +x "$WORK/no-picture"
launch "$WORK/no-picture"
wait_window Vantrel || fail "no window for the saver without a picture"
wait_shot "$WORK/missing.png" 'has_text "$WORK/missing.png" 10' || true
has_text "$WORK/missing.png" 10 || fail "no ' Can not find: ' notice at the top"
[ "$(colours_in "$WORK/missing.png" 300 100 700 600)" = "1" ] || fail "something besides the notice is drawn"
xdotool key q
wait_exit "$LAUNCHED" 10 || fail "the saver without a picture did not end"
pass "a saver without its picture shows the notice"

# A 24-bit picture: its notice shows only on a display of 8 bits.
make_picture "$WORK/deep.bmp" 24
"$BUILD/programs/vantrel-make" "$WORK/deep.bmp" "$WORK/deep.scr"
for bits in 8 24; do
  VANTREL_DISPLAY_BITS=$bits launch "$WORK/deep.scr"
  wait_window Vantrel || fail "no window for the 24-bit saver"
  # On 8 bits until the notice is drawn (the picture may come first); on 24 until the picture is.
  if [ "$bits" = 8 ]; then
    wait_shot "$WORK/deep-8.png" 'has_text "$WORK/deep-8.png" 30' || true
  else
    wait_shot "$WORK/deep-24.png" '[ "$(not_colour "$WORK/deep-24.png" 192,192,192 300x300+362+234)" -gt 0 ]' || true
  fi
  xdotool key q
  wait_exit "$LAUNCHED" 10 || fail "the 24-bit saver did not end"
done
has_text "$WORK/deep-8.png" 30 || fail "no 24-bit notice on an 8-bit display"
# The picture alone differs from the background (while its frames are computed it jumps
# about, even into the notices' corner).
shown=$(shown_size "$WORK/deep-24.png" 192,192,192)
within "$shown" 127x64 || fail "a 24-bit notice on a 24-bit display (what shows: $shown)"
pass "the 24-bit notice shows only on an 8-bit display"
