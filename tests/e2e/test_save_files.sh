#!/bin/bash
# Saving through the real dialogs: a drawing saved as an icon at 24, 8, 4 and
# 1 bits (Save As, then the bit-depth dialog), then as a cursor at 1 and 24
# bits (the same dialog, then a hot spot clicked on the picture). Every
# file is checked from outside with icotool, ImageMagick and od; the window's
# title and 1:1 preview are checked against what was written.
source "$(dirname "$0")/lib.sh" "$@"

for tool in icotool identify; do
  command -v "$tool" >/dev/null 2>&1 || fail "missing tool: $tool (apt-get install icoutils imagemagick)"
done
IDENTIFY=$(command -v identify)

RED='255 0 0' YELLOW='255 255 0' SHOWN_CLEAR='197 197 197'
OUT=$E2E_TMP/out
mkdir -p "$OUT" || fail "cannot create $OUT"

# --- what a file holds, read by ImageMagick ----------------------------------------------------

# Pixels of picture file $1 as "R G B A" lines, row by row, into $2.
file_rgba() { "$E2E_CONVERT" "$1[0]" -depth 8 rgba:- | od -An -tu1 -v -w4 | awk '{ print $1, $2, $3, $4 }' >"$2"; }
# Line of pixel ($2,$3) in an RGBA list $1 of a picture $4 pixels wide.
rgba_at() { sed -n "$(($3 * $4 + $2 + 1))p" "$1"; }
# Pixels of picture file $1 as the editor shows them (clear pixels in its
# transparent colour) as raw RGB, into $2.
file_as_shown() {
  "$E2E_CONVERT" "$1[0]" -background "rgb(${SHOWN_CLEAR// /,})" -alpha remove -alpha off -depth 8 "rgb:$2"
}

# True if the 32x32 preview in shot $1 shows exactly the pixels of raw RGB file $2.
preview_is() { cmp -s <(e2e_region_rgb "$1" $((CX + PREVIEW_X)) $((CY + PREVIEW_Y)) 32 32) "$2"; }
# Number of the preview's pixels in shot $1 that are "R G B" ($2).
count_doc() {
  local r g b
  read -r r g b <<<"$2"
  e2e_count_cpx "$1" "$PREVIEW_X" "$PREVIEW_Y" 32 32 "r == $r && g == $g && b == $b"
}
drawing_shown() { (($(count_doc "$1" "$RED") == 3 && $(count_doc "$1" "$YELLOW") == 2)); }

# --- driving the editor ----------------------------------------------------------------------

# Form2 lays its options out in a group box 8,6 from the client area's corner,
# one 20-pixel row each from 20 px down: 1, 4, 8 and 24 bits.
option_row() { case $1 in 1) echo 0 ;; 4) echo 1 ;; 8) echo 2 ;; 24) echo 3 ;; esac; }

# Ctrl+U, the file dialog answered with path $1 and file type $2.
save_as() {
  hot_key ctrl+u
  e2e_answer_file_dialog "$E2E_LAST_PID" "Save As" "$1" "$2"
}

# Checks what icotool lists for file $1: one entry "$2" (icon or cursor) of
# 32x32 at bit depth $3, plus fields $4 (a pattern) if given; $5 names it.
expect_listing() {
  local file=$1 kind=$2 depth=$3 extra=${4:-} what=$5 listing
  listing=$(icotool -l "$file" 2>&1) || { e2e_check_fail "$what: icotool -l failed: $listing"; return; }
  (($(wc -l <<<"$listing") == 1)) || e2e_check_fail "$what: icotool lists $(wc -l <<<"$listing") entries, expected 1: $listing"
  [[ $listing == "--$kind --index=1 --width=32 --height=32 --bit-depth=$depth "* ]] ||
    e2e_check_fail "$what: icotool lists '$listing', expected a $kind of 32x32 at $depth bits"
  [[ -z $extra || $listing == *"$extra"* ]] || e2e_check_fail "$what: icotool lists '$listing', expected it to hold '$extra'"
}

# Checks that ImageMagick reads file $1 as one 32x32 picture of format $2.
expect_identify() {
  local out
  out=$("$IDENTIFY" "$1" 2>&1) || { e2e_check_fail "identify rejects $1: $out"; return; }
  [[ $out == "$1 $2 32x32 "* && $(wc -l <<<"$out") -eq 1 ]] || e2e_check_fail "identify reads $1 as '$out', expected one $2 of 32x32"
}

expect_length() {
  local got
  got=$(stat -c %s "$1")
  ((got == $2)) || e2e_check_fail "$1 is $got bytes long, expected $2"
}

# After a save the window shows the picture as written: its preview has the
# file's pixels. Waits for that, then compares.
expect_preview_of() {
  local file=$1 what=$2
  file_as_shown "$file" "$E2E_TMP/expected.rgb" || { e2e_check_fail "$what: ImageMagick cannot read $file"; return; }
  e2e_shot_until "after_$(basename "$file")" "$E2E_WAIT" "the preview to show $file as written ($what)" \
    preview_is "$E2E_TMP/expected.rgb"
}

# --- start, and a small drawing ------------------------------------------------------------------

e2e_start_xvfb
e2e_make_home
e2e_start_quillet
e2e_wait_window "$E2E_LAST_PID"
e2e_locate_central "$WIN"

# Pencil: red (left button) at (1,1), (2,1) and (3,1), yellow (right) at (5,5)
# and (31,31); the rest stays clear.
hot_key p
for c in 1,1,1 2,1,1 3,1,1 5,5,3 31,31,3; do
  IFS=, read -r col row button <<<"$c"
  xdotool mousemove --sync "$(cell_sx "$col")" "$(cell_sy "$row")" click "$button" || fail "click on the grid failed"
  e2e_input_gap
