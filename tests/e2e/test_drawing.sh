#!/bin/bash
# Drawing on the grid with the mouse: a line, a pencil stroke with the right
# button, a flood fill, then two undos. Every result is read back from the 1:1
# preview, where document pixel (x,y) is shown at central (240+x, 66+y).
source "$(dirname "$0")/lib.sh" "$@"

RED='255 0 0' YELLOW='255 255 0' GREY='197 197 197'
TOOLBOX_X=0 TOOLBOX_Y=64     # picToolBox; its buttons are 30x30
TOOLBAR_X=104 TOOLBAR_Y=10   # picToolBar
UNDO_BX=244 UNDO_BY=6        # the Undo button inside picToolBar

# Colour of document pixel ($2,$3) as shown by the preview in shot $1.
doc_px() { e2e_cpx "$1" $((PREVIEW_X + $2)) $((PREVIEW_Y + $3)); }
# Checks that document pixel ($2,$3) in shot $1 is "R G B" ($4); $5 says when.
expect_doc() {
  local got
  got=$(doc_px "$1" "$2" "$3")
  [[ $got == "$4" ]] || e2e_check_fail "$5: preview pixel ($2,$3) is ($got), expected ($4)"
}
# Checks that document pixels ($2..$3, $4) in shot $1 all are "R G B" ($5).
expect_doc_row() {
  local shot=$1 x0=$2 x1=$3 y=$4 want=$5 when=$6 x got bad=""
  for ((x = x0; x <= x1; x++)); do
    got=$(doc_px "$shot" "$x" "$y")
    [[ $got == "$want" ]] || bad+=" $x:($got)"
  done
  [[ -z $bad ]] || e2e_check_fail "$when: on preview row $y, x $x0..$x1 should all be ($want); these are not:$bad"
}
# Number of the 32x32 preview's pixels that are "R G B" ($2) in shot $1.
count_doc() {
  local r g b
  read -r r g b <<<"$2"
  e2e_count_cpx "$1" "$PREVIEW_X" "$PREVIEW_Y" 32 32 "r == $r && g == $g && b == $b"
}
# True if the preview in shot $1 holds $2 red, $3 yellow and $4 grey pixels.
counts_are() {
  (($(count_doc "$1" "$RED") == $2 && $(count_doc "$1" "$YELLOW") == $3 && $(count_doc "$1" "$GREY") == $4))
}
# Takes shot $1 once the preview holds $2 red, $3 yellow and $4 grey pixels; $5 says after what.
shot_when_counts() {
  e2e_shot_until "$1" "$E2E_WAIT" "the preview to hold $2 red, $3 yellow and $4 grey pixels $5" counts_are "$2" "$3" "$4"
}
# Checks the preview's counts of red, yellow and grey pixels in shot $1.
expect_counts() {
  local shot=$1 red=$2 yellow=$3 grey=$4 when=$5 n c
  for c in red yellow grey; do
    case $c in red) want=$red col=$RED ;; yellow) want=$yellow col=$YELLOW ;; grey) want=$grey col=$GREY ;; esac
    n=$(count_doc "$shot" "$col")
    ((n == want)) || e2e_check_fail "$when: the preview holds $n $c pixels, expected $want (see $E2E_TMP/$shot.png)"
  done
}

# Clicks the tool box button whose top-left corner is at panel ($1,$2).
click_tool() {
  xdotool mousemove --sync $((CX + TOOLBOX_X + $1 + 15)) $((CY + TOOLBOX_Y + $2 + 15)) click 1 || fail "click on the tool box failed"
}

