#!/bin/bash
# Drawing by keyboard alone: Tab until the grid shows its focus ring, then a
# line and a filled rectangle drawn with the arrows and Space (tools chosen by
# their hot keys), saved as an icon through Save As by keys; the file is read
# back with ImageMagick. The pointer stays parked off the window throughout.
source "$(dirname "$0")/lib.sh" "$@"

RED='255 0 0' SHOWN_CLEAR='197 197 197'
OUT=$E2E_TMP/out
mkdir -p "$OUT" || fail "cannot create $OUT"

# Pixels of picture file $1 as the editor shows them (clear pixels in its
# transparent colour), one "R G B" line each, row by row.
file_rgb_lines() {
  "$E2E_CONVERT" "$1[0]" -background "rgb(${SHOWN_CLEAR// /,})" -alpha remove -alpha off -depth 8 rgb:- |
    od -An -tu1 -v -w3 | awk '{ print $1, $2, $3 }'
}
# The 32x32 preview of shot $1 the same way.
preview_rgb_lines() {
  e2e_region_rgb "$1" $((CX + PREVIEW_X)) $((CY + PREVIEW_Y)) 32 32 | od -An -tu1 -v -w3 | awk '{ print $1, $2, $3 }'
}
# Number of the preview's pixels in shot $1 that are red.
red_in_preview() { e2e_count_cpx "$1" "$PREVIEW_X" "$PREVIEW_Y" 32 32 "r == 255 && g == 0 && b == 0"; }
red_count_is() { (($(red_in_preview "$1") == $2)); }

# The grid's focus ring lies on the border two pixels around the grid: left
# of its top-left corner the border's own colour shows while it has no focus.
BORDER='123 126 196'
ring_shown() {
  e2e_shot "$1"
  local left top
  left=$(e2e_cpx "$1" $((GRID_X - 1)) $((GRID_Y + 100)))
  top=$(e2e_cpx "$1" $((GRID_X + 100)) $((GRID_Y - 1)))
  [[ $left != "$BORDER" && $left == "$top" ]]
}

keys() {
  local k
  for k in "$@"; do xdotool key "$k" || fail "xdotool key $k failed"; done
}

e2e_start_xvfb
e2e_make_home
e2e_start_quillet
e2e_wait_window "$E2E_LAST_PID"
e2e_park_pointer "$WIN"
e2e_locate_central "$WIN"
timeout "$E2E_WAIT" xdotool windowfocus --sync "$WIN" || fail "cannot focus the editor window"

# --- the grid, reached with Tab -------------------------------------------------------------------
# Tab moves the focus off the grid if the start gave it there, then on round
# the window until the ring shows.
keys Tab
tabs=1
until ring_shown "tab$tabs"; do
  ((tabs < 60)) || fail "the grid's focus ring did not show after $tabs presses of Tab (see $E2E_TMP/tab$tabs.png)"
  keys Tab
  tabs=$((tabs + 1))
done
log "the grid has the focus after $tabs presses of Tab"

# --- a line from cell (2,1) to (6,2) --------------------------------------------------------------
keys l Right Right Down space shift+Right Down space
e2e_shot_until line "$E2E_WAIT" "the line's 5 red pixels in the preview" red_count_is 5
for p in 2,1 3,1 6,2; do
  e2e_expect_cpx line $((PREVIEW_X + ${p%,*})) $((PREVIEW_Y + ${p#*,})) "$RED" "line pixel $p"
done

# --- a filled rectangle from (0,6) to (3,8) -------------------------------------------------------
keys shift+r Home Down Down Down Down space Right Right Right Down Down space
e2e_shot_until rect "$E2E_WAIT" "the line and the rectangle's 12 red pixels in the preview" red_count_is 17
e2e_expect_cpx rect $((PREVIEW_X + 0)) $((PREVIEW_Y + 6)) "$RED" "the rectangle's top-left pixel"
e2e_expect_cpx rect $((PREVIEW_X + 3)) $((PREVIEW_Y + 8)) "$RED" "the rectangle's bottom-right pixel"
e2e_expect_cpx rect $((PREVIEW_X + 4)) $((PREVIEW_Y + 8)) "$SHOWN_CLEAR" "the pixel right of the rectangle"
ring_shown drawn || e2e_check_fail "the grid lost its focus ring while drawing by keys (see $E2E_TMP/drawn.png)"

# --- Save As, by keys -------------------------------------------------------------------------------
hot_key ctrl+u
e2e_answer_file_dialog "$E2E_LAST_PID" "Save As" "$OUT/keys" 1
e2e_wait_dialog "$E2E_LAST_PID" "Save As" 0 300 # the bit depth
keys Return
e2e_wait_dialog_gone "$E2E_LAST_PID" "Save As" 0 300
expect_title "keys.ico - Vexa Quillet" "after saving by keys"
file=$OUT/keys.ico
[[ -f $file ]] || fail "Save As by keys wrote no $file ($(ls "$OUT" | tr '\n' ' '))"
file_rgb_lines "$file" >"$E2E_TMP/file.txt" || fail "ImageMagick cannot read $file"
(($(wc -l <"$E2E_TMP/file.txt") == 1024)) || e2e_check_fail "$file is not a 32x32 picture"
red=$(grep -c "^$RED\$" "$E2E_TMP/file.txt")
((red == 17)) || e2e_check_fail "$file holds $red red pixels, expected the line's 5 and the rectangle's 12"
for p in 2,1 6,2 0,6 3,8; do
  got=$(sed -n "$((${p#*,} * 32 + ${p%,*} + 1))p" "$E2E_TMP/file.txt")
  [[ $got == "$RED" ]] || e2e_check_fail "$file: pixel $p is ($got), expected red"
done
e2e_shot saved
preview_rgb_lines saved >"$E2E_TMP/preview.txt"
cmp -s "$E2E_TMP/file.txt" "$E2E_TMP/preview.txt" ||
  e2e_check_fail "the preview after the save does not show what $file holds"

e2e_finish
