#!/usr/bin/env bash
# Measures the running saver against the floor under a virtual X server: a raw X11 program
# (bench/floor) that puts one sprite-sized block through shared memory at a steady pace.
#   bash bench/saver_floor.sh BUILD_DIR [SECONDS] [RUNS] [STARTS]
# For each screen size (1920 x 1080, 3840 x 2160 and 7680 x 4320 unless VANTREL_BENCH_SIZES
# says otherwise) it runs, interleaved, RUNS times (3 unless told): the floor and each saver -
# the master with its built-in picture, a saver of a 24-bit 400 x 250 picture and one of an
# 8-bit 316 x 316 picture (made here with vantrel-make) - full screen and in a host window as
# large as the screen (the tests' stand-in host, --window-id), the floor at that saver's sprite
# size twice - at the pace the saver just showed its frames, and at 16 ms a frame - and blitspin
# (an X screen-saver program of the same kind, drawing on the root window) as the timing
# reference for the start. A frame costs more the longer the program slept before it (its
# memory and the processor's caches go cold), so a frame is set against the floor at the
# saver's own pace; the 16 ms floor is shown beside it. Per program it takes the time from the start to
# the first picture on the screen (for a saver: the screen in its background colour, and then
# the picture drawn at the centre), the CPU of the program and of the X server over SECONDS
# (10 unless told) after a settling pause, the frames it showed meanwhile (counted by
# vantrel-frame-count, loaded into the program) and the program's peak memory (VmHWM). It prints
# the medians as a Markdown table: CPU per frame shown, as a ratio to the floor of the same
# sprite size at the saver's pace (and at 16 ms), and in a host window to the same saver full
# screen.
# Then it starts each saver STARTS times more (15 unless told), each time right after a start of
# blitspin, and prints the median of the starts to the picture drawn, blitspin's, and the median
# of each start against the blitspin start beside it.
# Not part of the test command: run it by hand on a quiet machine.
set -euo pipefail
BUILD="$(cd "${1:?usage: saver_floor.sh BUILD_DIR [SECONDS] [RUNS] [STARTS]}" && pwd)"
MEASURE_SECONDS="${2:-10}"
RUNS="${3:-3}"
STARTS="${4:-15}"
SETTLE_SECONDS=3
SIZES="${VANTREL_BENCH_SIZES:-1920x1080 3840x2160 7680x4320}"
HOST="$BUILD/tests/test_host_window"
BLITSPIN="${VANTREL_BLITSPIN:-/usr/libexec/xscreensaver/blitspin}"

COUNTER="$BUILD/bench/libvantrel-frame-count.so"
for tool in vantrel programs/vantrel-make bench/vantrel-floor bench/vantrel-first-picture tests/test_host_window; do
  [ -x "$BUILD/$tool" ] || { echo "saver_floor.sh: $BUILD/$tool is missing; build first" >&2; exit 1; }
done
[ -f "$COUNTER" ] || { echo "saver_floor.sh: $COUNTER is missing; build first" >&2; exit 1; }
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

# Starts a program and waits for its first picture: the probe's figures in STARTED, the
# program's process ID in PROGRAM_PID. With COUNTING set, the program counts its frames into
# $WORK/frames.
start_program() {
  local probes="$1"; shift
  local counting=()
  [ -n "${COUNTING:-}" ] && counting=("LD_PRELOAD=$COUNTER" "VANTREL_FRAME_COUNT=$WORK/frames")
  # shellcheck disable=SC2086 # the probe points are two or four numbers
  STARTED=$(env "${counting[@]}" "$BUILD/bench/vantrel-first-picture" $probes "$@" 2>"$WORK/pid") || {
    echo "saver_floor.sh: no picture from $*: $(tail -n1 "$WORK/pid")" >&2
    kill -0 "$XVFB_PID" 2>/dev/null || echo "saver_floor.sh: the X server ended" >&2
    [ -s "$WORK/xvfb.log" ] && echo "saver_floor.sh: the X server said: $(tail -n3 "$WORK/xvfb.log")" >&2
    return 1; }
  PROGRAM_PID=$(head -n1 "$WORK/pid")
}
stop_program() {
  kill "$PROGRAM_PID"
  # Not this shell's child: the next program starts once this one has gone from the screen.
  for _ in $(seq 250); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.02; done
  PROGRAM_PID=""
}