# Drags with mouse button $1 through grid cells given as "col,row" pairs.
drag_cells() {
  local button=$1 first=$2 c
  shift 2
  xdotool mousemove --sync "$(cell_sx "${first%,*}")" "$(cell_sy "${first#*,}")" || fail "mousemove failed"
  e2e_input_gap
  xdotool mousedown "$button" || fail "mousedown failed"
  e2e_input_gap
  for c in "$@"; do
    xdotool mousemove --sync "$(cell_sx "${c%,*}")" "$(cell_sy "${c#*,}")" || fail "mousemove failed"
    e2e_input_gap
  done
  xdotool mouseup "$button" || fail "mouseup failed"
}

# A hot key, sent to the focused window with the pointer over the grid. (The
# pointer is only moved when it is elsewhere: a synced move to where it already
# is stalls while a menu holds the pointer.)
KEY_SX=0 KEY_SY=0
hot_key() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  [[ $X == "$KEY_SX" && $Y == "$KEY_SY" ]] || xdotool mousemove --sync "$KEY_SX" "$KEY_SY" || fail "mousemove failed"
  timeout "$E2E_WAIT" xdotool windowfocus --sync "$WIN" || fail "cannot focus the editor window within $E2E_WAIT s"
  xdotool key "$1" || fail "xdotool key $1 failed"
}

# The open pop-up menu's window (the largest other top-level window of the
# editor), or nothing.
popup_window() {
  local w W H best="" area=0 WIDTH HEIGHT X Y SCREEN WINDOW
  for w in $(xdotool search --onlyvisible --pid "$E2E_LAST_PID" --name 'Quillet' 2>/dev/null); do
    [[ $w == "$WIN" ]] && continue
    eval "$(xdotool getwindowgeometry --shell "$w")" || continue
    ((WIDTH * HEIGHT > area)) && { area=$((WIDTH * HEIGHT)); best=$w; }
  done
  ((area >= 50 * 50)) && echo "$best"
}
# Sets POPUP to the open pop-up menu's window; false if there is none.
menu_open() { POPUP=$(popup_window); [[ -n $POPUP ]]; }
menu_closed() { ! menu_open; }

# Captures menu window $1 by itself (screenshots of the root window show a
# pop-up as black under Xvfb) as edit_menu.png and sets UNDO_INK to the number
# of pixels in its first item's row that are black text or highlight bar.
undo_ink() {
  xwd -id "$1" -silent >"$E2E_TMP/edit_menu.xwd" && "$E2E_CONVERT" "xwd:$E2E_TMP/edit_menu.xwd" "$E2E_TMP/edit_menu.png" ||
    fail "cannot capture the Edit menu's window"
  rm -f "$E2E_TMP/edit_menu.xwd"
  UNDO_INK=$("$E2E_CONVERT" "$E2E_TMP/edit_menu.png" -crop 120x22+0+0 +repage -depth 8 rgb:- | od -An -tu1 -v -w3 |
    awk '($1 < 80 && $2 < 80 && $3 < 80) || $3 - $1 > 60 { n++ } END { print n + 0 }')
}
undo_looks_enabled() { undo_ink "$1" && ((UNDO_INK >= 20)); }

e2e_start_xvfb
e2e_make_home
e2e_start_quillet
e2e_wait_window "$E2E_LAST_PID"
e2e_locate_central "$WIN"
KEY_SX=$(cell_sx 16) KEY_SY=$(cell_sy 28)   # a grid cell nothing is drawn on

e2e_shot start
expect_counts start 0 0 1024 "at start"

# --- 1. a line with the Line tool, left button: red, row 2, columns 2..20 --------------------------
click_tool 7 45
drag_cells 1 2,2 7,2 13,2 20,2
shot_when_counts line 19 0 1005 "after the line"
expect_doc_row line 2 20 2 "$RED" "after the line from (2,2) to (20,2)"
expect_doc line 2 3 "$GREY" "after the line, below its start"
expect_doc line 21 2 "$GREY" "after the line, right of its end"
expect_doc line 1 2 "$GREY" "after the line, left of its start"
expect_counts line 19 0 1005 "after the line"

# --- 2. P for the pencil; a quick right-button stroke: yellow, row 10, columns 5..25 -------------------
# The stroke ends with a hook down to (25,13): the pencil draws the path the
# mouse took, where the Line tool (still active if P did nothing) would draw
# one straight line from (5,10) to (25,13).
hot_key p
drag_cells 3 5,10 15,10 25,10 25,13
shot_when_counts stroke 19 24 981 "after the pencil stroke"
expect_doc_row stroke 5 25 10 "$YELLOW" "after the pencil stroke from (5,10) to (25,10) (pencil picked with P)"
for y in 11 12 13; do expect_doc stroke 25 "$y" "$YELLOW" "after the pencil stroke, its hook down to (25,13)"; done
expect_doc stroke 4 10 "$GREY" "after the pencil stroke, left of its start"
expect_doc stroke 26 10 "$GREY" "after the pencil stroke, right of its end"
expect_doc stroke 24 11 "$GREY" "after the pencil stroke, left of its hook"
expect_doc_row stroke 2 20 2 "$RED" "after the pencil stroke, the line"
expect_counts stroke 19 24 981 "after the pencil stroke"

# --- 3. F for flood fill; a left click on grey cell (10,25) turns all the grey red ------------------------
hot_key f
xdotool mousemove --sync "$(cell_sx 10)" "$(cell_sy 25)" click 1 || fail "click on the grid failed"
shot_when_counts fill $((1024 - 24)) 24 0 "after the flood fill"
expect_counts fill $((1024 - 24)) 24 0 "after the flood fill at (10,25)"
expect_doc_row fill 5 25 10 "$YELLOW" "after the flood fill, the pencil stroke"

# --- 4a. undo through the Edit menu (opened with Alt+D, closed with Escape), then Ctrl+Z -------------------
hot_key alt+d
if ! e2e_until "$E2E_WAIT" menu_open; then
  e2e_check_fail "Alt+D opened no menu within $E2E_WAIT s"
else
  # The first item, Undo, must be enabled: black text, or highlighted
  # (coloured bar), where a disabled item is drawn in greys only. The menu
  # may be mapped before it is painted, so this waits for the enabled look.
  e2e_until "$E2E_WAIT" undo_looks_enabled "$POPUP"
  ((UNDO_INK >= 20)) || e2e_check_fail "the Edit menu's Undo item is not shown enabled after three edits (only $UNDO_INK dark or highlight pixels in its row after $E2E_WAIT s; see $E2E_TMP/edit_menu.png)"
fi
hot_key Escape
e2e_until "$E2E_WAIT" menu_closed || e2e_check_fail "Escape did not close the Edit menu within $E2E_WAIT s"
hot_key ctrl+z
shot_when_counts undo1 19 24 981 "after the first undo"
expect_counts undo1 19 24 981 "after the first undo (Edit menu opened, then Ctrl+Z)"
expect_doc_row undo1 5 25 10 "$YELLOW" "after the first undo, the pencil stroke"
expect_doc_row undo1 2 20 2 "$RED" "after the first undo, the line"

# --- 4b. undo with the tool bar's Undo button ----------------------------------------------------------------
xdotool mousemove --sync $((CX + TOOLBAR_X + UNDO_BX + 15)) $((CY + TOOLBAR_Y + UNDO_BY + 15)) click 1 || fail "click on Undo failed"
shot_when_counts undo2 19 0 1005 "after the second undo"
expect_counts undo2 19 0 1005 "after the second undo (tool bar Undo button)"
expect_doc_row undo2 2 20 2 "$RED" "after the second undo, the line"

e2e_finish
