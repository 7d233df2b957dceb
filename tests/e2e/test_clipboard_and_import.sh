#!/bin/bash
# The system clipboard and the import window, checked from outside: cells
# selected on the grid and copied are read back with xclip; a picture xclip
# offers is pasted, dragged and dropped, and read from the 1:1 preview; a
# picture larger than an icon, named on the command line, goes through the
# import window and comes in scaled in proportion.
source "$(dirname "$0")/lib.sh" "$@"

command -v xclip >/dev/null 2>&1 || fail "missing tool: xclip (apt-get install xclip)"

SHOWN_CLEAR='197 197 197'   # the transparent colour as the editor shows it
IN=$E2E_TMP/in
mkdir -p "$IN" || fail "cannot create $IN"

# --- the pictures, written out pixel by pixel -----------------------------------------------------
# Each generator prints "R G B A" for every pixel, row by row.

# The 16x16 icon: every pixel its own colour, (6,7) clear.
ICON_W=16 ICON_H=16
icon_pixels() {
  awk 'BEGIN { for (y = 0; y < 16; y++) for (x = 0; x < 16; x++)
    if (x == 6 && y == 7) print 0, 0, 0, 0; else print 16 * x + 5, 16 * y + 5, 90, 255 }'
}
# The 8x8 block to paste: its own colours (blue never 90, so none is the
# icon's); (3,2) fully clear, (5,4) at alpha 127 and (6,5) at alpha 128,
# both kept with their alpha.
BLOCK_W=8 BLOCK_H=8
block_pixels() {
  awk 'BEGIN { for (y = 0; y < 8; y++) for (x = 0; x < 8; x++) {
    a = 255
    if (x == 3 && y == 2) a = 0
    if (x == 5 && y == 4) a = 127
    if (x == 6 && y == 5) a = 128
    print 255 - 20 * x, 30, 60 + 20 * y, a } }'
}

# Writes "R G B A" lines on stdin ($2 x $3 pixels) as picture file $1.
write_picture() {
  local file=$1 w=$2 h=$3
  { echo "# ImageMagick pixel enumeration: $w,$h,255,srgba"
    awk -v w="$w" '{ printf "%d,%d: (%d,%d,%d,%d)\n", (NR - 1) % w, int((NR - 1) / w), $1, $2, $3, $4 }'
  } >"$file.txt" && "$E2E_CONVERT" "txt:$file.txt" "$file"
}

# "R G B A" lines of the columns $2..$3, rows $4..$5 of a picture $1 pixels wide, from stdin.
crop_lines() { awk -v w="$1" -v x0="$2" -v x1="$3" -v y0="$4" -v y1="$5" \
  '{ x = (NR - 1) % w; y = int((NR - 1) / w) } x >= x0 && x <= x1 && y >= y0 && y <= y1'; }
