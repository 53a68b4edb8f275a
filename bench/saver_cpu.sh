#!/usr/bin/env bash
# Measures the running saver under a virtual X server: the time from the process start to the
# shown window, and the CPU the whole process uses over a stretch of seconds (from /proc).
#   bash bench/saver_cpu.sh BUILD_DIR [SECONDS]
# Three runs are measured: the "blank tick" (a saver whose picture is missing, so each tick
# only keeps time), the master with its picture and effects playing, and the master inside a
# 1920 x 1080 host window (as xscreensaver runs it; needs the tests' stand-in host, built with
# the tests). The CPU is the saver's and the X server's, each over the same seconds.
set -euo pipefail
BUILD="$(cd "${1:?usage: saver_cpu.sh BUILD_DIR [SECONDS]}" && pwd)"
SECONDS_TO_MEASURE="${2:-10}"
WORK="$(mktemp -d /tmp/vantrel-bench.XXXXXX)"
export VANTREL_WINDOWS_DIR="$WORK/windows" QT_QPA_PLATFORM=xcb
mkdir -p "$VANTREL_WINDOWS_DIR"
XVFB_PID=""
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT

exec 5> "$WORK/display"
Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$WORK/display")"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

master="$BUILD/vantrel"
tail_size=$(( $(stat -c %s "$master") - $(stat -c %s "$BUILD/vantrel.part") ))
head -c "$(( $(stat -c %s "$master") - tail_size ))" "$master" > "$WORK/blank-saver"
chmod +x "$WORK/blank-saver"

ticks=$(getconf CLK_TCK)

server_ticks() { awk '{print $14 + $15}' "/proc/$XVFB_PID/stat"; }

# measure LABEL READY PROGRAM [ARGUMENTS...]: READY is a command that succeeds once the saver shows.
measure() {
  local label="$1" ready="$2"; shift 2
  local start end pid
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  until eval "$ready" >/dev/null 2>&1; do sleep 0.002; done
  end=$(date +%s%N)
  local shown_ms=$(( (end - start) / 1000000 ))
  sleep 2 # let the frames be computed and the first paint settle
  local before after server_before server_after
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  server_before=$(server_ticks)
  sleep "$SECONDS_TO_MEASURE"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  server_after=$(server_ticks)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  local cpu server
  cpu=$(awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$SECONDS_TO_MEASURE" 'BEGIN { printf "%.2f", 100 * (a - b) / t / s }')
  server=$(awk -v a="$server_after" -v b="$server_before" -v t="$ticks" -v s="$SECONDS_TO_MEASURE" 'BEGIN { printf "%.2f", 100 * (a - b) / t / s }')
  printf '%-34s start to window %4d ms   CPU %5s %% + X server %5s %% of one core over %d s\n' \
    "$label" "$shown_ms" "$cpu" "$server" "$SECONDS_TO_MEASURE"
}

shown="xdotool search --onlyvisible --name '^Vantrel\$'"
measure "blank tick (no picture)" "$shown" "$WORK/blank-saver"
measure "master, effects playing" "$shown" "$master"

host_program="$BUILD/tests/test_host_window"
if [ -x "$host_program" ]; then
  mkfifo "$WORK/host.in"
  exec 6<>"$WORK/host.in"
  "$host_program" 1920 1080 0 0 <&6 >"$WORK/host.out" 2>&1 &
  host_pid=$!
  until [ -s "$WORK/host.out" ]; do sleep 0.01; done
  host=$(head -n1 "$WORK/host.out")
  measure "master in a 1920x1080 host window" "xwininfo -tree -id $host | grep -q '1 child'" "$master" --window-id "$host"
  echo quit >&6
  wait "$host_pid" 2>/dev/null || true
else
  echo "master in a 1920x1080 host window: not measured ($host_program is built with the tests)"
fi
