#!/bin/bash
# Opening files: an icon named on the command line, a second one handed over
# by a second copy (with "/open" and a space in its path), a bitmap chosen in
# the Open dialog and then saved with Ctrl+S as an icon beside it. Each
# picture is checked in the 1:1 preview, pixel for pixel, against what
# ImageMagick reads from the file.
source "$(dirname "$0")/lib.sh" "$@"

for tool in icotool identify; do
  command -v "$tool" >/dev/null 2>&1 || fail "missing tool: $tool (apt-get install icoutils imagemagick)"
done
IDENTIFY=$(command -v identify)

IN=$E2E_TMP/in
mkdir -p "$IN" || fail "cannot create $IN"

# --- the files to open, made here ----------------------------------------------------------------
# Opaque, in colours of the 16-colour palette, none the editor's transparent grey.
FIRST=$IN/first.ico          # 16x16
SECOND="$IN/second one.ico"  # 24x24
BITMAP=$IN/pic.bmp           # 16x16, 24 bits a pixel
"$E2E_CONVERT" -size 16x16 xc:'rgb(0,0,255)' -fill 'rgb(0,255,0)' -draw 'point 3,4' \
  -fill 'rgb(255,255,0)' -draw 'point 10,12' -fill 'rgb(255,0,0)' -draw 'point 15,15' "$FIRST" ||
  fail "cannot make $FIRST"
"$E2E_CONVERT" -size 24x24 xc:'rgb(255,0,255)' -fill 'rgb(0,255,255)' -draw 'point 7,1' \
  -fill 'rgb(255,255,255)' -draw 'point 23,23' "$SECOND" || fail "cannot make $SECOND"
"$E2E_CONVERT" -size 16x16 xc:'rgb(0,128,128)' -fill 'rgb(255,0,0)' -draw 'point 2,3' \
  -fill 'rgb(0,0,128)' -draw 'point 14,9' -type truecolor "BMP3:$BITMAP" || fail "cannot make $BITMAP"
for f in "$FIRST" "$SECOND" "$BITMAP"; do
  "$E2E_CONVERT" "$f" -depth 8 "rgb:$f.rgb" || fail "ImageMagick cannot read back $f"
done

# --- reading the window ------------------------------------------------------------------------------

# Raw RGB of the top-left $2 x $3 pixels of the preview in shot $1.
preview_rgb() { e2e_region_rgb "$1" $((CX + PREVIEW_X)) $((CY + PREVIEW_Y)) "$2" "$3"; }
# True if the preview in shot $1 shows picture file $2 ($3 x $4 pixels) and
# the red frame fits it: two pixels wide on its right and bottom, no wider.
shows() {
  local shot=$1 file=$2 w=$3 h=$4 red='255 0 0'
  cmp -s <(preview_rgb "$shot" "$w" "$h") "$file.rgb" || return 1
  [[ $(e2e_cpx "$shot" $((PREVIEW_X + w + 1)) $((PREVIEW_Y + h))) == "$red" ]] || return 1
  [[ $(e2e_cpx "$shot" $((PREVIEW_X + w)) $((PREVIEW_Y + h + 1))) == "$red" ]] || return 1
  [[ $(e2e_cpx "$shot" $((PREVIEW_X + w + 2)) $((PREVIEW_Y + h))) != "$red" ]] || return 1
  [[ $(e2e_cpx "$shot" $((PREVIEW_X + w)) $((PREVIEW_Y + h + 2))) != "$red" ]]
}
# Waits for the preview to show file $2 ($3 x $4); on a timeout says how many
# of its pixels differ in shot $1.
expect_shown() {
  local shot=$1 file=$2 w=$3 h=$4 what=$5 differ
  e2e_until "$E2E_WAIT" e2e_shot_then "$shot" shows "$file" "$w" "$h" && return 0
  differ=$(cmp -l <(preview_rgb "$shot" "$w" "$h") "$file.rgb" 2>/dev/null | awk '{ print int(($1 - 1) / 3) }' | uniq | wc -l)
  e2e_check_fail "$what: after $E2E_WAIT s the preview does not show $(basename "$file") with its frame ($differ of $((w * h)) pixels differ; see $E2E_TMP/$shot.png)"
}