# "R G B" lines as the editor shows "R G B A" lines: clear below alpha 128.
as_shown() { awk -v clear="$SHOWN_CLEAR" '{ if ($4 < 128) print clear; else print $1, $2, $3 }'; }
# "R G B A" lines made opaque as the editor shows a pasted picture's pixels:
# partly transparent ones over the transparent colour, clear ones stay clear.
over_clear() { awk -v clear="$SHOWN_CLEAR" 'BEGIN { split(clear, t, " ") }
  { if ($4 == 0 || $4 == 255) { print; next }
    for (i = 1; i <= 3; i++) c[i] = int(($i * $4 + t[i] * (255 - $4) + 127) / 255)
    print c[1], c[2], c[3], 255 }'; }
# "R G B A" lines with any clear pixel's colour left out.
clear_as_one() { awk '{ if ($4 == 0) print "clear"; else print }'; }

# Pixels of picture file $1 as "R G B A" lines.
file_rgba_lines() { "$E2E_CONVERT" "$1[0]" -depth 8 rgba:- | od -An -tu1 -v -w4 | awk '{ print $1, $2, $3, $4 }'; }
# Width and height of picture file $1.
file_size() { "$E2E_CONVERT" "$1[0]" -format '%w %h' info:; }

# Compares "R G B" line files $1 (seen) and $2 (expected) of a picture $3
# pixels wide; prints the first few differing pixels as "(x,y) seen/expected".
differences() {
  paste -d/ "$1" "$2" | awk -F/ -v w="$3" '$1 != $2 { n++; if (n <= 6) printf " (%d,%d) %s/%s", (NR - 1) % w, int((NR - 1) / w), $1, $2 }
    END { if (n > 6) printf " ... %d in all", n }'
}

ICON=$IN/colours.ico
icon_pixels | write_picture "$ICON" "$ICON_W" "$ICON_H" || fail "cannot make $ICON"
BLOCK=$IN/block.png
block_pixels | write_picture "$BLOCK" "$BLOCK_W" "$BLOCK_H" || fail "cannot make $BLOCK"
# ImageMagick must read back what was meant, or every check below is moot.
cmp -s <(file_rgba_lines "$ICON") <(icon_pixels) || fail "$ICON does not hold the pixels it was made from"
cmp -s <(file_rgba_lines "$BLOCK") <(block_pixels) || fail "$BLOCK does not hold the pixels it was made from"

# 640x480 in four quadrants of 320x240. Scaled in proportion into 64x64 it
# is 64x48, ten by ten pixels to one: each quadrant 32x24 of its own colour.
BIG=$IN/big.png
TL='200 30 40' TR='20 180 60' BL='30 50 210' BR='230 220 20'
"$E2E_CONVERT" -size 640x480 xc:"rgb(${TL// /,})" \
  -fill "rgb(${TR// /,})" -draw 'rectangle 320,0 639,239' \
  -fill "rgb(${BL// /,})" -draw 'rectangle 0,240 319,479' \
  -fill "rgb(${BR// /,})" -draw 'rectangle 320,240 639,479' "$BIG" || fail "cannot make $BIG"

# --- the window ---------------------------------------------------------------------------------------

# Grid line k of an image n cells wide, in device pixels inside the grid.
n_line() { (($1 >= $2)) && echo 320 || echo $(($1 * 321 / $2)); }
# Screen position of the centre of cell (col,row) of an n x n image ($3).
cell_sx() { echo $((CX + GRID_X + ($(n_line "$1" "$3") + $(n_line $(($1 + 1)) "$3")) / 2)); }
cell_sy() { echo $((CY + GRID_Y + ($(n_line "$2" "$3") + $(n_line $(($2 + 1)) "$3")) / 2)); }
# Colour of the centre of cell (col,row) of a 16x16 image in shot $1.
cell16_px() { e2e_px "$1" "$(cell_sx "$2" "$3" 16)" "$(cell_sy "$2" "$3" 16)"; }

# The preview's top-left $2 x $3 pixels in shot $1 as "R G B" lines.
preview_lines() {
  e2e_region_rgb "$1" $((CX + PREVIEW_X)) $((CY + PREVIEW_Y)) "$2" "$3" | od -An -tu1 -v -w3 | awk '{ print $1, $2, $3 }'
}
# True if the preview in shot $1 shows the "R G B" lines of file $2 ($3 x $4).
preview_shows() { cmp -s <(preview_lines "$1" "$3" "$4") "$2"; }
# Waits for the preview to show file $2 ($3 x $4); says which pixels differ if it does not.
expect_preview() {
  local shot=$1 file=$2 w=$3 h=$4 what=$5
  e2e_until "$E2E_WAIT" e2e_shot_then "$shot" preview_shows "$file" "$w" "$h" && return 0
  e2e_check_fail "$what: after $E2E_WAIT s the preview differs at (x,y) seen/expected:$(differences <(preview_lines "$shot" "$w" "$h") "$file" "$w") (see $E2E_TMP/$shot.png)"
}

# The whole grid in shot $1.
grid_md5() { e2e_region_md5 "$1" $((CX + GRID_X)) $((CY + GRID_Y)) "$GRID_SIZE" "$GRID_SIZE"; }
grid_is() { [[ $(grid_md5 "$1") == "$2" ]]; }

# Drags with the left button through cells given as "col,row" pairs of an n x n image ($1).
drag_cells() {
  local n=$1 first=$2 c
  shift 2
  xdotool mousemove --sync "$(cell_sx "${first%,*}" "${first#*,}" "$n")" "$(cell_sy "${first%,*}" "${first#*,}" "$n")" ||
    fail "mousemove failed"
  e2e_input_gap
  xdotool mousedown 1 || fail "mousedown failed"
  e2e_input_gap
  for c in "$@"; do
    xdotool mousemove --sync "$(cell_sx "${c%,*}" "${c#*,}" "$n")" "$(cell_sy "${c%,*}" "${c#*,}" "$n")" ||
      fail "mousemove failed"
    e2e_input_gap
  done
  xdotool mouseup 1 || fail "mouseup failed"
}

# --- the clipboard, read and written by xclip -----------------------------------------------------------

# True once the clipboard offers a PNG; its bytes go to file $1.
clipboard_png() {
  xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx 'image/png' || return 1
  xclip -selection clipboard -t image/png -o >"$1" 2>/dev/null && [[ -s $1 ]]
}

# Offers file $1 on the clipboard as image/png. xclip stays in the foreground
# (-quiet) serving it, so its pid is the one to end.
offer_png() {
  xclip -quiet -selection clipboard -t image/png -i "$1" >"$E2E_TMP/xclip.log" 2>&1 &
  E2E_PIDS+=("$!")
}
# True once the clipboard serves file $1's own bytes (the editor served its copy before).
clipboard_serves() { cmp -s <(xclip -selection clipboard -t image/png -o 2>/dev/null) "$1"; }

e2e_start_xvfb
e2e_make_home

# --- 1. cells selected with the region tool and copied (Ctrl+C) ---------------------------------------------
e2e_start_quillet "$ICON"
first=$E2E_LAST_PID
e2e_wait_window "$first"
expect_title "colours.ico - Vexa Quillet" "started with $ICON"
e2e_locate_central "$WIN"
e2e_park_pointer "$WIN"
icon_pixels | as_shown >"$E2E_TMP/icon.shown"
expect_preview opened "$E2E_TMP/icon.shown" "$ICON_W" "$ICON_H" "started with $ICON"
grid_before=$(grid_md5 opened)

# Columns 5..8, rows 6..8: 4x3 cells, the clear (6,7) among them. Pressed at
# the bottom-right, released at the top-left: the two corners count either way.
hot_key i
drag_cells 16 8,8 7,7 5,6
grid_is_not() { ! grid_is "$@"; }
e2e_shot_until selected "$E2E_WAIT" "a marquee on the grid after the drag with the region tool" grid_is_not "$grid_before"
hot_key ctrl+c
if e2e_until "$E2E_WAIT" clipboard_png "$E2E_TMP/copied.png"; then
  size=$(file_size "$E2E_TMP/copied.png")
  [[ $size == "4 3" ]] || e2e_check_fail "the copied picture is $size pixels, expected 4 3 (columns 5..8, rows 6..8)"
  # With alpha: the icon's clear pixel goes out clear, the others opaque.
  file_rgba_lines "$E2E_TMP/copied.png" | clear_as_one >"$E2E_TMP/copied.rgb"
  icon_pixels | crop_lines 16 5 8 6 8 | clear_as_one >"$E2E_TMP/copied.expected"
  cmp -s "$E2E_TMP/copied.rgb" "$E2E_TMP/copied.expected" ||
    e2e_check_fail "the copied picture differs at (x,y) seen/expected:$(differences "$E2E_TMP/copied.rgb" "$E2E_TMP/copied.expected" 4)"
else
  e2e_check_fail "after Ctrl+C the clipboard offered no image/png within $E2E_WAIT s (targets: $(xclip -selection clipboard -t TARGETS -o 2>&1 | tr '\n' ' '))"
fi
# The copy ends the selection: the grid is as it was before the drag.
e2e_shot_until copied "$E2E_WAIT" "the marquee to go after Ctrl+C" grid_is "$grid_before"
expect_preview copied "$E2E_TMP/icon.shown" "$ICON_W" "$ICON_H" "after Ctrl+C (the picture itself unchanged)"

# --- 2. a picture from another program pasted (Ctrl+V), dragged and dropped ----------------------------------
offer_png "$BLOCK"
e2e_until "$E2E_WAIT" clipboard_serves "$BLOCK" || fail "xclip did not take the clipboard within $E2E_WAIT s (see $E2E_TMP/xclip.log)"
hot_key ctrl+v
# It floats at the top-left cells, over the grid only: its clear pixel lets
# the icon's cell show, partly transparent ones show over the transparent
# colour, as they will once dropped.
block_floats() {
  [[ $(cell16_px "$1" 0 0) == "255 30 60" && $(cell16_px "$1" 7 7) == "115 30 200" ]]
}
if e2e_shot_until floating "$E2E_WAIT" "the pasted block to float at the grid's top-left corner" block_floats; then
  for c in "3 2 $(icon_pixels | crop_lines 16 3 3 2 2 | as_shown)" "5 4 $(block_pixels | crop_lines 8 5 5 4 4 | over_clear | as_shown)" \
    "6 5 $(block_pixels | crop_lines 8 6 6 5 5 | over_clear | as_shown)" "1 1 235 30 80"; do
    read -r col row want <<<"$c"
    got=$(cell16_px floating "$col" "$row")
    [[ $got == "$want" ]] || e2e_check_fail "the floating block: grid cell ($col,$row) shows ($got), expected ($want)"
  done
fi
expect_preview floating "$E2E_TMP/icon.shown" "$ICON_W" "$ICON_H" "while the pasted block floats (not yet in the picture)"

# Grabbed at its cell (1,1), let go at (6,7): five cells right, six down.
drag_cells 16 1,1 3,4 6,7
icon_pixels >"$E2E_TMP/icon.rgba"
block_pixels | over_clear >"$E2E_TMP/block.rgba"
# The icon with the block's pixels that are not clear at (5,6).
awk 'NR == FNR { bx = (NR - 1) % 8; by = int((NR - 1) / 8); if ($4 > 0) b[bx + 5, by + 6] = $1 " " $2 " " $3 " 255"; next }
  { x = (FNR - 1) % 16; y = int((FNR - 1) / 16); print ((x, y) in b) ? b[x, y] : $0 }' \
  "$E2E_TMP/block.rgba" "$E2E_TMP/icon.rgba" | as_shown >"$E2E_TMP/dropped.shown"
expect_preview dropped "$E2E_TMP/dropped.shown" "$ICON_W" "$ICON_H" "after the pasted block was dragged to (5,6) and dropped"

# --- 3. a 640x480 picture on the command line, imported in proportion ----------------------------------
# One copy runs at a time: the first makes way.
kill -TERM "$first" 2>/dev/null
e2e_wait_exit "$first" 5 || fail "the first copy (pid $first) did not end within 5 s of SIGTERM"
e2e_start_quillet "$BIG"
e2e_wait_window "$E2E_LAST_PID"
IMPORT_TITLE="Click and Drag to Select area- Doubl Click to select all"
e2e_wait_dialog "$E2E_LAST_PID" "$IMPORT_TITLE"
((DW == 453 && DH == 442)) || e2e_check_fail "the import window is ${DW}x$DH, expected 453x442"
# The picture, larger than the view, starts at the view's corner inside a
# 2-pixel sunken frame; the choices lie 311 pixels down: in "Check Image to
# Import" (6,1 inside them) the in-proportion preview at 140,16 (64x64) and
# "Aspect Ratio" at 122,81; "Import" at 264,70 (88x25) beside it, and
# "Whole Picture" in a row of its own below.
CHOICES_Y=311
RATIO_X=$((6 + 140)) RATIO_Y=$((CHOICES_Y + 1 + 16))

# Screenshots of the root window show the import window black under Xvfb, so
# it is captured by itself: $E2E_TMP/$1.png and a raw RGB copy, DW wide.
dialog_shot() {
  local name=$1
  xwd -id "$DLG" -silent >"$E2E_TMP/$name.xwd" &&
    "$E2E_CONVERT" "xwd:$E2E_TMP/$name.xwd" -write "$E2E_TMP/$name.png" -depth 8 "rgb:$E2E_TMP/$name.rgb" ||
    fail "cannot capture the import window"
  rm -f "$E2E_TMP/$name.xwd"
}
# Colour of the import window's pixel ($2,$3) in its capture $1 as "R G B".
dialog_px() { od -An -tu1 -v -j $((($3 * DW + $2) * 3)) -N3 "$E2E_TMP/$1.rgb" | awk '{ print $1, $2, $3 }'; }
# The in-proportion preview in capture $1 shows the top-left quadrant's
# colour at its top-left, the bottom-right one's above its bottom, and the
# clear colour below the scaled picture.
area_taken() {
  [[ $(dialog_px "$1" $((RATIO_X + 4)) $((RATIO_Y + 4))) == "$TL" &&
    $(dialog_px "$1" $((RATIO_X + 60)) $((RATIO_Y + 44))) == "$BR" &&
    $(dialog_px "$1" $((RATIO_X + 30)) $((RATIO_Y + 58))) == "$SHOWN_CLEAR" ]]
}
dialog_shot_then() { dialog_shot "$1" && "$2" "$1"; }
dialog_shot import_opened
# The picture at its view's corner: its quadrants meet 320,240 from there.
for c in "100 100 $TL" "330 100 $TR" "100 250 $BL" "330 250 $BR"; do
  read -r x y want <<<"$c"
  got=$(dialog_px import_opened $((2 + x)) $((2 + y)))
  [[ $got == "$want" ]] ||
    e2e_check_fail "the import window shows ($got) at the picture's pixel ($x,$y), expected ($want) (see $E2E_TMP/import_opened.png)"
done
xdotool mousemove --sync $((DX + 2 + 100)) $((DY + 2 + 100)) click --repeat 2 --delay 80 1 || fail "double click on the picture failed"
if ! e2e_until "$E2E_WAIT" dialog_shot_then area_taken area_taken; then
  e2e_check_fail "waited $E2E_WAIT s for the in-proportion preview to show the whole picture after a double click; not seen (see $E2E_TMP/area_taken.png)"
else
  xdotool mousemove --sync $((DX + 6 + 122 + 8)) $((DY + CHOICES_Y + 1 + 81 + 8)) click 1 || fail "click on 'Aspect Ratio' failed"
  e2e_input_gap
  xdotool mousemove --sync $((DX + 264 + 44)) $((DY + CHOICES_Y + 70 + 12)) click 1 || fail "click on 'Import' failed"
  e2e_wait_dialog_gone "$E2E_LAST_PID" "$IMPORT_TITLE"
  e2e_locate_central "$WIN"
  e2e_park_pointer "$WIN"
  expect_title "big.ico - Vexa Quillet" "after importing $BIG"
  awk -v tl="$TL" -v tr="$TR" -v bl="$BL" -v br="$BR" -v clear="$SHOWN_CLEAR" 'BEGIN {
    for (y = 0; y < 64; y++) for (x = 0; x < 64; x++)
      print (y >= 48 ? clear : y < 24 ? (x < 32 ? tl : tr) : (x < 32 ? bl : br)) }' >"$E2E_TMP/imported.shown"
  expect_preview imported "$E2E_TMP/imported.shown" 64 64 "after importing $BIG with 'Aspect Ratio'"
  # 64x64: the red frame hugs the preview on its right and bottom.
  [[ $(e2e_cpx imported $((PREVIEW_X + 64 + 1)) $((PREVIEW_Y + 32))) == "255 0 0" &&
    $(e2e_cpx imported $((PREVIEW_X + 32)) $((PREVIEW_Y + 64 + 1))) == "255 0 0" ]] ||
    e2e_check_fail "after the import the preview's frame is not around 64x64 pixels (see $E2E_TMP/imported.png)"
fi

e2e_finish
