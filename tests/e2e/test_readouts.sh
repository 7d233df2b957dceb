#!/bin/bash
# The position and colour readouts follow the mouse over the grid and go blank
# over the bare window background.
source "$(dirname "$0")/lib.sh" "$@"

# Readout boxes (central coordinates).
POS_X=334 POS_Y=68 POS_W=103 POS_H=17   # lblMsePos, white line edit, dark text
RGB_X=462 RGB_Y=366 RGB_W=97 RGB_H=54   # lblRGB, black box, white text
# A spot of bare window background (right of the title box, above the
# transparent-colour label); checked below to really be bare.
BARE_X=500 BARE_Y=30

DARK='r < 128 && g < 128 && b < 128'
BRIGHT='r > 128 || g > 128 || b > 128'
pos_dark() { e2e_count_cpx "$1" "$POS_X" "$POS_Y" "$POS_W" "$POS_H" "$DARK"; }
rgb_bright() { e2e_count_cpx "$1" "$RGB_X" "$RGB_Y" "$RGB_W" "$RGB_H" "$BRIGHT"; }
pos_md5() { e2e_region_md5 "$1" $((CX + POS_X)) $((CY + POS_Y)) "$POS_W" "$POS_H"; }
rgb_md5() { e2e_region_md5 "$1" $((CX + RGB_X)) $((CY + RGB_Y)) "$RGB_W" "$RGB_H"; }

# Both boxes blank: lblMsePos all white, lblRGB all black.
expect_blank() {
  local shot=$1 when=$2 n
  n=$(e2e_count_cpx "$shot" "$POS_X" "$POS_Y" "$POS_W" "$POS_H" 'r == 255 && g == 255 && b == 255')
  ((n == POS_W * POS_H)) || e2e_check_fail "$when: lblMsePos is not blank ($((POS_W * POS_H - n)) of its pixels are not white)"
  n=$(e2e_count_cpx "$shot" "$RGB_X" "$RGB_Y" "$RGB_W" "$RGB_H" 'r == 0 && g == 0 && b == 0')
  ((n == RGB_W * RGB_H)) || e2e_check_fail "$when: lblRGB is not blank ($((RGB_W * RGB_H - n)) of its pixels are not black)"
}

# Quiet forms of the two checks, for waiting.
is_blank() {
  (($(e2e_count_cpx "$1" "$POS_X" "$POS_Y" "$POS_W" "$POS_H" 'r == 255 && g == 255 && b == 255') == POS_W * POS_H)) &&
    (($(e2e_count_cpx "$1" "$RGB_X" "$RGB_Y" "$RGB_W" "$RGB_H" 'r == 0 && g == 0 && b == 0') == RGB_W * RGB_H))
}
shows_text() { (($(pos_dark "$1") >= 20 && $(rgb_bright "$1") >= 40)); }

# Both boxes show text.
expect_text() {
  local shot=$1 when=$2 n
  n=$(pos_dark "$shot")
  ((n >= 20)) || e2e_check_fail "$when: lblMsePos shows no text (only $n dark pixels in its white box)"
  n=$(rgb_bright "$shot")
  ((n >= 40)) || e2e_check_fail "$when: lblRGB shows no text (only $n light pixels in its black box)"
}

e2e_start_xvfb
e2e_make_home
e2e_start_quillet
e2e_wait_window "$E2E_LAST_PID"
e2e_locate_central "$WIN"
win_right=$((E2E_SCREEN_W - 1)) win_bottom=$((E2E_SCREEN_H - 1))
((CX + CENTRAL_W < win_right && CY + CENTRAL_H < win_bottom)) || fail "window does not leave room for a pointer parking spot"

# --- at start, with the pointer outside the window ------------------------------------------
xdotool mousemove --sync "$win_right" "$win_bottom" || fail "mousemove failed"
e2e_shot_until before "$E2E_WAIT" "both readouts blank with the pointer outside the window" is_blank
expect_blank before "at start"
# The background spot is bare: an 11x11 patch of one colour, the same as the
# window background left of the title box.
bg=$(e2e_cpx before 5 5)
n=$(e2e_count_cpx before $((BARE_X - 5)) $((BARE_Y - 5)) 11 11 "r \" \" g \" \" b == \"$bg\"")
((n == 121)) || fail "the spot chosen as bare background, central ($BARE_X,$BARE_Y), is not bare in before.png ($n of 121 pixels have the background colour $bg)"
blank_pos=$(pos_md5 before)
blank_rgb=$(rgb_md5 before)

# --- over cell (3,5), counted from 1 (zero-based column 2, row 4) ------------------------------
e2e_move_central "$(cell_centre_x 2)" "$(cell_centre_y 4)"
e2e_shot_until cell_3_5 "$E2E_WAIT" "both readouts to show text over cell 3,5" shows_text
expect_text cell_3_5 "over cell 3,5"
pos_3_5=$(pos_md5 cell_3_5)
rgb_3_5=$(rgb_md5 cell_3_5)

