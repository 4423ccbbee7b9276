#!/usr/bin/env python3
"""Writes the cross-promotion pictures of the seed store (256 x 256 PNG) beside this script.

Each picture is a two-colour gradient with a few flat polygons over it, in the manner of the
game's own boards. Deterministic; run it again after changing a recipe.
"""
import struct
import zlib
from pathlib import Path

SIZE = 256

# name: (top colour, bottom colour, [(colour, [(x, y), ...]), ...]) in 0..1 coordinates
RECIPES = {
    "tangle": ((255, 183, 77), (230, 81, 0), [
        ((255, 241, 118), [(0.15, 0.2), (0.55, 0.12), (0.4, 0.55)]),
        ((121, 85, 72), [(0.5, 0.5), (0.88, 0.3), (0.82, 0.85), (0.45, 0.8)]),
        ((255, 255, 255), [(0.12, 0.65), (0.38, 0.62), (0.3, 0.9)]),
    ]),
    "shards": ((129, 212, 250), (26, 35, 126), [
        ((224, 247, 250), [(0.2, 0.15), (0.8, 0.2), (0.5, 0.5)]),
        ((77, 182, 172), [(0.15, 0.55), (0.5, 0.5), (0.4, 0.88)]),
        ((255, 213, 79), [(0.55, 0.55), (0.88, 0.5), (0.75, 0.85)]),
    ]),
    "facets": ((197, 225, 165), (27, 94, 32), [
        ((255, 255, 255), [(0.5, 0.12), (0.86, 0.5), (0.5, 0.88), (0.14, 0.5)]),
        ((240, 98, 146), [(0.5, 0.3), (0.68, 0.5), (0.5, 0.7), (0.32, 0.5)]),
    ]),
}


def inside(point, polygon):
    x, y = point
    result = False
    for i in range(len(polygon)):
        (x1, y1), (x2, y2) = polygon[i], polygon[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            result = not result
    return result


def picture(top, bottom, shapes):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        t = py / (SIZE - 1)
        for px in range(SIZE):
            colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            point = ((px + 0.5) / SIZE, (py + 0.5) / SIZE)
            for fill, polygon in shapes:
                if inside(point, polygon):
                    colour = fill
            row += bytes(colour) + b"\xff"
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    folder = Path(__file__).resolve().parent / "promotions"
    folder.mkdir(exist_ok=True)
    for name, (top, bottom, shapes) in RECIPES.items():
        (folder / f"{name}.png").write_bytes(png(picture(top, bottom, shapes)))
