#!/usr/bin/env bash
# The saver on a display of fewer bits than 24 (16, or 8 with a colour map): full screen it still
# covers the screen beyond the window manager's reach, holds the input and shows its picture; in
# a host window it fills the window. Colours are compared within a display step of what was asked.
#   saver_at_depth.sh DEPTH
source "$(dirname "$0")/lib.sh"
DEPTH="${1:?saver_at_depth.sh needs a depth}"
start_x 800x600 "$DEPTH"
[ "$(xdpyinfo | awk '/depth of root window/ { print $5 }')" = "$DEPTH" ] || fail "the X server is not of depth $DEPTH"

# A made saver without effects, so that the picture shows as it is: a gradient from yellow to red
# on green.
make_picture "$WORK/sunset.bmp" 24
"$BUILD/programs/vantrel-make" --background 0,96,0 --effects none --description "Sunset" "$WORK/sunset.bmp" "$WORK/sunset.scr" \
  || fail "could not make the saver"
BACKGROUND=0,96,0

# picture_shows FILE [WxH+X+Y]: the picture's two ends, yellow and red, both show there.
picture_shows() {
  [ "$(count_near "$1" 255,255,0 6% "${2:-}")" -gt 20 ] && [ "$(count_near "$1" 255,0,0 6% "${2:-}")" -gt 20 ]
}

# Full screen: the window is beyond the window manager's reach, covers the screen in the
# background colour, holds keyboard and pointer and shows the picture.
xdotool mousemove 10 10
launch "$WORK/sunset.scr"
saver=$LAUNCHED
wait_window Vantrel || fail "no saver window at depth $DEPTH: $(cat "$LAUNCH_LOG")"
id=$(xdotool search --onlyvisible --name '^Vantrel$' | head -n1)
xwininfo -id "$id" | grep -q 'Override Redirect State: yes' || fail "the saver window is managed"
[ "$(xdotool getwindowgeometry "$id" | awk '/Geometry/ { print $2 }')" = "800x600" ] || fail "the saver window does not cover the screen"
# Taken at once on a quiet machine; a busy one may see it a moment later.
wait_grabbed || fail "the saver does not hold the input"
# full_shows FILE: all the checks below can look: the background, the picture and, on 8 bits,
# the notice (which may come after the picture).
full_shows() {
  TOLERANCE=8 corners_show "$1" 0 0 800 600 "$BACKGROUND" && picture_shows "$1" &&
    { [ "$DEPTH" -gt 8 ] || [ "$(count_near "$1" 255,255,255 3% 800x60+0+0)" -gt 100 ]; }
}
wait_shot "$WORK/full.png" 'full_shows "$WORK/full.png"' 10 || true
alive "$saver" || fail "the saver ended at once at depth $DEPTH: $(cat "$LAUNCH_LOG")"
for xy in "0 0" "799 0" "0 599" "799 599" "400 0" "0 300"; do
  near "$WORK/full.png" $xy "$BACKGROUND" || fail "pixel $xy is $(pixel "$WORK/full.png" $xy), not the background"
done
picture_shows "$WORK/full.png" || fail "the picture does not show at depth $DEPTH"
# The display reports its own depth: only an 8-bit one gets the notice about a 24-bit picture.
notice=$(count_near "$WORK/full.png" 255,255,255 3% 800x60+0+0)
if [ "$DEPTH" -le 8 ]; then
  [ "$notice" -gt 100 ] || fail "no notice about the 24-bit picture on an 8-bit display"
else
  [ "$notice" -eq 0 ] || fail "a notice about the 24-bit picture at depth $DEPTH"
fi
pass "depth $DEPTH, full screen: override-redirect, covers the screen, holds the input, shows the picture"

# It keeps going: the picture moves, and a key ends it with 0.
wait_shot "$WORK/later.png" 'differs "$WORK/full.png" "$WORK/later.png"' || true
alive "$saver" || fail "the saver ended by itself"
differs "$WORK/full.png" "$WORK/later.png" || fail "the picture does not move"
picture_shows "$WORK/later.png" || fail "the picture went"
xdotool key a
wait_exit "$saver" 10 || fail "the saver did not end on a key"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after a key"
pass "depth $DEPTH, full screen: keeps moving the picture, ends on a key with 0"

# In a host window of the screen's depth: the background edge to edge and the picture inside it,
# nothing outside; the host's end ends it.
start_host host 400 300 50 50
host=$HOST_ID
[ "$(xwininfo -id "$host" | awk '/Depth:/ { print $2 }')" = "$DEPTH" ] || fail "the test host is not of depth $DEPTH"
TOLERANCE=8 start_hosted_saver "$WORK/host.png" "$BACKGROUND" "$WORK/sunset.scr" --window-id "$host" || true
saver=$LAUNCHED
# At 8 bits the notice may come before the picture: the picture itself is waited for.
wait_shot "$WORK/host.png" 'picture_shows "$WORK/host.png" 400x300+50+50' 10 || true
for xy in "50 50" "449 50" "50 349" "449 349"; do
  near "$WORK/host.png" $xy "$BACKGROUND" || fail "host pixel $xy is $(pixel "$WORK/host.png" $xy): $(cat "$LAUNCH_LOG")"
done
[ "$(pixel "$WORK/host.png" 49 49)" = "0,0,0" ] || fail "the saver drew outside the host window"
picture_shows "$WORK/host.png" 400x300+50+50 || fail "no picture inside the host window at depth $DEPTH"
# It has gone on drawing for a while.
wait_shot "$WORK/host-later.png" 'differs "$WORK/host.png" "$WORK/host-later.png"' || true
alive "$saver" || fail "the saver in the host window ended by itself"
end_with_signal "$saver" "the saver in the host window"
pass "depth $DEPTH, host window: fills it with the background and the picture, ends with 0"
