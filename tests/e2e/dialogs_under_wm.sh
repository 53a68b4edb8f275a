#!/usr/bin/env bash
# The configuration dialogs under a window manager (the first argument): ordinary managed windows
# with a title bar; a modal one is transient for the window it opens from and offers no
# minimise or maximise; a message box comes up centred over its owner.
source "$(dirname "$0")/lib.sh"
WM="${1:?name a window manager}"
start_x 1280x1024
start_wm "$WM"

convert -size 8x8 xc:yellow "BMP3:$WORK/dot.bmp"
"$BUILD/programs/vantrel-make" --description "Dialog Test" "$WORK/dot.bmp" "$WORK/dialogs.scr" >/dev/null

# actions ID: the window manager's allowed actions for the window, one word each.
actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //; s/_NET_WM_ACTION_//g; s/,//g'; }
# centre ID: the middle of the window's frame as "X Y".
centre() { eval "$(xdotool getwindowgeometry --shell "$1")"; echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"; }

launch "$WORK/dialogs.scr" /c
setup=$LAUNCHED
wait_window "Screen Saver Setup" || fail "no setup dialog"
owner=$(xdotool search --onlyvisible --name '^Screen Saver Setup$' | head -n1)
sleep 0.3
xprop -id "$owner" _NET_FRAME_EXTENTS | grep -q '= [0-9]*, [0-9]*, [1-9]' || fail "the setup dialog has no title bar"
xdotool key Tab space            # "Password Protected" on, so Set Password is offered
xdotool key alt+s
wait_window "Change Password" || fail "Set Password opened no dialog"
box=$(xdotool search --onlyvisible --name '^Change Password$' | head -n1)
sleep 0.3
[ "$(xprop -id "$box" WM_TRANSIENT_FOR | awk '{print $NF}')" = "$(printf '0x%x' "$owner")" ] || fail "the dialog is not transient for the setup dialog"
# Openbox offers minimise for every window that has a title bar, whatever the window asks; it
# then minimises the box with the window it belongs to, and brings both back together.
forbidden="MAXIMIZE_HORZ MAXIMIZE_VERT"
[ "$WM" = openbox ] || forbidden="MINIMIZE $forbidden"
allowed=$(actions "$box")
for action in $forbidden; do
  case " $allowed " in *" $action "*) fail "the modal dialog may be $action'd: $allowed" ;; esac
done
xdotool windowminimize "$box" 2>/dev/null || true
sleep 0.3
if ! viewable "$box"; then
  [ "$WM" = openbox ] || fail "the modal dialog was minimised"
  viewable "$owner" && fail "the modal dialog was minimised away from the window it blocks"
  wmctrl -i -a "$box"
  sleep 0.3
  viewable "$box" && viewable "$owner" || fail "the minimised dialog and its owner did not come back together"
fi
pass "$WM: the modal dialog is transient for its owner, never minimised apart from it, never maximised"

# A mistyped confirmation: the message box comes up centred over the dialog that owns it.
xdotool type "one"
xdotool key Tab
xdotool type "two"
xdotool key Return
for i in $(seq 40); do
  [ "$(window_count 'Change Password')" -ge 2 ] && break
  sleep 0.05
done
message=$(xdotool search --onlyvisible --name '^Change Password$' | grep -vx "$box" | head -n1)
[ -n "$message" ] || fail "no message box for the mistyped confirmation"
sleep 0.3
read -r bx by <<<"$(centre "$box")"
read -r mx my <<<"$(centre "$message")"
[ $(( (mx - bx) * (mx - bx) < 400 && (my - by) * (my - by) < 900 )) -eq 1 ] || fail "the message box at $mx,$my is not centred over its owner at $bx,$by"
[ "$(xprop -id "$message" WM_TRANSIENT_FOR | awk '{print $NF}')" = "$(printf '0x%x' "$box")" ] || fail "the message box is not transient for its owner"
xdotool key Return
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool key alt+o 2>/dev/null || true
wait_exit "$setup" 3 || fail "the setup dialog did not close"
pass "$WM: the message box is centred over its owner and transient for it"
