#!/usr/bin/env python3
"""Writes the application icon, io.github.quadra.Quadra, as a scalable SVG and a 32 x 32 PNG.

Both come from one list of rectangles on a 32 x 32 grid, so the two files always show the
same picture: the window's dark grey, a row of yellow bits over a row of dim ones (the hex
and binary lines), and the bar of the three binary64 fields in the window's own colours
(sign light red, exponent dark blue, fraction dark green). Whole-pixel rectangles keep the
PNG sharp without anti-aliasing. Run it from anywhere; it writes into app/icons/.
"""
import pathlib
import struct
import zlib

APP_ID = "io.github.quadra.Quadra"
SIZE = 32
CORNER = 5  # radius of the background's rounded corners

BACKGROUND = (63, 63, 63)
YELLOW = (255, 255, 0)
DIM = (110, 110, 40)
SIGN = (255, 128, 128)
EXPONENT = (40, 40, 170)  # the window's RGB(0, 0, 102), lifted to stay visible on grey
FRACTION = (0, 120, 0)    # likewise for RGB(0, 68, 0)
OUTLINE = (0, 0, 0)

# (left, top, width, height, colour); later rectangles are drawn over earlier ones.
BIT_ROWS = ("10111", "01100")
RECTS = []
for row, bits in enumerate(BIT_ROWS):
    for i, bit in enumerate(bits):
        RECTS.append((4 + 5 * i, 5 + 6 * row, 4, 4, YELLOW if bit == "1" else DIM))
RECTS += [
    (3, 18, 26, 10, OUTLINE),
    (4, 19, 4, 8, SIGN),
    (8, 19, 7, 8, EXPONENT),
    (15, 19, 13, 8, FRACTION),
]


def inside_background(x, y):
    """Whether the pixel centre (x + 0.5, y + 0.5) lies in the rounded square."""
    cx, cy = x + 0.5, y + 0.5
    nx = min(max(cx, CORNER), SIZE - CORNER)
    ny = min(max(cy, CORNER), SIZE - CORNER)
    return (cx - nx) ** 2 + (cy - ny) ** 2 <= CORNER ** 2


def hex_colour(rgb):
    return "#%02X%02X%02X" % rgb


def svg():
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}" shape-rendering="crispEdges">',
        f'  <rect x="0" y="0" width="{SIZE}" height="{SIZE}" rx="{CORNER}" '
        f'fill="{hex_colour(BACKGROUND)}"/>',
    ]
    for left, top, width, height, rgb in RECTS:
        lines.append(f'  <rect x="{left}" y="{top}" width="{width}" height="{height}" '
                     f'fill="{hex_colour(rgb)}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def png():
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if inside_background(x, y):
                pixels[y][x] = BACKGROUND + (255,)
    for left, top, width, height, rgb in RECTS:
        for y in range(top, top + height):
            for x in range(left, left + width):
                pixels[y][x] = rgb + (255,)
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    here = pathlib.Path(__file__).resolve().parent.parent / "app" / "icons"
    (here / f"{APP_ID}.svg").write_text(svg(), encoding="utf-8")
    (here / f"{APP_ID}.png").write_bytes(png())
