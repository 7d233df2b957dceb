#!/bin/bash
# The tool box and the tool bar by keyboard alone: Tab reaches the tool box
# with its focus mark on the current tool, the arrows move the mark, Space
# presses a button (Inverse makes an edit: Undo lights up), Shift+Tab goes to
# the tool bar, and Undo pressed there undoes it (Redo lights up). No mouse
# click, no pointer move to act.
source "$(dirname "$0")/lib.sh" "$@"

# Tool-box buttons in central coordinates (the box lies at (0,64)).
PENCIL_X=7 PENCIL_Y=74 INVERSE_X=7 INVERSE_Y=292 BUTTON=30
# Tool-bar buttons (the bar lies at (104,10)): Undo, Redo and Help.
UNDO_X=348 UNDO_Y=16 REDO_X=378 REDO_Y=16 HELP_X=408 HELP_Y=16

region() { e2e_region_md5 "$1" $((CX + $2)) $((CY + $3)) "$BUTTON" "$BUTTON"; }
key() {
  timeout "$E2E_WAIT" xdotool windowfocus --sync "$WIN" || fail "cannot focus the editor window within $E2E_WAIT s"
  xdotool key "$@" || fail "xdotool key $* failed"
}
# Shot $1 shows the button at central ($2,$3) otherwise than in the plain look $4.
marked() { [[ $(region "$1" "$2" "$3") != "$4" ]]; }

e2e_start_xvfb
e2e_make_home
e2e_start_quillet
e2e_wait_window "$E2E_LAST_PID"
# The pointer parked off the window, so no hover look changes a button.
xdotool mousemove --sync $((E2E_SCREEN_W - 1)) $((E2E_SCREEN_H - 1)) || fail "mousemove failed"
e2e_locate_central "$WIN"
e2e_wait_still "$WIN"
e2e_shot plain
pencil_plain=$(region plain "$PENCIL_X" "$PENCIL_Y")
inverse_plain=$(region plain "$INVERSE_X" "$INVERSE_Y")
undo_plain=$(region plain "$UNDO_X" "$UNDO_Y")
help_plain=$(region plain "$HELP_X" "$HELP_Y")
redo_plain=$(region plain "$REDO_X" "$REDO_Y")

# --- Tab round the window until the tool box has the keys -----------------------------------
found=0
for ((i = 0; i < 12; i++)); do
  key Tab
  # Tab handled and the focus mark drawn wherever it went, then one look.
  e2e_wait_still "$WIN"
  if e2e_shot_then tabbed marked "$PENCIL_X" "$PENCIL_Y" "$pencil_plain"; then
    found=1
    break
  fi
done
((found)) || fail "Tab never brought the focus mark to the pencil, the current tool (see $E2E_TMP/tabbed.png)"
log "Tab reaches the tool box, its mark on the current tool"

# --- arrows move the mark, Space presses -------------------------------------------------------
key Down Down Down Down Down Down
e2e_shot_until moved "$E2E_WAIT" "the mark on Inverse" marked "$INVERSE_X" "$INVERSE_Y" "$inverse_plain"
[[ $(region moved "$PENCIL_X" "$PENCIL_Y") == "$pencil_plain" ]] ||
  e2e_check_fail "the pencil still shows the mark after the arrows moved it"
key space
# The blank picture looks the same inverted; the edit shows as Undo coming on.
e2e_shot_until inverted "$E2E_WAIT" "Undo enabled after Space on Inverse" marked "$UNDO_X" "$UNDO_Y" "$undo_plain" &&
  log "Space on the marked Inverse button makes an edit"
undo_enabled=$(region inverted "$UNDO_X" "$UNDO_Y")

# --- Shift+Tab to the tool bar, Undo from there ------------------------------------------------
key shift+Tab
# The bar's mark starts on its first enabled button; End takes it to Help,
# Left to Undo (Redo, disabled, is passed over).
key End
e2e_shot_until onhelp "$E2E_WAIT" "the tool bar's mark on Help" marked "$HELP_X" "$HELP_Y" "$help_plain"
key Left
e2e_shot_until onundo "$E2E_WAIT" "the tool bar's mark on Undo" marked "$UNDO_X" "$UNDO_Y" "$undo_enabled"
key Return
e2e_shot_until undone "$E2E_WAIT" "Redo enabled after Enter on Undo" marked "$REDO_X" "$REDO_Y" "$redo_plain" &&
  log "Enter on the marked Undo button undoes"

e2e_finish
