#!/usr/bin/env bash
# Measures the running saver against the floor under a virtual X server: a raw X11 program
# (bench/floor) that puts one sprite-sized block through shared memory every 16 ms.
#   bash bench/saver_floor.sh BUILD_DIR [SECONDS] [RUNS]
# For each screen size (1920 x 1080, 3840 x 2160 and 7680 x 4320 unless VANTREL_BENCH_SIZES
# says otherwise) it runs, interleaved, RUNS times (3 unless told): the floor and each saver -
# the master with its built-in picture, a saver of a 24-bit 400 x 250 picture and one of an
# 8-bit 316 x 316 picture (made here with vantrel-make) - full screen and in a host window as
# large as the screen (the tests' stand-in host, --window-id), the floor again at that saver's
# sprite size, and blitspin (an X screen-saver program of the same kind, drawing on the root
# window) as the timing reference for the start. Per program it takes the time from the start to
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
SIZES="${VANTREL_BENCH_SIZES:-1920x1080 3840x2160 7680x4320}"
HOST="$BUILD/tests/test_host_window"
BLITSPIN="${VANTREL_BLITSPIN:-/usr/libexec/xscreensaver/blitspin}"

for tool in vantrel programs/vantrel-make bench/vantrel-floor bench/vantrel-first-picture tests/test_host_window; do
  [ -x "$BUILD/$tool" ] || { echo "saver_floor.sh: $BUILD/$tool is missing; build first" >&2; exit 1; }
done
[ -x "$BLITSPIN" ] || { echo "saver_floor.sh: $BLITSPIN is missing (Debian's xscreensaver-data-extra)" >&2; exit 1; }
for program in Xvfb convert; do
  command -v "$program" >/dev/null || { echo "saver_floor.sh: $program is missing" >&2; exit 1; }
done

WORK="$(mktemp -d /tmp/vantrel-bench.XXXXXX)"
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" VANTREL_WINDOWS_DIR="$WORK/windows" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$VANTREL_WINDOWS_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
XVFB_PID=""
PROGRAM_PID=""
HOST_PID=""
cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null
  [ -n "$HOST_PID" ] && kill "$HOST_PID" 2>/dev/null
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
"$BUILD/programs/vantrel-make" --background 0,0,128 "$WORK/true-colour.bmp" "$WORK/true-colour.scr" >/dev/null
"$BUILD/programs/vantrel-make" --background 0,0,128 "$WORK/palette.bmp" "$WORK/palette.scr" >/dev/null

# CPU time of every thread of a process so far, in nanoseconds.
cpu_of() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }

# One run of a program, added to the results as "LABEL|SPRITE first-picture-ms program-cpu-%
# server-cpu-% peak-memory-MB drawn-picture-ms" ("-" for a program probed at one point).
run_one() {
  local key="$1" probes="$2"; shift 2
  local out drawn
  # shellcheck disable=SC2086 # the probe points are two or four numbers
  out=$("$BUILD/bench/vantrel-first-picture" $probes "$@" 2>"$WORK/pid") || {
    echo "saver_floor.sh: no picture from $*: $(tail -n1 "$WORK/pid")" >&2
    kill -0 "$XVFB_PID" 2>/dev/null || echo "saver_floor.sh: the X server ended" >&2
    [ -s "$WORK/xvfb.log" ] && echo "saver_floor.sh: the X server said: $(tail -n3 "$WORK/xvfb.log")" >&2
    return 1; }
  PROGRAM_PID=$(head -n1 "$WORK/pid")
  sleep "$SETTLE_SECONDS"
  local p0 s0 p1 s1
  p0=$(cpu_of "$PROGRAM_PID"); s0=$(cpu_of "$XVFB_PID")
  sleep "$MEASURE_SECONDS"
  p1=$(cpu_of "$PROGRAM_PID"); s1=$(cpu_of "$XVFB_PID")
  local hwm
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$PROGRAM_PID/status")
  kill "$PROGRAM_PID"
  # Not this shell's child: the next program starts once this one has gone from the screen.
  for _ in $(seq 250); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.02; done
  PROGRAM_PID=""
  read -r out drawn <<<"$out"
  printf '%s ' "$key" >> "$WORK/results"
  awk -v f="$out" -v d="${drawn:--}" -v p0="$p0" -v p1="$p1" -v s0="$s0" -v s1="$s1" -v s="$MEASURE_SECONDS" -v m="$hwm" \
    'BEGIN { printf "%s %.3f %.3f %.1f %s\n", f, (p1 - p0) / 1e7 / s, (s1 - s0) / 1e7 / s, m / 1024, d }' >> "$WORK/results"
}

