#!/usr/bin/env bash
# One saver per saver file and display: only saver runs count, so a saver runs and covers the
# screen while the maker or its own setup is open; a saver runs on a second display beside the
# same saver on the first; a second saver of the same file on the same display, or one started
# during a test run, names the running one as it exits.
source "$(dirname "$0")/lib.sh"
start_x 640x480
FIRST="$DISPLAY"

# A second virtual screen of its own.
exec 6> "$WORK/display-2"
Xvfb -displayfd 6 -screen 0 640x480x24 -nolisten tcp -noreset >"$WORK/xvfb-2.log" 2>&1 &
PIDS+=("$!")
for i in $(seq 100); do [ -s "$WORK/display-2" ] && break; sleep 0.05; done
SECOND=":$(head -n1 "$WORK/display-2")"
for i in $(seq 100); do DISPLAY="$SECOND" xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

# A picture of full colour, so that the made saver's own background shows as it is.
make_picture "$WORK/hills.bmp" 24
"$BUILD/programs/vantrel-make" --background 0,96,0 --description "Made" "$WORK/hills.bmp" "$WORK/made.scr" \
  || fail "vantrel-make failed"

# covers COLOUR: the saver's background shows at every corner of the screen, over the dialog.
covers() {
  local i xy ok
  for i in $(seq 40); do
    screenshot "$WORK/cover.png"
    ok=1
    for xy in "0 0" "639 0" "0 479" "639 479"; do
      [ "$(pixel "$WORK/cover.png" $xy)" = "$1" ] || { ok=0; break; }
    done
    [ "$ok" -eq 1 ] && return 0
    sleep 0.1
  done
  return 1
}

# second_exits SAVER: the same saver file started again where it runs ends at once with 0, says
# why, and makes no window.
second_exits() {
  local saver="$1" before code
  before=$(window_count Vantrel)
  set +e
  timeout 10 "$saver" >"$WORK/again.out" 2>"$WORK/again.err"
  code=$?
  set -e
  [ "$code" -eq 0 ] || fail "a second instance of $saver exited with $code"
  grep -q "^$(basename "$saver"): this saver is already running on this display$" "$WORK/again.err" \
    || fail "a second instance of $saver did not say why it ended: $(cat "$WORK/again.err")"
  [ "$(window_count Vantrel)" -eq "$before" ] || fail "a second instance of $saver made a window"
}

# An open setup is no running saver: the master's own saver, and a made saver whose setup is
# open, each start and cover the screen, as an idle watcher's start asks them to; the same
# saver file started again while one runs still ends at once.
launch "$MASTER" /c
maker=$LAUNCHED
wait_window "Vantrel Configuration" || fail "no maker"
launch "$MASTER"
master=$LAUNCHED
wait_window Vantrel 10 || fail "the master's saver started while the maker is open shows no window: $(cat "$LAUNCH_LOG")"
covers 192,192,192 || fail "the master's saver does not cover the screen while the maker is open"
second_exits "$MASTER"
alive "$master" || fail "the master's saver ended"
pass "the master's saver runs and covers the screen while the maker is open; a second one ends and says so"
kill -TERM "$master"
wait_exit "$master" 5 || fail "SIGTERM did not end the master's saver"

launch "$WORK/made.scr" /c
setup=$LAUNCHED
wait_window "Screen Saver Setup" || fail "the made saver's /c shows no setup dialog"
launch "$WORK/made.scr"
made=$LAUNCHED
wait_window Vantrel 10 || fail "the made saver started while its setup is open shows no window: $(cat "$LAUNCH_LOG")"
covers 0,96,0 || fail "the made saver does not cover the screen while its setup is open"
second_exits "$WORK/made.scr"
alive "$made" || fail "the made saver ended"
pass "a made saver runs and covers the screen while its own setup is open; a second one ends and says so"

launch env DISPLAY="$SECOND" "$MASTER"
other=$LAUNCHED
DISPLAY="$SECOND" wait_window Vantrel 10 || fail "the saver on $SECOND did not start"
alive "$made" || fail "the made saver ended"
pass "the same saver runs on a second display"

# A test run from the maker is a saver run: while it shows, the master's saver keeps out; once
# it is over, the master's saver starts again beside the open maker.
kill -TERM "$made" "$setup"
wait_exit "$made" 5 || fail "SIGTERM did not end the made saver"
wait_window "Vantrel Configuration" || fail "the maker is gone"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Vantrel Configuration$' | head -n1)"
xdotool key alt+t
wait_window Vantrel 5 || fail "Test did not run the saver"
second_exits "$MASTER"
sleep 0.3
xdotool key space
for i in $(seq 100); do [ "$(window_count Vantrel)" -eq 0 ] && break; sleep 0.05; done
wait_window "Vantrel Configuration" 5 || fail "the maker did not come back after the test"
alive "$maker" || fail "the maker ended"
launch "$MASTER"
wait_window Vantrel 10 || fail "after a test run the master's saver did not start: $(cat "$LAUNCH_LOG")"
covers 192,192,192 || fail "after a test run the master's saver does not cover the screen"
pass "a test run keeps a second saver out, and lets it in once it is over"

# A link in the lock's place (another user's trick) is never followed: the saver runs without
# the lock and says so.
lock="$XDG_RUNTIME_DIR/vantrel-$(printf '%x-%x' $(stat -L -c '%d %i' "$WORK/made.scr"))-$SECOND.lock"
ln -s "$WORK/elsewhere" "$lock"
launch env DISPLAY="$SECOND" "$WORK/made.scr"
for i in $(seq 200); do [ "$(DISPLAY="$SECOND" window_count Vantrel)" -eq 2 ] && break; sleep 0.05; done
[ "$(DISPLAY="$SECOND" window_count Vantrel)" -eq 2 ] || fail "the saver with a link in its lock's place did not start"
grep -q "^made.scr: no single-instance lock ($lock: .*); running without it$" "$LAUNCH_LOG" \
  || fail "the saver did not say it runs without its lock: $(cat "$LAUNCH_LOG")"
[ ! -e "$WORK/elsewhere" ] || fail "the link in the lock's place was followed"
pass "a link in the lock's place is not followed; the saver runs without the lock and says so"
