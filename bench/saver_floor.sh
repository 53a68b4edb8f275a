#!/usr/bin/env bash
# Measures the running saver against the floor under a virtual X server: a raw X11 program
# (bench/floor) that puts one sprite-sized block through shared memory every 16 ms.
#   bash bench/saver_floor.sh BUILD_DIR [SECONDS] [RUNS]
# For each screen size (1920 x 1080 and 3840 x 2160) it runs, interleaved, RUNS times (3 unless
# told): the floor and each saver - the master with its built-in picture, a saver of a 24-bit
# 400 x 250 picture and one of an 8-bit 316 x 316 picture (made here with vantrel-make) - and
# the floor again at that saver's sprite size. Per program it takes the time from the start to
# the first picture on the screen (for a saver: the screen in its background colour, and then
# the picture drawn at the centre), the CPU of the program and of the X server over SECONDS
# (10 unless told) after a settling pause, and the program's peak memory (VmHWM). It prints
# the medians as a Markdown table, the CPU also as a ratio to the floor of the same sprite size.
# Not part of the test command: run it by hand on a quiet machine.
set -euo pipefail
BUILD="$(cd "${1:?usage: saver_floor.sh BUILD_DIR [SECONDS] [RUNS]}" && pwd)"
MEASURE_SECONDS="${2:-10}"
RUNS="${3:-3}"
SETTLE_SECONDS=3
SIZES="${VANTREL_BENCH_SIZES:-1920x1080 3840x2160}"

for tool in vantrel tools/vantrel-make bench/vantrel-floor bench/vantrel-first-picture; do
  [ -x "$BUILD/$tool" ] || { echo "saver_floor.sh: $BUILD/$tool is missing; build first" >&2; exit 1; }
done
for program in Xvfb convert; do
  command -v "$program" >/dev/null || { echo "saver_floor.sh: $program is missing" >&2; exit 1; }
done

WORK="$(mktemp -d /tmp/vantrel-bench.XXXXXX)"
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" VANTREL_WINDOWS_DIR="$WORK/windows" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$VANTREL_WINDOWS_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
XVFB_PID=""
PROGRAM_PID=""
cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# The pictures, made the same way every time.
convert -size 400x250 gradient:'#2060c0-#f0d030' \( -size 400x250 radial-gradient:'#ff4040-#102010' \) \
  -compose multiply -composite -type TrueColor -compress None BMP3:"$WORK/true-colour.bmp"
convert -seed 7 -size 316x316 plasma:fractal -colors 200 -type Palette -compress None BMP3:"$WORK/palette.bmp" 2>/dev/null ||
  convert -size 316x316 gradient:'#0040a0-#e08020' -colors 200 -type Palette -compress None BMP3:"$WORK/palette.bmp"
"$BUILD/tools/vantrel-make" --background 0,0,128 "$WORK/true-colour.bmp" "$WORK/true-colour.scr" >/dev/null
"$BUILD/tools/vantrel-make" --background 0,0,128 "$WORK/palette.bmp" "$WORK/palette.scr" >/dev/null

# CPU time of every thread of a process so far, in nanoseconds.
cpu_of() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }

# One run of a program, added to the results as "LABEL|SPRITE first-picture-ms program-cpu-%
# server-cpu-% peak-memory-MB drawn-picture-ms" ("-" for a program probed at one point).
run_one() {
  local key="$1" probes="$2"; shift 2
  local out drawn
  # shellcheck disable=SC2086 # the probe points are two or four numbers
  out=$("$BUILD/bench/vantrel-first-picture" $probes "$@" 2>"$WORK/pid") || {
    echo "saver_floor.sh: no picture from $*" >&2; return 1; }
  PROGRAM_PID=$(head -n1 "$WORK/pid")
  sleep "$SETTLE_SECONDS"
  local p0 s0 p1 s1
  p0=$(cpu_of "$PROGRAM_PID"); s0=$(cpu_of "$XVFB_PID")
  sleep "$MEASURE_SECONDS"
  p1=$(cpu_of "$PROGRAM_PID"); s1=$(cpu_of "$XVFB_PID")
  local hwm
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$PROGRAM_PID/status")
  kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=""
  read -r out drawn <<<"$out"
  printf '%s ' "$key" >> "$WORK/results"
  awk -v f="$out" -v d="${drawn:--}" -v p0="$p0" -v p1="$p1" -v s0="$s0" -v s1="$s1" -v s="$MEASURE_SECONDS" -v m="$hwm" \
    'BEGIN { printf "%s %.3f %.3f %.1f %s\n", f, (p1 - p0) / 1e7 / s, (s1 - s0) / 1e7 / s, m / 1024, d }' >> "$WORK/results"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "| screen | program | sprite | start to first picture (ms) | to the picture drawn (ms) | program CPU (%) | X server CPU (%) | total (%) | to floor | peak memory (MB) |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for size in $SIZES; do
  width=${size%x*}; height=${size#*x}
  exec 5> "$WORK/display"
  Xvfb -displayfd 5 -screen 0 "${size}x24" -br -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  exec 5>&-
  for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$WORK/display")"
  rm -f "$WORK/display"

  savers=("built-in picture|294x82|$BUILD/vantrel" "24-bit 400 x 250|404x254|$WORK/true-colour.scr"
    "8-bit 316 x 316|320x320|$WORK/palette.scr")
  : > "$WORK/results"
  for run in $(seq "$RUNS"); do
    for entry in "${savers[@]}"; do
      IFS='|' read -r label sprite program <<<"$entry"
      run_one "floor|$sprite" "$((width / 2)) $((height / 2))" "$BUILD/bench/vantrel-floor" "${sprite%x*}" "${sprite#*x}"
      run_one "$label|$sprite" "5 $((height / 2)) $((width / 2)) $((height / 2))" "$program"
    done
  done

  for entry in "${savers[@]}"; do
    IFS='|' read -r label sprite program <<<"$entry"
    for who in "floor|$sprite" "$label|$sprite"; do
      rows=$(grep -F "$who " "$WORK/results" | sed "s/^.*|$sprite //")
      first=$(awk '{print $1}' <<<"$rows" | median)
      prog=$(awk '{print $2}' <<<"$rows" | median)
      server=$(awk '{print $3}' <<<"$rows" | median)
      total=$(awk '{print $2 + $3}' <<<"$rows" | median)
      memory=$(awk '{print $4}' <<<"$rows" | median)
      drawn=$(awk '$5 != "-" {print $5}' <<<"$rows" | median)
      if [ "${who%%|*}" = floor ]; then
        floor_total=$total; name="floor (raw X11)"; ratio="1.00"; drawn=""
      else
        name="${who%%|*}"; ratio=$(awk -v a="$total" -v b="$floor_total" 'BEGIN { printf "%.2f", a / b }')
      fi
      [ -n "$drawn" ] && drawn=$(printf '%.0f' "$drawn")
      printf '| %s x %s | %s | %s | %.0f | %s | %.2f | %.2f | %.2f | %s | %.1f |\n' \
        "$width" "$height" "$name" "${sprite/x/ x }" "$first" "${drawn:--}" "$prog" "$server" "$total" "$ratio" "$memory"
    done
  done
  kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
done
