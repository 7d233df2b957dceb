#!/bin/bash
# The save and import dialogs by keyboard alone: an icon saved at a depth
# chosen with the arrows (and a save cancelled with Enter on Cancel), a cursor
# saved with a typed hot spot and one moved with the arrows, and a large
# picture imported with Ctrl+A and the arrows. The pointer only waits in a
# corner; every file is checked from outside, the import from the window's
# 1:1 preview.
source "$(dirname "$0")/lib.sh" "$@"

OUT=$E2E_TMP/out
mkdir -p "$OUT" || fail "cannot create $OUT"

# 300x200: the left half red, the right half blue.
RED='230 20 30' BLUE='20 40 220'
WIDE=$OUT/wide.png
"$E2E_CONVERT" -size 300x200 xc:"rgb(${RED// /,})" -fill "rgb(${BLUE// /,})" -draw 'rectangle 150,0 299,199' \
  "$WIDE" || fail "cannot make $WIDE"

keys() { xdotool key --delay 20 "$@" || fail "xdotool key $* failed"; }
# Key $2 pressed $1 times.
repeat_key() { xdotool key --repeat "$1" --delay 20 "$2" || fail "xdotool key $2 failed"; }

# Ctrl+U, the file dialog answered with path $1 and file type $2.
save_as() {
  hot_key ctrl+u
  e2e_answer_file_dialog "$E2E_LAST_PID" "Save As" "$1" "$2"
}
# Bytes $2.. ($3 of them) of file $1 as " xx xx ...".
bytes_of() { od -An -tx1 -j"$2" -N"$3" "$1" | tr -s ' '; }

e2e_start_xvfb
e2e_make_home
e2e_start_quillet
e2e_wait_window "$E2E_LAST_PID"
e2e_locate_central "$WIN"
# Out of the way for the whole test: nothing here is done with the mouse.
e2e_park_pointer "$WIN"

# --- 1. the bit-depth dialog: it opens on 8 bits, Up chooses 4, Enter is OK -------------------------
save_as "$OUT/depth" 1
e2e_wait_dialog "$E2E_LAST_PID" "Save As" 0 300   # Form2
keys Up Return
e2e_wait_dialog_gone "$E2E_LAST_PID" "Save As" 0 300
expect_title "depth.ico - Vexa Quillet" "after saving with Up and Enter in the bit-depth dialog"
if [[ -f $OUT/depth.ico ]]; then
  # One image, its bitmap header straight after the 22-byte directory.
  bits=$(bytes_of "$OUT/depth.ico" 36 2)
  [[ $bits == " 04 00" ]] || e2e_check_fail "depth.ico: the bitmap's bits per pixel (bytes 36..37) are$bits, expected 04 00"
else
  e2e_check_fail "Up and Enter in the bit-depth dialog wrote no $OUT/depth.ico"
fi

# --- 2. Enter on a focused Cancel cancels: nothing is written ------------------------------------------
save_as "$OUT/cancelled" 1
e2e_wait_dialog "$E2E_LAST_PID" "Save As" 0 300
keys Tab Tab Return   # the chosen depth, then OK, then Cancel
e2e_wait_dialog_gone "$E2E_LAST_PID" "Save As" 0 300
expect_title "depth.ico - Vexa Quillet" "after Enter on Cancel in the bit-depth dialog"
[[ ! -e $OUT/cancelled.ico ]] || e2e_check_fail "Enter on Cancel in the bit-depth dialog wrote $OUT/cancelled.ico"

# --- 3. cursors: a hot spot typed into X and Y, then one moved with the arrows --------------------------
# The hot-spot dialog opens on the picture: Tab goes to X, then to Y. It
# starts at the document's hot spot, so the arrows move on from the typed
# one (9, 13): three right, six down.
for row in "typed 9 13" "arrows 12 19"; do
  read -r how hx hy <<<"$row"
  file=$OUT/$how.cur
  save_as "$OUT/$how" 3
  e2e_wait_dialog "$E2E_LAST_PID" "Save As" 0 300   # Form2: the cursor's depth
  keys Return
  e2e_wait_dialog_gone "$E2E_LAST_PID" "Save As" 0 300
  e2e_wait_dialog "$E2E_LAST_PID" "Set Cursor Hotspots"
  if [[ $how == typed ]]; then
    keys Tab
    xdotool type --delay 20 "$hx" || fail "xdotool type failed"
    keys Tab
    xdotool type --delay 20 "$hy" || fail "xdotool type failed"
  else
    repeat_key 3 Right
    keys shift+Down Down Down Down Up   # four down with Shift, three more, one back: row 6
  fi
  keys Return
  e2e_wait_dialog_gone "$E2E_LAST_PID" "Set Cursor Hotspots"
  expect_title "$how.cur - Vexa Quillet" "after saving a cursor with a hot spot set by $how"
  if [[ ! -f $file ]]; then
    e2e_check_fail "the cursor with a hot spot set by $how was not written to $file"
    continue
  fi
  type_field=$(bytes_of "$file" 2 2)
  [[ $type_field == " 02 00" ]] || e2e_check_fail "$how.cur: bytes 2..3 are$type_field, expected 02 00 (a cursor)"
  hot_field=$(bytes_of "$file" 10 4)
  want=$(printf ' %02x 00 %02x 00' "$hx" "$hy")
  [[ $hot_field == "$want" ]] || e2e_check_fail "$how.cur: bytes 10..13 are$hot_field, expected$want (hot spot $hx,$hy)"
done

# --- 4. a large picture: Ctrl+O, then the whole picture, narrowed to its left half and moved right -----
hot_key ctrl+o
e2e_answer_file_dialog "$E2E_LAST_PID" "Open" "$WIDE" 1
IMPORT_TITLE="Click and Drag to Select area- Doubl Click to select all"
e2e_wait_dialog "$E2E_LAST_PID" "$IMPORT_TITLE"
keys ctrl+a
repeat_key 15 ctrl+shift+Left   # the right edge 150 pixels in: the red half
repeat_key 15 shift+Right       # the area moved 150 pixels: the blue half
keys Return
e2e_wait_dialog_gone "$E2E_LAST_PID" "$IMPORT_TITLE"
expect_title "wide.ico - Vexa Quillet" "after importing $WIDE by keyboard"
e2e_locate_central "$WIN"
read -r r g b <<<"$BLUE"
e2e_shot imported
blue=$(e2e_count_cpx imported "$PREVIEW_X" "$PREVIEW_Y" 64 64 "r == $r && g == $g && b == $b")
((blue == 64 * 64)) ||
  e2e_check_fail "after the import by keyboard the 64x64 preview has $blue blue pixels, expected all 4096 (the picture's right half; see $E2E_TMP/imported.png)"

e2e_finish
