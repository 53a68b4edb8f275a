#!/usr/bin/env bash
# A password-protected saver under a window manager (the first argument: openbox, icewm,
# xfwm4 or none), at 1280 x 1024, as a user meets it: it covers every pixel; whatever the window
# manager or another client does, it stays on top, mapped and holding the input, and so does
# its prompt (which it draws into its own window); no other client gets a key; the pointer shows over the prompt only; the right
# password ends it with 0.
source "$(dirname "$0")/lib.sh"
WM="${1:?name a window manager, or none}"
start_x 1280x1024
start_wm "$WM"

# A saver made from an 8 x 8 picture on navy, so almost every pixel is the background.
BG="0,0,128"
convert -size 8x8 xc:yellow "BMP3:$WORK/dot.bmp"
"$BUILD/programs/vantrel-make" --background "$BG" --description "Lock Test" "$WORK/dot.bmp" "$WORK/lock.scr" >/dev/null

# Unprotected, a key ends it.
printf '[Screen Saver.Lock Test]\r\nPWProtected=0\r\n' >"$VANTREL_WINDOWS_DIR/CONTROL.INI"
launch "$WORK/lock.scr"
wait_window Vantrel || fail "no saver window"
wait_grabbed || fail "the unprotected saver did not take the input"
xdotool key a
wait_exit "$LAUNCHED" 10 || fail "a key did not end the unprotected saver"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after a key"
pass "$WM: without protection a key ends it"

# The password "abc", whose code is "kiC".
printf '[ScreenSaver]\r\nPassword=kiC\r\n[Screen Saver.Lock Test]\r\nPWProtected=1\r\n' >"$VANTREL_WINDOWS_DIR/CONTROL.INI"

# Other clients: a terminal that would run what it is sent, and a window logging every key.
xterm -title Bystander -e bash --norc >/dev/null 2>&1 &
PIDS+=("$!")
xev -name Logger -geometry 300x200+400+300 >"$WORK/xev.log" 2>&1 &
PIDS+=("$!")
wait_window Bystander || fail "no terminal"
wait_window Logger || fail "no key logger"
bystander=$(xdotool search --onlyvisible --name '^Bystander$' | head -n1)
keys_seen() { grep -c '^KeyPress event' "$WORK/xev.log" || true; }
leaked() { ls "$WORK"/leak* >/dev/null 2>&1; }

# activate ID: what a user does to bring another window forward.
activate() {
  if [ "$WM" = none ]; then xdotool windowfocus "$1" 2>/dev/null || true
  else xdotool windowactivate "$1" 2>/dev/null || true; fi
}
# iconify ID: every way a window manager is asked to minimise or hide a window.
iconify() {
  xdotool windowminimize "$1" 2>/dev/null || true
  wmctrl -i -r "$1" -b add,hidden 2>/dev/null || true
}
# covers [AREA]: the saver's background is everywhere but on its tiny picture. What the window
# manager or another client did a moment ago may show for a moment before the saver undoes it:
# the saver must win within a few seconds.
covers() {
  local other
  wait_shot "$WORK/shot.png" "[ \"\$(not_colour '$WORK/shot.png' '$BG' '${1:-}')\" -le 144 ]" || true
  other=$(not_colour "$WORK/shot.png" "$BG" "${1:-}")
  [ "$other" -le 144 ] || { cp "$WORK/shot.png" "$WORK/failed.png"; fail "$2: $other pixels are not the saver's background"; }
}
# A window manager acts on what it is asked a moment later, and nothing tells when it has done
# so; this is that moment, before the checks look whether the saver stood up to it.
wm_moment() { sleep 0.5; }

