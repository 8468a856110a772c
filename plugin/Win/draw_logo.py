#!/usr/bin/env python3
"""Draws logo.bmp, the Dedover logo of the About dialog.

A 90 x 39 24-bit Windows bitmap (bottom-up rows, BI_RGB, image size field 0,
2834 pixels per metre): the word "Dedover" in a block font on a soft blue
ground, framed by a dashed selection rectangle with handles at its corners.

Usage: draw_logo.py [output.bmp]   (default: logo.bmp beside this script)
       draw_logo.py --check [file.bmp]  exit 1 unless the file is what the script draws
"""
import os
import struct
import sys

WIDTH, HEIGHT = 90, 39
PELS_PER_METRE = 2834

GLYPHS = {
    "D": ["XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."],
    "e": [".....", ".....", ".XXX.", "X...X", "XXXXX", "X....", ".XXX."],
    "d": ["....X", "....X", ".XXXX", "X...X", "X...X", "X...X", ".XXXX"],
    "o": [".....", ".....", ".XXX.", "X...X", "X...X", "X...X", ".XXX."],
    "v": [".....", ".....", "X...X", "X...X", "X...X", ".X.X.", "..X.."],
    "r": [".....", ".....", "X.XX.", "XX..X", "X....", "X....", "X...."],
}

INK = (24, 40, 96)        # dark blue letters
SHADOW = (150, 170, 210)  # letter shadow
FRAME = (40, 40, 40)      # dashed selection frame
HANDLE = (230, 90, 30)    # corner handles


def background(y):
    """A vertical gradient from pale to light blue."""
    t = y / (HEIGHT - 1)
    return (int(250 - 40 * t), int(252 - 30 * t), 255)


def draw():
    # pixels[y][x] = (r, g, b), y = 0 is the top row
    pixels = [[background(y)] * WIDTH for y in range(HEIGHT)]

    def put(x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            pixels[y][x] = colour

    # Dashed selection rectangle.
    left, top, right, bottom = 2, 3, WIDTH - 3, HEIGHT - 4
    for x in range(left, right + 1):
        if (x // 3) % 2 == 0:
            put(x, top, FRAME)
            put(x, bottom, FRAME)
    for y in range(top, bottom + 1):
        if (y // 3) % 2 == 0:
            put(left, y, FRAME)
            put(right, y, FRAME)
    for cx, cy in ((left, top), (right, top), (left, bottom), (right, bottom)):
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                put(cx + dx, cy + dy, HANDLE)

    # The word, each glyph cell drawn as 2 x 3 pixels, with a shadow.
    word = "Dedover"
    sx, sy, gap = 2, 3, 2
    text_width = len(word) * 5 * sx + (len(word) - 1) * gap
    x0 = (WIDTH - text_width) // 2
    y0 = (HEIGHT - 7 * sy) // 2
    for ox, oy, colour in ((1, 1, SHADOW), (0, 0, INK)):
        for i, ch in enumerate(word):
            gx = x0 + i * (5 * sx + gap)
            for row, bits in enumerate(GLYPHS[ch]):
                for col, bit in enumerate(bits):
                    if bit != "X":
                        continue
                    for px in range(sx):
                        for py in range(sy):
                            put(gx + col * sx + px + ox, y0 + row * sy + py + oy, colour)
    return pixels


def encode(pixels):
    row_bytes = (WIDTH * 3 + 3) // 4 * 4
    body = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        row = bytearray()
        for r, g, b in pixels[y]:
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        body += row
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, 0,
                       PELS_PER_METRE, PELS_PER_METRE, 0, 0)
    offset = 14 + len(info)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    return file_header + info + bytes(body)


def main():
    args = sys.argv[1:]
    check = bool(args) and args[0] == "--check"
    if check:
        args = args[1:]
    path = args[0] if args else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "logo.bmp")
    data = encode(draw())
    if check:
        with open(path, "rb") as f:
            same = f.read() == data
        if not same:
            print(f"{path} differs from what draw_logo.py draws", file=sys.stderr)
        return 0 if same else 1
    with open(path, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
