#!/usr/bin/env bash
# The idle watcher as the desktop's screen saver: the X server's timer starts the chosen saver,
# input ends it and keeps it away, and so do `xset s off` and inhibitions through the session
# bus; a saver that dies or cannot start leaves the watcher watching; the maker open keeps no
# saver away; a saver that exits at once is reported and is not active; changed settings hold at
# once; a second watcher, one beside another external saver or xscreensaver, and one without a
# display or with no compositor answering in a Wayland session, refuse with a message. The bus
# service holds nothing for a caller gone before its answer, refuses oversized texts and floods,
# and keeps answering.
if [ -z "${VANTREL_OWN_BUS:-}" ]; then
  VANTREL_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
start_x 800x600
win="$VANTREL_WINDOWS_DIR"
caller_program="$BUILD/tests/vantrel_inhibit_caller"

make_picture "$WORK/hills.bmp" 24
"$BUILD/programs/vantrel-make" --background 0,96,0 --description "Green Hills" "$WORK/hills.bmp" "$win/hills.scr"
set_settings() { # ACTIVE SECONDS SAVER
  printf '[windows]\r\nScreenSaveActive=%s\r\nScreenSaveTimeOut=%s\r\n' "$1" "$2" >"$win/WIN.INI"
  printf '[boot]\r\nSCRNSAVE.EXE=%s\r\n' "$3" >"$win/SYSTEM.INI"
}
set_settings 1 2 "$win/hills.scr"

watcher_log="$WORK/watcher.log"
(exec "$BUILD/programs/vantrel-idle") >"$watcher_log" 2>&1 &
watcher=$!
PIDS+=("$watcher")

# Ready once it has set the server's timer from the settings (before that, a second watcher
# could still win the lock).
wait_until 'xset q | grep -Eq "timeout: +2 "' 10 || fail "the watcher did not set the server's timeout: $(cat "$watcher_log")"

saver_pid() { pgrep -P "$watcher" || true; }
wait_saver() { # SECONDS: a saver the watcher started runs within them, and shows its window
  wait_until '[ -n "$(saver_pid)" ]' "$1" && wait_window Vantrel 3
}
wait_saver_gone() { wait_until '[ -z "$(saver_pid)" ]' "$1"; }
stays_away() { # SECONDS [ACTION]: no saver starts meanwhile; ACTION runs every second
  local i
  for i in $(seq "$1"); do
    [ -n "${2:-}" ] && $2
    sleep 1
    [ -z "$(saver_pid)" ] || return 1
  done
}
end_saver() { wait_grabbed 3; xdotool key a; wait_saver_gone 2 || fail "a key did not end the saver"; }
# Once an inhibition is answered, a saver the timer started while the calls before it were still
# going (a busy machine may take longer than the 2 s timeout for them) is ended: from then on
# none may come.
held_from_now() { [ -z "$(saver_pid)" ] || end_saver; }

# A second watcher of the same display and user refuses.
set +e
second=$(timeout 10 "$BUILD/programs/vantrel-idle" 2>&1); second_code=$?
set -e
[ "$second_code" -ne 0 ] || fail "a second watcher did not exit non-zero"
[ "$(printf '%s\n' "$second" | wc -l)" -eq 1 ] || fail "the second watcher's message is not one line: $second"
grep -q "another vantrel-idle already watches display" <<<"$second" || fail "second watcher said: $second"
pass "a second watcher exits with: $second"

wait_saver 3 || fail "no saver started within 3 s of no input: $(cat "$watcher_log")"
wait_pixel "$WORK/saver.png" 2 2 0,96,0 || true
[ "$(pixel "$WORK/saver.png" 2 2)" = "0,96,0" ] || fail "the screen does not show the saver's background: $(pixel "$WORK/saver.png" 2 2)"
pass "with no input for 2 s the chosen saver runs full screen"

end_saver
pass "a key ends it"
wait_saver 3 || fail "the saver did not come back 2 s after it ended"
pass "2 s later it starts again"

end_saver
wiggle() { xdotool mousemove_relative 5 5; }
stays_away 5 wiggle || fail "input every second did not keep the saver away"
pass "input every second keeps it away"