xdotool mousemove 640 512
launch "$WORK/lock.scr"
saver=$LAUNCHED
wait_window Vantrel || fail "no saver window"
window=$(xdotool search --onlyvisible --name '^Vantrel$' | head -n1)
wait_grabbed || true
covers "" "at the start"
[ "$(xwininfo -id "$window" | awk '/-geometry/ {print $2}')" = "1280x1024+0+0" ] || fail "the saver window is not the whole screen"
[ "$("$XPROBE" cursor)" -eq 0 ] || fail "the pointer shows over the saver"
[ "$("$XPROBE" grab try)" = "keyboard already-grabbed pointer already-grabbed" ] || fail "the saver does not hold the input"
pass "$WM: covers every pixel, pointer hidden, input held"

activate "$bystander"
wm_moment
covers "" "after activating another window"
xterm -title Newcomer >/dev/null 2>&1 &
PIDS+=("$!")
wait_window Newcomer || fail "no new window"
wm_moment
covers "" "after a new window opened"
iconify "$window"
wm_moment
wait_until 'viewable "$window"' || fail "iconified through the window manager"
covers "" "after iconifying"
xdotool windowunmap "$window"
wait_until 'viewable "$window"' || fail "not mapped again after another client unmapped it"
covers "" "after being unmapped"
wait_grabbed || fail "the input was not taken back after the unmap"
alive "$saver" || fail "the saver ended"
pass "$WM: activation, a new window, iconifying and unmapping leave it covering, holding the input"

# Keys typed at the terminal: the first brings the prompt, the rest go into it, none elsewhere.
activate "$bystander"
xdotool type --delay 20 "touch $WORK/leak"
xdotool key Return
# The saver draws its prompt into its own window: its grey box shows on the navy.
prompt_shown() { screenshot "$WORK/prompt.png"; [ "$(count_near "$WORK/prompt.png" 192,192,192 2%)" -gt 5000 ]; }
wait_until prompt_shown 10 || fail "no password prompt"
sleep 0.5 # time for the terminal to run the command, had the keys reached it
leaked && fail "keys reached the terminal"
[ "$(keys_seen)" -eq 0 ] || fail "the logger got $(keys_seen) key(s)"
alive "$saver" || fail "the saver ended without the password"
# A click where a taskbar would be.
xdotool mousemove 20 1015 click 1
wm_moment
covers 1280x300+0+724 "with the prompt up"
wait_until '[ "$(topmost)" = "$(printf %d "$window")" ]' || fail "the saver with its prompt is not the topmost window"
pass "$WM: typed keys bring the prompt and reach no other client"

# The prompt beyond the window manager's reach too: it lives in the saver's window, which comes
# back mapped and on top, the prompt in it, with the input.
iconify "$window"
activate "$bystander"
xdotool windowunmap "$window"
wm_moment
wait_until 'viewable "$window"' || fail "the saver with its prompt was left unmapped"
wait_until '[ "$(topmost)" = "$(printf %d "$window")" ]' || fail "the saver with its prompt did not come back on top"
wait_grabbed || fail "the saver with its prompt does not hold the input"
wait_until prompt_shown || fail "the prompt did not come back with the saver"
covers 1280x300+0+724 "after the saver with its prompt was unmapped"
# The pointer over the prompt's grey box.
IFS='x+' read -r WIDTH HEIGHT X Y <<<"$(convert "$WORK/prompt.png" -fuzz 2% -fill black +opaque "rgb(192,192,192)" -format '%@' info:)"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
wait_until '[ "$("$XPROBE" cursor)" -gt 0 ]' 2 || true
[ "$("$XPROBE" cursor)" -gt 0 ] || fail "no pointer shows over the prompt"
pass "$WM: the prompt stays mapped on top, holds the input, shows the pointer"

# The right password, typed after the terminal was activated once more: exit code 0.
activate "$bystander"
wm_moment
wait_grabbed || true
xdotool key ctrl+a BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 30 "abc"
xdotool key Return
wait_exit "$saver" 10 || fail "the right password did not end the saver"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
leaked && fail "keys reached the terminal"
[ "$(keys_seen)" -eq 0 ] || fail "the logger got keys"
pass "$WM: the right password ends it with exit code 0"
