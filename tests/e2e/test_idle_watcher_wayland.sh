#!/usr/bin/env bash
# The idle watcher in a Wayland session: the compositor's idle timer (sway offers
# org_kde_kwin_idle) starts the chosen saver after the delay of no input, and again only after
# input and the delay once the saver has ended; inhibitions through the session bus and
# changed settings hold; a second watcher refuses; the compositor gone ends it. A compositor
# that offers no idle timer (weston), and a WAYLAND_DISPLAY where nothing answers, are refused
# in one line, DISPLAY or not.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
caller_program="$BUILD/tests/vantrel_inhibit_caller"

start_sway
# A session bus of the session's user, who alone may use it.
bus=$(as_wl "" dbus-daemon --session --fork --print-address=1 --print-pid=1)
PIDS+=("$(sed -n 2p <<<"$bus")")
bus=$(sed -n 1p <<<"$bus")
win="$WL_HOME/windows"
mkdir -p "$win"
[ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$win"
session() { in_sway DBUS_SESSION_BUS_ADDRESS="$bus" VANTREL_WINDOWS_DIR="$win" "$@"; }

# A saver that writes down each run, and ends when told to (as a user's key would end it).
cat >"$win/records.scr" <<SAVER
#!/bin/sh
echo run >>"$WL_HOME/runs"
while [ ! -e "$WL_HOME/end-saver" ]; do sleep 0.05; done
rm -f "$WL_HOME/end-saver"
SAVER
chmod 755 "$win/records.scr"
set_settings() { # ACTIVE SECONDS SAVER
  printf '[windows]\r\nScreenSaveActive=%s\r\nScreenSaveTimeOut=%s\r\n' "$1" "$2" >"$win/WIN.INI"
  printf '[boot]\r\nSCRNSAVE.EXE=%s\r\n' "$3" >"$win/SYSTEM.INI"
  chmod 644 "$win/WIN.INI" "$win/SYSTEM.INI"
}
set_settings 1 2 "$win/records.scr"

runs() { wc -l <"$WL_HOME/runs" 2>/dev/null || echo 0; }
wiggle() { wl_pointer by 3 0 by -3 0; }
saver_pid() { pgrep -P "$watcher" || true; }
wait_saver() { # SECONDS: a saver the watcher started runs within them
  local i
  for i in $(seq $(($1 * 20))); do [ -n "$(saver_pid)" ] && return 0; sleep 0.05; done
  return 1
}
stays_away() { # HALF-SECONDS [ACTION]: no saver starts meanwhile; ACTION runs every half second
  local i
  for i in $(seq "$1"); do
    [ -n "${2:-}" ] && $2
    sleep 0.5
    [ -z "$(saver_pid)" ] || return 1
  done
}
end_saver() { # as a user's input ends it
  wiggle
  touch "$WL_HOME/end-saver"
  local i
  for i in $(seq 60); do [ -z "$(saver_pid)" ] && return 0; sleep 0.05; done
  fail "the saver did not end"
}
get_active() {
  session gdbus call --session --dest org.freedesktop.ScreenSaver --object-path /ScreenSaver \
    --method org.freedesktop.ScreenSaver.GetActive 2>/dev/null || true
}

wl_launch "$SWAY_DISPLAY" DBUS_SESSION_BUS_ADDRESS="$bus" VANTREL_WINDOWS_DIR="$win" "$BUILD/programs/vantrel-idle"
watcher=$LAUNCHED
watcher_log=$LAUNCH_LOG
for i in $(seq 200); do [ -n "$(get_active)" ] && break; alive "$watcher" || break; sleep 0.05; done
[ "$(get_active)" = "(false,)" ] || fail "the watcher does not serve the bus: $(cat "$watcher_log")"

set +e
second=$(session timeout 10 "$BUILD/programs/vantrel-idle" 2>&1); second_code=$?
set -e
[ "$second_code" -eq 1 ] && [ "$second" = "vantrel-idle: another vantrel-idle already watches the Wayland display $SWAY_DISPLAY" ] \
  || fail "a second watcher said ($second_code): $second"
pass "a second watcher of the same compositor refuses: $second"

stays_away 3 wiggle || fail "a saver started while the pointer moved"
stays_away 2 || fail "a saver started within 1 s of the last input, with a delay of 2 s"
wait_saver 3 || fail "no saver started after 2 s of no input: $(cat "$watcher_log")"
[ "$(runs)" -eq 1 ] || fail "the saver ran $(runs) times"
[ "$(get_active)" = "(true,)" ] || fail "GetActive answered $(get_active) while the saver runs"
pass "after 2 s of no input the chosen saver runs, and the bus says it is active"

end_saver
stays_away 2 || fail "the saver came back at once after input ended it"
wait_saver 3 || fail "the saver did not come back 2 s after it ended"
[ "$(runs)" -eq 2 ] || fail "the saver ran $(runs) times"
pass "input ends it; 2 s later it comes again"

# A saver that ends with no input to end it leaves the desktop idle: no new run until input.
# (Sooner than 3 s it would count as one that never came up.)
sleep 3
touch "$WL_HOME/end-saver"
for i in $(seq 60); do [ -z "$(saver_pid)" ] && break; sleep 0.05; done
for i in $(seq 60); do grep -q "ended with no input to end it" "$watcher_log" && break; sleep 0.05; done
grep -q "vantrel-idle: the screen saver $win/records.scr ended with no input to end it; the screen is uncovered" "$watcher_log" \
  || fail "a saver that ended by itself was not reported: $(cat "$watcher_log")"
stays_away 6 || fail "the saver came back with no input since it ended by itself"
[ "$(get_active)" = "(false,)" ] || fail "GetActive answered $(get_active) with no saver running"
wiggle
wait_saver 4 || fail "after input and the delay no saver came"
end_saver
pass "a saver that ends by itself is reported, and the next comes only after input and the delay"

coproc CALLER { session "$caller_program"; }
PIDS+=("$CALLER_PID")
echo inhibit >&"${CALLER[1]}"
read -r cookie <&"${CALLER[0]}"
[[ "$cookie" =~ ^[0-9]+$ ]] || fail "Inhibit answered: $cookie"
stays_away 8 || fail "an inhibition did not keep the saver away"
echo "uninhibit $cookie" >&"${CALLER[1]}"
read -r answer <&"${CALLER[0]}"
[ "$answer" = ok ] || fail "UnInhibit answered: $answer"
wait_saver 4 || fail "UnInhibit did not let the saver come"
end_saver
echo inhibit >&"${CALLER[1]}"
read -r cookie <&"${CALLER[0]}"
stays_away 6 || fail "the second inhibition did not keep the saver away"
exec {CALLER[1]}>&-
wait_saver 4 || fail "the inhibition stayed after its caller left the bus"
end_saver
pass "an inhibition through the bus keeps it away until released or its caller leaves"

set_settings 0 2 "$win/records.scr"
stays_away 8 || fail "ScreenSaveActive=0 did not keep the saver away"
set_settings 1 2 "$win/records.scr"
wait_saver 4 || fail "ScreenSaveActive=1 again did not bring the saver back"
end_saver
pass "changed settings hold without a restart"

# Weston offers no idle timer; nothing answers at the other name. Each is refused in one line,
# with DISPLAY set too (an X server would not see the session's input).
start_weston
set +e
weston_said=$(in_weston DISPLAY=:99 timeout 10 "$BUILD/programs/vantrel-idle" 2>&1); weston_code=$?
nobody_said=$(as_wl nothing-here DISPLAY=:99 timeout 10 "$BUILD/programs/vantrel-idle" 2>&1); nobody_code=$?
set -e
[ "$weston_code" -eq 1 ] && [ "$(wc -l <<<"$weston_said")" -eq 1 ] \
  && grep -qx "vantrel-idle: the Wayland compositor at $WESTON_DISPLAY does not tell a program when the desktop is idle .*swayidle.*" <<<"$weston_said" \
  || fail "under weston the watcher said ($weston_code): $weston_said"
[ "$nobody_code" -eq 1 ] && [ "$nobody_said" = "vantrel-idle: WAYLAND_DISPLAY names nothing-here, where no Wayland compositor answers" ] \
  || fail "with no compositor the watcher said ($nobody_code): $nobody_said"
pass "refusals: $weston_said / $nobody_said"

stop_wayland
wait_exit "$watcher" 5 || fail "the watcher outlived its compositor"
[ "$EXIT_CODE" -eq 1 ] && grep -q "the connection to the Wayland compositor at $SWAY_DISPLAY was lost" "$watcher_log" \
  || fail "the compositor gone, the watcher ended with $EXIT_CODE: $(cat "$watcher_log")"
pass "the compositor gone, the watcher says so and ends with 1"
