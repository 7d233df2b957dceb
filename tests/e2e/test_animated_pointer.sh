#!/bin/bash
# Trying out an animated cursor: Animated Cursur > View (Ctrl+W) opens the
# viewer; a file that is no animated cursor gives a message and leaves the
# pointer alone; an animated cursor becomes the pointer over the whole screen
# with each frame's hot spot, changing frames in turn, until one click, which
# reaches no window. When another program holds the mouse as it starts, a
# move over the viewer takes the mouse back. Esc closes the viewer and ends
# the pointer too, leaving every window its own pointer. The
# pointer is read from the X server with cursor_probe (built beside the
# binary); screenshots never show it. The test's cursor files are written
# here, byte by byte, by a writer that shares no code with Quillet.
source "$(dirname "$0")/lib.sh" "$@"

PROBE=$(dirname "$QUILLET")/cursor_probe
[[ -x $PROBE ]] || fail "missing $PROBE (cmake --build <dir> --target cursor_probe)"
PYTHON=$(command -v python3) || fail "missing tool: python3 (apt-get install python3)"

# Frames: 32 x 32, the top left 8 x 8 clear, each shown 20/60 s.
RED_HOT='5 7' BLUE_HOT='20 11'
OPAQUE_RED=ffff0000 OPAQUE_BLUE=ff0000ff CLEAR=00000000
DIR=$E2E_TMP/cursors
mkdir -p "$DIR" || fail "cannot create $DIR"

# An animated cursor file: a red frame with its hot spot at RED_HOT, then a
# blue one at BLUE_HOT, both 24-bit cursors, in a RIFF "ACON" with a name, a
# 36-byte "anih" header (2 frames, 2 steps, 20/60 s, frames are icons) and a
# "fram" list of "icon" chunks.
write_animated_cursor() {
  "$PYTHON" - "$1" $RED_HOT $BLUE_HOT <<'EOF'
import struct, sys

def cursor(red, green, blue, hot_x, hot_y, size=32):
    clear = lambda x, y: x < 8 and y < 8
    colours, mask = bytearray(), bytearray()
    for y in reversed(range(size)):  # bottom row first
        bits = 0
        for x in range(size):
            colours += bytes((0, 0, 0) if clear(x, y) else (blue, green, red))
            if clear(x, y):
                bits |= 1 << (31 - x)
        mask += struct.pack('>I', bits)
    bitmap = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 24, 0, len(colours) + len(mask), 0, 0, 0, 0)
    bitmap += colours + mask
    header = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', size, size, 0, 0, hot_x, hot_y, len(bitmap), 6 + 16)
    return header + entry + bitmap

def chunk(tag, data):
    return tag + struct.pack('<I', len(data)) + data + (b'\0' if len(data) % 2 else b'')

path, red_x, red_y, blue_x, blue_y = sys.argv[1], *map(int, sys.argv[2:6])
frames = [cursor(255, 0, 0, red_x, red_y), cursor(0, 0, 255, blue_x, blue_y)]
anih = struct.pack('<9I', 36, len(frames), len(frames), 0, 0, 0, 0, 20, 1)
body = b'ACON' + chunk(b'LIST', b'INFO' + chunk(b'INAM', b'spin\0'))
body += chunk(b'anih', anih) + chunk(b'LIST', b'fram' + b''.join(chunk(b'icon', f) for f in frames))
with open(path, 'wb') as out:
    out.write(chunk(b'RIFF', body))
EOF
}

write_animated_cursor "$DIR/spin.ani" || fail "could not write $DIR/spin.ani"
echo "not an animated cursor" >"$DIR/broken.ani"

# --- the pointer, as the X server shows it ----------------------------------------------------

# The whole probe line: size, hot spot, checksum; the same line means the
# same pointer.
pointer_now() { "$PROBE"; }
pointer_is() { [[ $(pointer_now) == "$1" ]]; }
pointer_is_not() { ! pointer_is "$1"; }

# True when the pointer is a 32 x 32 frame with its hot spot at $1 $2, colour
# $3 at (16,16) and its top left corner clear.
pointer_is_frame() {
  local w h hx hy sum middle corner
  read -r w h hx hy sum middle corner < <("$PROBE" 16,16 0,0)
  [[ "$w $h $hx $hy $middle $corner" == "32 32 $1 $2 $3 $CLEAR" ]]
}
pointer_is_red() { pointer_is_frame $RED_HOT $OPAQUE_RED; }
pointer_is_blue() { pointer_is_frame $BLUE_HOT $OPAQUE_BLUE; }
pointer_is_animated() { pointer_is_red || pointer_is_blue; }

# Waits up to $1 s for "$3..." to hold; records a failed check about $2 if not.
expect_pointer() {
  local secs=$1 what=$2
  shift 2
  e2e_until "$secs" "$@" && return 0
  e2e_check_fail "$what: the pointer is '$(pointer_now)' after $secs s"
  return 1
}

