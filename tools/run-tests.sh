#!/usr/bin/env bash
# Builds Vantrel and runs every test: unit, in-process window and dialog tests (offscreen),
# end-to-end tests of the real programs under a virtual X server, then the same tests again
# in an AddressSanitizer + UndefinedBehaviorSanitizer build, and a bounded fuzzing run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
source "$root/tools/configure-build.sh"
bash "$root/tools/install-deps.sh"

# The shared test data beside the clone (or where VANTREL_SHARED_DIR says): the tests that read
# the bitmap corpus run when it is there and are reported as skipped when it is not.
export VANTREL_SHARED_DIR="${VANTREL_SHARED_DIR:-$(cd "$root/.." && pwd)/shared}"
if [ ! -d "$VANTREL_SHARED_DIR/bmpsuite/g" ]; then
  echo "Note: no bitmap corpus at $VANTREL_SHARED_DIR/bmpsuite (set VANTREL_SHARED_DIR to the shared folder); the corpus tests are skipped."
fi

run_suite() {
  local build="$1"; shift
  configure_build "$root" "$build" "$@"
  cmake --build "$build" -j"$jobs"
  # A suite that finds no tests has not passed.
  (cd "$build" && ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 600)
}

echo "== Release build"
run_suite "$root/build"

echo "== Sanitizer build (ASan + UBSan)"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_BENCH=OFF
unset ASAN_OPTIONS UBSAN_OPTIONS

if [ -f "$root/tests/fuzz/run-fuzz.sh" ]; then
  echo "== Fuzzing: the bitmap loader with the frames, the DIB decoder, the saver file layout, dialog templates, settings"
  bash "$root/tests/fuzz/run-fuzz.sh" "$root/build-fuzz" "${VANTREL_FUZZ_SECONDS:-25}"
fi
echo "All tests passed."
