#!/usr/bin/env bash
# Builds the fuzz targets with clang in BUILD_DIR, replays the inputs kept in
# tests/fuzz/regressions/TARGET/ through each, then runs every target at once for SECONDS,
# seeded from the project's own files (and the bitmap corpus when it is there), and prints what
# each did. SECONDS of 0 only builds. Exits non-zero when a kept input fails again or a target
# finds a new failing input (left in BUILD_DIR/TARGET/ as crash-*, timeout-* or oom-*).
#
#   run-fuzz.sh BUILD_DIR SECONDS [TARGET...]
#
# VANTREL_FUZZ_CORPUS=DIR keeps each target's corpus in DIR/TARGET across runs, so that longer
# runs build on each other; without it the corpus is made afresh and thrown away.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $0 BUILD_DIR SECONDS [TARGET...]" >&2
    exit 2
fi
build_dir=$(mkdir -p "$1" && cd "$1" && pwd)
seconds=$2
shift 2
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fuzz_dir=$source_dir/tests/fuzz
shared_dir=${VANTREL_SHARED_DIR:-$(cd "$source_dir/.." && pwd)/shared}

clang=""
for candidate in clang++-14 clang++; do
    if command -v "$candidate" >/dev/null 2>&1; then
        clang=$candidate
        break
    fi
done
if [[ -z $clang ]]; then
    echo "run-fuzz.sh: clang++ is needed (sudo apt-get install clang-14 libclang-rt-14-dev)" >&2
    exit 2
fi

# Each target: its own file and the project's sources it reaches.
declare -A sources=(
    [bitmap]="image/ImageLoader.cpp image/BitmapCompleteness.cpp image/SourceImage.cpp image/PaletteBuffer.cpp image/ImageProblem.cpp
              effects/EffectFrameGenerator.cpp effects/FrameBuffer.cpp effects/FrameMap.cpp effects/FrameRowWriter.cpp
              effects/FrameScale.cpp effects/FrameTable.cpp platform/drawing/Bitmap.cpp platform/drawing/BitmapInfoHeader.cpp platform/drawing/BmpFormat.cpp platform/drawing/FormCache.cpp platform/drawing/Picking.cpp platform/drawing/TileGrid.cpp
              platform/drawing/DibDecoder.cpp platform/drawing/Palette.cpp platform/system/File.cpp platform/system/MemoryBlock.cpp"
    [dib]="platform/drawing/DibDecoder.cpp platform/drawing/Bitmap.cpp platform/drawing/BitmapInfoHeader.cpp platform/drawing/BmpFormat.cpp platform/drawing/FormCache.cpp platform/drawing/Picking.cpp platform/drawing/TileGrid.cpp"
    [layout]="saverfile/SaverFileLayout.cpp platform/system/File.cpp"
    [dialog_template]="platform/dialogs/DialogTemplate.cpp"
    [profile]="platform/system/ProfileDocument.cpp"
)
# The longest input each is given: a bitmap of some 100,000 pixels, a saver file's headers, texts.
declare -A max_len=([bitmap]=131072 [dib]=131072 [layout]=16384 [dialog_template]=8192 [profile]=8192)
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(bitmap dib layout dialog_template profile)

build() {
    local target=$1 files=()
    for file in ${sources[$target]}; do files+=("$source_dir/$file"); done
    mkdir -p "$build_dir/$target"
    "$clang" -std=c++20 -O1 -g -Wall -Wextra -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$source_dir" "$fuzz_dir/${target}_fuzzer.cpp" "${files[@]}" -o "$build_dir/$target/${target}_fuzzer"
}
pids=()
for target in "${targets[@]}"; do
    [[ -n ${sources[$target]:-} ]] || { echo "run-fuzz.sh: no target '$target'" >&2; exit 2; }
    build "$target" &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
[[ $seconds -eq 0 ]] && exit 0