done
e2e_shot_until drawn "$E2E_WAIT" "the preview to show 3 red and 2 yellow pixels" drawing_shown ||
  fail "the drawing to be saved did not appear"

# --- icons at each bit depth --------------------------------------------------------------------
# Highest first: after a save the document is the picture as written, so the
# drawing's colours stay whole until the 1-bit save.
for row in "24 3262" "8 2238" "4 766" "1 326"; do
  read -r depth length <<<"$row"
  file=$OUT/icon$depth.ico
  save_as "$OUT/icon$depth" 1
  e2e_wait_dialog "$E2E_LAST_PID" "Save As" 0 300   # Form2
  xdotool mousemove --sync $((DX + 8 + 40)) $((DY + 6 + 20 + 20 * $(option_row "$depth") + 9)) click 1 ||
    fail "click on Form2 failed"
  xdotool key Return || fail "xdotool key failed"
  e2e_wait_dialog_gone "$E2E_LAST_PID" "Save As" 0 300
  expect_title "icon$depth.ico - Vexa Quillet" "after saving at $depth bits"
  if [[ ! -f $file ]]; then
    e2e_check_fail "saving at $depth bits as '$OUT/icon$depth' wrote no $file ($(ls "$OUT" | tr '\n' ' '))"
    continue
  fi
  expect_length "$file" "$length"
  expect_listing "$file" icon "$depth" "" "icon$depth.ico"
  expect_identify "$file" ICO

  file_rgba "$file" "$E2E_TMP/pixels.txt"
  for spot in 0,0 4,1 31,0 0,31 30,31; do
    got=$(rgba_at "$E2E_TMP/pixels.txt" "${spot%,*}" "${spot#*,}" 32)
    [[ $got == *" 0" ]] || e2e_check_fail "icon$depth.ico: pixel ($spot) is ($got), expected clear (alpha 0)"
  done
  if ((depth > 1)); then
    for spot in "1,1 $RED" "3,1 $RED" "5,5 $YELLOW" "31,31 $YELLOW"; do
      read -r at want <<<"$spot"
      got=$(rgba_at "$E2E_TMP/pixels.txt" "${at%,*}" "${at#*,}" 32)
      [[ $got == "$want 255" ]] || e2e_check_fail "icon$depth.ico: pixel ($at) is ($got), expected ($want 255)"
    done
  else
    # Two colours, opaque where the drawing was.
    for at in 1,1 3,1 5,5 31,31; do
      got=$(rgba_at "$E2E_TMP/pixels.txt" "${at%,*}" "${at#*,}" 32)
      [[ $got == "0 0 0 255" || $got == "255 255 255 255" ]] ||
        e2e_check_fail "icon1.ico: pixel ($at) is ($got), expected opaque black or white"
    done
  fi
  expect_preview_of "$file" "after saving at $depth bits"
done

# --- cursors: 1 and 24 bits chosen in the depth dialog, then a hot spot ----------------------------
# The hot-spot dialog shows the picture 1:1 at 27,12 in its client area
# (picIco) and its OK button at 62,267, 67x25 (cmdOK).
for row in "1 5 7 326" "24 30 2 3262"; do
  read -r depth hx hy length <<<"$row"
  file=$OUT/cursor$depth.cur
  # Typed without an extension: the Cursors type gives it.
  save_as "$OUT/cursor$depth" 3
  e2e_wait_dialog "$E2E_LAST_PID" "Save As" 0 300   # Form2: the cursor's depth
  xdotool mousemove --sync $((DX + 8 + 40)) $((DY + 6 + 20 + 20 * $(option_row "$depth") + 9)) click 1 ||
    fail "click on Form2 failed"
  xdotool key Return || fail "xdotool key failed"
  e2e_wait_dialog_gone "$E2E_LAST_PID" "Save As" 0 300
  e2e_wait_dialog "$E2E_LAST_PID" "Set Cursor Hotspots"
  xdotool mousemove --sync $((DX + 27 + hx)) $((DY + 12 + hy)) click 1 || fail "click on the cursor picture failed"
  e2e_input_gap
  xdotool mousemove --sync $((DX + 62 + 33)) $((DY + 267 + 12)) click 1 || fail "click on OK failed"
  e2e_wait_dialog_gone "$E2E_LAST_PID" "Set Cursor Hotspots"
  expect_title "cursor$depth.cur - Vexa Quillet" "after saving a cursor at $depth bits"
  if [[ ! -f $file ]]; then
    e2e_check_fail "saving a cursor as '$OUT/cursor$depth' (type Cursors) wrote no $file ($(ls "$OUT" | tr '\n' ' '))"
    continue
  fi
  expect_length "$file" "$length"
  expect_listing "$file" cursor "$depth" "--hotspot-x=$hx --hotspot-y=$hy" "cursor$depth.cur"
  expect_identify "$file" CUR
  type_field=$(od -An -tx1 -j2 -N2 "$file" | tr -s ' ')
  [[ $type_field == " 02 00" ]] || e2e_check_fail "cursor$depth.cur: bytes 2..3 are$type_field, expected 02 00 (a cursor file)"
  hot_field=$(od -An -tx1 -j10 -N4 "$file" | tr -s ' ')
  want=$(printf ' %02x 00 %02x 00' "$hx" "$hy")
  [[ $hot_field == "$want" ]] || e2e_check_fail "cursor$depth.cur: bytes 10..13 are$hot_field, expected$want (hot spot $hx,$hy)"
done

e2e_finish
