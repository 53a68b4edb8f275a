# Wayland sessions for the end-to-end tests: sway (with layer-shell) and weston (without), both
# headless, run as an ordinary user since compositors refuse root; typing with wtype, a pointer
# of the tests' own, screenshots with grim, and recorders that write down the keys they get.
# Source it after lib.sh. Everything started here is stopped when the test ends.

WL_RUN="$WORK/wl-run" # the session's runtime folder: its sockets
WL_HOME="$WORK/wl-home" # the user's home, where whatever the session's programs write goes
mkdir -p "$WL_RUN" "$WL_HOME"
chmod 700 "$WL_RUN"
WL_USER=()
WL_UID=$(id -u)
if [ "$WL_UID" -eq 0 ]; then
  chown nobody:nogroup "$WL_RUN" "$WL_HOME"
  WL_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  WL_UID=$(id -u nobody)
fi
WL_POINTER="$BUILD/tests/vantrel_wlpointer"

SWAY_PID=""
SWAY_DISPLAY=""
SWAYSOCK=""
WESTON_PID=""
WESTON_DISPLAY=""
WL_COMPOSITORS=()

# as_wl DISPLAY [NAME=VALUE...] CMD...: runs CMD as the session's user with only what a session
# gives its programs, WAYLAND_DISPLAY set to DISPLAY (none when empty).
as_wl() {
  local display="$1"
  shift
  local session=(PATH="$PATH" HOME="$WL_HOME" LANG=C.UTF-8 XDG_RUNTIME_DIR="$WL_RUN")
  [ -n "$display" ] && session+=(WAYLAND_DISPLAY="$display")
  [ -n "$SWAYSOCK" ] && session+=(SWAYSOCK="$SWAYSOCK")
  # The sanitizer build's settings for its programs (leaks are not judged, as everywhere else).
  [ -n "${ASAN_OPTIONS:-}" ] && session+=(ASAN_OPTIONS="$ASAN_OPTIONS")
  [ -n "${UBSAN_OPTIONS:-}" ] && session+=(UBSAN_OPTIONS="$UBSAN_OPTIONS")
  ${WL_EXEC:+exec} "${WL_USER[@]}" env -i "${session[@]}" "$@"
}
in_sway() { as_wl "$SWAY_DISPLAY" "$@"; }
in_weston() { as_wl "$WESTON_DISPLAY" "$@"; }

# wl_launch DISPLAY CMD...: as launch, as the session's user; LAUNCHED is the program's own pid.
wl_launch() { WL_EXEC=1 launch as_wl "$@"; }

