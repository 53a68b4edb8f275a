#!/usr/bin/env bash
# The maker as assistive technology (a screen reader) meets it through AT-SPI: the drawn check
# boxes are check boxes with their state, every control a user acts on has a name, the
# decorations take no focus, and Tab passes the logo by.
source "$(dirname "$0")/lib.sh"
start_x 1024x768
PROBE=(/usr/bin/python3 "$(dirname "$0")/atspi_probe.py" vantrel)

# A session bus and the accessibility bus of the test's own.
eval "$(dbus-launch --sh-syntax)"
PIDS+=("$DBUS_SESSION_BUS_PID")
# A session of its own, so the bus daemon it starts goes with it at the end.
setsid /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
atspi=$!
end_accessibility_bus() { kill -9 -- "-$atspi" 2>/dev/null || true; cleanup; }
trap end_accessibility_bus EXIT
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

launch "$MASTER" /c
wait_window "Vantrel Configuration" || fail "no configuration dialog"
wait_until '"${PROBE[@]}" list >"$WORK/tree" 2>/dev/null && grep -q "^check box|Invert Image|" "$WORK/tree"' 20 || true
cat "$WORK/tree"

expect_line() { grep -qxF "$1" "$WORK/tree" || fail "assistive technology does not see: $1"; }
for name in "Flip Image" "Twirl Image" "Invert Image"; do
  expect_line "check box|$name|checked,focusable,showing"
done
for name in Exit Image About Test Save; do
  grep -q "^push button|$name|" "$WORK/tree" || fail "no push button named $name"
done
expect_line "image|Vantrel Screen Saver Maker|showing"
expect_line "panel|Alterations|showing"
expect_line "panel|Testing and Storage|showing"
! grep -q "|Text|" "$WORK/tree" || fail "a control is named by its template's placeholder"
! grep -q "^push button||" "$WORK/tree" || fail "a push button has no name"
pass "check boxes, buttons and decorations are what they look like, with names"

"${PROBE[@]}" toggle "Twirl Image"
wait_until '"${PROBE[@]}" list >"$WORK/tree" && grep -qxF "check box|Twirl Image|focusable,showing" "$WORK/tree"' || true
expect_line "check box|Twirl Image|focusable,showing"
expect_line "check box|Flip Image|checked,focusable,showing"
pass "a check box turned off by assistive technology reports it"

[ "$("${PROBE[@]}" focused)" = Exit ] || fail "the default button does not start with the focus"
xdotool key Tab Tab Tab
wait_until 'focused="$("${PROBE[@]}" focused)" && [ "$focused" = About ]' || true
[ "$focused" = About ] || fail "three Tabs from Exit reach '$focused', not About (past Image, Background and not the logo)"
pass "Tab passes the logo by"

xdotool key Escape
wait_exit "$LAUNCHED" 10 || fail "the maker did not close on Escape"
