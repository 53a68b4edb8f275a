# Shared helpers for the end-to-end tests: a private X server, the built programs, a private
# Windows directory and runtime folder (where the instance locks live), screenshots and pixel
# checks. Source it from a test script.
set -euo pipefail

BUILD="${VANTREL_BUILD_DIR:?VANTREL_BUILD_DIR must name the build directory}"
SHARED="${VANTREL_SHARED_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/shared}"
MASTER="$BUILD/vantrel"
WORK="$(mktemp -d /tmp/vantrel-e2e.XXXXXX)"
chmod 755 "$WORK"
export VANTREL_WINDOWS_DIR="$WORK/windows"
# A home of the test's own: nothing the programs write (the toolkit's file-dialog history, say)
# reaches the user's real one.
export HOME="$WORK/home"
export XDG_CONFIG_HOME="$WORK/config"
export XDG_CACHE_HOME="$WORK/cache"
export XDG_DATA_HOME="$WORK/data"
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$VANTREL_WINDOWS_DIR" "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

XVFB_PID=""
PIDS=()

cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do { kill -9 "$pid" && wait "$pid"; } 2>/dev/null || true; done
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  if [ -n "${KEEP_E2E_WORK:-}" ]; then echo "work kept in $WORK"; return; fi
  # A helper of a killed program (a settings daemon) may still be writing there for a moment.
  local i
  for i in 1 2 3 4 5; do rm -rf "$WORK" 2>/dev/null && return; sleep 0.2; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# make_picture FILE BITS [WIDTHxHEIGHT]: a Windows bitmap of the tests' own making, 8 or 24
# bits, uncompressed, 127x64 unless told; a gradient from yellow to red.
make_picture() {
  local file="$1" bits="$2" size="${3:-127x64}" type
  case "$bits" in
    8) type=Palette ;;
    24) type=TrueColor ;;
    *) fail "make_picture: no $bits-bit pictures" ;;
  esac
  convert -size "$size" gradient:yellow-red -type "$type" -compress None "BMP3:$file" || fail "could not make $file"
}

# need_corpus: a test that reads the shared bitmap corpus ends as skipped (77) without it.
need_corpus() {
  if [ ! -d "$SHARED/bmpsuite/g" ]; then
    echo "skipped: the bitmap corpus is not at $SHARED/bmpsuite (set VANTREL_SHARED_DIR to the shared folder)"
    exit 77
  fi
}

