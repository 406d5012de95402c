#!/usr/bin/env python3
"""Writes the project's own embedded art and data into Resources/.

Run by hand when the art changes; its output is committed, so the build never runs it.
  icons/Icon-<Category>.svg   category icons, 64 x 64, black shapes
  art/<name>.svg              ring layers (465 x 465, black, one red disc), logos and buttons
  images/Algorithms*.png      pictures of operator algorithms
  keys/<name>.bin             sample-container key tables, 16384 bytes each
"""

import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")


def write(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def num(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def svg(size, body, view=None):
    view = view or "0 0 %d %d" % (size, size)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">\n%s</svg>\n'
            % (size, size, view, body))


def path(d, fill="#000000", extra=""):
    return '  <path fill="%s"%s d="%s"/>\n' % (fill, extra, d)


def poly(points):
    return "M" + " L".join("%s %s" % (num(x), num(y)) for x, y in points) + " Z"


def rect(x, y, w, h):
    return poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h)])


def circle(cx, cy, r, clockwise=True):
    # Two arcs; the direction decides whether it adds or cuts a hole under non-zero filling.
    sweep = 1 if clockwise else 0
    return "M%s %s A%s %s 0 1 %d %s %s A%s %s 0 1 %d %s %s Z" % (
        num(cx - r), num(cy), num(r), num(r), sweep, num(cx + r), num(cy), num(r), num(r), sweep, num(cx - r), num(cy))


def ellipse_points(cx, cy, rx, ry, n=24):
    return [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n)) for i in range(n)]


