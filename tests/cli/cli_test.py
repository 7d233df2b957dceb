#!/usr/bin/env python3
"""quillet-cli from the outside: every command's main path, usage errors,
one bad file among good ones, the --json shape, and round trips through
Quillet's own reader. Usage: cli_test.py PATH/TO/quillet-cli PATH/TO/write_program"""
import json
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

CLI = os.path.abspath(sys.argv[1])
WRITE_PROGRAM = os.path.abspath(sys.argv[2])


def png_bytes(width, height, pixel):
    """An 8-bit RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def png_pixels(data):
    """(width, height, rows of RGBA tuples) of an 8-bit RGBA PNG, all filters."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat = 8, b""
    while at < len(data):
        length, tag = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if tag == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 6), "expected 8-bit RGBA"
        elif tag == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, prev, rows = zlib.decompress(idat), width * 4, bytearray(width * 4), []
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        prev = line
    return width, height, rows


def jpeg_bytes(side):
    """A grey baseline JPEG of side x side (a multiple of 8): every block's
    codes are 8 bits long, so the scan data outweighs the headers."""
    def segment(marker, body):
        return b"\xff" + marker + struct.pack(">H", len(body) + 2) + body
    one_code_of_8_bits = bytes([0] * 7 + [1] + [0] * 8) + b"\0"  # symbol 0: DC 0, or the block's end
    blocks = (side // 8) ** 2
    return (b"\xff\xd8" + segment(b"\xdb", b"\0" + b"\1" * 64) +
            segment(b"\xc0", struct.pack(">BHHB3B", 8, side, side, 1, 1, 0x11, 0)) +
            segment(b"\xc4", b"\x00" + one_code_of_8_bits) + segment(b"\xc4", b"\x10" + one_code_of_8_bits) +
            segment(b"\xda", bytes([1, 1, 0, 0, 63, 0])) + b"\0\0" * blocks + b"\xff\xd9")


def gif_bytes(width, height, left, top, image_width, image_height, index, background=1):
    """A GIF of four colours (black, red, green, blue) whose one image covers
    image_width x image_height at (left, top) of a width x height canvas;
    index(x, y) gives each of its pixels. The codes stay 3 bits wide: a clear
    code before every two pixels keeps the table from growing."""
    palette = bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])
    pixels = [index(x, y) for y in range(image_height) for x in range(image_width)]
    codes = []
    for at in range(0, len(pixels), 2):
        codes += [4] + pixels[at:at + 2]
    codes.append(5)
    bits = sum(code << (3 * i) for i, code in enumerate(codes))
    data = bits.to_bytes((3 * len(codes) + 7) // 8, "little")
    blocks = b"".join(bytes([len(data[at:at + 255])]) + data[at:at + 255] for at in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, background, 0) + palette +
            b"\x2c" + struct.pack("<HHHHB", left, top, image_width, image_height, 0) + b"\x02" + blocks +
            b"\0\x3b")


def picture(x, y):
    # Opaque colours and a hole, so the round trip has both to keep.
    if x == 0 and y == 0:
        return (0, 0, 0, 0)
    return ((x * 37) & 255, (y * 53) & 255, ((x + y) * 11) & 255, 255)


