#!/bin/bash
# The blank start window: its title, the 32x32 grid of grey cells with olive
# lines, and the grey 1:1 preview inside its red frame.
source "$(dirname "$0")/lib.sh" "$@"

e2e_start_xvfb
e2e_make_home
e2e_start_quillet
e2e_wait_window "$E2E_LAST_PID"
e2e_locate_central "$WIN"
log "window $WIN at $WX,$WY size ${WW}x$WH, central area at $CX,$CY (menu bar $MENU_H px)"

# Keep the pointer away from everything it could highlight.
e2e_park_pointer "$WIN"
e2e_shot start

GREY="197 197 197"
OLIVE="64 64 0"
RED="255 0 0"

# --- title and size -------------------------------------------------------------------
title=$(e2e_title "$WIN")
[[ $title == "Untitled - Vexa Quillet" ]] || e2e_check_fail "window title is '$title', expected 'Untitled - Vexa Quillet'"
((WW == CENTRAL_W)) || e2e_check_fail "window is $WW px wide, expected $CENTRAL_W"
((WH == CENTRAL_H + MENU_H)) || e2e_check_fail "window is $WH px high, expected $CENTRAL_H + menu bar $MENU_H"
((MENU_H >= 10 && MENU_H <= 60)) || e2e_check_fail "menu bar is $MENU_H px high, not a plausible menu bar"

# --- the grid: named spots first, for readable messages ------------------------------------
for cell in "0 0" "1 0" "0 1" "3 5" "15 16" "30 30" "31 0" "0 31" "31 31"; do
  read -r col row <<<"$cell"
  e2e_expect_cpx start "$(cell_centre_x "$col")" "$(cell_centre_y "$row")" "$GREY" "centre of cell ($col,$row)"
done
# Lines: left/top border, inner lines, and the right/bottom border at 320.
mid=$((GRID_Y + 155))
for k in 0 1 2 15 30 31 32; do
  off=$(grid_line "$k")
  e2e_expect_cpx start $((GRID_X + off)) "$mid" "$OLIVE" "vertical grid line $k (offset $off)"
  e2e_expect_cpx start $((GRID_X + 155)) $((GRID_Y + off)) "$OLIVE" "horizontal grid line $k (offset $off)"
done
e2e_expect_cpx start $((GRID_X + 320)) $((GRID_Y + 320)) "$OLIVE" "bottom-right grid corner"
e2e_expect_cpx start $((GRID_X + 320)) "$GRID_Y" "$OLIVE" "top-right grid corner"
e2e_expect_cpx start "$GRID_X" $((GRID_Y + 320)) "$OLIVE" "bottom-left grid corner"
# Lines are one pixel wide: the pixels beside a line belong to cells.
e2e_expect_cpx start $((GRID_X + 11)) "$mid" "$GREY" "pixel right of vertical line 1"
e2e_expect_cpx start $((GRID_X + 319)) "$mid" "$GREY" "pixel left of the right border"
e2e_expect_cpx start $((GRID_X + 155)) $((GRID_Y + 319)) "$GREY" "pixel above the bottom border"

# --- the grid: every pixel of the 321x321 area --------------------------------------------
# Olive on lines at floor(10*k*321/320) for k = 0..31 and at 320, grey elsewhere.
lines=$(for k in $(seq 0 32); do grid_line "$k"; done | tr '\n' ' ')
bad=$(e2e_region_rgb start $((CX + GRID_X)) $((CY + GRID_Y)) "$GRID_SIZE" "$GRID_SIZE" | od -An -tu1 -v -w3 |
  awk -v size="$GRID_SIZE" -v lines="$lines" '
    BEGIN { n = split(lines, l, " "); for (i = 1; i <= n; i++) isline[l[i]] = 1 }
    {
      x = (NR - 1) % size; y = int((NR - 1) / size)
      want = (x in isline || y in isline) ? "64 64 0" : "197 197 197"
      got = $1 " " $2 " " $3
      if (got != want) { bad++; if (bad <= 5) printf "(%d,%d)=(%s) want (%s); ", x, y, got, want }
    }
    END { if (NR != size * size) printf "read %d pixels, expected %d", NR, size * size; else if (bad) printf "%d pixels differ", bad }')
[[ -z $bad ]] || e2e_check_fail "grid pattern inside the 321x321 grid: $bad"

# --- preview and its frame -------------------------------------------------------------------
e2e_expect_cpx start "$PREVIEW_X" "$PREVIEW_Y" "$GREY" "preview top-left"
e2e_expect_cpx start $((PREVIEW_X + 31)) $((PREVIEW_Y + 31)) "$GREY" "preview bottom-right"
e2e_expect_cpx start $((PREVIEW_X + 16)) $((PREVIEW_Y + 16)) "$GREY" "preview centre"
for spot in "0 0" "1 1" "18 0" "35 0" "0 18" "35 18" "0 35" "18 35" "35 35" "34 34"; do
  read -r dx dy <<<"$spot"
  e2e_expect_cpx start $((FRAME_X + dx)) $((FRAME_Y + dy)) "$RED" "red preview frame at +$dx,+$dy"
done
n=$(e2e_count_cpx start "$PREVIEW_X" "$PREVIEW_Y" 32 32 'r == 197 && g == 197 && b == 197')
((n == 1024)) || e2e_check_fail "preview: $n of its 1024 pixels are grey (197,197,197)"
n=$(e2e_count_cpx start "$FRAME_X" "$FRAME_Y" "$FRAME_SIZE" "$FRAME_SIZE" 'r == 255 && g == 0 && b == 0')
((n == 36 * 36 - 32 * 32)) || e2e_check_fail "preview frame: $n red pixels in the 36x36 frame area, expected $((36 * 36 - 32 * 32)) (a 2 px ring)"
# Nothing red just outside the frame.
n=$(e2e_count_cpx start $((FRAME_X - 2)) $((FRAME_Y - 2)) $((FRAME_SIZE + 4)) 2 'r == 255 && g == 0 && b == 0')
((n == 0)) || e2e_check_fail "preview frame: $n red pixels in the 2 rows above it (frame too big or misplaced)"

e2e_finish
