#!/usr/bin/env bash
# What a new user types first: --help and --version answer and exit 0 (every other argument
# still runs the saver); with no display every program that needs one says so in one line and
# exits 1, and the tools that need none work without one.
set -euo pipefail
build="${VANTREL_BUILD_DIR:?VANTREL_BUILD_DIR must name the build directory}"
work="$(mktemp -d /tmp/vantrel-arguments.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export VANTREL_WINDOWS_DIR="$work/windows" XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY

picture="${VANTREL_SOURCE_DIR:?VANTREL_SOURCE_DIR must name the source folder}/resources/images/builtin.bmp"
"$build/programs/vantrel-make" --description "Hills" "$picture" "$work/hills.scr" \
  || fail "vantrel-make needs no display, yet failed without one"

# run NAME EXPECTED-EXIT ARGS...: runs it with a time limit; its output in $work/out, $work/err.
run() {
  local program="$1" expected="$2" code=0
  shift 2
  timeout 20 "$program" "$@" >"$work/out" 2>"$work/err" || code=$?
  [ "$code" -eq "$expected" ] || fail "$(basename "$program") $* exited with $code, not $expected: $(cat "$work/err")"
}

for program in "$build/vantrel" "$work/hills.scr"; do
  name=$(basename "$program")
  run "$program" 0 --help
  head -n1 "$work/out" | grep -q "^Usage: $name " || fail "$name --help: $(head -n1 "$work/out")"
  grep -q -- "/c, -c" "$work/out" || fail "$name --help does not name /c"
  [ ! -s "$work/err" ] || fail "$name --help wrote to standard error"
  run "$program" 0 --version
  [ "$(cat "$work/out")" = "$name (Vantrel) 1.5" ] || fail "$name --version: $(cat "$work/out")"
done
echo "ok: --help and --version answer and exit 0"

# With no display: one line that says so, exit 1; "--helpme" is no request for help, so the
# saver tries to run.
for args in "" "/c" "--helpme" "-c extra"; do
  for program in "$build/vantrel" "$work/hills.scr"; do
    # shellcheck disable=SC2086
    run "$program" 1 $args
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$(basename "$program") $args without a display said: $(cat "$work/err")"
    grep -q "no display to show windows on (DISPLAY is not set)" "$work/err" || fail "$(cat "$work/err")"
  done
done
DISPLAY=/nonexistent/vantrel-test:0 run "$build/vantrel" 1 /c
grep -qx "vantrel: cannot open the display '/nonexistent/vantrel-test:0'" "$work/err" || fail "$(cat "$work/err")"
echo "ok: with no display the programs say so in one line and exit 1"

run "$build/programs/vantrel-frames" 0 "$picture" "$work/frames"
[ -f "$work/frames/invert-9.bmp" ] || fail "vantrel-frames wrote no frames without a display"
for tool in vantrel-make vantrel-frames; do
  run "$build/programs/$tool" 0 --help
  grep -q "^Usage: $tool " "$work/out" || fail "$tool --help: $(head -n1 "$work/out")"
done
echo "ok: the tools need no display, and their --help exits 0"

# Every tool answers --help and --version in one form, and refuses a bad command line in one
# style: "PROGRAM: MESSAGE", a line that points at --help, exit 2, nothing on standard output.
version=$("$build/vantrel" --version | sed 's/^vantrel (Vantrel) //')
for tool in vantrel-make vantrel-frames vantrel-desktop vantrel-idle; do
  run "$build/programs/$tool" 0 --version
  [ "$(cat "$work/out")" = "$tool (Vantrel) $version" ] || fail "$tool --version: $(cat "$work/out")"
  [ ! -s "$work/err" ] || fail "$tool --version wrote to standard error"
  for ask in --help -h; do
    run "$build/programs/$tool" 0 "$ask"
    head -n1 "$work/out" | grep -q "^Usage: $tool" || fail "$tool $ask: $(head -n1 "$work/out")"
    grep -q -- "--version" "$work/out" || fail "$tool $ask does not name --version"
  done
  run "$build/programs/$tool" 2 --no-such-option
  [ "$(wc -l <"$work/err")" -eq 2 ] || fail "$tool's usage error is not two lines: $(cat "$work/err")"
  head -n1 "$work/err" | grep -q "^$tool: .*--no-such-option" || fail "$tool's usage error: $(cat "$work/err")"
  [ "$(tail -n1 "$work/err")" = "Try '$tool --help' for more information." ] || fail "$tool's usage error: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$tool's usage error wrote to standard output"
done
for args in "$picture" ""; do
  for tool in vantrel-make vantrel-frames; do
    # shellcheck disable=SC2086
    run "$build/programs/$tool" 2 $args
    [ "$(tail -n1 "$work/err")" = "Try '$tool --help' for more information." ] || fail "$tool $args: $(cat "$work/err")"
  done
done
echo "ok: every tool answers --help and --version, and refuses a bad command line in one style"
