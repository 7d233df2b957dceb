#!/bin/bash
# Redraws the README's pictures from the real program under a private Xvfb:
# the main window with Quillet's own icon open, and the animated cursor
# builder. Run after a build; the pictures stay current with the program.
#
#   tools/screenshots.sh [build dir]     (default: build)
#
# Writes docs/screenshots/main-window.png and docs/screenshots/animated-cursor.png.
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SOURCE/build}" && pwd) || exit 2
OUT=$SOURCE/docs/screenshots
source "$SOURCE/tests/e2e/lib.sh" "$BUILD/bin/quillet"

ICON=$BUILD/share/icons/hicolor/32x32/apps/quillet.png
[[ -f $ICON ]] || fail "missing $ICON (build first)"
mkdir -p "$OUT" || fail "cannot create $OUT"

# The window alone: without a window manager it has no frame to show.
window_picture() {
  xwd -id "$1" -silent >"$E2E_TMP/shot.xwd" || fail "xwd failed"
  "$E2E_CONVERT" "xwd:$E2E_TMP/shot.xwd" -strip "$2" || fail "convert failed on $2"
}

e2e_start_xvfb
e2e_make_home
# Two cursors in the home folder, where the builder opens, so it lists frames.
"$BUILD/bin/write_samples" --cursor-pair "$HOME" >/dev/null || fail "write_samples --cursor-pair failed"
e2e_start_quillet "$ICON"
e2e_wait_window "$E2E_LAST_PID"
xdotool mousemove --sync $((E2E_SCREEN_W - 1)) $((E2E_SCREEN_H - 1)) || fail "mousemove failed"
e2e_wait_still "$WIN"
window_picture "$WIN" "$OUT/main-window.png"
log "wrote $OUT/main-window.png"

timeout "$E2E_WAIT" xdotool windowfocus --sync "$WIN" || fail "cannot focus the editor window"
xdotool key ctrl+r || fail "xdotool key ctrl+r failed"
e2e_wait_dialog "$E2E_LAST_PID" "Create Animated Cursor"
# "->>>" (at 138,90 in the files frame at 160,0, 49 x 19) takes both cursors
# as frames; the pointer then leaves the window.
xdotool mousemove --sync $((DX + 160 + 138 + 24)) $((DY + 90 + 9)) click 1 || fail "click on ->>> failed"
xdotool mousemove --sync $((E2E_SCREEN_W - 1)) $((E2E_SCREEN_H - 1)) || fail "mousemove failed"
e2e_wait_still "$DLG"
window_picture "$DLG" "$OUT/animated-cursor.png"
log "wrote $OUT/animated-cursor.png"
e2e_finish