# A host window as large as the screen, for one run; its ID in HOST_WINDOW.
# A server of a large screen can turn a connection away for a moment after windows went:
# the host is started again then.
start_host() {
  rm -f "$WORK/host.in"
  mkfifo "$WORK/host.in"
  exec 6<>"$WORK/host.in"
  for attempt in $(seq 50); do
    rm -f "$WORK/host.out"
    "$HOST" "$1" "$2" 0 0 <&6 >"$WORK/host.out" 2>&1 &
    HOST_PID=$!
    until [ -s "$WORK/host.out" ] || ! kill -0 "$HOST_PID" 2>/dev/null; do sleep 0.01; done
    HOST_WINDOW=$(head -n1 "$WORK/host.out")
    case "$HOST_WINDOW" in 0x*) return 0 ;; esac
    wait "$HOST_PID" 2>/dev/null || true
    [ "$attempt" = 50 ] && { echo "saver_floor.sh: no host window: $HOST_WINDOW" >&2; exit 1; }
    sleep 0.04
  done
}
stop_host() {
  kill "$HOST_PID" 2>/dev/null; wait "$HOST_PID" 2>/dev/null || true
  HOST_PID=""
  exec 6>&-
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "| screen | program | sprite | start to first picture (ms) | to the picture drawn (ms) | program CPU (%) | X server CPU (%) | total (%) | to floor | peak memory (MB) |"
echo "|---|---|---|---|---|---|---|---|---|---|"
: > "$WORK/starts"
for size in $SIZES; do
  width=${size%x*}; height=${size#*x}
  exec 5> "$WORK/display"
  Xvfb -displayfd 5 -screen 0 "${size}x24" -br -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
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
      start_host "$width" "$height"
      run_one "$label in a host window|$sprite" "5 $((height / 2)) $((width / 2)) $((height / 2))" "$program" \
        --window-id "$HOST_WINDOW"
      stop_host
    done
    run_one "blitspin|-" "$((width / 2)) $((height / 2))" "$BLITSPIN" -root
  done

  for entry in "${savers[@]}"; do
    IFS='|' read -r label sprite program <<<"$entry"
    for who in "floor|$sprite" "$label|$sprite" "$label in a host window|$sprite"; do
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
      [ "$who" = "$label|$sprite" ] && printf '%s %s %s\n' "$size" "$label" "$drawn" >> "$WORK/starts"
      printf '| %s x %s | %s | %s | %.0f | %s | %.2f | %.2f | %.2f | %s | %.1f |\n' \
        "$width" "$height" "$name" "${sprite/x/ x }" "$first" "${drawn:--}" "$prog" "$server" "$total" "$ratio" "$memory"
    done
  done
  rows=$(grep -F "blitspin|- " "$WORK/results" | sed "s/^blitspin|- //")
  printf '| %s x %s | blitspin (X screen saver) | - | %.0f | - | %.2f | %.2f | %.2f | - | %.1f |\n' "$width" "$height" \
    "$(awk '{print $1}' <<<"$rows" | median)" "$(awk '{print $2}' <<<"$rows" | median)" \
    "$(awk '{print $3}' <<<"$rows" | median)" "$(awk '{print $2 + $3}' <<<"$rows" | median)" \
    "$(awk '{print $4}' <<<"$rows" | median)"
  printf '%s blitspin %s\n' "$size" "$(awk '{print $1}' <<<"$rows" | median)" >> "$WORK/starts"
  kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
done

# Start to the picture drawn against blitspin's start to its first picture, per screen.
echo
echo "| screen | program | to the picture drawn, to blitspin's first picture |"
echo "|---|---|---|"
awk '$2 == "blitspin" { b[$1] = $3 } $2 != "blitspin" { line[NR] = $0 }
  END { for (i in line) { split(line[i], f, " "); size = f[1]; d = f[length(f)]; sub(/^[^ ]+ /, "", line[i]); sub(/ [^ ]+$/, "", line[i]);
    if (b[size] > 0) printf "| %s | %s | %.2f |\n", size, line[i], d / b[size] } }' "$WORK/starts" | sort
