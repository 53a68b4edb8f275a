#!/usr/bin/env bash
# The README's two commands share build/: the maker's command and the test command configure it
# with the same options (so neither spoils the other's build), and the test command fails when
# its tests fail or none are found. Both scripts run in a copy of the tools folder, with cmake
# and ctest standing in as recorders.
set -euo pipefail
source_dir="${VANTREL_SOURCE_DIR:?VANTREL_SOURCE_DIR must name the source folder}"
work="$(mktemp -d /tmp/vantrel-scripts.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root="$work/clone"
mkdir -p "$root/tools" "$work/bin"
cp "$source_dir"/tools/*.sh "$root/tools/"
# The packages are there already; the recorders need none.
printf '#!/usr/bin/env bash\nexit 0\n' >"$root/tools/install-deps.sh"

cat >"$work/bin/cmake" <<'SHIM'
#!/usr/bin/env bash
if [ "$1" = "--build" ]; then
  # A build leaves a program in its place, which the maker's command then starts.
  mkdir -p "$2"
  printf '#!/usr/bin/env bash\necho "started $*" >>"%s"\n' "$RECORD/started" >"$2/vantrel"
  chmod +x "$2/vantrel"
  exit 0
fi
build=""
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    -B) build="$2"; shift ;;
    -S) shift ;;
    -D*) options+=("$1") ;;
  esac
  shift
done
mkdir -p "$build"
# The options in effect, later ones overriding earlier ones, as CMake's cache takes them.
printf '%s\n' "${options[@]}" | awk -F= '{v[$1] = $0} END {for (k in v) print v[k]}' | sort \
  >"$RECORD/configure.$(basename "$build").$$"
SHIM
cat >"$work/bin/ctest" <<'SHIM'
#!/usr/bin/env bash
echo "$*" >>"$RECORD/ctest"
exit "${CTEST_RESULT:-0}"
SHIM
chmod +x "$work/bin/cmake" "$work/bin/ctest"
export PATH="$work/bin:$PATH" RECORD="$work/record"
mkdir -p "$RECORD"
unset VANTREL_BUILD_DIR

bash "$root/tools/start-maker.sh" >/dev/null
maker=$(ls "$RECORD"/configure.build.*)
grep -q "started /c" "$RECORD/started" || fail "the maker's command did not start the maker"
mv "$maker" "$RECORD/maker-options"

bash "$root/tools/run-tests.sh" >"$work/run.log" 2>&1 || fail "the test command failed: $(cat "$work/run.log")"
tests=$(ls "$RECORD"/configure.build.*)
diff -u "$RECORD/maker-options" "$tests" || fail "the two commands configure build/ with different options"
grep -q -- "-DVANTREL_TESTS=ON" "$tests" || fail "build/ is configured without its tests"
while read -r line; do
  [[ " $line " == *" --no-tests=error "* ]] || fail "ctest runs without --no-tests=error: $line"
done <"$RECORD/ctest"
grep -q "All tests passed." "$work/run.log" || fail "the test command did not end with its summary"
echo "ok: both commands configure build/ alike, and ctest must find tests"

# A suite whose tests fail (or that finds none: ctest then fails too) fails the command.
if CTEST_RESULT=8 bash "$root/tools/run-tests.sh" >"$work/failed.log" 2>&1; then
  fail "the test command passed although ctest failed"
fi
! grep -q "All tests passed." "$work/failed.log" || fail "the test command claimed success"
echo "ok: a failing ctest fails the test command"
