#!/usr/bin/env bash
# The maker with a photo-sized picture, as a user meets it: Image opens File Open, the typed
# PNG is too large for the effects, the maker asks whether to scale it down, and after Yes the
# test run shows the picture scaled to fit; No keeps it as it is, and the saver shows only its
# too-large notice.
source "$(dirname "$0")/lib.sh"
start_x 1024x768
BACKGROUND='rgb(192,192,192)'

# 4000 x 3000, red left and blue right.
convert -size 2000x3000 xc:red -size 2000x3000 xc:blue +append +repage "PNG24:$WORK/photo.png"

trimmed() { convert "$1" -bordercolor "$BACKGROUND" -border 1 -trim -format '%wx%h' info:; }

# choose ANSWER: Image, the photo typed into File Open, then ANSWER to the question.
choose() {
  xdotool key alt+i
  wait_window "File Open" 10 || fail "Image did not open File Open"
  wait_focus "File Open" 10 || true
  xdotool type --delay 5 "$WORK/photo.png"
  xdotool key Return
  wait_window "Scale the picture down\\?" 10 || { screenshot "$WORK/no-question.png"; fail "no question for a picture of 4000 x 3000"; }
  wait_focus "Scale the picture down?" || true
  screenshot "$WORK/question-$1.png"
  xdotool key "alt+$1"
  wait_window "Vantrel Configuration" 5 || fail "the workbench did not come back"
  wait_focus "Vantrel Configuration" || true
  # No window manager hands the focus back: the program does, so the next keys reach the workbench.
  [ "$(xdotool getwindowfocus getwindowname)" = "Vantrel Configuration" ] || fail "the focus did not come back to the workbench"
}

xdotool mousemove 1000 700
launch "$MASTER" /c
maker=$LAUNCHED
wait_window "Vantrel Configuration" || fail "no configuration dialog"
wait_focus "Vantrel Configuration" || true

choose y
pass "a picture of 4000 x 3000 is asked about"
xdotool key alt+t
wait_window Vantrel 5 || fail "Test did not run the saver"
wait_shot "$WORK/scaled.png" '[ "$(not_colour "$WORK/scaled.png" 192,192,192)" -gt 0 ]' || true
size=$(trimmed "$WORK/scaled.png")
w=${size%x*}; h=${size#*x}
[ "$w" -gt 0 ] && [ $((w * h)) -le 100000 ] || fail "the scaled picture shows as $size"
pass "Yes: the test run shows it scaled to fit ($size)"
xdotool key space
wait_window "Vantrel Configuration" 5 || fail "the dialog did not come back after the test"
wait_focus "Vantrel Configuration" || true

choose n
xdotool key alt+t
wait_window Vantrel 5 || fail "Test did not run the saver"
wait_shot "$WORK/kept.png" '[ "$(convert "$WORK/kept.png" -crop 300x16+0+10 +repage -unique-colors txt:- | grep -c -E "#FFFFFF|#000000")" -eq 2 ]' || true
# Too large to turn: no picture, the notice at the top left in black on white.
colours=$(convert "$WORK/kept.png" -crop "300x16+0+10" +repage -unique-colors txt:- | grep -c -E '#FFFFFF|#000000' || true)
[ "$colours" -eq 2 ] || fail "no notice for the picture kept at 4000 x 3000"
pass "No: the picture is kept as it is and the saver says it is too large"
xdotool key space
wait_window "Vantrel Configuration" 5 || fail "the dialog did not come back after the second test"
wait_focus "Vantrel Configuration" || true
xdotool key Escape
wait_exit "$maker" 10 || fail "Exit did not end the maker"
