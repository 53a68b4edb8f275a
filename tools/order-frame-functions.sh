#!/usr/bin/env bash
# Writes the saver's frame path as the order its functions are linked in
# (cmake/saver-frame-functions.txt): every function of the program that runs in most frames of
# the running saver, the busiest first, counted with callgrind under a virtual X server. A frame
# comes after a sleep of 16 to 50 ms, with the processor's caches gone cold; linked side by side,
# the few functions it runs sit in a few pages instead of all over the program.
# Run it again after changing what a frame runs; names gone from the program are skipped.
#   bash tools/order-frame-functions.sh BUILD_DIR [SECONDS]
# Needs valgrind and Xvfb; BUILD_DIR holds a build of the saver (vantrel.elf) and the bench's
# frame counter.
set -euo pipefail
SOURCE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:?usage: order-frame-functions.sh BUILD_DIR [SECONDS]}" && pwd)"
SECONDS_COUNTED="${2:-20}"
OUTPUT="$SOURCE/cmake/saver-frame-functions.txt"
COUNTER="$BUILD/bench/libvantrel-frame-count.so"
for program in valgrind callgrind_control callgrind_annotate Xvfb; do
  command -v "$program" >/dev/null || { echo "order-frame-functions.sh: $program is missing" >&2; exit 1; }
done
[ -f "$BUILD/vantrel.elf" ] && [ -f "$COUNTER" ] ||
  { echo "order-frame-functions.sh: build vantrel.elf and the bench in $BUILD first" >&2; exit 1; }

WORK="$(mktemp -d /tmp/vantrel-order.XXXXXX)"
XVFB_PID=""
SAVER_PID=""
cleanup() {
  [ -n "$SAVER_PID" ] && kill "$SAVER_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" VANTREL_WINDOWS_DIR="$WORK/windows" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$VANTREL_WINDOWS_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The master as the build makes it, but with its symbols: the program, then the built-in picture.
cat "$BUILD/vantrel.elf" "$SOURCE/resources/images/builtin.bmp" > "$WORK/saver"
chmod +x "$WORK/saver"

exec 5> "$WORK/display"
Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
exec 5>&-
for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$WORK/display")"

: > "$WORK/frames"
LD_PRELOAD="$COUNTER" VANTREL_FRAME_COUNT="$WORK/frames" valgrind --tool=callgrind --demangle=no \
  --callgrind-out-file="$WORK/profile" "$WORK/saver" >/dev/null 2>&1 &
SAVER_PID=$!
# Under callgrind the start and the frames' computing take a while; then the steady frames.
sleep 30
callgrind_control -z "$SAVER_PID" >/dev/null 2>&1
frames_of() { od -An -t u8 "$WORK/frames" | awk '{ print $1 + 0 }'; }
first=$(frames_of)
sleep "$SECONDS_COUNTED"
frames=$(( $(frames_of) - first ))
callgrind_control -d "$SAVER_PID" >/dev/null 2>&1
sleep 2
[ "$frames" -gt 0 ] || { echo "order-frame-functions.sh: the saver showed no frames" >&2; exit 1; }

# The program's own functions by instructions run, each with at least one instruction in three
# frames; most run every frame. The functions the counting began inside (main and the loop's
# callers) are listed with the whole count, and left out.
total=$(callgrind_annotate "$WORK"/profile.* 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }')
{
  echo "# The saver's frame path, the busiest first: the linker puts these functions side by side."
  echo "# Made by tools/order-frame-functions.sh; a name no longer in the program is skipped."
  callgrind_annotate --threshold=100 "$WORK"/profile.* 2>/dev/null |
    awk -v object="[$WORK/saver]" -v frames="$frames" -v total="$total" '
      index($0, object) && $1 ~ /^[0-9,]+$/ {
        instructions = $1; gsub(",", "", instructions)
        if (instructions / frames < 0.3 || instructions == total) next
        name = $0; sub(/^[^:]*:/, "", name); sub(/ \[.*$/, "", name)
        if (name ~ /^_Z|^[A-Za-z_][A-Za-z0-9_]*$/) print name
      }'
} > "$WORK/order"
count=$(grep -vc '^#' "$WORK/order" || true)
[ "$count" -gt 20 ] || { echo "order-frame-functions.sh: only $count functions found" >&2; exit 1; }
mv "$WORK/order" "$OUTPUT"
echo "order-frame-functions.sh: $count functions over $frames frames, in $OUTPUT"