e2e_start_xvfb
e2e_make_home

# --- 1. a file named on the command line -------------------------------------------------------------
e2e_start_quillet "$FIRST"
first=$E2E_LAST_PID
e2e_wait_window "$first"
expect_title "first.ico - Vexa Quillet" "started with $FIRST"
e2e_locate_central "$WIN"
# Off the window for the rest of the test: nothing it hovers changes the preview.
e2e_park_pointer "$WIN"
expect_shown opened_first "$FIRST" 16 16 "started with $FIRST"

# --- 2. a second copy hands its file over: "/open", then a path with a space, as one argument -----------
t0=$EPOCHREALTIME
e2e_start_quillet /open "$SECOND"
second=$E2E_LAST_PID
if e2e_wait_exit "$second" 5; then
  took=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
  log "second copy ended after $took s with status $E2E_EXIT_STATUS"
  ((E2E_EXIT_STATUS == 0)) || e2e_check_fail "the second copy ended with status $E2E_EXIT_STATUS, expected 0"
  awk -v t="$took" 'BEGIN { exit !(t <= 3.0) }' || e2e_check_fail "the second copy took $took s to end, expected at most 3 s"
else
  e2e_check_fail "the second copy (pid $second), started with a file, was still running after 5 s"
fi
e2e_alive "$first" || fail "the first copy (pid $first) is gone after the second start"
expect_title "second one.ico - Vexa Quillet" "after a second copy handed over '/open $SECOND'"
expect_shown handed_over "$SECOND" 24 24 "after the hand-over"

# --- 3. Ctrl+O: a bitmap chosen in the Open dialog (type "Images") ------------------------------------
hot_key ctrl+o
e2e_answer_file_dialog "$first" "Open" "$BITMAP" 2
# A bitmap becomes an icon of the same name.
expect_title "pic.ico - Vexa Quillet" "after opening $BITMAP"
expect_shown opened_bitmap "$BITMAP" 16 16 "after opening $BITMAP"

# --- 4. Ctrl+S writes pic.ico beside the bitmap, with no dialog ------------------------------------------
bitmap_sum=$(md5sum <"$BITMAP")
saved=$IN/pic.ico
hot_key ctrl+s
if ! e2e_until "$E2E_WAIT" test -s "$saved"; then
  e2e_check_fail "Ctrl+S after opening $BITMAP wrote no $saved within $E2E_WAIT s ($(ls "$IN" | tr '\n' ' '))"
else
  # What a dialog would have needed answering, had one come.
  for t in "Save As" "Cursor Colors"; do
    e2e_no_window_titled "$first" "$t" || e2e_check_fail "Ctrl+S on a named picture opened the dialog '$t'"
  done
  listing=$(icotool -l "$saved" 2>&1)
  [[ $listing == "--icon --index=1 --width=16 --height=16 --bit-depth=8 "* && $(wc -l <<<"$listing") -eq 1 ]] ||
    e2e_check_fail "icotool lists '$listing' for $saved, expected one 16x16 icon at 8 bits (the depth when none was chosen)"
  out=$("$IDENTIFY" "$saved" 2>&1)
  [[ $out == "$saved ICO 16x16 "* ]] || e2e_check_fail "identify reads $saved as '$out', expected an ICO of 16x16"
  # Opaque everywhere (a clear pixel would come out white) and the bitmap's colours.
  "$E2E_CONVERT" "$saved[0]" -background white -alpha remove -alpha off -depth 8 "rgb:$E2E_TMP/saved.rgb" ||
    e2e_check_fail "ImageMagick cannot read $saved"
  cmp -s "$E2E_TMP/saved.rgb" "$BITMAP.rgb" ||
    e2e_check_fail "$saved does not hold the bitmap's pixels ($(cmp -l "$E2E_TMP/saved.rgb" "$BITMAP.rgb" 2>&1 | wc -l) bytes differ)"
fi
[[ $(md5sum <"$BITMAP") == "$bitmap_sum" ]] || e2e_check_fail "Ctrl+S changed $BITMAP"
expect_title "pic.ico - Vexa Quillet" "after Ctrl+S"

e2e_finish