def run(*args):
    done = subprocess.run([CLI, *args], capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def info(path):
    code, out, err = run("info", "--json", path)
    assert code == 0, f"info {path}: {err}"
    return json.loads(out)[0]


failures = []


def check(name, condition, detail=""):
    print(("ok   " if condition else "FAIL ") + name + (f": {detail}" if detail and not condition else ""))
    if not condition:
        failures.append(name)


with tempfile.TemporaryDirectory() as tmp:
    os.chdir(tmp)
    with open("a.png", "wb") as f:
        f.write(png_bytes(20, 12, picture))
    with open("b.png", "wb") as f:
        f.write(png_bytes(300, 200, lambda x, y: (200, 40, 40, 255)))
    with open("bad.png", "wb") as f:
        f.write(b"not a picture at all")
    with open("d.svg", "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">'
                '<rect x="0" y="0" width="8" height="8" fill="#0000ff"/></svg>')
    os.mkdir("folder")

    # Exit codes: (name, arguments, expected code, text expected on stderr).
    exit_cases = [
        ("version", ["--version"], 0, None),
        ("help of convert", ["convert", "--help"], 0, None),
        ("help of ani", ["ani", "--help"], 0, None),
        ("no command", [], 2, None),
        ("unknown command", ["paint"], 2, None),
        ("convert without output", ["convert", "a.png"], 2, None),
        ("depth not offered", ["convert", "a.png", "-o", "x.ico", "--depth", "7"], 2, None),
        ("bmp at 8 bits", ["convert", "a.png", "-o", "x.bmp", "--depth", "8"], 2, None),
        ("fill and aspect", ["convert", "a.png", "-o", "x.ico", "--size", "8x8", "--fill", "--aspect"], 2, None),
        ("bad size", ["convert", "a.png", "-o", "x.ico", "--size", "8by8"], 2, None),
        ("bad colour", ["convert", "a.png", "-o", "x.ico", "--transparent", "red"], 2, None),
        ("hot spot for an icon", ["convert", "a.png", "-o", "x.ico", "--hotspot", "1,1"], 2, None),
        ("set size too large", ["iconset", "a.png", "-o", "x.ico", "--sizes", "16,512"], 2, None),
        # Sizes and hot spots are whole numbers and their separator, nothing after.
        ("size with a unit", ["convert", "a.png", "-o", "x.ico", "--size", "8x8px"], 2, "8x8px"),
        ("hot spot with junk", ["convert", "a.png", "-o", "x.cur", "--hotspot", "3,5junk"], 2, "3,5junk"),
        ("set hot spot with junk", ["cursorset", "a.png", "-o", "x.cur", "--hotspot", "3,5junk"], 2, "3,5junk"),
        ("set size with a unit", ["iconset", "a.png", "-o", "x.ico", "--sizes", "16,32px"], 2, "16,32px"),
        ("set size in octal", ["iconset", "a.png", "-o", "x.ico", "--sizes", "0x10"], 2, "0x10"),
        ("rates and seq differ", ["ani", "-o", "x.ani", "a.png", "--rates", "1,2", "--seq", "0"], 2, None),
        ("seq past the frames", ["ani", "-o", "x.ani", "a.png", "--seq", "0,1"], 2, None),
        ("rate and rates", ["ani", "-o", "x.ani", "a.png", "--rate", "3", "--rates", "4"], 2, None),
        ("missing input", ["info", "nowhere.ico"], 1, "nowhere.ico"),
        ("icon larger than 256", ["convert", "b.png", "-o", "big.ico"], 1, "b.png"),
        ("hot spot outside", ["convert", "a.png", "-o", "x.cur", "--hotspot", "20,0"], 1, "a.png"),
        ("program that is not one", ["extract", "a.png", "-o", "ex"], 1, "a.png"),
    ]
    for name, args, expected, named in exit_cases:
        code, out, err = run(*args)
        check(f"exit {expected}: {name}", code == expected, f"got {code}, stderr {err!r}")
        if named:
            check(f"message names the file: {name}", named in err, err)

    # Pictures the editor refuses are refused here too, with the editor's
    # words: (name, bytes, expected code, text expected on stderr).
    grey_jpeg = jpeg_bytes(128)
    noise_gif = gif_bytes(16, 16, 0, 0, 16, 16, lambda x, y: (x * 7 + y * 3) % 4)
    damaged_cases = [
        ("a whole JPEG", grey_jpeg, 0, ""),
        ("a JPEG cut in half", grey_jpeg[:len(grey_jpeg) // 2], 1,
         "The picture is damaged: the file is cut off before its end"),
        ("a whole GIF", noise_gif, 0, ""),
        ("a GIF cut off in its image data", noise_gif[:len(noise_gif) - 40], 1,
         "The picture is damaged: the file is cut off inside the image data"),
    ]
    for name, data, expected, words in damaged_cases:
        with open("damaged.pic", "wb") as f:
            f.write(data)
        code, _, err = run("convert", "damaged.pic", "-o", "damaged.png")
        check(f"{name}: exit {expected}", code == expected and words in err and
              (expected == 0 or "damaged.pic" in err), f"{code} {err!r}")

    # A GIF's canvas outside its first image stays clear, as in the editor.
    with open("canvas.gif", "wb") as f:
        f.write(gif_bytes(6, 4, 2, 1, 2, 2, lambda x, y: 2 + x))
    code, _, err = run("convert", "canvas.gif", "-o", "canvas.png")
    canvas = png_pixels(open("canvas.png", "rb").read()) if code == 0 else None
    check("a GIF's uncovered canvas stays clear", canvas is not None and canvas[:2] == (6, 4) and
          [canvas[2][y][x][3] for y in range(4) for x in range(6) if not (2 <= x < 4 and 1 <= y < 3)] == [0] * 20 and
          canvas[2][1][2] == (0, 255, 0, 255) and canvas[2][2][3] == (0, 0, 255, 255), f"{err} {canvas}")

    # One bad file among good ones: exit 1, the bad one named, the others written.
    code, out, err = run("convert", "a.png", "bad.png", "d.svg", "-o", "many", "--size", "16x16", "--fill")
    check("bad among good: exit 1", code == 1, err)
    check("bad among good: names the bad file", "bad.png" in err and "a.png" not in err, err)
    check("bad among good: the others written",
          os.path.exists("many/a.ico") and os.path.exists("many/d.ico") and not os.path.exists("many/bad.ico"))
    check("bad among good: no hidden file left behind", not [n for n in os.listdir("many") if n.startswith(".")])

    def hidden(folder):
        return [n for n in os.listdir(folder) if n.startswith(".")]

    # Two inputs of one batch that would write the same file: the second is
    # refused, naming both, and the first one's file stays.
    for folder, side in (("d1", 4), ("d2", 8)):
        os.mkdir(folder)
        with open(f"{folder}/x.png", "wb") as f:
            f.write(png_bytes(side, side, picture))
    code, _, err = run("convert", "d1/x.png", "d2/x.png", "a.png", "-o", "same")
    check("same output twice: exit 1", code == 1, err)
    check("same output twice: names both inputs", "d1/x.png" in err and "d2/x.png" in err and "a.png" not in err, err)
    check("same output twice: the first one's file, the others written",
          info("same/x.ico")["images"][0]["width"] == 4 and os.path.exists("same/a.ico") and not hidden("same"))

    # A folder where an output file goes: its rename fails, which is a
    # failure like any other; the other files of the batch are written.
    os.makedirs("blocked/a.ico")
    code, _, err = run("convert", "a.png", "d.svg", "-o", "blocked")
    check("output in a folder's place: exit 1, naming it", code == 1 and "a.png" in err and "d.svg" not in err, err)
    check("output in a folder's place: the folder stays, the rest written",
          os.path.isdir("blocked/a.ico") and os.path.isfile("blocked/d.ico") and not hidden("blocked"))

    # Interrupted in the middle of a batch, once its first hidden file is
    # seen: the program ends by the signal and takes its hidden files along.
    os.mkdir("big")
    inputs = []
    one = png_bytes(64, 64, lambda x, y: (x * 4, y * 4, 9, 255))
    for i in range(600):
        inputs.append(f"big/p{i:03}.png")
        with open(inputs[-1], "wb") as f:
            f.write(one)
    for sig in (signal.SIGTERM, signal.SIGINT):
        out = "stopped-" + sig.name
        os.mkdir(out)
        # Whatever this test was started with, the program gets the default
        # actions (a shell's background job ignores SIGINT).
        proc = subprocess.Popen([CLI, "convert", *inputs, "-o", out], stderr=subprocess.DEVNULL,
                                preexec_fn=lambda: [signal.signal(s, signal.SIG_DFL) for s in (signal.SIGINT,
                                                                                             signal.SIGTERM)])
        deadline = time.monotonic() + 60
        seen = False
        while not seen and proc.poll() is None and time.monotonic() < deadline:
            seen = bool(hidden(out))
            if not seen:
                time.sleep(0.001)
        if proc.poll() is None:
            proc.send_signal(sig)
        proc.wait(60)
        check(f"{sig.name} in a batch: a hidden file was there, and the signal ended it",
              seen and proc.returncode == -sig, f"seen {seen}, exit {proc.returncode}")
        check(f"{sig.name} in a batch: no hidden file left", not hidden(out), f"{hidden(out)[:3]}")

    # Conversions read back by Quillet's own reader: (output, extra args, kind, width, height, bits, hot spot).
    convert_cases = [
        ("c.ico", [], "icon", 20, 12, 32, None),
        ("c8.ico", ["--depth", "8"], "icon", 20, 12, 8, None),
        ("c1.ico", ["--depth", "1"], "icon", 20, 12, 1, None),
        ("c4.cur", ["--depth", "4", "--hotspot", "3,5"], "cursor", 20, 12, 4, [3, 5]),
        ("fill.ico", ["--size", "16x16", "--fill"], "icon", 16, 16, 32, None),
        ("aspect.ico", ["--size", "16x16", "--aspect"], "icon", 16, 16, 32, None),
    ]
    for output, extra, kind, width, height, bits, hotspot in convert_cases:
        code, _, err = run("convert", "a.png", "-o", output, *extra)
        check(f"convert to {output}", code == 0, err)
        if code != 0:
            continue
        described = info(output)
        image = described["images"][0]
        check(f"{output} reads back", described["kind"] == kind and image["width"] == width and
              image["height"] == height and image["bits"] == bits and image.get("hotspot") == hotspot,
              json.dumps(described))

    # PNG -> ICO -> PNG keeps every opaque pixel and the hole.
    code, _, err = run("convert", "c.ico", "-o", "back.png")
    check("icon back to png", code == 0, err)
    if code == 0:
        with open("back.png", "rb") as f:
            width, height, rows = png_pixels(f.read())
        same = (width, height) == (20, 12) and all(
            (rows[y][x][3] == 0) if picture(x, y)[3] == 0 else rows[y][x] == picture(x, y)
            for y in range(12) for x in range(20))
        check("png round trip keeps the pixels", same)

    # --size: --aspect keeps the proportions at the top left (20x12 -> 16x10 in
    # 16x16), --fill stretches over all of it.
    for way, clear_rows in (("--aspect", range(10, 16)), ("--fill", [])):
        code, _, err = run("convert", "a.png", "-o", f"sized{way}.png", "--size", "16x16", way)
        if code != 0:
            check(f"size {way}", False, err)
            continue
        with open(f"sized{way}.png", "rb") as f:
            width, height, rows = png_pixels(f.read())
        clear = [y for y in range(height) if all(p[3] == 0 for p in rows[y])]
        check(f"size {way}", (width, height) == (16, 16) and clear == list(clear_rows), f"{clear}")

    # --transparent makes that colour a hole.
    with open("keyed.png", "wb") as f:
        f.write(png_bytes(4, 4, lambda x, y: (255, 0, 255, 255) if x < 2 else (9, 9, 9, 255)))
    code, _, err = run("convert", "keyed.png", "-o", "keyed-out.png", "--transparent", "FF00FF")
    if code == 0:
        with open("keyed-out.png", "rb") as f:
            _, _, rows = png_pixels(f.read())
        check("transparent colour becomes a hole", rows[0][0][3] == 0 and rows[0][3] == (9, 9, 9, 255))
    else:
        check("transparent colour becomes a hole", False, err)

    code, _, err = run("convert", "a.png", "-o", "c.bmp")
    with open("c.bmp", "rb") as f:
        header = f.read(30)
    check("convert to bmp", code == 0 and header[:2] == b"BM" and struct.unpack("<iiHH", header[18:30])[0:2] ==
          (20, 12) and struct.unpack("<H", header[28:30])[0] == 24, err)

    # Sets.
    code, _, err = run("iconset", "b.png", "-o", "set.ico", "--sizes", "16,32,256", "--png-above", "64")
    described = info("set.ico") if code == 0 else {}
    sizes = [(i["width"], i["format"]) for i in described.get("images", [])]
    check("iconset sizes and forms", sizes == [(16, "bitmap"), (32, "bitmap"), (256, "png")], f"{err} {sizes}")
    code, _, err = run("cursorset", "d.svg", "-o", "set.cur", "--sizes", "16,32", "--hotspot", "128,64")
    described = info("set.cur") if code == 0 else {}
    spots = [(i["width"], i.get("hotspot")) for i in described.get("images", [])]
    check("cursorset from SVG scales the hot spot", spots == [(16, [8, 4]), (32, [16, 8])], f"{err} {spots}")
    code, _, err = run("iconset", "a.png", "-o", "pix.ico", "--sizes", "48", "--pixel-art")
    check("iconset pixel art", code == 0 and info("pix.ico")["images"][0]["width"] == 48, err)

    # Animated cursor with its own steps.
    code, _, err = run("ani", "-o", "x.ani", "c4.cur", "a.png", "--rates", "5,7,9", "--seq", "1,0,1")
    described = info("x.ani") if code == 0 else {}
    check("ani steps read back", described.get("kind") == "animated cursor" and
          len(described.get("frames", [])) == 2 and described.get("sequence") == [1, 0, 1] and
          described.get("rates") == [5, 7, 9] and described["frames"][0]["hotspot"] == [3, 5], f"{err} {described}")
    code, _, err = run("ani", "-o", "y.ani", "c4.cur", "c4.cur", "--rate", "4")
    described = info("y.ani") if code == 0 else {}
    check("ani one rate", described.get("rates") == [4, 4] and described.get("sequence") == [0, 1], f"{err}")
    # A Windows metafile (a placeable one, 16 x 16 pixels at 96 dpi, one red
    # rectangle over all of it) goes through the editor's metafile module.
    def words(*values):
        return struct.pack("<%dH" % len(values), *values)
    placeable = struct.pack("<IhhhhhHI", 0x9AC6CDD7, 0, 0, 0, 16, 16, 96, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    records = (struct.pack("<IHHIH", 7, 0x02FC, 0, 0x000000FF, 0) +  # a solid red brush
               struct.pack("<IHH", 4, 0x012D, 0) +                   # selected
               struct.pack("<IHhhhh", 7, 0x041B, 16, 16, 0, 0) +     # the rectangle
               struct.pack("<IH", 3, 0))                             # the end
    header = words(1, 9, 0x0300) + struct.pack("<I", 9 + len(records) // 2) + words(1) + \
        struct.pack("<I", 7) + words(0)
    with open("m.wmf", "wb") as f:
        f.write(placeable + words(checksum) + header + records)
    code, _, err = run("convert", "m.wmf", "-o", "m.png")
    drawn = png_pixels(open("m.png", "rb").read()) if code == 0 else None
    check("a metafile converts", drawn is not None and drawn[:2] == (16, 16) and
          drawn[2][8][8] == (255, 0, 0, 255), f"{err} {drawn and drawn[:2]} {drawn and drawn[2][8][8]}")

    # X cursors: every step of an animated cursor with its hot spot and its
    # delay in milliseconds (a jiffy is 1/60 s), a cursor as one still image.
    def xcursor_images(path):
        with open(path, "rb") as f:
            data = f.read()
        if data[:4] != b"Xcur":
            return None
        count = struct.unpack_from("<I", data, 12)[0]
        images = []
        for i in range(count):
            kind, _, at = struct.unpack_from("<III", data, 16 + 12 * i)
            if kind == 0xFFFD0002:
                w, h, hx, hy, delay = struct.unpack_from("<IIIII", data, at + 16)
                images.append((w, h, hx, hy, delay))
        return images
    xcursor_cases = [
        ("an animated cursor", "x.ani", [(20, 12, 0, 0, 83), (20, 12, 3, 5, 117), (20, 12, 0, 0, 150)]),
        ("a cursor", "c4.cur", [(20, 12, 3, 5, 0)]),
    ]
    for name, source, expected in xcursor_cases:
        code, _, err = run("xcursor", source, "-o", "pointer")
        found = xcursor_images("pointer") if code == 0 else None
        check(f"xcursor of {name}", found == expected, f"{err} {found}")
    code, _, err = run("xcursor", "a.png", "-o", "pointer2")
    check("xcursor of a picture is refused, naming it", code == 1 and "a.png" in err and
          not os.path.exists("pointer2"), err)

    code, _, err = run("ani", "-o", "z.ani", "c4.cur", "bad.png")
    check("ani with a bad frame writes nothing", code == 1 and "bad.png" in err and not os.path.exists("z.ani"))

    # Programs: every icon group; the one that names a missing image fails alone.
    subprocess.run([WRITE_PROGRAM, "prog.exe"], check=True)
    described = info("prog.exe")
    groups = [[i["width"] for i in g.get("images", [])] or "error" * ("error" in g) for g in described["groups"]]
    check("info lists every icon group", described["kind"] == "program" and groups == [[16, 32], [24], "error"],
          json.dumps(described))
    extract_cases = [
        ("every group by default", [], 1, ["prog-1.ico", "prog-2.ico"]),
        ("group 1", ["--group", "1"], 0, ["prog-1.ico"]),
        ("group 2", ["--group", "2"], 0, ["prog-2.ico"]),
        ("group past the last", ["--group", "4"], 1, []),
        ("all: the broken one named", ["--all"], 1, ["prog-1.ico", "prog-2.ico"]),
    ]
    for name, extra, expected, files in extract_cases:
        folder = "ex-" + name.replace(" ", "-").replace(":", "")
        code, _, err = run("extract", "prog.exe", "-o", folder, *extra)
        check(f"extract {name}", code == expected and sorted(os.listdir(folder)) == files and
              (expected == 0 or "prog.exe" in err), f"{code} {err} {os.listdir(folder)}")
    check("extracted group reads back", [i["width"] for i in info("ex-group-2/prog-2.ico")["images"]] == [24])

    # An icon whose first image is a PNG damaged past its header: the first
    # image that reads is the one converted, as the editor offers it first.
    damaged = bytearray(png_bytes(32, 32, lambda x, y: (0, 0, 255, 255)))
    damaged[33 + 8 + 4] ^= 0xFF  # inside the image data: its check sum no longer holds
    good = png_bytes(16, 16, lambda x, y: (0, 200, 0, 255))
    entries = [(32, bytes(damaged)), (16, good)]
    directory, at = struct.pack("<HHH", 0, 1, len(entries)), 6 + 16 * len(entries)
    for side, data in entries:
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), at)
        at += len(data)
    with open("damaged-first.ico", "wb") as f:
        f.write(directory + b"".join(data for _, data in entries))
    code, _, err = run("convert", "damaged-first.ico", "-o", "damaged-first.png")
    converted = png_pixels(open("damaged-first.png", "rb").read()) if code == 0 else None
    check("convert: a damaged first image gives way to the next", code == 0 and converted[:2] == (16, 16) and
          converted[2][5][5] == (0, 200, 0, 255), f"{code} {err}")

    # info lists every image, one that cannot be read with why: here a PNG
    # whose header is whole but whose image data is damaged.
    listed = info("damaged-first.ico")["images"]
    code, text, _ = run("info", "damaged-first.ico")
    check("info names the damaged image and why", [("error" in i, i["width"], i["format"]) for i in listed] ==
          [(True, 32, "png"), (False, 16, "png")] and f"({listed[0].get('error')})" in text.splitlines()[1],
          f"{listed} {text}")

    # A cursor given as a frame is taken as it is, when an image of it reads.
    with open("damaged-only.cur", "wb") as f:
        f.write(struct.pack("<HHHBBBBHHII", 0, 2, 1, 32, 32, 0, 0, 1, 1, len(damaged), 22) + bytes(damaged))
    code, _, err = run("ani", "-o", "damaged.ani", "damaged-only.cur")
    check("ani refuses a cursor frame that cannot be read", code == 1 and "damaged-only.cur" in err and
          not os.path.exists("damaged.ani"), f"{code} {err}")

    # A file of several images converts whole: every image kept byte for
    # byte in its order, the kind changed when the output's is another.
    def icon_entries(path):
        """(type, [(record without the offset, image bytes)]) of an icon or cursor file."""
        with open(path, "rb") as f:
            data = f.read()
        _, kind, count = struct.unpack_from("<HHH", data, 0)
        entries = []
        for i in range(count):
            record = data[6 + 16 * i:6 + 16 * i + 16]
            size, offset = struct.unpack_from("<II", record, 8)
            entries.append((record[:12], data[offset:offset + size]))
        return kind, entries

    def join_icon(kind, entries):
        out, at = struct.pack("<HHH", 0, kind, len(entries)), 6 + 16 * len(entries)
        for record, data in entries:
            out += record + struct.pack("<I", at)
            at += len(data)
        return out + b"".join(data for _, data in entries)

    parts = []
    for side, extra in ((16, ["--depth", "4"]), (24, ["--depth", "8"]), (32, []), (48, ["--depth", "1"])):
        run("convert", "a.png", "-o", f"part{side}.ico", "--size", f"{side}x{side}", "--fill", *extra)
        parts.append(icon_entries(f"part{side}.ico")[1][0])
    parts.append((struct.pack("<BBBBHHI", 64, 64, 0, 0, 1, 32, len(good)), good))  # a PNG image
    with open("multi.ico", "wb") as f:
        f.write(join_icon(1, parts))
    hot_spots = [(1, 2), (3, 4), (5, 6), (7, 8), (9, 10)]
    cursor_parts = [(r[:4] + struct.pack("<HH", *spot) + r[8:], d) for (r, d), spot in zip(parts, hot_spots)]
    with open("multi.cur", "wb") as f:
        f.write(join_icon(2, cursor_parts))
    images = [d for _, d in parts]
    for source, output, kind in (("multi.ico", "multi-copy.ico", 1), ("multi.cur", "multi-copy.cur", 2),
                                 ("multi.cur", "multi-from-cur.ico", 1)):
        code, _, err = run("convert", source, "-o", output)
        written = icon_entries(output) if code == 0 else (None, [])
        check(f"convert {source} -> {output} keeps every image byte for byte",
              written[0] == kind and [d for _, d in written[1]] == images, f"{code} {err} {len(written[1])}")
        if kind == 2:
            spots = [struct.unpack_from("<HH", r, 4) for r, _ in written[1]]
            check(f"convert {source} -> {output} keeps the hot spots", spots == hot_spots, f"{spots}")
    with open("in-place.ico", "wb") as f:
        f.write(open("multi.ico", "rb").read())
    code, _, err = run("convert", "in-place.ico", "-o", "in-place.ico")
    check("convert onto itself keeps the file as it was",
          code == 0 and open("in-place.ico", "rb").read() == open("multi.ico", "rb").read(), err)
    # An option that changes the picture works on the first readable image.
    code, _, err = run("convert", "multi.ico", "-o", "multi-sized.ico", "--size", "20x20", "--fill")
    check("convert multi.ico --size gives the first image at that size", code == 0 and
          [(i["width"], i["bits"]) for i in info("multi-sized.ico")["images"]] == [(20, 32)], err)

    # An opaque pixel of the editor's start transparent colour is a colour
    # like any other: it stays opaque unless --transparent names it.
    def bitmap_pixels(data, mask=True):
        """RGBA rows, top first, of a bare bitmap of 8, 24 or 32 bits (an icon's
        image, its mask giving the holes below 32 bits) or of a .bmp file."""
        if data[:2] == b"BM":
            data, mask = data[14:], False
        size, width, height, _, bits = struct.unpack_from("<IiiHH", data, 0)
        height = height // 2 if mask else height
        colours = struct.unpack_from("<I", data, 32)[0] or (1 << bits if bits <= 8 else 0)
        palette, at = data[size:size + 4 * colours], size + 4 * colours
        stride, mask_stride = (width * bits + 31) // 32 * 4, (width + 31) // 32 * 4
        rows = []
        for y in range(height):
            line = data[at + (height - 1 - y) * stride:]
            holes = data[at + height * stride + (height - 1 - y) * mask_stride:]
            row = []
            for x in range(width):
                if bits == 8:
                    b, g, r = palette[4 * line[x]:4 * line[x] + 3]
                else:
                    b, g, r = line[x * bits // 8:x * bits // 8 + 3]
                alpha = line[x * 4 + 3] if bits == 32 else \
                    (0 if mask and holes[x // 8] >> (7 - x % 8) & 1 else 255)
                row.append((r, g, b, alpha))
            rows.append(row)
        return rows

    grey = (197, 197, 197, 255)

    def is_grey(x, y):
        return (x + y) % 2 == 1

    with open("grey.png", "wb") as f:
        f.write(png_bytes(8, 8, lambda x, y: grey if is_grey(x, y) else (10, 20, 30, 255)))
    # (output, input, extra arguments): each read back without Quillet's reader.
    grey_cases = [
        ("grey32.ico", "grey.png", []),
        ("grey24.ico", "grey.png", ["--depth", "24"]),
        ("grey8.cur", "grey.png", ["--depth", "8"]),
        ("grey.bmp", "grey.png", []),
        ("grey-back.png", "grey32.ico", []),
    ]
    for output, source, extra in grey_cases:
        code, _, err = run("convert", source, "-o", output, *extra)
        rows = []
        if code == 0:
            data = open(output, "rb").read()
            rows = png_pixels(data)[2] if output.endswith(".png") else \
                bitmap_pixels(data if output.endswith(".bmp") else icon_entries(output)[1][0][1])
        greys = [rows[y][x] for y in range(len(rows)) for x in range(8) if is_grey(x, y)]
        check(f"opaque (197,197,197) stays opaque in {output}", len(greys) == 32 and set(greys) == {grey},
              f"{code} {err} {set(greys)}")
    code, _, err = run("convert", "grey.png", "-o", "grey-keyed.ico", "--transparent", "C5C5C5")
    keyed = bitmap_pixels(icon_entries("grey-keyed.ico")[1][0][1]) if code == 0 else []
    check("--transparent C5C5C5 still makes those pixels holes",
          [keyed[y][x][3] for y in range(len(keyed)) for x in range(8) if is_grey(x, y)] == [0] * 32, err)

    # --json: one array, an object per file, the failed one with its error.
    code, out, err = run("info", "--json", "c.ico", "bad.png", "a.png")
    try:
        parsed = json.loads(out)
    except ValueError:
        parsed = None
    check("json: exit 1 with a bad file", code == 1)
    check("json: shape", isinstance(parsed, list) and [o.get("kind", "error" if "error" in o else None)
                                                       for o in parsed] == ["icon", "error", "picture"] and
          set(parsed[0]["images"][0]) == {"number", "width", "height", "bits", "format", "bytes"}, out)

sys.exit(1 if failures else 0)
