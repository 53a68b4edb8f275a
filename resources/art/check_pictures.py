#!/usr/bin/env python3
"""Checks the pictures in resources/images/ against the layout the program reads:
Windows bitmap files with a 40-byte info header, 4 bits per pixel, uncompressed,
16 colours, pixel rows right after the colour table, and the expected sizes.

    python3 resources/art/check_pictures.py [folder]
"""

import os
import struct
import sys

EXPECTED = {
    "builtin.bmp": (290, 78),
    "LogoBitmap.bmp": (185, 33),
    "exclaim.bmp": (32, 32),
    "AppIcon.bmp": (32, 32),
}

# Light grey, the dialog face and the saver's default background.
GROUND = (192, 192, 192)


def check(path, width, height):
    data = open(path, "rb").read()
    magic, size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    (header, w, h, planes, bits, compression, image_size,
     _, _, used, important) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    stride = (width + 7) // 8 * 4
    facts = {
        "magic": (magic, b"BM"),
        "file size field": (size, len(data)),
        "file length": (len(data), 118 + stride * height),
        "pixel offset": (offset, 118),
        "info header size": (header, 40),
        "width": (w, width),
        "height": (h, height),
        "planes": (planes, 1),
        "bits per pixel": (bits, 4),
        "compression": (compression, 0),
        "image size": (image_size, stride * height),
        "colours used": (used, 16),
    }
    problems = [f"{name} is {got!r}, not {want!r}" for name, (got, want) in facts.items()
                if got != want]
    if important not in (0, 16):
        problems.append(f"important colours is {important}")
    table = [tuple(data[54 + 4 * i:58 + 4 * i]) for i in range(16)]
    if any(entry[3] != 0 for entry in table):
        problems.append("a colour-table entry has a non-zero fourth byte")
    if (GROUND[2], GROUND[1], GROUND[0], 0) not in table:
        problems.append("light grey is missing from the colour table")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "images")
    failed = False
    for name, (width, height) in EXPECTED.items():
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            print(f"{name}: missing")
            failed = True
            continue
        problems = check(path, width, height)
        for problem in problems:
            print(f"{name}: {problem}")
        if not problems:
            print(f"{name}: {width} x {height}, {os.path.getsize(path)} bytes, ok")
        failed |= bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
