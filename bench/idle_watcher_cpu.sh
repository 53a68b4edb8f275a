#!/usr/bin/env bash
# Measures the idle watcher while nothing happens: its CPU over a stretch of seconds, the times
# its threads were woken meanwhile (context switches, from /proc), and its resident memory.
#   bash bench/idle_watcher_cpu.sh BUILD_DIR [SECONDS]
# It runs on a virtual X server with its own session bus, with a saver chosen and a delay long
# enough that no saver starts while it is measured.
set -euo pipefail
BUILD="$(cd "${1:?usage: idle_watcher_cpu.sh BUILD_DIR [SECONDS]}" && pwd)"
SECONDS_TO_MEASURE="${2:-60}"
if [ -z "${VANTREL_OWN_BUS:-}" ]; then
  VANTREL_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# The tests' own set-up: a private X server, Windows directory and runtime folder.
export VANTREL_BUILD_DIR="$BUILD"
source "$(dirname "$0")/../tests/e2e/lib.sh"
start_x 1920x1080

printf '[windows]\nScreenSaveActive=1\nScreenSaveTimeOut=3600\n' >"$VANTREL_WINDOWS_DIR/WIN.INI"
printf '[boot]\nSCRNSAVE.EXE=%s\n' "$BUILD/vantrel" >"$VANTREL_WINDOWS_DIR/SYSTEM.INI"
(exec "$BUILD/programs/vantrel-idle") &
WATCHER_PID=$!
PIDS+=("$WATCHER_PID")
sleep 2 # connected, registered, serving

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$WATCHER_PID/stat"; }
switches() { cat /proc/"$WATCHER_PID"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n}'; }
cpu_before=$(cpu_ticks)
switches_before=$(switches)
sleep "$SECONDS_TO_MEASURE"
cpu_after=$(cpu_ticks)
switches_after=$(switches)
rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$WATCHER_PID/status")
awk -v t=$((cpu_after - cpu_before)) -v hz="$ticks" -v s="$SECONDS_TO_MEASURE" \
  'BEGIN {printf "watcher, idle: CPU %.3f %% of a core over %d s\n", 100 * t / hz / s, s}'
echo "watcher, idle: $((switches_after - switches_before)) wake-ups of its threads over $SECONDS_TO_MEASURE s"
echo "watcher, idle: resident memory $((rss_kb / 1024)) MB ($rss_kb kB)"