# The position text changes from cell to cell and is the same all over a cell.
# Each "same" check follows a move that changed the text, so it proves the
# move arrived.
looks_3_5() { [[ $(pos_md5 "$1") == "$pos_3_5" ]]; }
looks_other() { shows_text "$1" && [[ $(pos_md5 "$1") != "$pos_3_5" && $(rgb_md5 "$1") == "$rgb_3_5" ]]; }
# Moves to central ($2,$3) and takes shot $1 once lblMsePos shows cell 3,5's text.
to_3_5() {
  e2e_move_central "$2" "$3"
  e2e_shot_until "$1" "$E2E_WAIT" "lblMsePos to show cell 3,5's text" looks_3_5
}
# Moves to central ($2,$3) and takes shot $1 once the readouts show another grey cell.
to_other() {
  e2e_move_central "$2" "$3"
  e2e_shot_until "$1" "$E2E_WAIT" "the readouts to show a grey cell other than 3,5" looks_other
}
same_cell() {   # $1 shot name, $2 where
  [[ $(pos_md5 "$1") == "$pos_3_5" ]] || e2e_check_fail "lblMsePos at $2 of cell 3,5 differs from its text at the cell's centre"
}
other_cell() {  # $1 shot name, $2 which cell
  expect_text "$1" "over cell $2"
  [[ $(pos_md5 "$1") != "$pos_3_5" ]] || e2e_check_fail "lblMsePos over cell $2 shows the same as over cell 3,5"
  [[ $(rgb_md5 "$1") == "$rgb_3_5" ]] || e2e_check_fail "lblRGB over cell $2 differs from over cell 3,5 though both are grey"
}
to_other cell_4_5 "$(cell_centre_x 3)" "$(cell_centre_y 4)"
other_cell cell_4_5 "4,5"
to_3_5 cell_3_5_last_pixel $((GRID_X + $(grid_line 3) - 1)) $((GRID_Y + $(grid_line 5) - 1))
same_cell cell_3_5_last_pixel "the last pixel"
to_other cell_3_6 "$(cell_centre_x 2)" "$(cell_centre_y 5)"
other_cell cell_3_6 "3,6"
to_3_5 cell_3_5_first_pixel $((GRID_X + $(grid_line 2) + 1)) $((GRID_Y + $(grid_line 4) + 1))
same_cell cell_3_5_first_pixel "the first pixel"
to_other cell_20_27 "$(cell_centre_x 19)" "$(cell_centre_y 26)"
other_cell cell_20_27 "20,27"
to_3_5 cell_3_5_again "$(cell_centre_x 2)" "$(cell_centre_y 4)"
same_cell cell_3_5_again "the centre, again,"

# --- over the bare background: both blank again ------------------------------------------------------
e2e_move_central "$BARE_X" "$BARE_Y"
e2e_shot_until bare "$E2E_WAIT" "both readouts blank over the bare background" is_blank
expect_blank bare "over bare background at central ($BARE_X,$BARE_Y)"
[[ $(pos_md5 bare) == "$blank_pos" ]] || e2e_check_fail "lblMsePos over the bare background does not look as at start"
[[ $(rgb_md5 bare) == "$blank_rgb" ]] || e2e_check_fail "lblRGB over the bare background does not look as at start"

# --- the colour readout's four lines are all visible ---------------------------------------------------
# "R=197", "G=197", "B=197", "Color = 12961221": the fourth line holds 16
# characters against the first line's 5, so its ink must be much wider; if the
# number is wrapped away (or cut off early) only "Color =" is left.
bands=$(e2e_region_rgb cell_3_5 $((CX + RGB_X)) $((CY + RGB_Y)) "$RGB_W" "$RGB_H" | od -An -tu1 -v -w3 |
  awk -v w="$RGB_W" '
    {
      x = (NR - 1) % w; y = int((NR - 1) / w)
      if ($1 > 128 || $2 > 128 || $3 > 128) { ink[y] = 1; if (!(y in lo) || x < lo[y]) lo[y] = x; if (x > hi[y]) hi[y] = x }
    }
    END {
      h = int(NR / w); n = 0; inband = 0
      for (y = 0; y < h; y++) {
        if (y in ink) {
          if (!inband) { n++; bl[n] = lo[y]; bh[n] = hi[y]; inband = 1 }
          if (lo[y] < bl[n]) bl[n] = lo[y]; if (hi[y] > bh[n]) bh[n] = hi[y]
        } else inband = 0
      }
      printf "%d", n; for (i = 1; i <= n; i++) printf " %d", bh[i] - bl[i] + 1; print ""
    }')
read -r nbands w1 _ _ w4 _ <<<"$bands 0 0 0 0 0"
log "lblRGB text lines over cell 3,5 (count, then ink widths): $bands"
if ((nbands < 4)); then
  e2e_check_fail "lblRGB over cell 3,5 shows $nbands text line(s), expected 4 (R=, G=, B=, Color = number)"
elif ((w4 < 2 * w1)); then
  e2e_check_fail "lblRGB's 4th line is only $w4 px wide against $w1 px for 'R=197': 'Color = 12961221' is not shown whole on the 4th line (number wrapped out of the box?); see $E2E_TMP/cell_3_5.png"
fi

e2e_finish