xset s off
stays_away 4 || fail "xset s off did not keep the saver away"
pass "xset s off keeps it away"

# The settings are read again when their files change: the watcher sets the timer anew.
set_settings 1 2 "$win/hills.scr"
wait_saver 4 || fail "changed settings did not switch the saver back on without a restart"
end_saver
set_settings 0 2 "$win/hills.scr"
stays_away 4 || fail "ScreenSaveActive=0 did not keep the saver away"
set_settings 1 2 "$win/hills.scr"
wait_saver 4 || fail "ScreenSaveActive=1 again did not bring the saver back"
end_saver
pass "changed settings take effect without a restart"

# Inhibitions through the session bus, as browsers and players hold the saver off.
coproc CALLER { "$caller_program"; }
PIDS+=("$CALLER_PID")
echo inhibit >&"${CALLER[1]}"
read -r cookie <&"${CALLER[0]}"
[[ "$cookie" =~ ^[0-9]+$ ]] || fail "Inhibit answered: $cookie"
held_from_now
stays_away 4 || fail "an Inhibit call did not keep the saver away"
set +e
stolen=$(gdbus call --session --dest org.freedesktop.ScreenSaver --object-path /org/freedesktop/ScreenSaver \
  --method org.freedesktop.ScreenSaver.UnInhibit "$cookie" 2>&1); stolen_code=$?
set -e
[ "$stolen_code" -ne 0 ] || fail "another caller could release the inhibition: $stolen"
stays_away 3 || fail "another caller's UnInhibit let the saver come"
echo "uninhibit $cookie" >&"${CALLER[1]}"
read -r answer <&"${CALLER[0]}"
[ "$answer" = ok ] || fail "UnInhibit answered: $answer"
wait_saver 3 || fail "UnInhibit did not let the saver come"
end_saver
pass "Inhibit keeps it away, only its caller's UnInhibit releases it, and then it comes"

echo inhibit >&"${CALLER[1]}"
read -r cookie <&"${CALLER[0]}"
held_from_now
stays_away 3 || fail "the second Inhibit did not keep the saver away"
exec {CALLER[1]}>&-
wait_saver 4 || fail "the inhibition stayed after its caller left the bus"
end_saver
# gdbus leaves the bus as soon as its call is answered, so its inhibition goes at once.
reply=$(gdbus call --session --dest org.freedesktop.ScreenSaver --object-path /ScreenSaver \
  --method org.freedesktop.ScreenSaver.Inhibit gdbus "a one-off call")
[[ "$reply" =~ ^\(uint32\ [0-9]+,\)$ ]] || fail "gdbus Inhibit answered: $reply"
wait_saver 4 || fail "a gdbus caller's inhibition stayed after gdbus left the bus"
pass "an inhibition goes when its caller leaves the bus ($reply)"

# A caller that leaves at once after its Inhibit call, before the answer, holds nothing: the
# service asks the bus whether the caller is still there only once it watches for its leaving.
end_saver
for i in 1 2 3 4 5; do echo leave | "$caller_program"; done
wait_saver 4 || fail "a caller that left right after its Inhibit call kept the saver away"
pass "callers that leave at once after Inhibit do not keep the saver away"

ask_active() { # prints the milliseconds GetActive took; fails when it is not answered within 2 s
  local start=$(date +%s%N)
  timeout 2 gdbus call --session --dest org.freedesktop.ScreenSaver --object-path /ScreenSaver \
    --method org.freedesktop.ScreenSaver.GetActive >/dev/null || fail "GetActive was not answered within 2 s ($1)"
  echo $((($(date +%s%N) - start) / 1000000))
}

# Oversized texts are refused, at the limit and far beyond it (two texts larger together than
# what the bus library keeps in hand before it pauses reading), and the service goes on.
end_saver
coproc BIG { "$caller_program"; }
PIDS+=("$BIG_PID")
for length in 4097 36000000; do
  echo "inhibit $length" >&"${BIG[1]}"
  read -r answer <&"${BIG[0]}"
  [[ "$answer" == "error org.freedesktop.DBus.Error.InvalidArgs "* ]] || fail "Inhibit with texts of $length characters answered: $answer"