# Frames counted so far.
frames_of() { od -An -t u8 "$WORK/frames" 2>/dev/null | awk '{ print $1 + 0 }'; }

# One run of a program, added to the results as "LABEL|SPRITE first-picture-ms program-cpu-%
# server-cpu-% peak-memory-MB drawn-picture-ms frames-a-second" ("-" for a program probed at
# one point, or one whose frames are not counted).
run_one() {
  local key="$1" probes="$2"; shift 2
  local out drawn
  : > "$WORK/frames"
  COUNTING=1 start_program "$probes" "$@" || return 1
  sleep "$SETTLE_SECONDS"
  local p0 s0 p1 s1 f0 f1
  p0=$(cpu_of "$PROGRAM_PID"); s0=$(cpu_of "$XVFB_PID"); f0=$(frames_of)
  sleep "$MEASURE_SECONDS"
  p1=$(cpu_of "$PROGRAM_PID"); s1=$(cpu_of "$XVFB_PID"); f1=$(frames_of)
  local hwm
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$PROGRAM_PID/status")
  stop_program
  read -r out drawn <<<"$STARTED"
  printf '%s ' "$key" >> "$WORK/results"
  awk -v f="$out" -v d="${drawn:--}" -v p0="$p0" -v p1="$p1" -v s0="$s0" -v s1="$s1" -v s="$MEASURE_SECONDS" -v m="$hwm" \
    -v n="$((f1 - f0))" 'BEGIN { printf "%s %.3f %.3f %.1f %s %s\n", f, (p1 - p0) / 1e7 / s, (s1 - s0) / 1e7 / s, m / 1024, d,
      (n > 0 ? sprintf("%.2f", n / s) : "-") }' >> "$WORK/results"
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

