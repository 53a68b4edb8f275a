#!/usr/bin/env bash
# Measures the running saver under a virtual X server: the time from the process start to the
# shown window, and the CPU the whole process uses over a stretch of seconds (from /proc).
#   bash bench/saver_cpu.sh BUILD_DIR [SECONDS]
# Two savers are measured: the "blank tick" (a saver whose picture is missing, so each tick
# only keeps time) and the master with its picture and effects playing.
set -euo pipefail
BUILD="$(cd "${1:?usage: saver_cpu.sh BUILD_DIR [SECONDS]}" && pwd)"
SECONDS_TO_MEASURE="${2:-10}"
WORK="$(mktemp -d /tmp/vantrel-bench.XXXXXX)"
export VANTREL_WINDOWS_DIR="$WORK/windows" VANTREL_LOCK_FILE="$WORK/lock" QT_QPA_PLATFORM=xcb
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
tail_size=$(( $(stat -c %s "$master") - $(stat -c %s "$BUILD/vantrel.elf") ))
head -c "$(( $(stat -c %s "$master") - tail_size ))" "$master" > "$WORK/blank-saver"
chmod +x "$WORK/blank-saver"

ticks=$(getconf CLK_TCK)

measure() {
  local label="$1" program="$2"
  local start end pid
  start=$(date +%s%N)
  "$program" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name '^Vantrel$' >/dev/null 2>&1; do sleep 0.002; done
  end=$(date +%s%N)
  local shown_ms=$(( (end - start) / 1000000 ))
  sleep 2 # let the frames be computed and the first paint settle
  local before after
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$SECONDS_TO_MEASURE"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  local cpu
  cpu=$(awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$SECONDS_TO_MEASURE" 'BEGIN { printf "%.2f", 100 * (a - b) / t / s }')
  printf '%-28s start to window %4d ms   CPU %5s %% of one core over %d s\n' "$label" "$shown_ms" "$cpu" "$SECONDS_TO_MEASURE"
}

measure "blank tick (no picture)" "$WORK/blank-saver"
measure "master, effects playing" "$master"