done
took=$(ask_active "after the oversized call")
echo "inhibit 4096" >&"${BIG[1]}"
read -r cookie <&"${BIG[0]}"
[[ "$cookie" =~ ^[0-9]+$ ]] || fail "Inhibit with texts of 4096 characters after the oversized one answered: $cookie"
held_from_now
stays_away 3 || fail "the inhibition after the oversized call did not keep the saver away"
exec {BIG[1]}>&-
wait_saver 4 || fail "after an oversized call a departed caller's inhibition stayed"
pass "texts over 4096 bytes are refused with InvalidArgs; then GetActive answers in $took ms, Inhibit works and a departed caller is dropped"

# One caller holds at most 64; a flood from it leaves the service answering others at once.
end_saver
coproc FLOOD { "$caller_program"; }
PIDS+=("$FLOOD_PID")
echo "flood 5000" >&"${FLOOD[1]}"
took=$(ask_active "during a flood")
read -r flood <&"${FLOOD[0]}"
[ "$flood" = "64 4936" ] || fail "of 5000 Inhibit calls from one caller, accepted and refused: $flood"
after=$(ask_active "after a flood")
other=$(timeout 2 gdbus call --session --dest org.freedesktop.ScreenSaver --object-path /ScreenSaver \
  --method org.freedesktop.ScreenSaver.Inhibit other "another caller") || fail "another caller's Inhibit was not answered after a flood"
[[ "$other" =~ ^\(uint32\ [0-9]+,\)$ ]] || fail "another caller's Inhibit after a flood answered: $other"
held_from_now
stays_away 2 || fail "the flooding caller's 64 inhibitions did not keep the saver away"
exec {FLOOD[1]}>&-
wait_saver 4 || fail "the flooding caller's inhibitions stayed after it left the bus"
pass "a flood of 5000 from one caller: 64 held, the rest refused; GetActive answered in $took ms during it, $after ms after"

# A saver that dies, or cannot start, leaves the watcher watching.
kill -9 "$(saver_pid)"
wait_saver_gone 2 || fail "the killed saver is still there"
wait_until 'grep -q "was ended by signal 9" "$watcher_log"' || true
alive "$watcher" || fail "the watcher ended with its saver"
grep -q "was ended by signal 9" "$watcher_log" || fail "the killed saver was not reported: $(cat "$watcher_log")"
xdotool mousemove_relative 5 5
wait_saver 4 || fail "after a killed saver the watcher did not start the next one"
end_saver
# The maker open is no running saver: `xset s activate` brings the master's saver over it, and
# the bus says the saver is active. A long timeout keeps the server's timer out of the way.
get_active() {
  gdbus call --session --dest org.freedesktop.ScreenSaver --object-path /org/freedesktop/ScreenSaver \
    --method org.freedesktop.ScreenSaver.GetActive
}
set_settings 1 60 "$MASTER"
wait_until 'xset q | grep -Eq "timeout: +60 "' 10 || true
[ -z "$(saver_pid)" ] || end_saver
launch "$MASTER" /c
maker=$LAUNCHED
wait_window "Vantrel Configuration" || fail "no maker"
xset s activate
wait_saver 3 || fail "xset s activate started no saver while the maker is open: $(cat "$watcher_log")"
wait_shot "$WORK/over-maker.png" '[ "$(pixel "$WORK/over-maker.png" 2 2)" = 192,192,192 ] && [ "$(pixel "$WORK/over-maker.png" 797 597)" = 192,192,192 ]' || true
for xy in "2 2" "797 597"; do
  [ "$(pixel "$WORK/over-maker.png" $xy)" = "192,192,192" ] \
    || fail "the master's saver does not cover the screen while the maker is open: $(pixel "$WORK/over-maker.png" $xy) at $xy"
done
[ "$(get_active)" = "(true,)" ] || fail "GetActive answered $(get_active) while the saver covers the screen"
pass "with the maker open, xset s activate covers the screen with the master's saver; GetActive is true"

