#!/bin/bash
# Both paint colours chosen with the keyboard alone: Tab to the palette, the
# arrows to a colour, Space for the left paint colour and Shift+Space for the
# right; then "More Colors" with Space (the right colour) and Shift+Enter (the
# left), a colour typed into the colour dialog. Checked from the paint-colour swatches on screen.
source "$(dirname "$0")/lib.sh" "$@"

# Central coordinates.
PAL_X=460 PAL_Y=262      # pic16Color; its swatches are 22 px apart along a row
SWATCH_W=22
RING_Y=$((PAL_Y + 8))    # a row through the middle of the top swatches
LEFT_X=508 LEFT_Y=195    # inside PicMseColor, clear of the right swatch over it
RIGHT_X=535 RIGHT_Y=205  # inside PicMseColorR

left_is() { [[ $(e2e_cpx "$1" "$LEFT_X" "$LEFT_Y") == "$2" ]]; }
right_is() { [[ $(e2e_cpx "$1" "$RIGHT_X" "$RIGHT_Y") == "$2" ]]; }
colors_are() { left_is "$1" "$2" && right_is "$1" "$3"; }
# The focus ring's white inner line on swatch $2 of the top row.
ring_on() { [[ $(e2e_cpx "$1" $((PAL_X + $2 * SWATCH_W + 1)) "$RING_Y") == "255 255 255" ]]; }

expect_colors() {  # shot, left "R G B", right "R G B", when
  left_is "$1" "$2" || e2e_check_fail "$4: the left paint colour shows ($(e2e_cpx "$1" "$LEFT_X" "$LEFT_Y")), expected ($2)"
  right_is "$1" "$3" || e2e_check_fail "$4: the right paint colour shows ($(e2e_cpx "$1" "$RIGHT_X" "$RIGHT_Y")), expected ($3)"
}

# Opens "More Colors" with keys $1 (focus on the button), types colour $2 into
# the dialog's HTML field and accepts it with Enter.
more_colors() {
  xdotool key "$1" || fail "xdotool key failed"
  e2e_wait_dialog "$E2E_LAST_PID" "Select Color"
  xdotool key alt+h ctrl+a || fail "xdotool key failed"
  xdotool type --delay 5 "$2" || fail "xdotool type failed"
  xdotool key Return || fail "xdotool key failed"
  e2e_wait_dialog_gone "$E2E_LAST_PID" "Select Color"
  timeout "$E2E_WAIT" xdotool windowfocus --sync "$WIN" || fail "cannot focus the editor window again"
}

e2e_start_xvfb
e2e_make_home
e2e_start_quillet
e2e_wait_window "$E2E_LAST_PID"
e2e_locate_central "$WIN"
e2e_park_pointer "$WIN"
timeout "$E2E_WAIT" xdotool windowfocus --sync "$WIN" || fail "cannot focus the editor window within $E2E_WAIT s"

e2e_shot start
expect_colors start "255 0 0" "255 255 0" "at start"
ring_on start 0 && fail "the palette shows a focus ring before it has the focus"

# --- Tab until the palette has the focus: its ring shows on the first colour ------------
tabs=0
while ((tabs < 40)); do
  xdotool key Tab || fail "xdotool key failed"
  tabs=$((tabs + 1))
  e2e_wait_still "$WIN" 0.2
  e2e_shot tab
  ring_on tab 0 && break
done
ring_on tab 0 || fail "no focus ring on the palette after $tabs presses of Tab (see $E2E_TMP/tab.png)"
log "the palette has the focus after $tabs Tab(s)"

# --- Right, Space: dark blue for the left button ---------------------------------------
xdotool key Right space || fail "xdotool key failed"
e2e_shot_until left_set "$E2E_WAIT" "the left paint colour to become dark blue" colors_are "0 0 128" "255 255 0"
expect_colors left_set "0 0 128" "255 255 0" "after Right, Space"
ring_on left_set 1 || e2e_check_fail "the focus ring is not on the second colour after Right"
ring_on left_set 0 && e2e_check_fail "the focus ring stayed on the first colour after Right"

# --- Down, Down, Right, Shift+Space: green for the right button ----------------------------
xdotool key Down Down Right shift+space || fail "xdotool key failed"
e2e_shot_until right_set "$E2E_WAIT" "the right paint colour to become green" colors_are "0 0 128" "0 255 0"
expect_colors right_set "0 0 128" "0 255 0" "after Down, Down, Right, Shift+Space"

# --- More Colors, the next stop: Space for the right colour (a plain key press always has), Shift+Enter for the left ---
xdotool key Tab || fail "xdotool key failed"
more_colors space "#123456"
e2e_shot_until more_right "$E2E_WAIT" "More Colors to set the right paint colour" colors_are "0 0 128" "18 52 86"
expect_colors more_right "0 0 128" "18 52 86" "after More Colors with Space"
more_colors shift+Return "#654321"
e2e_shot_until more_left "$E2E_WAIT" "More Colors to set the left paint colour" colors_are "101 67 33" "18 52 86"
expect_colors more_left "101 67 33" "18 52 86" "after More Colors with Shift+Enter"

e2e_finish