work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The inputs a target once failed on, replayed every run.
failed=0
for target in "${targets[@]}"; do
    kept=("$fuzz_dir/regressions/$target"/*)
    [[ -e ${kept[0]} ]] || continue
    if ! "$build_dir/$target/${target}_fuzzer" -rss_limit_mb=2048 -timeout=10 "${kept[@]}" >"$work/$target.replay" 2>&1; then
        echo "run-fuzz.sh: $target fails again on a kept input:" >&2
        tail -n 30 "$work/$target.replay" >&2
        failed=1
    else
        echo "$target: ${#kept[@]} kept inputs replayed"
    fi
done
[[ $failed -eq 0 ]] || exit 1

# Seeds from the project's own files.
seeds() {
    local target=$1 into=$2
    case $target in
    bitmap | dib)
        cp "$source_dir"/resources/images/*.bmp "$into/"
        if [[ -d $shared_dir/bmpsuite ]]; then
            for folder in g q b; do
                for file in "$shared_dir/bmpsuite/$folder"/*.bmp; do
                    [[ -f $file ]] && cp "$file" "$into/$folder-$(basename "$file")"
                done
            done
        fi
        ;;
    layout)
        # Small programs laid out as a saver's executable part: the two named sections.
        printf '%s\n' \
            '__attribute__((section("DescriptionField"), used)) const unsigned char d[56] = {20, 83, 67, 82, 78, 83, 65, 86, 69, 32, 86, 97, 110, 116, 114, 101, 108, 32, 49, 46, 53};' \
            '__attribute__((aligned(4), section("ConfigBlock"), used)) const unsigned char c[28] = {0xC0, 0xC0, 0xC0};' \
            'void _start(void) {}' >"$work/saver.c"
        "${clang%++*}" -c "$work/saver.c" -o "$into/saver.o"
        "${clang%++*}" -nostdlib -static -Wl,--build-id=none "$work/saver.c" -o "$into/saver.elf"
        ;;
    dialog_template)
        cp "$source_dir"/resources/dialogs/*.dlg "$into/"
        ;;
    profile)
        printf '[ScreenSaver]\nPassword=kiC\n\n[Screen Saver.Vantrel 1.5]\nPWProtected=1\nFlipImage=0\n' >"$into/control"
        printf '; comment\r\n[screensaver]\r\n  password = x \r\nTwirlImage=12abc\r\nInvertImage=-3' >"$into/crlf"
        printf 'junk\n[Unclosed\n=no key\n[a]b]\nk=v=w\n[Empty]\n\x01\x80\xff\n' >"$into/junk"
        ;;
    esac
    if [[ -d $fuzz_dir/regressions/$target ]]; then
        cp "$fuzz_dir/regressions/$target"/* "$into/" 2>/dev/null || true
    fi
}

# Every target at once, each for the same time.
pids=()
for target in "${targets[@]}"; do
    corpus=$work/corpus/$target
    [[ -n ${VANTREL_FUZZ_CORPUS:-} ]] && corpus=$VANTREL_FUZZ_CORPUS/$target
    mkdir -p "$corpus" "$work/seeds/$target"
    seeds "$target" "$work/seeds/$target"
    "$build_dir/$target/${target}_fuzzer" -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build_dir/$target/" \
        "$corpus" "$work/seeds/$target" >"$work/$target.log" 2>&1 &
    pids+=($!)
done
status=()
for pid in "${pids[@]}"; do
    if wait "$pid"; then status+=(0); else status+=(1); fi
done

printf '%-16s %12s %8s %8s %8s %8s\n' target executions seconds edges features corpus
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log=$work/$target.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n1)
    last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n1)
    edges=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    size=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$last")
    printf '%-16s %12s %8s %8s %8s %8s\n' "$target" "${runs:-?}" "${time:-?}" "${edges:-?}" "${features:-?}" "${size:-?}"
    if [[ ${status[$i]} -ne 0 ]]; then
        echo "run-fuzz.sh: $target found a failing input:" >&2
        tail -n 40 "$log" >&2
        echo "run-fuzz.sh: once it is mended, keep the input: cp $build_dir/$target/crash-* $fuzz_dir/regressions/$target/" >&2
        failed=1
    fi
done
exit "$failed"