# A saver that exits at once covers nothing: the watcher says so in one line, and the bus says
# the saver is not active although the server's saver stays on.
printf '#!/bin/sh\nexit 0\n' >"$win/quits.scr"
chmod +x "$win/quits.scr"
set_settings 1 2 "$win/quits.scr"
wait_until 'xset q | grep -Eq "timeout: +2 "' 10 || true
end_saver
wait_until 'grep -q "quits.scr" "$watcher_log"' || true
sleep 0.5
said=$(grep "quits.scr" "$watcher_log" || true)
[ "$said" = "vantrel-idle: the screen saver $win/quits.scr exited at once without covering the screen" ] \
  || fail "for a saver that exits at once the watcher said: $said"
[ "$(get_active)" = "(false,)" ] || fail "GetActive answered $(get_active) with no saver covering the screen"
alive "$watcher" || fail "the watcher ended with its saver"
pass "a saver that exits at once is reported in one line and GetActive is false"
kill "$maker"
wait_exit "$maker" 3 || fail "the maker did not end"
xdotool mousemove_relative 5 5

set_settings 1 2 "$win/missing.scr"
wait_until 'grep -q "cannot start the screen saver $win/missing.scr" "$watcher_log"' || true
alive "$watcher" || fail "a saver that cannot start ended the watcher"
grep -q "cannot start the screen saver $win/missing.scr" "$watcher_log" || fail "the failed start was not reported: $(cat "$watcher_log")"
pass "a killed saver and one that cannot start are reported on standard error; watching goes on"

# Another client that already is the server's external saver (here a copy of the watcher,
# which is another program to the lock) keeps a new one out.
cp "$BUILD/programs/vantrel-idle" "$WORK/other-watcher"
set +e
other=$(timeout 10 "$WORK/other-watcher" 2>&1); other_code=$?
nodisplay=$(env -u DISPLAY timeout 10 "$BUILD/programs/vantrel-idle" 2>&1); nodisplay_code=$?
wayland=$(WAYLAND_DISPLAY=wayland-0 timeout 10 "$BUILD/programs/vantrel-idle" 2>&1); wayland_code=$?
session=$(XDG_SESSION_TYPE=wayland timeout 10 "$BUILD/programs/vantrel-idle" 2>&1); session_code=$?
set -e
[ "$other_code" -ne 0 ] && grep -q "already is the screen saver of display" <<<"$other" || fail "another saver: $other"
[ "$nodisplay_code" -ne 0 ] && grep -q "no X display" <<<"$nodisplay" || fail "no display: $nodisplay"
# Under Wayland only the compositor can tell when the desktop is idle: with none answering at
# WAYLAND_DISPLAY, or none named in a Wayland session, the X server's timer is no way out.
[ "$wayland_code" -ne 0 ] && grep -qx "vantrel-idle: WAYLAND_DISPLAY names wayland-0, where no Wayland compositor answers" <<<"$wayland" \
  || fail "Wayland: $wayland"
[ "$session_code" -ne 0 ] && grep -q "Wayland session, but WAYLAND_DISPLAY does not name its compositor" <<<"$session" \
  || fail "Wayland session: $session"
pass "refusals: $other / $nodisplay / $wayland / $session"

kill -TERM "$watcher"
wait_exit "$watcher" 3 || fail "SIGTERM did not end the watcher"
[ "$EXIT_CODE" -eq 0 ] || fail "the watcher ended with $EXIT_CODE on SIGTERM"
pass "SIGTERM ends the watcher with 0"

# xscreensaver keeps a timer of its own: while it runs, the watcher refuses to start.
export HOME="$WORK/home"
mkdir -p "$HOME"
launch xscreensaver -no-splash
xss=$LAUNCHED
wait_until 'xscreensaver-command -version >/dev/null 2>&1' || true
set +e
refused=$(timeout 10 "$BUILD/programs/vantrel-idle" 2>&1); refused_code=$?
set -e
xscreensaver-command -exit >/dev/null 2>&1 || true
wait_exit "$xss" 5 || true
[ "$refused_code" -ne 0 ] && grep -qx "vantrel-idle: xscreensaver already is the screen saver of display :[0-9]*; stop it first" <<<"$refused" \
  || fail "beside xscreensaver the watcher said: $refused ($refused_code)"
pass "beside a running xscreensaver it refuses: $refused"
