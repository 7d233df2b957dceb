#!/bin/bash
# A file of several images: an icon named on the command line holds a 32 x 32
# bitmap at 24 bits, a 16 x 16 one at 32 bits and a 48 x 48 PNG. The choice
# of image comes up first; Enter takes the first image. One pixel drawn and
# Ctrl+S: the file keeps the other two images byte for byte, in their order,
# and the first holds the drawing.
source "$(dirname "$0")/lib.sh" "$@"

command -v python3 >/dev/null 2>&1 || fail "missing tool: python3"

ICON=$E2E_TMP/app.ico
# Writes the icon: each image's directory record and data, laid out in order.
python3 - "$ICON" <<'PY' || fail "cannot make the icon"
import struct, sys, zlib

def bitmap(side, bits, colour):
    r, g, b = colour
    row = bytearray()
    for x in range(side):
        row += bytes([b, g, r]) + (b"\xff" if bits == 32 else b"")
    while len(row) % 4:
        row.append(0)
    mask_row = bytes(((side + 31) // 32) * 4)
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, bits, 0, 0, 0, 0, 0, 0)
    return header + bytes(row) * side + mask_row * side

def png(side, colour):
    raw = b"".join(b"\x00" + bytes(colour + (255,)) * side for _ in range(side))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

images = [(32, 24, bitmap(32, 24, (0, 0, 255))), (16, 32, bitmap(16, 32, (0, 160, 0))), (48, 32, png(48, (255, 255, 0)))]
out = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for side, bits, data in images:
    out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, bits, len(data), offset)
    offset += len(data)
out += b"".join(data for _, _, data in images)
open(sys.argv[1], "wb").write(out)
PY
cp "$ICON" "$E2E_TMP/app.before.ico" || fail "cannot copy the icon"

e2e_start_xvfb
e2e_make_home

e2e_start_quillet "$ICON"
pid=$E2E_LAST_PID
e2e_wait_window "$pid"
# The choice of image, with the first one offered: Enter takes it.
e2e_wait_dialog "$pid" "Images of the File"
xdotool key Return || fail "xdotool key failed"
e2e_wait_dialog_gone "$pid" "Images of the File"
expect_title "app.ico - Vexa Quillet" "started with $ICON"
e2e_locate_central "$WIN"

# One red pixel (the pencil and its colour are where the editor starts).
xdotool mousemove --sync "$(cell_sx 5)" "$(cell_sy 7)" click 1 || fail "click on the grid failed"
before_sum=$(md5sum <"$ICON")
hot_key ctrl+s
changed() { [[ $(md5sum <"$ICON") != "$before_sum" ]]; }
e2e_until "$E2E_WAIT" changed || fail "Ctrl+S did not write $ICON within $E2E_WAIT s"
e2e_no_window_titled "$pid" "Save As" || e2e_check_fail "Ctrl+S on the opened icon asked where to save"

# From outside: the directory and every image but the first as they were.
report=$(python3 - "$E2E_TMP/app.before.ico" "$ICON" <<'PY'
import struct, sys

def images(path):
    data = open(path, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    out = []
    for i in range(count):
        w, h, colours, res, f4, f6, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        out.append(((w, h, colours, res, f4, f6), data[offset:offset + size]))
    return kind, out

kind0, before = images(sys.argv[1])
kind1, after = images(sys.argv[2])
problems = []
if kind1 != kind0:
    problems.append("the type changed from %d to %d" % (kind0, kind1))
if len(after) != len(before):
    problems.append("%d images, was %d" % (len(after), len(before)))
else:
    for i in range(1, len(before)):
        if after[i][0] != before[i][0]:
            problems.append("the record of image %d changed" % (i + 1))
        if after[i][1] != before[i][1]:
            problems.append("the data of image %d changed" % (i + 1))
    fields, data = after[0]
    if fields[:2] != (32, 32):
        problems.append("the first image is now %d x %d" % fields[:2])
    if data == before[0][1]:
        problems.append("the first image was not written")
print("; ".join(problems))
PY
) || fail "python3 could not read the icons"
[[ -z $report ]] || e2e_check_fail "after Ctrl+S: $report"

e2e_finish