# --- driving the editor -----------------------------------------------------------------------

# The viewer's buttons (client coordinates): Open at 42,22 and Exit at
# 42,92, each 92 x 29; here their centres on the screen.
open_x() { echo $((VX + 42 + 46)); }
open_y() { echo $((VY + 22 + 14)); }
exit_y() { echo $((VY + 92 + 14)); }

# Ctrl+W; sets VIEWER and its place VX VY (other dialogs reuse DX DY).
open_viewer() {
  hot_key ctrl+w
  e2e_until "$E2E_WAIT" e2e_find_dialog "$E2E_LAST_PID" "View Animated Cursor" ||
    fail "Ctrl+W (Animated Cursur > View) opened no window titled 'View Animated Cursor' within $E2E_WAIT s"
  e2e_wait_dialog "$E2E_LAST_PID" "View Animated Cursor"
  VIEWER=$DLG VX=$DX VY=$DY
}

# Open, the file dialog answered with $1.
open_file() {
  xdotool mousemove --sync "$(open_x)" "$(open_y)" click 1 || fail "click on Open failed"
  e2e_answer_file_dialog "$E2E_LAST_PID" "Open" "$1" 1
}

viewer_open() { [[ $(e2e_window_titled "$E2E_LAST_PID" "View Animated Cursor") == "$VIEWER" ]]; }

