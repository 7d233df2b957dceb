#!/bin/bash
# A save on a full disk: an icon on a tiny tmpfs, opened from the command
# line, edited, then saved with Ctrl+S once the file system is full. The
# save must fail cleanly: a message box, the file byte for byte as before,
# no temporary file left, the title still marking unsaved edits.
# Mounting needs root (and a system that lets it mount): otherwise the test
# is skipped with exit code 77.
source "$(dirname "$0")/lib.sh" "$@"

skip() {
  echo "SKIP [$E2E_NAME]: $*"
  exit 77
}

((EUID == 0)) || skip "mounting a small file system needs root"
FULL=$E2E_TMP/full
mkdir -p "$FULL" || fail "cannot create $FULL"
mount -t tmpfs -o size=64k,mode=0755 quillet-full "$FULL" 2>"$E2E_TMP/mount.log" ||
  skip "cannot mount a tmpfs here: $(cat "$E2E_TMP/mount.log")"
# Unmounted before lib.sh's clean-up removes the temporary folder.
trap 'rc=$?; umount -l "$FULL" 2>/dev/null; (exit $rc); e2e_cleanup' EXIT

ICON=$FULL/icon.ico
"$E2E_CONVERT" -size 32x32 xc:'#00ff00' -type TrueColorAlpha "ICO:$ICON" || fail "ImageMagick cannot make $ICON"
# Everything else the file system holds goes to a filler file.
dd if=/dev/zero of="$FULL/filler" bs=4k 2>/dev/null
[[ $(df --output=avail "$FULL" | tail -n 1 | tr -d ' ') == 0 ]] || fail "the tmpfs still has room: $(df "$FULL")"
md5_before=$(md5sum <"$ICON")
listing_before=$(ls -A "$FULL")

e2e_start_xvfb
e2e_make_home
e2e_start_quillet "$ICON"
e2e_wait_window "$E2E_LAST_PID"
e2e_locate_central "$WIN"
e2e_until "$E2E_WAIT" title_is "icon.ico - Vexa Quillet" ||
  fail "the opened icon's title is '$(e2e_title "$WIN")', expected 'icon.ico - Vexa Quillet'"

# One red pixel with the pencil; input arrives in order, so Ctrl+S below
# saves the edited picture.
hot_key p
xdotool mousemove --sync "$(cell_sx 4)" "$(cell_sy 4)" click 1 || fail "click on the grid failed"
title_before=$(e2e_title "$WIN")

hot_key ctrl+s
# The error is a message box titled with the program's name.
e2e_wait_dialog "$E2E_LAST_PID" "Quillet"
xdotool key Return || fail "xdotool key failed"
e2e_wait_dialog_gone "$E2E_LAST_PID" "Quillet"

[[ $(md5sum <"$ICON") == "$md5_before" ]] ||
  e2e_check_fail "the icon changed on the full disk: $(stat -c %s "$ICON") bytes now"
[[ $(ls -A "$FULL") == "$listing_before" ]] ||
  e2e_check_fail "files on the full disk changed: '$(ls -A "$FULL" | tr '\n' ' ')', before '$(tr '\n' ' ' <<<"$listing_before")'"
[[ $(e2e_title "$WIN") == "$title_before" ]] ||
  e2e_check_fail "the title is '$(e2e_title "$WIN")' after the failed save, expected '$title_before'"
e2e_alive "$E2E_LAST_PID" || e2e_check_fail "quillet ended after the failed save"

e2e_finish