# start_x [WIDTHxHEIGHT [DEPTH [XVFB-OPTION...]]]: a fresh virtual screen, 24 bits unless told,
# DISPLAY set to it.
start_x() {
  local size="${1:-1024x768}" depth="${2:-24}"
  shift $(($# > 2 ? 2 : $#))
  exec 5> "$WORK/display"
  Xvfb -displayfd 5 -screen 0 "${size}x${depth}" "$@" -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$WORK/display")"
  for i in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "the X server did not start"
}

# launch CMD...: starts a program in the background; its pid in LAUNCHED.
LAUNCH_N=0
launch() {
  LAUNCH_N=$((LAUNCH_N + 1))
  LAUNCH_LOG="$WORK/launch.$LAUNCH_N.log"
  "$@" >"$LAUNCH_LOG" 2>&1 &
  LAUNCHED=$!
  PIDS+=("$LAUNCHED")
}

# wait_window NAME [SECONDS]: waits until a visible window with that exact title exists.
wait_window() {
  local name="$1" seconds="${2:-10}" i
  for i in $(seq $((seconds * 20))); do
    if xdotool search --onlyvisible --name "^${name}\$" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  return 1
}

window_count() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

# Waiting for what a check needs rather than sleeping a fixed time: each helper looks every
# 50 ms and returns as soon as it holds, so a slow machine gets the whole timeout and a fast
# one none of it. Each is false when the timeout (5 s unless told) passes first.

# now_ms: the time in milliseconds.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_until CONDITION [SECONDS]: until the shell command CONDITION succeeds.
wait_until() {
  local condition="$1" seconds="${2:-5}" end
  end=$(($(now_ms) + $(awk "BEGIN { print int($seconds * 1000) }")))
  while :; do
    if eval "$condition"; then return 0; fi
    [ "$(now_ms)" -lt "$end" ] || return 1
    sleep 0.05
  done
}

# wait_shot FILE CONDITION [SECONDS]: takes screenshots into FILE until CONDITION (which may
# look at FILE) holds; FILE keeps the last one, so the checks after it report what was seen.
wait_shot() {
  local file="$1" condition="$2"
  wait_until "screenshot '$file' && { $condition; }" "${3:-5}"
}

# wait_pixel FILE X Y COLOUR [SECONDS]: until a screenshot shows exactly "R,G,B" at X Y.
wait_pixel() {
  wait_shot "$1" "[ \"\$(pixel '$1' $2 $3)\" = '$4' ]" "${5:-5}"
}

# wait_file FILE [SECONDS]: until FILE exists and holds something.
wait_file() { wait_until "[ -s '$1' ]" "${2:-5}"; }

# wait_gone NAME [SECONDS]: until no visible window has that exact title.
wait_gone() { wait_until "[ \"\$(window_count '$1')\" -eq 0 ]" "${2:-5}"; }

# wait_focus NAME [SECONDS]: until the window with the keyboard focus has that exact title, so
# that what is typed next reaches it.
wait_focus() { wait_until "[ \"\$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = '$1' ]" "${2:-5}"; }

# wait_grabbed [SECONDS]: until some client (the saver) holds both the keyboard and the pointer,
# so that input goes to it and nowhere else.
wait_grabbed() {
  wait_until "[ \"\$('$BUILD/tests/vantrel_xprobe' grab try)\" = 'keyboard already-grabbed pointer already-grabbed' ]" "${1:-5}"
}

# wait_released [SECONDS]: until no client holds the keyboard or the pointer (the server lets a
# program's grabs go only once it has dealt with its end, a moment after the process is gone).
wait_released() {
  wait_until "[ \"\$('$BUILD/tests/vantrel_xprobe' grab try)\" = 'keyboard grabbed pointer grabbed' ]" "${1:-5}"
}

# prompt_up [SHOT]: the saver's password prompt shows: the saver draws it into its own window,
# so it is no window of its own to find; its caption's navy is on the screen.
prompt_up() {
  local shot="${1:-$WORK/prompt-up.png}"
  screenshot "$shot"
  [ "$(count_near "$shot" "0,0,128" 2%)" -gt 100 ]
}
# wait_prompt [SECONDS]: until the prompt shows (10 s unless told).
wait_prompt() { wait_until 'prompt_up' "${1:-10}"; }

# wait_new_window NAME OLD [SECONDS]: until a visible window with that exact title shows that is
# not OLD (a prompt that went and came back is a new window); its ID in NEW_WINDOW.
wait_new_window() {
  wait_until "NEW_WINDOW=\$(xdotool search --onlyvisible --name '^$1\$' 2>/dev/null | grep -vx '$2' | head -n1) && [ -n \"\$NEW_WINDOW\" ]" "${3:-5}"
}

# two_moves X1 Y1 X2 Y2: two pointer movements the program sees apart. The pause is the point:
# the toolkit folds movements that arrive together into one.
two_moves() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousemove "$3" "$4"
}

# corners_show FILE X Y W H COLOUR: the four corners of that rectangle show "R,G,B", exactly or,
# with TOLERANCE set, within it (as a display of fewer bits shows a colour).
corners_show() {
  local file="$1" x="$2" y="$3" w="$4" h="$5" colour="$6" xy
  for xy in "$x $y" "$((x + w - 1)) $y" "$x $((y + h - 1))" "$((x + w - 1)) $((y + h - 1))"; do
    # shellcheck disable=SC2086
    near "$file" $xy "$colour" "${TOLERANCE:-0}" || return 1
  done
}

# wait_corners FILE X Y W H COLOUR [SECONDS]: until a screenshot shows COLOUR at the corners.
wait_corners() {
  wait_shot "$1" "corners_show '$1' $2 $3 $4 $5 '$6'" "${7:-10}"
}

# start_host NAME W H X Y: a stand-in for a screen-saver host (a daemon's, a locker's, a preview
# panel's window): a plain black top-level window. Its ID in HOST_ID, its rectangle in HOST_AREA
# ("X Y W H"); host_do NAME sends it commands.
start_host() {
  local name="$1" fd
  mkfifo "$WORK/$name.in"
  exec {fd}<>"$WORK/$name.in"
  eval "${name}_FD=$fd"
  "$BUILD/tests/test_host_window" "$2" "$3" "$4" "$5" <&"$fd" >"$WORK/$name.out" 2>&1 &
  PIDS+=("$!")
  wait_file "$WORK/$name.out" 10 || true
  HOST_ID=$(head -n1 "$WORK/$name.out")
  HOST_AREA="$4 $5 $2 $3"
  [ -n "$HOST_ID" ] || fail "the test host $name made no window: $(cat "$WORK/$name.out")"
}

# host_do NAME COMMAND...: a command to the host ("resize W H", "destroy", "quit"); returns once
# the host has done it.
host_do() {
  local name="$1"; shift
  local fd_var="${name}_FD" before
  before=$(wc -l <"$WORK/$name.out")
  echo "$*" >&"${!fd_var}"
  wait_until "[ \"\$(wc -l <'$WORK/$name.out')\" -gt $before ]" 10 || fail "the test host $name did not do '$*'"
}

# start_hosted_saver SHOT COLOUR CMD...: launches CMD (a saver told to draw in the last host's
# window) and waits until the host's corners show COLOUR and something else shows inside (the
# picture, drawn a moment after the background), the screenshot in SHOT; false when they never
# do. The saver's pid in LAUNCHED.
start_hosted_saver() {
  local shot="$1" colour="$2"
  shift 2
  launch "$@"
  # shellcheck disable=SC2086
  set -- $HOST_AREA
  wait_shot "$shot" "corners_show '$shot' $1 $2 $3 $4 '$colour' &&
    [ \$(($3 * $4 - \$(count_near '$shot' '$colour' 6% ${3}x${4}+${1}+${2}))) -gt 100 ]" 10
}

# end_with_signal PID WHAT [SIGNAL]: the signal (TERM unless told) ends the program with 0.
end_with_signal() {
  local pid="$1" what="$2" signal="${3:-TERM}"
  kill -"$signal" "$pid"
  wait_exit "$pid" 10 || fail "SIG$signal did not end $what"
  [ "$EXIT_CODE" -eq 0 ] || fail "$what exited with $EXIT_CODE after SIG$signal"
}

# wait_exit PID SECONDS: waits for the process to end; its exit code in EXIT_CODE.
wait_exit() {
  local pid="$1" seconds="$2" i
  for i in $(seq $((seconds * 20))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      set +e; wait "$pid"; EXIT_CODE=$?; set -e
      return 0
    fi
    sleep 0.05
  done
  return 1
}

alive() { kill -0 "$1" 2>/dev/null; }

screenshot() { import -window root "png:$1"; }

# pixel FILE X Y: the colour there as "R,G,B".
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# near FILE X Y COLOUR [TOLERANCE]: true when the colour there is within TOLERANCE (8 unless
# told) of "R,G,B" in every channel, as a display of fewer bits shows it.
near() {
  local got want i tolerance="${5:-8}"
  IFS=, read -ra got <<<"$(pixel "$1" "$2" "$3")"
  IFS=, read -ra want <<<"$4"
  for i in 0 1 2; do
    [ $((got[i] > want[i] ? got[i] - want[i] : want[i] - got[i])) -le "$tolerance" ] || return 1
  done
}

# count_near FILE COLOUR [FUZZ] [WxH+X+Y]: how many pixels (of that area) lie within FUZZ (3%
# unless told) of "R,G,B". (The precision keeps a count of a million or more out of exponent form.)
count_near() {
  local crop=()
  [ -n "${4:-}" ] && crop=(-crop "$4" +repage)
  convert "$1" "${crop[@]}" -precision 16 -alpha off -fuzz "${3:-3%}" -transparent "rgb($2)" -alpha extract -negate \
    -format '%[fx:round(w*h*mean)]' info:
}

# colours_in FILE X Y W H: the number of distinct colours in that rectangle.
colours_in() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -format "%k" info:
}

# shown_size FILE R,G,B: WxH of the smallest rectangle holding all that is not that colour.
shown_size() {
  convert "$1" -bordercolor "rgb($2)" -border 1 -trim -format '%wx%h' info:
}

# within SIZE WxH: true when SIZE is no wider and no taller than WxH.
within() { [ "${1%x*}" -le "${2%x*}" ] && [ "${1#*x}" -le "${2#*x}" ]; }

# differs FILE1 FILE2: true when the two pictures differ anywhere.
differs() {
  local d
  d=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  [ "${d%% *}" != "0" ]
}

# start_wm NAME: a window manager on the display (none: no manager), with a home of its own;
# returns once it manages windows.
start_wm() {
  local wm="$1" i
  [ "$wm" = none ] && return 0
  mkdir -p "$WORK/wm-home"
  case "$wm" in
    openbox) HOME="$WORK/wm-home" openbox --sm-disable >"$WORK/wm.log" 2>&1 & ;;
    icewm) HOME="$WORK/wm-home" icewm >"$WORK/wm.log" 2>&1 & ;;
    xfwm4)
      # Its settings come over a session bus: one of its own, which goes with the test, rather
      # than one started on demand that outlives it.
      local bus
      bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
      PIDS+=("$(sed -n 2p <<<"$bus")")
      HOME="$WORK/wm-home" DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus")" xfwm4 --sm-client-disable >"$WORK/wm.log" 2>&1 & ;;
    *) fail "no such window manager: $wm" ;;
  esac
  PIDS+=("$!")
  for i in $(seq 200); do
    wmctrl -m >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "$wm did not start"
}

XPROBE="$BUILD/tests/vantrel_xprobe"

# not_colour FILE COLOUR [WxH+X+Y]: how many pixels (of that area) are not exactly COLOUR "R,G,B".
not_colour() {
  local crop=()
  [ -n "${3:-}" ] && crop=(-crop "$3" +repage)
  convert "$1" "${crop[@]}" -precision 16 -fill white -opaque "rgb($2)" -fill black +opaque white -format '%[fx:round(w*h*(1-mean))]' info:
}

# viewable ID: true when the window is mapped and all its ancestors are.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# topmost: the id of the root's topmost child window, as xdotool prints ids.
topmost() { printf '%d' "$(xwininfo -root -children | awk '/children:/ {getline; print $1; exit}')"; }
