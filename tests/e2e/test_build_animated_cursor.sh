#!/bin/bash
# Building an animated cursor: Animated Cursur > Create (Ctrl+R) opens the
# builder on the folder it remembers, "->>>" takes every cursor there as a
# frame, the interval box says how long each shows, and Enter (Create ANI &
# Test) asks where to save, writes the file and plays it as the pointer over
# the whole screen until one click, which reaches no window. The file is read
# back here byte by byte; the pointer is read from the X server with
# cursor_probe (built beside the binary). The frames are two cursors written
# by Quillet's own codec (write_samples, built beside the binary too), read
# here with a reader that shares no code with Quillet.
source "$(dirname "$0")/lib.sh" "$@"

BIN=$(dirname "$QUILLET")
PROBE=$BIN/cursor_probe
SAMPLES=$BIN/write_samples
[[ -x $PROBE ]] || fail "missing $PROBE (cmake --build <dir> --target cursor_probe)"
[[ -x $SAMPLES ]] || fail "missing $SAMPLES (cmake --build <dir> --target write_samples)"
PYTHON=$(command -v python3) || fail "missing tool: python3 (apt-get install python3)"

# --- the frames: two cursors in a folder of their own -------------------------------------------

DIR=$E2E_TMP/frames
"$SAMPLES" --cursor-pair "$DIR" || fail "write_samples --cursor-pair $DIR failed"
# The builder lists a folder's cursors by name, so "->>>" adds them in this order.
FIRST=$DIR/cursor_32x32_24_20_11_many.cur
SECOND=$DIR/cursor_32x32_24_5_7.cur
[[ -s $FIRST && -s $SECOND ]] || fail "write_samples did not write $FIRST and $SECOND: $(ls "$DIR")"
TARGET=$DIR/out.ani
# Points of the frames looked at: the clear top left corner, the middle and
# the yellow bottom right corner.
POINTS=(0,0 16,16 31,31)

