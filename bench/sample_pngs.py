#!/usr/bin/env python3
"""The benchmarks' inputs: COUNT small RGBA PNGs of differing pixels (32 x 32,
a round picture with hard edges) written to DIR as p0000.png..., and with
--big FILE one 1024 x 1024 picture as well. Written by hand with zlib, so no
imaging library is needed.
Usage: sample_pngs.py COUNT DIR [--big FILE]"""
import struct
import sys
import zlib


def png(w, h, px):
    rows = b"".join(b"\0" + b"".join(bytes(px(x, y)) for x in range(w)) for y in range(h))
    c = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    return (b"\x89PNG\r\n\x1a\n" + c(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            c(b"IDAT", zlib.compress(rows)) + c(b"IEND", b""))


def main(argv):
    if len(argv) not in (3, 5) or (len(argv) == 5 and argv[3] != "--big"):
        sys.exit(__doc__)
    count, folder = int(argv[1]), argv[2]
    for i in range(count):
        with open(f"{folder}/p{i:04}.png", "wb") as f:
            f.write(png(32, 32, lambda x, y: ((x * 8 + i) & 255, (y * 8) & 255, (i * 3) & 255,
                                              0 if (x - 16) ** 2 + (y - 16) ** 2 > 225 else 255)))
    if len(argv) == 5:
        with open(argv[4], "wb") as f:
            f.write(png(1024, 1024, lambda x, y: ((x >> 2) & 255, (y >> 2) & 255, ((x + y) >> 3) & 255,
                                                  0 if (x - 512) ** 2 + (y - 512) ** 2 > 500 ** 2 else 255)))


if __name__ == "__main__":
    main(sys.argv)
