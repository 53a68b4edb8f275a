#!/usr/bin/env bash
# One saver per saver file and display: a made saver runs while the maker is open, a saver runs
# on a second display beside the same saver on the first, and only the same saver file on the
# same display is a previous instance, which the new one names as it exits.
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

"$BUILD/tools/vantrel-make" --description "Made" "$VANTREL_SOURCE_DIR/resources/images/builtin.bmp" "$WORK/made.scr" \
  || fail "vantrel-make failed"

launch "$MASTER" /c
wait_window "Vantrel Configuration" || fail "no maker"
launch "$WORK/made.scr"
made=$LAUNCHED
wait_window Vantrel 10 || fail "a made saver started while the maker is open shows no window"
pass "a made saver runs while the maker is open"

launch env DISPLAY="$SECOND" "$MASTER"
other=$LAUNCHED
DISPLAY="$SECOND" wait_window Vantrel 10 || fail "the saver on $SECOND did not start"
pass "the same saver runs on a second display"

# The same saver files again on the first display: the maker holds the master's, the running
# made saver its own. Each ends at once with 0, says why, and makes no window.
for saver in "$MASTER" "$WORK/made.scr"; do
  set +e
  timeout 10 "$saver" >"$WORK/again.out" 2>"$WORK/again.err"
  code=$?
  set -e
  [ "$code" -eq 0 ] || fail "a second instance of $saver exited with $code"
  grep -q "^$(basename "$saver"): this saver is already running on this display$" "$WORK/again.err" \
    || fail "a second instance of $saver did not say why it ended: $(cat "$WORK/again.err")"
  [ "$(window_count Vantrel)" -eq 1 ] || fail "a second instance of $saver made a window"
done
alive "$made" || fail "the made saver ended"
alive "$other" || fail "the saver on the second display ended"
pass "a second instance of the same saver file on the same display ends and says so"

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
