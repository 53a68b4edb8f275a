#!/usr/bin/env bash
# Builds the profile-parser fuzz target with clang in BUILD_DIR and runs it for SECONDS from a
# seed corpus made on the spot. SECONDS of 0 only builds. Exits non-zero when the fuzzer finds
# a crash (its input is left in BUILD_DIR as crash-*).
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 BUILD_DIR SECONDS" >&2
    exit 2
fi
build_dir=$1
seconds=$2
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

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

mkdir -p "$build_dir"
fuzzer=$build_dir/profile_fuzzer
"$clang" -std=c++20 -O1 -g -Wall -Wextra -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$source_dir" "$source_dir/tests/fuzz/profile_fuzzer.cpp" "$source_dir/platform/system/ProfileDocument.cpp" \
    -o "$fuzzer"
if [[ $seconds -eq 0 ]]; then
    exit 0
fi

corpus=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-fuzz-XXXXXX")
trap 'rm -rf "$corpus"' EXIT
printf '[ScreenSaver]\nPassword=kiC\n\n[Screen Saver.Vantrel 1.5]\nPWProtected=1\nFlipImage=0\n' >"$corpus/control"
printf '; comment\r\n[screensaver]\r\n  password = x \r\nTwirlImage=12abc\r\nInvertImage=-3' >"$corpus/crlf"
printf 'junk\n[Unclosed\n=no key\n[a]b]\nk=v=w\n[Empty]\n\x01\x80\xff\n' >"$corpus/junk"

"$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build_dir/" -print_final_stats=1 "$corpus"