echo "| screen | program | sprite | start to first picture (ms) | to the picture drawn (ms) | frames a second | program CPU (%) | X server CPU (%) | CPU a frame (µs) | a frame, to floor at the saver's pace | to floor at 16 ms | peak memory (MB) |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
: > "$WORK/starts"
: > "$WORK/hosted"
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
      run_one "$label|$sprite" "5 $((height / 2)) $((width / 2)) $((height / 2))" "$program"
      # The floor at the pace this saver just showed, a frame every so many microseconds.
      pace=$(tail -n1 "$WORK/results" | awk '$NF != "-" { printf "%.0f", 1e6 / $NF }')
      run_one "paced floor|$sprite" "$((width / 2)) $((height / 2))" "$BUILD/bench/vantrel-floor" "${sprite%x*}" \
        "${sprite#*x}" "${pace:-16000}"
      run_one "floor|$sprite" "$((width / 2)) $((height / 2))" "$BUILD/bench/vantrel-floor" "${sprite%x*}" "${sprite#*x}"
      start_host "$width" "$height"
      run_one "$label in a host window|$sprite" "5 $((height / 2)) $((width / 2)) $((height / 2))" "$program" \
        --window-id "$HOST_WINDOW"
      stop_host
    done
    run_one "blitspin|-" "$((width / 2)) $((height / 2))" "$BLITSPIN" -root
  done

  for entry in "${savers[@]}"; do
    IFS='|' read -r label sprite program <<<"$entry"
    paced_frame=0 # none yet
    for who in "floor|$sprite" "paced floor|$sprite" "$label|$sprite" "$label in a host window|$sprite"; do
      # The rows that begin with the key: "floor|..." is also the end of "paced floor|...".
      rows=$(awk -v key="$who " 'index($0, key) == 1' "$WORK/results" | sed "s/^.*|$sprite //")
      first=$(awk '{print $1}' <<<"$rows" | median)
      prog=$(awk '{print $2}' <<<"$rows" | median)
      server=$(awk '{print $3}' <<<"$rows" | median)
      memory=$(awk '{print $4}' <<<"$rows" | median)
      drawn=$(awk '$5 != "-" {print $5}' <<<"$rows" | median)
      fps=$(awk '$6 != "-" {print $6}' <<<"$rows" | median)
      # Program and server CPU a frame shown, in microseconds (1 % of a core is 10 ms a second).
      frame=$(awk '$6 != "-" {print ($2 + $3) * 1e4 / $6}' <<<"$rows" | median)
      case "${who%%|*}" in
      floor) floor_frame=$frame; name="floor (raw X11), 16 ms a frame"; drawn="" ;;
      "paced floor") paced_frame=$frame; name="floor (raw X11) at the saver's pace"; drawn="" ;;
      *"in a host window") name="${who%%|*}"
        printf '%s|%s|%s\n' "$size" "$label" "$(awk -v a="$frame" -v b="$full_frame" 'BEGIN { printf "%.2f", a / b }')" >> "$WORK/hosted" ;;
      *) full_frame=$frame; name="${who%%|*}" ;;
      esac
      # (The 16 ms floor comes first: there is no paced one yet to set it against.)
      ratio=$(awk -v a="$frame" -v b="$paced_frame" 'BEGIN { printf (b > 0 ? sprintf("%.2f", a / b) : "-") }')
      fixed=$(awk -v a="$frame" -v b="$floor_frame" 'BEGIN { printf "%.2f", a / b }')
      [ -n "$drawn" ] && drawn=$(printf '%.0f' "$drawn")
      printf '| %s x %s | %s | %s | %.0f | %s | %.1f | %.2f | %.2f | %.0f | %s | %s | %.1f |\n' \
        "$width" "$height" "$name" "${sprite/x/ x }" "$first" "${drawn:--}" "$fps" "$prog" "$server" "$frame" "$ratio" \
        "$fixed" "$memory"
    done
  done
  rows=$(grep -F "blitspin|- " "$WORK/results" | sed "s/^blitspin|- //")
  printf '| %s x %s | blitspin (X screen saver) | - | %.0f | - | - | %.2f | %.2f | - | - | - | %.1f |\n' "$width" "$height" \
    "$(awk '{print $1}' <<<"$rows" | median)" "$(awk '{print $2}' <<<"$rows" | median)" \
    "$(awk '{print $3}' <<<"$rows" | median)" "$(awk '{print $4}' <<<"$rows" | median)"

  # Starts alone, many times over: a start takes some tens of milliseconds, and one start moves
  # with whatever else the machine does at that moment. Each saver's start is set against the
  # blitspin start just before it.
  for _ in $(seq "$STARTS"); do
    start_program "$((width / 2)) $((height / 2))" "$BLITSPIN" -root
    stop_program
    blit=${STARTED%% *}
    for entry in "${savers[@]}"; do
      IFS='|' read -r label sprite program <<<"$entry"
      start_program "5 $((height / 2)) $((width / 2)) $((height / 2))" "$program"
      stop_program
      read -r _ drawn <<<"$STARTED"
      [ "$drawn" = - ] && continue
      printf '%s|%s|%s %s\n' "$size" "$label" "$drawn" "$blit" >> "$WORK/starts"
    done
  done
  kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
done

# The start to the picture drawn against blitspin's start to its first picture.
echo
echo "| screen | program | starts | to the picture drawn (ms) | blitspin's first picture (ms) | against the blitspin start beside it |"
echo "|---|---|---|---|---|---|"
for size in $SIZES; do
  width=${size%x*}; height=${size#*x}
  for label in "built-in picture" "24-bit 400 x 250" "8-bit 316 x 316"; do
    rows=$(grep -F "$size|$label|" "$WORK/starts" | sed 's/^.*|//') || continue
    printf '| %s x %s | %s | %d | %.0f | %.0f | %.2f |\n' "$width" "$height" "$label" "$(wc -l <<<"$rows")" \
      "$(awk '{print $1}' <<<"$rows" | median)" "$(awk '{print $2}' <<<"$rows" | median)" \
      "$(awk '{print $1 / $2}' <<<"$rows" | median)"
  done
done

# A host window's CPU a frame against the same saver's full screen.
echo
echo "| screen | program | in a host window, a frame against full screen |"
echo "|---|---|---|"
awk -F'|' '{ split($1, d, "x"); printf "| %s x %s | %s | %s |\n", d[1], d[2], $2, $3 }' "$WORK/hosted"
