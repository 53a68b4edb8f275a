#!/usr/bin/env bash
# The Screen Saver panel as a user meets it: the chosen saver previewed live in its frame, a new
# choice previewed instead, Setup opening that saver's own setup dialog and Test running it full
# screen, the preview coming back after each, and OK storing the choice, writing a valid
# autostart entry and starting the watcher; the preview goes with the panel.
source "$(dirname "$0")/lib.sh"
start_x 800x600
win="$VANTREL_WINDOWS_DIR"
export XDG_CONFIG_HOME="$WORK/config"

make_picture "$WORK/picture.bmp" 24
"$BUILD/programs/vantrel-make" --background 0,96,0 --description "Green Hills" "$WORK/picture.bmp" "$win/hills.scr"
"$BUILD/programs/vantrel-make" --background 0,0,160 --description "Navy Sky" "$WORK/picture.bmp" "$win/sky.SCR"
printf '[windows]\nScreenSaveActive=1\nScreenSaveTimeOut=120\n' >"$win/WIN.INI"
printf '[boot]\nSCRNSAVE.EXE=%s\n' "$win/hills.scr" >"$win/SYSTEM.INI"

launch "$BUILD/programs/vantrel-desktop"
panel=$LAUNCHED
wait_window "Screen Saver" || fail "the panel shows no window"
preview_pid() { pgrep -P "$panel" -f -- "--window-id" || true; }
wait_preview() { # the preview saver runs and has drawn for a while
  local i
  for i in $(seq 60); do [ -n "$(preview_pid)" ] && { sleep 1.2; return 0; }; sleep 0.05; done
  return 1
}
# The preview area in screen pixels, from the panel's window place (the frame's inside).
eval "$(xdotool search --onlyvisible --name '^Screen Saver$' getwindowgeometry --shell | head -n 5)"
area() { screenshot "$WORK/$1.png"; convert "$WORK/$1.png" -crop "190x130+$((X + 80))+$((Y + 16))" +repage "$WORK/$1-area.png"; }
# The colour most of the area shows, as "R,G,B", and how many colours it holds.
main_colour() { convert "$1" -format %c histogram:info: | sort -rn | head -n1 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'; }

wait_preview || fail "no preview saver runs for the chosen saver"
first=$(preview_pid)
pgrep -P "$panel" -a | grep -q -- "$win/hills.scr --window-id" || fail "the preview is not the chosen saver: $(pgrep -P "$panel" -a)"
area green
[ "$(main_colour "$WORK/green-area.png")" = "0,96,0" ] || fail "the preview shows no green background: $(main_colour "$WORK/green-area.png")"
[ "$(colours_in "$WORK/green-area.png" 0 0 190 130)" -ge 8 ] || fail "the preview shows no picture"
pass "the preview area shows the chosen saver's background and picture"

xdotool key alt+n Down
sleep 0.3
wait_preview || fail "no preview after a new choice"
[ "$(preview_pid)" != "$first" ] || fail "the preview was not restarted for the new choice"
alive "$first" && fail "the old preview still runs"
area navy
[ "$(main_colour "$WORK/navy-area.png")" = "0,0,160" ] || fail "the new preview is not navy: $(main_colour "$WORK/navy-area.png")"
pass "a new choice stops the preview and previews the new saver"

xdotool key alt+u
wait_window "Screen Saver Setup" || fail "Setup opened no setup dialog of the saver"
[ -z "$(preview_pid)" ] || fail "the preview runs on under the saver's setup"
pass "Setup opens the chosen saver's setup dialog"
xdotool key Escape
for i in $(seq 40); do [ "$(window_count "Screen Saver Setup")" -eq 0 ] && break; sleep 0.05; done
wait_preview || fail "the preview did not come back after Setup"
pass "after Setup the preview runs again"

xdotool mousemove $((X + 256)) $((Y + 196)) click 1  # Test
wait_window Vantrel 3 || fail "Test showed no full-screen saver"
[ -z "$(preview_pid)" ] || fail "the preview runs on under the test"
sleep 1
screenshot "$WORK/test.png"
[ "$(pixel "$WORK/test.png" 2 2)" = "0,0,160" ] || fail "Test does not show the chosen saver full screen: $(pixel "$WORK/test.png" 2 2)"
xdotool key a
wait_preview || fail "the preview did not come back after Test"
alive "$panel" || fail "the panel ended with the test"
pass "Test runs the chosen saver full screen and waits for it"

# OK stores the choice, writes the autostart entry and starts the watcher.
# Clicked, as the focus may still be on its way back from the setup dialog.
xdotool mousemove $((X + 20)) $((Y + 265)) click 1   # "Start the screen saver with my session"
sleep 0.3
xdotool mousemove $((X + 217)) $((Y + 292)) click 1  # OK
wait_exit "$panel" 5 || fail "OK did not close the panel"
[ "$EXIT_CODE" -eq 0 ] || fail "the panel exited with $EXIT_CODE"
grep -qx "ScreenSaveActive=1" "$win/WIN.INI" && grep -qx "ScreenSaveTimeOut=120" "$win/WIN.INI" || fail "WIN.INI: $(cat "$win/WIN.INI")"
grep -qx "SCRNSAVE.EXE=$win/sky.SCR" "$win/SYSTEM.INI" || fail "SYSTEM.INI: $(cat "$win/SYSTEM.INI")"
pgrep -a -f -- "--window-id" | grep -q "$win/" && fail "a preview outlived the panel"
entry="$XDG_CONFIG_HOME/autostart/vantrel-idle.desktop"
desktop-file-validate "$entry" || fail "the autostart entry is not valid: $(cat "$entry")"
grep -qx "Exec=\"$BUILD/programs/vantrel-idle\"" "$entry" || fail "the entry does not start the watcher: $(cat "$entry")"
grep -qx "TryExec=$BUILD/programs/vantrel-idle" "$entry" || fail "the entry has no TryExec for the watcher: $(cat "$entry")"
# The watcher the panel started: of this build, on this display, with this Windows directory.
ours() { tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | grep -qx "VANTREL_WINDOWS_DIR=$win"; }
watcher=""
for i in $(seq 40); do
  for p in $(pgrep -f -x "$BUILD/programs/vantrel-idle" || true); do ours "$p" && watcher=$p; done
  [ -n "$watcher" ] && break
  sleep 0.05
done
[ -n "$watcher" ] || fail "OK started no watcher"
PIDS+=("$watcher")
pass "OK stores the keys, writes a valid autostart entry and starts the watcher"
