#!/usr/bin/env bash
# Measures the full-screen saver in a Wayland session against the floor: sway headless at
# 1920 x 1080 (run as an ordinary user, as compositors insist), and a raw client of its own
# (bench/wayland/floor.cpp) that moves one sprite-sized block every 16 ms through a shm buffer.
#   bash bench/wayland_floor.sh BUILD_DIR [SECONDS] [RUNS]
# Interleaved, RUNS times (3 unless told): the floor, then the master with its built-in picture
# (294 x 82, the floor's block). Per run it takes the CPU of the program and of the compositor
# over SECONDS (10 unless told) after a settling pause, and prints the medians as a Markdown
# table with the ratio to the floor. Run it as root (it starts the compositor as nobody), by
# hand on a quiet machine: it is not part of the test command.
set -euo pipefail
BUILD="$(cd "${1:?usage: wayland_floor.sh BUILD_DIR [SECONDS] [RUNS]}" && pwd)"
MEASURE_SECONDS="${2:-10}"
RUNS="${3:-3}"
SETTLE_SECONDS=3
for tool in vantrel bench/vantrel-wayland-floor; do
  [ -x "$BUILD/$tool" ] || { echo "wayland_floor.sh: $BUILD/$tool is missing; build first" >&2; exit 1; }
done

WORK="$(mktemp -d /tmp/vantrel-bench.XXXXXX)"
chmod 755 "$WORK"
RUN="$WORK/run"
mkdir -p "$RUN" "$WORK/windows" "$WORK/home"
chown nobody "$RUN" "$WORK/windows" "$WORK/home"
chmod 700 "$RUN"
printf 'output HEADLESS-1 resolution 1920x1080\n' >"$WORK/sway.config"
chmod 644 "$WORK/sway.config"
# The command line that runs a program as the compositor's user; each exec's the next, so the
# pid started is the program's own.
AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH=/usr/bin:/bin HOME="$WORK/home"
  XDG_RUNTIME_DIR="$RUN" VANTREL_WINDOWS_DIR="$WORK/windows")
setsid "${AS_USER[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$WORK/sway.config" >"$WORK/sway.log" 2>&1 &
SESSION=$!
SWAY_PID=$SESSION
PROGRAM_PID=""
cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null
  kill -- "-$SESSION" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
for i in $(seq 100); do [ -S "$RUN/wayland-1" ] && break; sleep 0.05; done
[ -S "$RUN/wayland-1" ] || { cat "$WORK/sway.log"; echo "wayland_floor.sh: sway did not start" >&2; exit 1; }

cpu_of() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }

# run_one LABEL COMMAND...: one run; appends "LABEL program-% compositor-%" to the results.
run_one() {
  local label="$1"; shift
  "${AS_USER[@]}" WAYLAND_DISPLAY=wayland-1 "$@" >/dev/null 2>&1 &
  PROGRAM_PID=$!
  sleep "$SETTLE_SECONDS"
  local p0 s0 t0 p1 s1 t1
  p0=$(cpu_of "$PROGRAM_PID"); s0=$(cpu_of "$SWAY_PID"); t0=$(date +%s%N)
  sleep "$MEASURE_SECONDS"
  p1=$(cpu_of "$PROGRAM_PID"); s1=$(cpu_of "$SWAY_PID"); t1=$(date +%s%N)
  kill "$PROGRAM_PID" 2>/dev/null; wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=""
  awk -v l="$label" -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v t=$((t1 - t0)) \
    'BEGIN { printf "%s %.3f %.3f\n", l, 100 * p / t, 100 * s / t }' >>"$WORK/results"
}

for run in $(seq "$RUNS"); do
  run_one floor "$BUILD/bench/vantrel-wayland-floor" 294 82
  run_one saver "$BUILD/vantrel"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "| program | program CPU (%) | compositor CPU (%) | total (%) | to floor |"
echo "|---|---|---|---|---|"
floor_total=$(awk '$1 == "floor" { print $2 + $3 }' "$WORK/results" | median)
for label in floor saver; do
  p=$(awk -v l=$label '$1 == l { print $2 }' "$WORK/results" | median)
  s=$(awk -v l=$label '$1 == l { print $3 }' "$WORK/results" | median)
  t=$(awk -v l=$label '$1 == l { print $2 + $3 }' "$WORK/results" | median)
  awk -v l=$label -v p="$p" -v s="$s" -v t="$t" -v f="$floor_total" \
    'BEGIN { printf "| %s | %.2f | %.2f | %.2f | %.2f |\n", l == "floor" ? "floor (raw wl_shm)" : "built-in picture", p, s, t, t / f }'
done
