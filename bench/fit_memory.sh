#!/usr/bin/env bash
# Peak memory and time of `vantrel-make --fit` on large photos, against ImageMagick's convert
# resizing the same picture to the same size.
#   bash bench/fit_memory.sh BUILD_DIR [RUNS]
# The pictures (12, 24 and 64 megapixels, as JPEG and PNG) are made here: a smooth fractal
# enlarged, with a little noise, so they compress about as a photo does. Runs of the two
# programs alternate, pinned to cores 9 to 11; each figure is the median of RUNS (default 3).
set -euo pipefail
BUILD="$(cd "${1:?usage: fit_memory.sh BUILD_DIR [RUNS]}" && pwd)"
RUNS="${2:-3}"
WORK="$(mktemp -d /tmp/vantrel-fit.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
export VANTREL_WINDOWS_DIR="$WORK/windows" QT_QPA_PLATFORM=offscreen
mkdir -p "$VANTREL_WINDOWS_DIR"

# ImageMagick's own program, not whatever `convert` the PATH finds first.
IM="$(command -v convert-im6.q16 || command -v convert)"
PIN=(taskset -c 9-11)
part_size=$(stat -c %s "$BUILD/vantrel.part")

# peak KB and wall seconds of one run, as "KB SECONDS"
measure() {
  /usr/bin/time -f "%M %e" -o "$WORK/time" "${PIN[@]}" "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err" >&2; exit 1; }
  cat "$WORK/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# the width and height of the bitmap a saver file carries
tail_size() {
  od -An -tu4 -j $((part_size + 18)) -N 8 "$1" | awk '{ print $1 "x" $2 }'
}

printf '%-22s %10s %10s %10s %10s %10s\n' picture source-px make-MB make-s convert-MB convert-s
for size in 4000x3000 6000x4000 9216x6912; do
  w=${size%x*} h=${size#*x}
  "$IM" -seed 7 -size $((w / 8))x$((h / 8)) plasma:fractal -resize "${w}x${h}!" -attenuate 0.3 +noise Gaussian \
    -depth 8 "$WORK/photo.ppm"
  "$IM" "$WORK/photo.ppm" -quality 90 "$WORK/photo.jpg"
  "$IM" "$WORK/photo.ppm" "PNG24:$WORK/photo.png"
  rm "$WORK/photo.ppm"
  for kind in jpg png; do
    in="$WORK/photo.$kind"
    : > "$WORK/make" ; : > "$WORK/convert"
    for _ in $(seq "$RUNS"); do
      measure "$BUILD/programs/vantrel-make" --fit "$in" "$WORK/fitted.scr" >> "$WORK/make"
      fitted=$(tail_size "$WORK/fitted.scr")
      measure "$IM" "$in" -resize "${fitted}!" "BMP3:$WORK/fitted.bmp" >> "$WORK/convert"
    done
    printf '%-22s %10s %10s %10s %10s %10s\n' "$size.$kind -> $fitted" "$((w * h))" \
      "$(awk '{ print $1 / 1024 }' "$WORK/make" | median)" "$(awk '{ print $2 }' "$WORK/make" | median)" \
      "$(awk '{ print $1 / 1024 }' "$WORK/convert" | median)" "$(awk '{ print $2 }' "$WORK/convert" | median)"
  done
done