# Another program's pointer grab on the whole screen (the root window), held
# until it is ended; file $1 appears once it holds it. Sets GRABBER.
start_foreign_grab() {
  "$PYTHON" - "$1" <<'EOF' &
import ctypes, sys, time
x = ctypes.CDLL('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int, ctypes.c_int,
                           ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
display = x.XOpenDisplay(None)
# Button presses, both devices asynchronous, no confinement, no pointer of its own, now.
if not display or x.XGrabPointer(display, x.XDefaultRootWindow(display), 0, 4, 1, 1, 0, 0, 0) != 0:
    sys.exit(1)
open(sys.argv[1], 'w').close()
# Held until the test ends it; a minute at most if it is left behind.
time.sleep(60)
EOF
  GRABBER=$!
  E2E_PIDS+=("$GRABBER")
}

# --- start: the pointers before anything is shown --------------------------------------------

e2e_start_xvfb
e2e_make_home
e2e_start_quillet
e2e_wait_window "$E2E_LAST_PID"
e2e_locate_central "$WIN"

CORNER_X=$((E2E_SCREEN_W - 1)) CORNER_Y=$((E2E_SCREEN_H - 1))
GRID_SX=$((CX + $(cell_centre_x 10))) GRID_SY=$((CY + $(cell_centre_y 10)))
xdotool mousemove --sync "$CORNER_X" "$CORNER_Y" || fail "mousemove failed"
ROOT_POINTER=$(pointer_now) || fail "cursor_probe cannot read the pointer"
xdotool mousemove --sync "$GRID_SX" "$GRID_SY" || fail "mousemove failed"
# Each window's own pointer, once the editor has handled the move and set it.
e2e_caught_up "$WIN"
pointer_is_not "$ROOT_POINTER" || fail "no pointer of its own over the grid: '$(pointer_now)'"
GRID_POINTER=$(pointer_now)
log "pointers: root '$ROOT_POINTER', grid '$GRID_POINTER'"

open_viewer
xdotool mousemove --sync "$(open_x)" "$(exit_y)" || fail "mousemove failed"
# Exit's pointer, once the move is handled (not one shown on the way).
e2e_caught_up "$VIEWER"
pointer_is_not "$GRID_POINTER" || fail "the grid's pointer stayed over Exit: '$(pointer_now)'"
EXIT_POINTER=$(pointer_now)
pointer_is_animated && fail "the pointer over Exit is already a frame of the test file: '$EXIT_POINTER'"

# --- a file that is no animated cursor ------------------------------------------------------------

open_file "$DIR/broken.ani"
e2e_wait_dialog "$E2E_LAST_PID" "Quillet"
xdotool key Return || fail "xdotool key failed"
e2e_wait_dialog_gone "$E2E_LAST_PID" "Quillet"
xdotool mousemove --sync "$(open_x)" "$(exit_y)" || fail "mousemove failed"
e2e_caught_up "$VIEWER"
pointer_is "$EXIT_POINTER" ||
  e2e_check_fail "after the message about broken.ani the pointer over Exit is '$(pointer_now)', expected '$EXIT_POINTER'"
pointer_is_animated && e2e_check_fail "broken.ani was shown as a pointer"

# --- the animated cursor: frames in turn, over the whole screen -----------------------------------

open_file "$DIR/spin.ani"
expect_pointer "$E2E_WAIT" "the red frame (hot spot $RED_HOT) as the pointer" pointer_is_red
expect_pointer "$E2E_WAIT" "the red frame followed by the blue one (hot spot $BLUE_HOT)" pointer_is_blue
expect_pointer "$E2E_WAIT" "the blue frame followed by the red one again" pointer_is_red
# Over other windows and off every window it stays.
for spot in "$GRID_SX $GRID_SY" "$CORNER_X $CORNER_Y" "$(open_x) $(exit_y)"; do
  xdotool mousemove --sync $spot || fail "mousemove failed"
  e2e_caught_up "$VIEWER"
  expect_pointer "$E2E_WAIT" "the animated pointer at $spot" pointer_is_animated
done

# --- one click over Exit ends it and reaches nothing -----------------------------------------------

xdotool click 1 || fail "xdotool click failed"
expect_pointer "$E2E_WAIT" "the pointer over Exit back to '$EXIT_POINTER' after one click" pointer_is "$EXIT_POINTER"
# Once the editor has handled the click's press and release, anything the
# click could have done would have been done.
e2e_caught_up "$VIEWER"
viewer_open || e2e_check_fail "the click that ended the pointer reached Exit: the viewer closed"
pointer_is "$EXIT_POINTER" || e2e_check_fail "after the click the pointer changed again: '$(pointer_now)'"
# Nothing shows it again: while it is shown, a move over the viewer takes the
# mouse back for it; once the move has been handled the pointer is still
# Exit's own.
xdotool mousemove --sync $(($(open_x) + 2)) "$(exit_y)" || fail "mousemove failed"
e2e_caught_up "$VIEWER"
pointer_is "$EXIT_POINTER" || e2e_check_fail "a move over the viewer after the click showed a pointer again: '$(pointer_now)'"
xdotool mousemove --sync "$CORNER_X" "$CORNER_Y" || fail "mousemove failed"
expect_pointer "$E2E_WAIT" "off every window, the desktop's own pointer after the click" pointer_is "$ROOT_POINTER"

# --- another program holds the mouse as it starts: a move over the viewer takes it --------------

# The file dialog answered as e2e_answer_file_dialog does, but the other
# program takes the mouse first (before the name is typed: the name box's
# completion list holds the mouse while it shows): the viewer's own grab
# then fails.
xdotool mousemove --sync "$(open_x)" "$(open_y)" click 1 || fail "click on Open failed"
e2e_wait_dialog "$E2E_LAST_PID" "Open" 400
start_foreign_grab "$E2E_TMP/grabbed"
e2e_until "$E2E_WAIT" test -e "$E2E_TMP/grabbed" || fail "the other program could not take the mouse"
xdotool key Tab Home shift+Tab ctrl+a || fail "xdotool key failed"
xdotool type --delay 5 "$DIR/spin.ani" || fail "xdotool type failed"
xdotool key Return || fail "xdotool key failed"
e2e_wait_dialog_gone "$E2E_LAST_PID" "Open" 400
# The file read and its pointer tried once the dialog's Return is handled.
e2e_caught_up "$VIEWER"
pointer_is_animated && e2e_check_fail "the pointer was shown although another program held the mouse"
kill -TERM "$GRABBER"
e2e_wait_exit "$GRABBER" || fail "the other program (pid $GRABBER) did not end"
# Off the viewer nothing takes the mouse back...
xdotool mousemove --sync "$CORNER_X" "$CORNER_Y" || fail "mousemove failed"
e2e_caught_up "$VIEWER"
pointer_is "$ROOT_POINTER" ||
  e2e_check_fail "off every window, nobody holding the mouse, the pointer is '$(pointer_now)', expected the desktop's own"
# ...a move over it does, and the pointer is everywhere again.
xdotool mousemove --sync "$(open_x)" "$(exit_y)" || fail "mousemove failed"
expect_pointer "$E2E_WAIT" "the animated pointer after a move over the viewer" pointer_is_animated
xdotool mousemove --sync "$CORNER_X" "$CORNER_Y" || fail "mousemove failed"
expect_pointer "$E2E_WAIT" "the animated pointer off every window, the mouse taken back" pointer_is_animated

# --- Esc: the viewer closes and the pointer ends ----------------------------------------------------

timeout "$E2E_WAIT" xdotool windowfocus --sync "$VIEWER" || fail "cannot focus the viewer within $E2E_WAIT s"
xdotool key Escape || fail "xdotool key failed"
e2e_wait_dialog_gone "$E2E_LAST_PID" "View Animated Cursor"
expect_pointer "$E2E_WAIT" "off every window, the desktop's own pointer after Esc" pointer_is "$ROOT_POINTER"
# No pointer is left over the editor's windows either.
xdotool mousemove --sync "$GRID_SX" "$GRID_SY" || fail "mousemove failed"
expect_pointer "$E2E_WAIT" "the grid's own pointer after the viewer closed" pointer_is "$GRID_POINTER"

# --- and the viewer works again: Exit closes it ---------------------------------------------------

open_viewer
xdotool mousemove --sync "$(open_x)" "$(exit_y)" click 1 || fail "click on Exit failed"
e2e_wait_dialog_gone "$E2E_LAST_PID" "View Animated Cursor"

e2e_finish
