#!/usr/bin/env bash
# The hosts a Linux desktop already has, from Debian: xscreensaver runs a made saver from its
# "programs:" line, xsecurelock from XSECURELOCK_SAVER. Both refuse to run savers as root, so
# they run here as an unprivileged user with a home of its own.
source "$(dirname "$0")/lib.sh"
start_x 800x600

home="$WORK/home"
mkdir -p "$home/run"
chmod 700 "$home/run"
make_picture "$WORK/hills.bmp" 24
"$BUILD/programs/vantrel-make" --background 0,96,0 --description "Green Hills" "$WORK/hills.bmp" "$WORK/hills.scr"
chmod 755 "$WORK/hills.scr"
as_user=(env HOME="$home" XDG_RUNTIME_DIR="$home/run" VANTREL_WINDOWS_DIR="$home/windows" DISPLAY="$DISPLAY")
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${as_user[@]}")
fi

saver_pids() { pgrep -f "^($WORK/hills|$WORK/my savers/Green Hills)\.scr" || true; }

# wait_screen COLOUR: waits until the screen's corners show COLOUR; the screenshot in $WORK/screen.png.
wait_screen() { wait_corners "$WORK/screen.png" 0 0 800 600 "$1" 15; }
# wait_picture: until the screen shows more than the background (the picture comes after it).
wait_picture() { wait_shot "$WORK/screen.png" '[ "$(colours_in "$WORK/screen.png" 0 0 800 600)" -gt 8 ]' 15 || true; }

# xscreensaver as a new user meets it: no ~/.xscreensaver until a setting is changed in
# xscreensaver-settings (here Blank After), as the README says.
launch "${as_user[@]}" xscreensaver-settings
settings=$LAUNCHED
main=""
wait_until 'main=$(xdotool search --onlyvisible --name "^XScreenSaver: " 2>/dev/null | head -n1) && [ -n "$main" ]' 10 || true
[ -n "$main" ] || fail "xscreensaver-settings shows no window"
# It offers to start the daemon: not now.
wait_window Warning 5 || true
for w in $(xdotool search --onlyvisible --name "^Warning$" 2>/dev/null); do xdotool windowfocus "$w" key Escape; done
wait_gone Warning || fail "the offer to start the daemon did not go on Escape"
[ ! -e "$home/.xscreensaver" ] || fail "xscreensaver-settings wrote ~/.xscreensaver before a setting changed"
# Blank After's "+" button: left, 152 pixels above the window's bottom edge at any size.
height=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
xdotool mousemove --window "$main" 269 $((height - 152)) click 1
wait_until '[ -e "$home/.xscreensaver" ]' || true
[ -e "$home/.xscreensaver" ] || fail "changing Blank After in xscreensaver-settings wrote no ~/.xscreensaver"
kill "$settings"
wait_exit "$settings" 5 || true
grep -q "^programs:" "$home/.xscreensaver" || fail "~/.xscreensaver has no programs: list"
pass "a new user's xscreensaver-settings writes ~/.xscreensaver once a setting changes"

# The master and a made saver whose name holds a space, put first on that "programs:" list as
# the README shows (the path in quotes); the made saver picked, and activated by hand.
cp "$MASTER" "$WORK/vantrel"
mkdir -p "$WORK/my savers"
cp "$WORK/hills.scr" "$WORK/my savers/Green Hills.scr"
{
  sed -n '1,/^programs:/p' "$home/.xscreensaver"
  echo "  \"Vantrel\"           '$WORK/vantrel' --root        \\n\\"
  echo "  \"Green Hills\"       '$WORK/my savers/Green Hills.scr' --root    \\n\\"
  sed -n '/^programs:/,$p' "$home/.xscreensaver" | sed 1d
} | sed -e 's/^mode:.*/mode: one/' -e 's/^selected:.*/selected: 1/' -e 's/^lock:.*/lock: False/' \
        -e 's/^splash:.*/splash: False/' -e 's/^fade:.*/fade: False/' -e 's/^unfade:.*/unfade: False/' \
        -e 's/^timeout:.*/timeout: 0:30:00/' >"$WORK/xscreensaver"
grep -q "^selected:" "$WORK/xscreensaver" || sed -i '1i selected: 1' "$WORK/xscreensaver"
grep -q "^mode:" "$WORK/xscreensaver" || sed -i '1i mode: one' "$WORK/xscreensaver"
cp "$WORK/xscreensaver" "$home/.xscreensaver"
[ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$home/.xscreensaver"
launch "${as_user[@]}" xscreensaver -no-splash
daemon=$LAUNCHED
wait_until '"${as_user[@]}" xscreensaver-command -version >/dev/null 2>&1' 10 || fail "xscreensaver does not answer"
"${as_user[@]}" xscreensaver-command -activate >/dev/null
wait_screen 0,96,0 || fail "xscreensaver does not show the saver's background: $(pixel "$WORK/screen.png" 0 0)"
wait_picture
[ "$(colours_in "$WORK/screen.png" 0 0 800 600)" -gt 8 ] || fail "xscreensaver shows no picture"
[ -n "$(saver_pids)" ] || fail "no saver process under xscreensaver"
pass "xscreensaver runs the made saver: its background and picture fill the screen"

"${as_user[@]}" xscreensaver-command -deactivate >/dev/null
wait_until '[ -z "$(saver_pids)" ]' 10 || true
[ -z "$(saver_pids)" ] || fail "the saver outlived xscreensaver's deactivation"
"${as_user[@]}" xscreensaver-command -exit >/dev/null 2>&1 || true
wait_exit "$daemon" 5 || fail "xscreensaver did not exit"
pass "deactivated, the saver process is gone"

# xsecurelock: the saver file itself as XSECURELOCK_SAVER.
launch "${as_user[@]}" XSECURELOCK_SAVER="$WORK/hills.scr" xsecurelock
locker=$LAUNCHED
wait_screen 0,96,0 || fail "xsecurelock does not show the saver's background: $(pixel "$WORK/screen.png" 0 0)"
wait_picture
[ "$(colours_in "$WORK/screen.png" 0 0 800 600)" -gt 8 ] || fail "xsecurelock shows no picture"
[ -n "$(saver_pids)" ] || fail "no saver process under xsecurelock"
kill -TERM "$locker"
wait_exit "$locker" 10 || fail "xsecurelock did not end"
wait_until '[ -z "$(saver_pids)" ]' 10 || true
[ -z "$(saver_pids)" ] || fail "the saver outlived xsecurelock"
pass "xsecurelock runs the saver file given as XSECURELOCK_SAVER, and ends it"
