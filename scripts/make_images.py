#!/usr/bin/env python3
"""Draws the installation's images (program icon, skin images) with nothing
but the standard library, so they can be regenerated and reviewed as code."""
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


def png(width, height, pixel):
    """Encodes an RGBA image; pixel(x, y) returns (r, g, b, a)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def ico(images):
    """Packs PNG images of the given sizes into one .ico file."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = b""
    for size, blob in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset + len(data))
        data += blob
    return out + data


def blend(bg, fg, alpha):
    return tuple(int(b + (f - b) * alpha) for b, f in zip(bg, fg))


def inside_rounded(x, y, w, h, r):
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def icon_pixel(size):
    blue = (37, 99, 235)
    white = (255, 255, 255)
    def pixel(x, y):
        if not inside_rounded(x, y, size, size, size // 5):
            return (0, 0, 0, 0)
        u, v = x / size, y / size
        # A white "K": a stem and two arms.
        stroke = 0.11
        stem = 0.28 <= u <= 0.28 + stroke * 1.2 and 0.2 <= v <= 0.8
        arm_up = abs((u - 0.42) - (0.5 - v) * 0.7) < stroke * 0.6 and 0.2 <= v <= 0.52 and u >= 0.4
        arm_down = abs((u - 0.42) - (v - 0.5) * 0.75) < stroke * 0.6 and 0.48 <= v <= 0.8 and u >= 0.4
        colour = white if (stem or arm_up or arm_down) else blend(blue, (29, 78, 216), v)
        return colour + (255,)
    return pixel


def main():
    icon = ico([(s, png(s, s, icon_pixel(s))) for s in (16, 32, 48)])
    with open(os.path.join(ROOT, "korvel.ico"), "wb") as f:
        f.write(icon)
    skin = os.path.join(ROOT, "Skin")
    os.makedirs(skin, exist_ok=True)
    for name, (w, h, pixel) in skin_images().items():
        with open(os.path.join(skin, name), "wb") as f:
            f.write(png(w, h, pixel))


def skin_images():
    """The skin's images: the add-tab strip and the caption buttons."""
    images = {}
    state_bg = [(0, 0, 0, 0), (226, 232, 240, 255), (203, 213, 225, 255), (0, 0, 0, 0)]
    state_fg = [(71, 85, 105), (30, 41, 59), (15, 23, 42), (203, 213, 225)]

    def add_strip(x, y):
        state, lx = divmod(x, 25)
        bg = state_bg[state]
        fg = state_fg[state]
        if bg[3] and not inside_rounded(lx - 2, y - 6, 21, 22, 5):
            bg = (0, 0, 0, 0)
        cx, cy = 12, 17
        plus = (abs(lx - cx) <= 1 and abs(y - cy) <= 6) or (abs(y - cy) <= 1 and abs(lx - cx) <= 6)
        return fg + (255,) if plus else bg
    images["tab_add.png"] = (100, 34, add_strip)

    def caption(kind, hover_bg):
        def pixel(x, y):
            state, lx = divmod(x, 46)
            bg = [(0, 0, 0, 0), hover_bg, tuple(max(c - 30, 0) for c in hover_bg[:3]) + (255,)][state]
            fg = (255, 255, 255) if (kind == "close" and state) else (51, 65, 85)
            cx, cy = 23, 16
            dx, dy = lx - cx, y - cy
            on = False
            if kind == "min":
                on = abs(dy) <= 0 and abs(dx) <= 5
            elif kind == "max":
                on = (max(abs(dx), abs(dy)) == 5)
            elif kind == "restore":
                on = (max(abs(dx + 1), abs(dy - 1)) == 4) or (max(abs(dx - 1), abs(dy + 1)) == 4 and (dx >= 0 or dy <= 0) and dx - 1 >= -4 and dy + 1 <= 4 and (dx - 1 == 4 or dy + 1 == -4))
            elif kind == "close":
                on = abs(abs(dx) - abs(dy)) <= 0 and abs(dx) <= 5
            return fg + (255,) if on else bg
        return (138, 32, pixel)
    grey = (226, 232, 240, 255)
    images["btn_min.png"] = caption("min", grey)
    images["btn_max.png"] = caption("max", grey)
    images["btn_restore.png"] = caption("restore", grey)
    images["btn_close.png"] = caption("close", (232, 17, 35, 255))
    return images


if __name__ == "__main__":
    sys.exit(main())
