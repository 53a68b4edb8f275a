#!/usr/bin/env bash
# The saver screen on the X server itself: it covers every RandR monitor and follows one being
# added or removed; it waits out another client's brief grab and then holds the input; where the
# keyboard stays grabbed by another client it still shows and ends on the pointer.
source "$(dirname "$0")/lib.sh"
start_x 2560x1024
XPROBE="$BUILD/tests/vantrel_xprobe"

# Two monitors side by side: the server's own output becomes the left one.
xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null
xrandr --setmonitor right 1280/338x1024/270+1280+0 none >/dev/null
[ "$(xrandr --listmonitors | head -n1)" = "Monitors: 2" ] || fail "the server did not take two monitors"

geometry() { xwininfo -id "$1" | awk '/-geometry/ {print $2}'; }
# wait_geometry ID GEOMETRY: the window takes that geometry within two seconds.
wait_geometry() { wait_until "[ \"\$(geometry $1)\" = $2 ]" 2 || fail "the saver window is $(geometry "$1"), not $2"; }

xdotool mousemove 100 100
launch "$MASTER"
saver=$LAUNCHED
wait_window Vantrel || fail "no saver window"
window=$(xdotool search --onlyvisible --name '^Vantrel$' | head -n1)
wait_geometry "$window" 2560x1024+0+0
wait_shot "$WORK/both.png" '[ "$(pixel "$WORK/both.png" 2559 1023)" = 192,192,192 ] && [ "$(pixel "$WORK/both.png" 0 0)" = 192,192,192 ]' || true
for xy in "0 0" "1279 1023" "1280 0" "2559 1023" "2559 0" "1280 1023"; do
  [ "$(pixel "$WORK/both.png" $xy)" = "192,192,192" ] || fail "pixel $xy of the two monitors is $(pixel "$WORK/both.png" $xy)"
done
pass "covers both monitors"

xrandr --delmonitor right >/dev/null
wait_geometry "$window" 1280x1024+0+0
xrandr --setmonitor right 1280/338x1024/270+1280+0 none >/dev/null
wait_geometry "$window" 2560x1024+0+0
wait_pixel "$WORK/again.png" 2559 1023 192,192,192 || true
[ "$(pixel "$WORK/again.png" 2559 1023)" = "192,192,192" ] || fail "the monitor added back is not painted"
alive "$saver" || fail "the saver ended when the monitors changed"
xdotool key Escape
wait_exit "$saver" 3 || fail "the saver did not end on a key"
pass "follows a monitor removed and added while it runs"

# Another client holds keyboard and pointer for a moment, as an open menu does.
"$XPROBE" grab hold 1 >"$WORK/brief.log" &
brief=$!
PIDS+=("$brief")
wait_file "$WORK/brief.log" 2 || true
grep -q "keyboard grabbed pointer grabbed" "$WORK/brief.log" || fail "the probe could not grab: $(cat "$WORK/brief.log")"
launch "$MASTER"
saver=$LAUNCHED
wait_window Vantrel || fail "no saver window while another client held the input"
# Both grabs the saver's once the other client has let go and ended.
wait_until '! alive "$brief"' 3 || true
wait_grabbed 3 || true
[ "$("$XPROBE" grab try)" = "keyboard already-grabbed pointer already-grabbed" ] || fail "the saver did not take the input once the other client let go"
xdotool key space
wait_exit "$saver" 3 || fail "the saver did not end on a key"
pass "waits out another client's brief grab, then holds the input"

# Another client keeps the keyboard: the saver still covers the screen, and a click ends it.
"$XPROBE" grab hold 60 keyboard >"$WORK/long.log" &
holder=$!
PIDS+=("$holder")
wait_file "$WORK/long.log" 2 || true
xdotool mousemove 700 500
launch "$MASTER"
saver=$LAUNCHED
wait_window Vantrel || fail "no saver window while another client held the keyboard"
wait_pixel "$WORK/held.png" 2559 1023 192,192,192 || true
[ "$(pixel "$WORK/held.png" 2559 1023)" = "192,192,192" ] || fail "the saver does not cover the screen while the keyboard is held elsewhere"
xdotool click 1
wait_exit "$saver" 3 || fail "a click did not end the saver while another client held the keyboard"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
kill "$holder" 2>/dev/null || true
pass "shows and ends on a click while another client keeps the keyboard"
