#!/usr/bin/env bash
# Builds Vantrel and runs every test: unit, in-process window and dialog tests (offscreen),
# end-to-end tests of the real programs under a virtual X server, then the same tests again
# in an AddressSanitizer + UndefinedBehaviorSanitizer build, and a bounded fuzzing run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
bash "$root/tools/install-deps.sh"

run_suite() {
  local build="$1"; shift
  cmake -S "$root" -B "$build" "$@" >/dev/null
  cmake --build "$build" -j"$jobs"
  (cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600)
}

echo "== Release build"
run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== Sanitizer build (ASan + UBSan)"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_BENCH=OFF
unset ASAN_OPTIONS UBSAN_OPTIONS

if [ -x "$root/tests/fuzz/run-fuzz.sh" ] || [ -f "$root/tests/fuzz/run-fuzz.sh" ]; then
  echo "== Fuzzing the settings parser"
  bash "$root/tests/fuzz/run-fuzz.sh" "$root/build-fuzz" "${VANTREL_FUZZ_SECONDS:-60}"
fi
echo "All tests passed."