# What a 24-bit cursor file should look like as the pointer: width, height,
# hot spot, then AARRGGBB at each point (clear where the mask says so).
cursor_expected() {
  "$PYTHON" - "$@" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
reserved, kind, count = struct.unpack_from('<HHH', data, 0)
assert (reserved, kind, count) == (0, 2, 1), 'not a one-image cursor file'
w, h, _, _, hot_x, hot_y, size, offset = struct.unpack_from('<BBBBHHII', data, 6)
w, h = w or 256, h or 256
header, bw, bh, planes, bits = struct.unpack_from('<IiiHH', data, offset)
assert bits == 24 and (bw, bh) == (w, 2 * h), 'not a 24-bit image of the listed size'
colour_row = (w * 3 + 3) // 4 * 4
mask_row = (w + 31) // 32 * 4
colours = offset + header
mask = colours + colour_row * h
out = [str(w), str(h), str(hot_x), str(hot_y)]
for point in sys.argv[2:]:
    x, y = map(int, point.split(','))
    row = h - 1 - y  # bottom row first
    if data[mask + row * mask_row + x // 8] & (0x80 >> (x % 8)):
        out.append('00000000')
    else:
        b, g, r = data[colours + row * colour_row + 3 * x:][:3]
        out.append('ff%02x%02x%02x' % (r, g, b))
print(' '.join(out))
EOF
}

FIRST_LOOK=$(cursor_expected "$FIRST" "${POINTS[@]}") || fail "cannot read $FIRST"
SECOND_LOOK=$(cursor_expected "$SECOND" "${POINTS[@]}") || fail "cannot read $SECOND"
[[ $FIRST_LOOK != "$SECOND_LOOK" ]] || fail "the two frames look the same: '$FIRST_LOOK'"
log "frames: '$FIRST_LOOK', '$SECOND_LOOK'"

# --- the pointer, as the X server shows it -------------------------------------------------------

pointer_now() { "$PROBE"; }
pointer_is() { [[ $(pointer_now) == "$1" ]]; }
pointer_is_not() { ! pointer_is "$1"; }
# Size, hot spot and the points' colours, without the checksum.
pointer_look() {
  local line
  line=$("$PROBE" "${POINTS[@]}") || return 1
  awk '{ $5 = ""; print }' <<<"$line" | tr -s ' '
}
pointer_looks() { [[ $(pointer_look) == "$1" ]]; }
pointer_is_a_frame() {
  local look
  look=$(pointer_look)
  [[ $look == "$FIRST_LOOK" || $look == "$SECOND_LOOK" ]]
}

expect_pointer() {
  local secs=$1 what=$2
  shift 2
  e2e_until "$secs" "$@" && return 0
  e2e_check_fail "$what: the pointer is '$(pointer_look)' after $secs s"
  return 1
}

# --- the file written, from outside ----------------------------------------------------------------

# Checks $1 as an animated cursor of the frame files $3..., shown $2/60 s
# each; prints what is wrong, one line each, and fails if anything is.
check_ani() {
  "$PYTHON" - "$@" <<'EOF'
import struct, sys
path, rate, frames = sys.argv[1], int(sys.argv[2]), [open(f, 'rb').read() for f in sys.argv[3:]]
data = open(path, 'rb').read()
wrong = []
def expect(what, got, want):
    if got != want:
        wrong.append('%s is %r, expected %r' % (what, got, want))
name = b'__Animated___Cursur___Created___With___Vexa_Quillet________  \0'
artist = b' Quillet \0'
info = b'INFO' + b'INAM' + struct.pack('<I', len(name)) + name + b'IART' + struct.pack('<I', len(artist)) + artist
expect('the length', len(data), 168 + 8 * len(frames) + sum(map(len, frames)))
expect('the first tag', data[0:4], b'RIFF')
expect('the RIFF size', struct.unpack_from('<I', data, 4)[0], len(data) - 8)
expect('the form', data[8:12], b'ACON')
expect('the info list header', data[12:16], b'LIST')
expect('the info list size', struct.unpack_from('<I', data, 16)[0], len(info))
expect('the info list', data[20:20 + len(info)], info)
at = 20 + len(info)
expect('the header tag', data[at:at + 4], b'anih')
fields = struct.unpack_from('<10I', data, at + 4)
expect('the header size', fields[0], 36)
expect('the header\'s own size', fields[1], 36)
expect('the frame count', fields[2], len(frames))
expect('the step count', fields[3], len(frames))
expect('the display rate', fields[8], rate)
expect('the flags', fields[9], 1)
at += 8 + 36
expect('the frame list header', data[at:at + 4], b'LIST')
expect('the frame list size', struct.unpack_from('<I', data, at + 4)[0], len(data) - at - 8)
expect('the frame list type', data[at + 8:at + 12], b'fram')
at += 12
for i, frame in enumerate(frames, 1):
    expect('frame %d\'s tag' % i, data[at:at + 4], b'icon')
    expect('frame %d\'s size' % i, struct.unpack_from('<I', data, at + 4)[0], len(frame))
    if data[at + 8:at + 8 + len(frame)] != frame:
        wrong.append('frame %d is not a copy of its cursor file' % i)
    at += 8 + len(frame) + len(frame) % 2
expect('the end of the frames', at, len(data))
print('\n'.join(wrong))
sys.exit(1 if wrong else 0)
EOF
}

# --- driving the editor ---------------------------------------------------------------------------

BUILDER_TITLE="Create Animated Cursor"
# The builder's controls (client coordinates, from its layout): "->>>" in
# the files frame at 160,0 is 138,90 there, 49 x 19; the interval box at
# 228,166, 33 x 19; Exit at 442,164, 50 x 23. Here their centres on the screen.
add_all_x() { echo $((BX + 160 + 138 + 24)); }
add_all_y() { echo $((BY + 90 + 9)); }
interval_x() { echo $((BX + 228 + 16)); }
interval_y() { echo $((BY + 166 + 9)); }
exit_x() { echo $((BX + 442 + 25)); }
exit_y() { echo $((BY + 164 + 11)); }

builder_open() { [[ $(e2e_window_titled "$E2E_LAST_PID" "$BUILDER_TITLE") == "$BUILDER" ]]; }

# The save dialog bears the builder's title: it is the other window so titled.
find_save_dialog() {
  local w X Y WIDTH HEIGHT SCREEN WINDOW
  for w in $(xdotool search --onlyvisible --pid "$E2E_LAST_PID" --name "$BUILDER_TITLE" 2>/dev/null); do
    [[ $w != "$BUILDER" && $(e2e_title "$w") == "$BUILDER_TITLE" ]] || continue
    SAVE=$w
    return 0
  done
  return 1
}
no_save_dialog() { ! find_save_dialog; }

# Answers the save dialog with path $1, as e2e_answer_file_dialog does (one type).
answer_save_dialog() {
  e2e_until "$E2E_WAIT" find_save_dialog || fail "Enter in the builder opened no save dialog within $E2E_WAIT s"
  timeout "$E2E_WAIT" xdotool windowfocus --sync "$SAVE" || fail "cannot focus the save dialog within $E2E_WAIT s"
  xdotool key Tab Home shift+Tab ctrl+a || fail "xdotool key failed"
  xdotool type --delay 5 "$1" || fail "xdotool type failed"
  xdotool key Return || fail "xdotool key failed"
  e2e_until "$E2E_WAIT" no_save_dialog || fail "the save dialog was still open $E2E_WAIT s after it was answered"
}

# --- start: the builder remembers the frames' folder ------------------------------------------------

e2e_start_xvfb
e2e_make_home
mkdir -p "$(dirname "$E2E_SETTINGS_FILE")" || fail "cannot create the settings folder"
printf '[ComDiaSettings]\ndrvDriveSetting=/\ndrDirSetting=%s\n' "$DIR" >"$E2E_SETTINGS_FILE" ||
  fail "cannot write $E2E_SETTINGS_FILE"
e2e_start_quillet
e2e_wait_window "$E2E_LAST_PID"
e2e_locate_central "$WIN"

CORNER_X=$((E2E_SCREEN_W - 1)) CORNER_Y=$((E2E_SCREEN_H - 1))
xdotool mousemove --sync "$CORNER_X" "$CORNER_Y" || fail "mousemove failed"
ROOT_POINTER=$(pointer_now) || fail "cursor_probe cannot read the pointer"
log "pointer before Ctrl+R: '$ROOT_POINTER'"

timeout "$E2E_WAIT" xdotool windowfocus --sync "$WIN" || fail "cannot focus the editor window within $E2E_WAIT s"
xdotool key ctrl+r || fail "xdotool key ctrl+r failed"
e2e_until "$E2E_WAIT" e2e_find_dialog "$E2E_LAST_PID" "$BUILDER_TITLE" ||
  fail "Ctrl+R (Animated Cursur > Create) opened no window titled '$BUILDER_TITLE' within $E2E_WAIT s"
e2e_wait_dialog "$E2E_LAST_PID" "$BUILDER_TITLE"
BUILDER=$DLG BX=$DX BY=$DY
log "builder $BUILDER at $BX,$BY (${DW}x$DH)"

# The pointer over Exit, for after the test click.
xdotool mousemove --sync "$(exit_x)" "$(exit_y)" || fail "mousemove failed"
# Whatever pointer the builder gives Exit, it has given it once the move is handled.
e2e_caught_up "$BUILDER"
pointer_is_not "$ROOT_POINTER" || log "over Exit the pointer is the desktop's own"
EXIT_POINTER=$(pointer_now)

# --- every cursor of the folder as a frame, 25 ms, Enter ---------------------------------------------

xdotool mousemove --sync "$(add_all_x)" "$(add_all_y)" click 1 || fail "click on ->>> failed"
xdotool mousemove --sync "$(interval_x)" "$(interval_y)" click 1 || fail "click on the interval box failed"
xdotool key ctrl+a || fail "xdotool key failed"
xdotool type --delay 5 "25" || fail "xdotool type failed"
xdotool key Return || fail "xdotool key failed"
answer_save_dialog "$TARGET"

# 25 ms makes 2/60 s (the whole part over 10).
e2e_until "$E2E_WAIT" test -s "$TARGET" || fail "nothing was written to $TARGET"
wrong=$(check_ani "$TARGET" 2 "$FIRST" "$SECOND") ||
  e2e_check_fail "$TARGET is not the animated cursor of the two frames: $(tr '\n' ';' <<<"$wrong")"

# --- the file plays as the pointer, frame after frame, until one click ----------------------------------

expect_pointer "$E2E_WAIT" "the first frame ('$FIRST_LOOK') as the pointer" pointer_looks "$FIRST_LOOK"
expect_pointer "$E2E_WAIT" "the first frame followed by the second ('$SECOND_LOOK')" pointer_looks "$SECOND_LOOK"
expect_pointer "$E2E_WAIT" "the second frame followed by the first again" pointer_looks "$FIRST_LOOK"
# Over the whole screen, not only the builder.
xdotool mousemove --sync "$CORNER_X" "$CORNER_Y" || fail "mousemove failed"
expect_pointer "$E2E_WAIT" "the frames off every window" pointer_is_a_frame

# One click over Exit: the pointer ends, and the click reaches nothing.
xdotool mousemove --sync "$(exit_x)" "$(exit_y)" click 1 || fail "click over Exit failed"
expect_pointer "$E2E_WAIT" "the pointer over Exit back to '$EXIT_POINTER' after one click" pointer_is "$EXIT_POINTER"
# Once the editor has handled the click's press and release, anything the
# click could have done would have been done.
e2e_caught_up "$WIN"
builder_open || e2e_check_fail "the click that ended the pointer reached Exit: the builder closed"
xdotool mousemove --sync "$CORNER_X" "$CORNER_Y" || fail "mousemove failed"
expect_pointer "$E2E_WAIT" "off every window, the pointer from before Ctrl+R" pointer_is "$ROOT_POINTER"

# --- Exit closes the builder (so the click above was over it) ----------------------------------------

xdotool mousemove --sync "$(exit_x)" "$(exit_y)" click 1 || fail "click on Exit failed"
e2e_wait_dialog_gone "$E2E_LAST_PID" "$BUILDER_TITLE"

e2e_finish