# The sockets in the runtime folder, one a line.
wl_sockets() { find "$WL_RUN" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' 2>/dev/null | sort; }

# start_sway: sway headless with one 800x600 output (HEADLESS-1), SWAY_DISPLAY and SWAYSOCK set.
# Its bindings leave marks a test can see: Mod1+Return touches $WL_HOME/binding-ran, Mod1+2
# switches to workspace 2, Mod1+Shift+q kills the focused window.
start_sway() {
  local config="$WORK/sway.config" before i
  cat >"$config" <<EOF
xwayland disable
focus_follows_mouse no
output * resolution 800x600 bg #203040 solid_color
bindsym Mod1+Return exec touch $WL_HOME/binding-ran
bindsym Mod1+2 workspace 2
bindsym Mod1+Shift+q kill
EOF
  chmod 644 "$config"
  before=$(wl_sockets)
  # A process group of its own, so its helpers (swaybg) go with it.
  setsid "${WL_USER[@]}" env -i PATH="$PATH" HOME="$WL_HOME" LANG=C.UTF-8 XDG_RUNTIME_DIR="$WL_RUN" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$config" >"$WORK/sway.log" 2>&1 &
  SWAY_PID=$!
  WL_COMPOSITORS+=("$SWAY_PID")
  for i in $(seq 200); do
    alive "$SWAY_PID" || fail "sway ended at start: $(tail -5 "$WORK/sway.log")"
    SWAY_DISPLAY=$(comm -13 <(echo "$before") <(wl_sockets) | head -n1)
    if [ -n "$SWAY_DISPLAY" ] && [ -S "$WL_RUN/sway-ipc.$WL_UID.$SWAY_PID.sock" ]; then
      SWAYSOCK="$WL_RUN/sway-ipc.$WL_UID.$SWAY_PID.sock"
      in_sway swaymsg -t get_version >/dev/null 2>&1 && return 0
    fi
    sleep 0.05
  done
  fail "sway did not start: $(tail -5 "$WORK/sway.log")"
}

# sway_outputs: the active outputs, one a line: NAME X Y WIDTH HEIGHT.
sway_outputs() {
  in_sway swaymsg -r -t get_outputs | python3 -c '
import json, sys
for o in json.load(sys.stdin):
    if o.get("active"):
        r = o["rect"]
        print(o["name"], r["x"], r["y"], r["width"], r["height"])'
}

# sway_add_output: one more headless output; its name in WL_OUTPUT.
sway_add_output() {
  local before i
  before=$(sway_outputs | cut -d' ' -f1)
  in_sway swaymsg create_output >/dev/null || fail "sway made no output"
  for i in $(seq 100); do
    WL_OUTPUT=$(comm -13 <(echo "$before" | sort) <(sway_outputs | cut -d' ' -f1 | sort) | head -n1)
    [ -n "$WL_OUTPUT" ] && return 0
    sleep 0.05
  done
  fail "the new output did not come"
}

# sway_remove_output NAME: the output goes, as a monitor switched off does. False when sway
# cannot: sway 1.7 fails to commit a headless output switched off, and it has no unplug.
sway_remove_output() {
  local i
  in_sway swaymsg output "$1" disable >/dev/null || return 1
  for i in $(seq 40); do
    sway_outputs | grep -q "^$1 " || return 0
    sleep 0.05
  done
  return 1
}

# sway_focused: the app id (or title) of the focused window; empty when none has focus.
sway_focused() {
  in_sway swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("focused") and n.get("type") == "con":
        print(n.get("app_id") or n.get("name") or "")
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}

# sway_workspace: the name of the focused workspace.
sway_workspace() {
  in_sway swaymsg -r -t get_workspaces | python3 -c '
import json, sys
print(next((w["name"] for w in json.load(sys.stdin) if w["focused"]), ""))'
}

# start_weston: weston headless (no layer-shell) on a socket of its own, WESTON_DISPLAY set.
start_weston() {
  local i
  WESTON_DISPLAY="vantrel-weston"
  setsid "${WL_USER[@]}" env -i PATH="$PATH" HOME="$WL_HOME" LANG=C.UTF-8 XDG_RUNTIME_DIR="$WL_RUN" \
    weston --no-config --backend=headless-backend.so --socket="$WESTON_DISPLAY" --idle-time=0 \
    --width=800 --height=600 >"$WORK/weston.log" 2>&1 &
  WESTON_PID=$!
  WL_COMPOSITORS+=("$WESTON_PID")
  for i in $(seq 200); do
    alive "$WESTON_PID" || fail "weston ended at start: $(tail -5 "$WORK/weston.log")"
    # Ready once its shell runs: before that a client's window has nowhere to go.
    [ -S "$WL_RUN/$WESTON_DISPLAY" ] && grep -q "weston-desktop-shell" "$WORK/weston.log" && return 0
    sleep 0.05
  done
  fail "weston did not start: $(tail -5 "$WORK/weston.log")"
}

# start_recorder NAME: a terminal in sway, with the app id NAME, that writes every key it gets to
# $WL_HOME/NAME.keys as it comes; returns once it has focus. Its pid joins RECORDERS.
RECORDERS=()
start_recorder() {
  local name="$1" i
  wl_launch "$SWAY_DISPLAY" foot --app-id="$name" sh -c "stty -icanon -echo; exec cat > '$WL_HOME/$name.keys'"
  RECORDERS+=("$LAUNCHED")
  for i in $(seq 200); do
    [ -e "$WL_HOME/$name.keys" ] && [ "$(sway_focused)" = "$name" ] && return 0
    sleep 0.05
  done
  fail "the recorder $name did not come up: $(cat "$LAUNCH_LOG")"
}
recorded() { cat "$WL_HOME/$1.keys" 2>/dev/null || true; }

# wl_type ARGS...: wtype in sway, as a user types. Each wtype brings a keymap of its own, and a
# key that follows it at once meets the old one and is lost: so a pause comes first.
wl_type() { in_sway wtype -s 150 "$@"; }
# wl_pointer ACTION...: the tests' pointer in sway (see tests/e2e/wlpointer).
wl_pointer() { in_sway "$WL_POINTER" "$@"; }
# plug_pointer [SECONDS]: a mouse plugged in from now on, as on a real desktop, so that clients
# have their pointer before any action (one that comes with its device loses the press).
plug_pointer() { WL_EXEC=1 wl_pointer hold "${1:-300}" & PIDS+=("$!"); }
# wl_screenshot FILE [OUTPUT]: what sway shows (on one output, or all of them).
wl_screenshot() { in_sway grim ${2:+-o "$2"} - >"$1"; }

# wl_compositors_left: the processes of the compositors started here (and their helpers) still
# running, one pid a line.
wl_compositors_left() {
  local pid
  for pid in "${WL_COMPOSITORS[@]}"; do pgrep -g "$pid" || true; done
}

# stop_wayland: ends the compositors (and their helpers), politely first; clients lose them.
stop_wayland() {
  local pid i
  for pid in "${WL_COMPOSITORS[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for i in $(seq 100); do
    [ -z "$(wl_compositors_left)" ] && break
    sleep 0.05
  done
  for pid in "${WL_COMPOSITORS[@]}"; do
    kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap 'stop_wayland; cleanup' EXIT