def thick_line(x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / length * w / 2, dx / length * w / 2
    return poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def polyline(points, w):
    return " ".join(thick_line(*points[i], *points[i + 1], w) for i in range(len(points) - 1))


# ---------------------------------------------------------------------------------------------
# Category icons, 64 x 64.

def wave(fn, y0=32, amp=14, x0=6, x1=58, w=4, steps=64):
    pts = [(x0 + (x1 - x0) * i / steps, y0 - amp * fn(i / steps)) for i in range(steps + 1)]
    return polyline(pts, w)


ICONS = {
    "Bass": lambda: path(circle(24, 24, 9) + " " + rect(31, 22, 4, 30) + " " + circle(46, 18, 4) + " " + circle(46, 32, 4)),
    "Bell": lambda: path("M32 6 C20 6 16 18 16 30 L16 42 L8 50 L56 50 L48 42 L48 30 C48 18 44 6 32 6 Z " + circle(32, 55, 5)),
    "Brass": lambda: path(rect(6, 28, 34, 6) + " " + poly([(38, 31), (58, 14), (58, 48)]) + " " + rect(14, 20, 4, 8) + " " + rect(22, 20, 4, 8)),
    "EGuitar": lambda: path(poly([(10, 40), (16, 30), (26, 34), (30, 26), (36, 36), (30, 52), (14, 54)]) + " " + thick_line(28, 36, 56, 8, 5)),
    "EOrgan": lambda: path(" ".join(rect(6 + i * 7, 8 + (i * 13) % 30, 5, 48 - (i * 13) % 30) for i in range(8))),
    "EPiano": lambda: path(rect(4, 30, 56, 24) + " " + " ".join(rect(8 + i * 10, 10, 3, 16 + (i % 3) * 2) for i in range(6)), extra=' fill-rule="evenodd"'),
    "Ethnic": lambda: path(poly([(14, 8), (50, 8), (40, 32), (46, 56), (18, 56), (24, 32)])),
    "Flute": lambda: path(rect(4, 28, 56, 8) + " " + " ".join(circle(16 + i * 8, 32, 2, False) for i in range(5))),
    "Guitar": lambda: path(circle(22, 44, 14) + " " + circle(34, 30, 10) + " " + circle(26, 40, 4, False) + " " + thick_line(36, 28, 58, 6, 5)),
    "Keys": lambda: path(" ".join(rect(4 + i * 8, 12, 7, 40) for i in range(7))),
    "Mallets": lambda: path(thick_line(12, 56, 30, 14, 3) + " " + circle(31, 12, 6) + " " + thick_line(52, 56, 34, 14, 3) + " " + circle(33, 12, 6)),
    "Percussion": lambda: path(rect(12, 26, 40, 28) + " " + polyline(list(ellipse_points(32, 26, 20, 6)) + [ellipse_points(32, 26, 20, 6)[0]], 3) + " " + thick_line(20, 4, 34, 20, 3) + " " + thick_line(48, 4, 34, 20, 3)),
    "Piano": lambda: path("M8 14 L44 14 C56 14 58 26 54 34 L54 50 L8 50 Z"),
    "PipeOrgan": lambda: path(" ".join(rect(6 + i * 8, 8 + abs(3 - i) * 7, 6, 50 - abs(3 - i) * 7) for i in range(7))),
    "Plucked": lambda: path(polyline([(12, 56), (12, 8), (52, 56), (12, 56)], 4) + " " + " ".join(thick_line(12 + i * 7, 56, 12 + i * 7, 8 + i * 8.4, 1.5) for i in range(1, 5))),
    "Reed": lambda: path(polyline([(40, 4), (40, 40), (34, 54), (22, 56), (14, 48), (16, 40)], 6)),
    "SFX": lambda: path(poly([(32 + (26 if i % 2 == 0 else 11) * math.cos(math.pi * i / 8), 32 + (26 if i % 2 == 0 else 11) * math.sin(math.pi * i / 8)) for i in range(16)])),
    "Strings": lambda: path(circle(32, 20, 12) + " " + circle(32, 44, 15) + " " + rect(30, 6, 4, 52)),
    "SynthArp": lambda: path(polyline([(6, 54), (18, 54), (18, 42), (30, 42), (30, 30), (42, 30), (42, 18), (58, 18)], 4)),
    "SynthBass": lambda: path(polyline([(4, 48), (16, 48), (16, 20), (32, 20), (32, 48), (48, 48), (48, 20), (60, 20)], 4)),
    "SynthFX": lambda: path(poly([(38, 4), (16, 36), (30, 36), (24, 60), (48, 26), (34, 26)])),
    "SynthLead": lambda: path(polyline([(4, 48), (22, 16), (22, 48), (40, 16), (40, 48), (58, 16)], 4)),
    "SynthPad": lambda: path(wave(lambda t: math.sin(2 * math.pi * t), amp=16, w=6)),
    "Voices": lambda: path(circle(24, 22, 11) + " " + "M8 58 C8 40 40 40 40 58 Z" + " " + thick_line(48, 18, 48, 34, 3) + " " + thick_line(55, 12, 55, 40, 3)),
}

# ---------------------------------------------------------------------------------------------
# Ring art: 465 x 465, centred on the disc at (232.7, 233.2).

CX, CY = 232.7, 233.2


def around(shape, count, radius, phase=0.0):
    """`shape` (points around the origin, pointing up) placed `count` times around the centre."""
    parts = []
    for i in range(count):
        a = phase + 2 * math.pi * i / count
        ca, sa = math.cos(a), math.sin(a)
        pts = []
        for x, y in shape:
            # local -y points outwards from the centre
            px = CX + (radius - y) * sa + x * ca
            py = CY - (radius - y) * ca + x * sa
            pts.append((px, py))
        parts.append(poly(pts))
    return " ".join(parts)


def blade(h, w=4):
    return [(-w / 2, 0), (0, -h), (w / 2, 0)]


BIRD = [(-9, 0), (-4, -4), (0, -1), (4, -4), (9, 0), (4, -2), (0, 1), (-4, -2)]
PLANE = [(0, -10), (2, -4), (10, -1), (10, 1), (2, 0), (1, 6), (4, 9), (-4, 9), (-1, 6), (-2, 0), (-10, 1), (-10, -1), (-2, -4)]
SHIP = [(-10, 0), (-4, -4), (-2, -8), (2, -8), (4, -4), (10, 0), (4, 2), (-4, 2)]
FLOWER = [(4 * math.cos(2 * math.pi * i / 10) * (1.8 if i % 2 else 1.0), -6 + 4 * math.sin(2 * math.pi * i / 10) * (1.8 if i % 2 else 1.0)) for i in range(10)]
LEAF = [(0, 0), (5, -6), (0, -16), (-5, -6)]
TREE = [(-2, 0), (-2, -8), (-9, -8), (0, -26), (9, -8), (2, -8), (2, 0)]
PERSON = [(-3, 0), (-2, -9), (-5, -9), (-4, -17), (-2, -19), (-3, -23), (0, -26), (3, -23), (2, -19), (4, -17), (5, -9), (2, -9), (3, 0)]
BUILDINGS = [[(-6, 0), (-6, -h), (6, -h), (6, 0)] for h in (18, 30, 24, 40, 14)]


def ring_svg(body):
    return svg(465, body)


def combine(*names):
    return "".join(RING_ART[n]() for n in names if n != "combined_ring_image")


RING_ART = {
    "grass_ring_1_combined": lambda: path(around(blade(14), 90, 200)),
    "grass_ring_2_combined": lambda: path(around(blade(10, 3), 72, 186, 0.02)),
    "bird_ring": lambda: path(around(BIRD, 12, 215)),
    "small_birds": lambda: path(around([(x * 0.6, y * 0.6) for x, y in BIRD], 18, 224, 0.1)),
    "large_birds": lambda: path(around([(x * 1.5, y * 1.5) for x, y in BIRD], 7, 205, 0.3)),
    "flowers_ring": lambda: path(around(FLOWER, 28, 192, 0.05)),
    "leaf_ring": lambda: path(around(LEAF, 40, 178)),
    "trees_ring": lambda: path(around(TREE, 24, 194, 0.07)),
    "barbed_wire_1": lambda: path(around([(-6, 0), (0, -8), (6, 0), (0, -3)], 60, 176)),
    "barbed_wire_2": lambda: path(around([(-5, -2), (0, -9), (5, -2), (0, -5)], 48, 168, 0.04)),
    "buildings": lambda: path(" ".join(around(b, 20, 190, 0.05 * i) for i, b in enumerate(BUILDINGS))),
    "people": lambda: path(around(PERSON, 30, 184, 0.01)),
    "planes": lambda: path(around(PLANE, 8, 214, 0.2)),
    "airplanes": lambda: path(around([(x * 1.3, y * 1.3) for x, y in PLANE], 5, 222, 0.6)),
    "spaceships": lambda: path(around(SHIP, 6, 218, 0.4)),
    "inner_ring": lambda: path(circle(CX, CY, 140.5), fill="#ff0000"),
    "outer_ring": lambda: path(circle(CX, CY, 162.9) + " " + circle(CX, CY, 119, False), extra=' fill-rule="evenodd"'),
    "bonzai_tree": lambda: path("M226 300 L240 300 L236 262 C250 250 262 252 276 240 C262 240 250 244 238 250 L234 226 L228 226 L226 252 C214 244 200 240 188 242 C202 252 214 254 226 264 Z "
                                + circle(198, 232, 20) + " " + circle(270, 226, 22) + " " + circle(232, 206, 26) + " " + rect(204, 300, 58, 10)),
    "bonzai_bird": lambda: path(" ".join(poly([(x + ox, y + oy) for x, y in BIRD]) for ox, oy in ((180, 170), (286, 180), (236, 150)))),
    "circuit_upper": lambda: path(" ".join(polyline([(CX - 90 + i * 30, 140), (CX - 90 + i * 30, 170 - (i % 2) * 10), (CX - 75 + i * 30, 185)], 3)
                                           + " " + circle(CX - 90 + i * 30, 140, 5) for i in range(7))),
    "circuit_lower": lambda: path(" ".join(polyline([(CX - 90 + i * 30, 326), (CX - 90 + i * 30, 296 + (i % 2) * 10), (CX - 75 + i * 30, 281)], 3)
                                           + " " + circle(CX - 90 + i * 30, 326, 5) for i in range(7))),
}
RING_ART["combined_ring_image"] = lambda: combine(*[n for n in RING_ART])

LOGOS = {
    # 200 x 60 view boxes, black shapes.
    "VantorLogo": ("0 0 200 60", path(polyline([(10, 8), (30, 52), (50, 8)], 8) + " " + circle(80, 30, 20) + " " + circle(80, 30, 12, False)
                                       + " " + rect(110, 10, 8, 42) + " " + rect(110, 10, 30, 8) + " " + rect(150, 10, 40, 8) + " " + rect(166, 10, 8, 42))),
    "MorvexLogo": ("0 0 200 60", path(polyline([(10, 52), (10, 8), (30, 34), (50, 8), (50, 52)], 8) + " " + polyline([(70, 8), (100, 52), (130, 8)], 8)
                                       + " " + polyline([(150, 8), (190, 52)], 8) + " " + polyline([(190, 8), (150, 52)], 8))),
    "brackvane": ("0 0 200 60", path(polyline([(22, 6), (8, 6), (8, 54), (22, 54)], 6) + " " + polyline([(178, 6), (192, 6), (192, 54), (178, 54)], 6)
                                      + " " + poly([(40, 44), (100, 12), (160, 44), (100, 30)]))),
}


def cog():
    teeth = 10
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = 28 if (i % 4) in (1, 2) else 21
        pts.append((32 + r * math.cos(a), 32 + r * math.sin(a)))
    return path(poly(pts) + " " + circle(32, 32, 9, False))


def bonzai_button():
    return path(circle(32, 32, 30) + " " + circle(32, 32, 26, False)
                + " " + "M29 50 L35 50 L34 36 L42 30 L34 32 L33 24 L31 24 L30 32 L22 30 L30 36 Z"
                + " " + circle(24, 26, 7) + " " + circle(40, 24, 8) + " " + circle(32, 18, 8))


# ---------------------------------------------------------------------------------------------
# PNG pictures of four-operator algorithms.

DIGITS = {  # 3 x 5 pixel digits
    "1": ["010", "110", "010", "010", "111"], "2": ["111", "001", "111", "100", "111"],
    "3": ["111", "001", "111", "001", "111"], "4": ["101", "101", "111", "001", "001"],
}

# Each algorithm: operator positions on a 3 x 4 grid (column, row) and its modulation links.
ALGORITHMS = [
    ({4: (1, 0), 3: (1, 1), 2: (1, 2), 1: (1, 3)}, [(4, 3), (3, 2), (2, 1)]),
    ({4: (0, 1), 3: (2, 1), 2: (1, 2), 1: (1, 3)}, [(4, 2), (3, 2), (2, 1)]),
    ({4: (0, 1), 3: (1, 1), 2: (1, 2), 1: (1, 3)}, [(4, 1), (3, 2), (2, 1)]),
    ({4: (1, 1), 3: (0, 2), 2: (1, 2), 1: (2, 2)}, [(4, 3), (4, 2), (4, 1)]),
    ({4: (0, 2), 3: (0, 3), 2: (2, 2), 1: (2, 3)}, [(4, 3), (2, 1)]),
    ({4: (1, 2), 3: (0, 3), 2: (1, 3), 1: (2, 3)}, [(4, 2)]),
    ({4: (0, 3), 3: (1, 3), 2: (2, 3), 1: (3, 3)}, []),
    ({4: (1, 1), 3: (1, 2), 2: (0, 3), 1: (2, 3)}, [(4, 3), (3, 2), (3, 1)]),
]


class Canvas:
    def __init__(self, w, h, background):
        self.w, self.h = w, h
        self.px = [list(background) for _ in range(w * h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(c)

    def fill(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def frame(self, x, y, w, h, c):
        self.fill(x, y, w, 1, c); self.fill(x, y + h - 1, w, 1, c)
        self.fill(x, y, 1, h, c); self.fill(x + w - 1, y, 1, h, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if (x0, y0) == (x1, y1):
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy; x0 += sx
            if e2 <= dx:
                err += dx; y0 += sy

    def digit(self, ch, x, y, c, scale=2):
        for row, bits in enumerate(DIGITS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    self.fill(x + col * scale, y + row * scale, scale, scale, c)

    def png(self):
        raw = b"".join(b"\x00" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p) for y in range(self.h))
        chunk = lambda tag, data: struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def algorithms_png(algorithms, colour, background):
    cell_w, cell_h, box = 88, 120, 16
    canvas = Canvas(cell_w * 4, cell_h * ((len(algorithms) + 3) // 4), background)
    for n, (ops, links) in enumerate(algorithms):
        ox, oy = (n % 4) * cell_w, (n // 4) * cell_h
        canvas.frame(ox + 2, oy + 2, cell_w - 4, cell_h - 4, colour)
        centre = {op: (ox + 8 + col * 20 + box // 2, oy + 12 + row * 26 + box // 2) for op, (col, row) in ops.items()}
        for a, b in links:
            canvas.line(*centre[a], *centre[b], colour)
        for op, (x, y) in centre.items():
            canvas.fill(x - box // 2, y - box // 2, box, box, background)
            canvas.frame(x - box // 2, y - box // 2, box, box, colour)
            canvas.digit(str(op), x - 3, y - 5, colour)
        carriers = [op for op in ops if all(a != op for a, _ in links)]
        for op in carriers:  # carriers feed the output line at the bottom
            x, y = centre[op]
            canvas.line(x, y + box // 2, x, oy + cell_h - 14, colour)
        xs = [centre[op][0] for op in carriers]
        canvas.fill(min(xs), oy + cell_h - 14, max(xs) - min(xs) + 1, 2, colour)
    return canvas.png()


# ---------------------------------------------------------------------------------------------
# Key tables: a four-byte tag, then bytes of a 64-bit xorshift generator.

def key_table(tag, seed):
    out = bytearray(tag.encode("ascii"))
    state = seed
    mask = (1 << 64) - 1
    while len(out) < 16384:
        state ^= (state << 13) & mask
        state ^= state >> 7
        state ^= (state << 17) & mask
        out.append((state >> 29) & 0xff)
    return bytes(out)


def main():
    for name, make in ICONS.items():
        write("icons/Icon-%s.svg" % name, svg(64, make()))

    for name, make in RING_ART.items():
        write("art/%s.svg" % name, ring_svg(make()))

    for name, (view, body) in LOGOS.items():
        write("art/%s.svg" % name, svg(200, body, view).replace('width="200" height="200"', 'width="200" height="60"'))

    write("art/BrackvaneCog.svg", svg(64, cog()))
    write("art/bonzai_button.svg", svg(64, bonzai_button()))

    write("images/Algorithms.png", algorithms_png(ALGORITHMS, (255, 255, 255, 255), (0, 0, 0, 0)))
    write("images/Algorithms 2.png", algorithms_png(ALGORITHMS[::-1], (40, 40, 40, 255), (0, 0, 0, 0)))

    # The same tables the sample containers use: files written with one read only with it.
    write("keys/vantor2.bin", key_table("VK2S", 0x9e3779b97f4a7c15))
    write("keys/scramble.bin", key_table("VK1S", 0xd1b54a32d192ed03))
    write("keys/tessarine.bin", key_table("VKTS", 0x8cb92ba72f3d8dd7))


if __name__ == "__main__":
    main()
