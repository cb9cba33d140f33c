#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
"""Draws Orvane's pictures and writes them beside this script and into data/.

    python3 desktop/pictures/draw_pictures.py

Written here (the build only reads them; run this again after a change and
commit the results):

  desktop/pictures/mainicon.xpm     program icon, 32 x 32
  desktop/pictures/mainicon16.xpm   program icon, 16 x 16
  desktop/pictures/update_tick.xpm  Update button picture, 32 x 16: a red tick
                                    (enabled) and a grey tick (disabled); the
                                    lower-left pixel of each half holds the
                                    colour that is drawn transparent
  desktop/pictures/acorn.bmp        about box picture, 75 x 65, 24 bits per pixel
  data/org.orvane.Orvane.svg        the program icon as scalable source
  data/icons/N/org.orvane.Orvane.png  the program icon, N x N, N = 16 ... 256

Standard library only. The drawing is a small scan-line painter: shapes are
outlines of straight and cubic Bezier segments, filled or stroked on a grid
finer than the picture's pixels, and every pixel takes the mean of its
samples. The program icon is one list of shapes that is both written out as
SVG and painted into the PNG and XPM files, so that all of them show the same
picture.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))

# ---------------------------------------------------------------------------
# Outlines
#
# An outline is a list of subpaths; a subpath is a start point and a list of
# segments, each ("L", p) or ("C", c1, c2, p), and a flag for closed. Points
# are (x, y) with y growing downwards, as in SVG and in the pictures.


class Path:
    def __init__(self):
        self.subpaths = []  # [start, segments, closed]

    def move(self, p):
        self.subpaths.append([p, [], False])
        return self

    def line(self, p):
        self.subpaths[-1][1].append(("L", p))
        return self

    def curve(self, c1, c2, p):
        self.subpaths[-1][1].append(("C", c1, c2, p))
        return self

    def close(self):
        self.subpaths[-1][2] = True
        return self

    def mapped(self, f):
        out = Path()
        for start, segments, closed in self.subpaths:
            out.subpaths.append(
                [f(start), [(s[0],) + tuple(f(q) for q in s[1:]) for s in segments], closed])
        return out

    def polylines(self, steps=24):
        """Each subpath as a list of points, curves flattened."""
        result = []
        for start, segments, closed in self.subpaths:
            points = [start]
            for seg in segments:
                if seg[0] == "L":
                    points.append(seg[1])
                else:
                    p0 = points[-1]
                    c1, c2, p3 = seg[1:]
                    for i in range(1, steps + 1):
                        t = i / steps
                        u = 1 - t
                        points.append(
                            (u * u * u * p0[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] +
                             t * t * t * p3[0],
                             u * u * u * p0[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] +
                             t * t * t * p3[1]))
            result.append((points, closed))
        return result

    def svg(self):
        def pt(p):
            return "%s,%s" % (num(p[0]), num(p[1]))

        parts = []
        for start, segments, closed in self.subpaths:
            parts.append("M" + pt(start))
            for seg in segments:
                if seg[0] == "L":
                    parts.append("L" + pt(seg[1]))
                else:
                    parts.append("C" + " ".join(pt(q) for q in seg[1:]))
            if closed:
                parts.append("Z")
        return " ".join(parts)


def num(v):
    text = "%.2f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


KAPPA = 0.5522847498  # control distance of a quarter circle of radius 1


def ellipse(cx, cy, rx, ry):
    k = KAPPA
    return (Path().move((cx + rx, cy))
            .curve((cx + rx, cy + k * ry), (cx + k * rx, cy + ry), (cx, cy + ry))
            .curve((cx - k * rx, cy + ry), (cx - rx, cy + k * ry), (cx - rx, cy))
            .curve((cx - rx, cy - k * ry), (cx - k * rx, cy - ry), (cx, cy - ry))
            .curve((cx + k * rx, cy - ry), (cx + rx, cy - k * ry), (cx + rx, cy))
            .close())


def rounded_rect(x0, y0, x1, y1, r, top=True, bottom=True):
    k = KAPPA * r
    p = Path()
    if top:
        p.move((x0 + r, y0)).line((x1 - r, y0)).curve((x1 - r + k, y0), (x1, y0 + r - k), (x1, y0 + r))
    else:
        p.move((x0, y0)).line((x1, y0))
    if bottom:
        p.line((x1, y1 - r)).curve((x1, y1 - r + k), (x1 - r + k, y1), (x1 - r, y1))
        p.line((x0 + r, y1)).curve((x0 + r - k, y1), (x0, y1 - r + k), (x0, y1 - r))
    else:
        p.line((x1, y1)).line((x0, y1))
    if top:
        p.line((x0, y0 + r)).curve((x0, y0 + r - k), (x0 + r - k, y0), (x0 + r, y0))
    return p.close()


def polygon(points, closed=True):
    p = Path().move(points[0])
    for q in points[1:]:
        p.line(q)
    return p.close() if closed else p


def clipped_line(p0, p1, region):
    """The parts of the straight line p0-p1 that lie inside `region` (even-odd)."""
    (x0, y0), (x1, y1) = p0, p1
    dx, dy = x1 - x0, y1 - y0
    cuts = []
    for points, _ in region.polylines():
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            ex, ey = bx - ax, by - ay
            det = dx * ey - dy * ex
            if det == 0:
                continue
            t = ((ax - x0) * ey - (ay - y0) * ex) / det
            u = ((ax - x0) * dy - (ay - y0) * dx) / det
            if 0 <= u < 1:
                cuts.append(t)
    cuts.sort()
    inside = [(a, b) for a, b in zip(cuts[0::2], cuts[1::2])]
    parts = []
    for a, b in inside:
        a, b = max(a, 0.0), min(b, 1.0)
        if b > a:
            parts.append(Path().move((x0 + a * dx, y0 + a * dy)).line((x0 + b * dx, y0 + b * dy)))
    return parts


def turned(angle, to):
    """Turns points about the origin (degrees, clockwise on screen), then moves the origin to `to`."""
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def f(p):
        return (to[0] + p[0] * c - p[1] * s, to[1] + p[0] * s + p[1] * c)

    return f


# ---------------------------------------------------------------------------
# The painter


class Canvas:
    """A picture of width x height pixels painted on a grid `fine` times finer."""

    def __init__(self, width, height, fine, ground=None):
        self.width, self.height, self.fine = width, height, fine
        self.cols, self.rows = width * fine, height * fine
        colour = bytes(ground) if ground else b"\0\0\0"
        self.rgb = [bytearray(colour * self.cols) for _ in range(self.rows)]
        self.alpha = [bytearray((b"\xff" if ground else b"\0") * self.cols) for _ in range(self.rows)]
        self.units = 1.0  # picture pixels per unit of the shapes' coordinates

    def _spans(self, polylines):
        """Per fine row, the column ranges inside the polylines (non-zero winding)."""
        edges = []
        k = self.units * self.fine
        for points, _ in polylines:
            pts = [(x * k, y * k) for x, y in points]
            for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
                if y0 != y1:
                    edges.append((x0, y0, x1, y1))
        if not edges:
            return {}
        top = max(0, int(math.floor(min(min(e[1], e[3]) for e in edges))))
        bottom = min(self.rows, int(math.ceil(max(max(e[1], e[3]) for e in edges))) + 1)
        spans = {}
        for row in range(top, bottom):
            y = row + 0.5
            crossings = []
            for x0, y0, x1, y1 in edges:
                if (y0 <= y < y1) or (y1 <= y < y0):
                    x = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                    crossings.append((x, 1 if y1 > y0 else -1))
            if not crossings:
                continue
            crossings.sort()
            winding, ranges = 0, []
            for x, d in crossings:
                before = winding
                winding += d
                if before == 0 and winding != 0:
                    start = x
                elif before != 0 and winding == 0:
                    a = max(0, int(math.ceil(start - 0.5)))
                    b = min(self.cols, int(math.ceil(x - 0.5)))
                    if b > a:
                        ranges.append((a, b))
            if ranges:
                spans[row] = ranges
        return spans

    def _paint(self, spans, colour, clip=None):
        c = bytes(colour)
        for row, ranges in spans.items():
            rgb, alpha = self.rgb[row], self.alpha[row]
            mask = clip.get(row) if clip is not None else None
            if clip is not None and mask is None:
                continue
            for a, b in ranges:
                if mask is None:
                    rgb[3 * a:3 * b] = c * (b - a)
                    alpha[a:b] = b"\xff" * (b - a)
                else:
                    for ma, mb in mask:
                        lo, hi = max(a, ma), min(b, mb)
                        if hi > lo:
                            rgb[3 * lo:3 * hi] = c * (hi - lo)
                            alpha[lo:hi] = b"\xff" * (hi - lo)

    def region(self, path):
        return self._spans(path.polylines())

    def fill(self, path, colour):
        self._paint(self._spans(path.polylines()), colour)

    def stroke(self, path, colour, width, clip=None, least=0.0):
        """Strokes with round joins and caps; `least` is the narrowest width in pixels."""
        half = max(width * self.units, least) / self.units / 2
        for points, closed in path.polylines():
            segs = list(zip(points, points[1:] + (points[:1] if closed else [])))
            for (x0, y0), (x1, y1) in segs:
                dx, dy = x1 - x0, y1 - y0
                length = math.hypot(dx, dy)
                if length == 0:
                    continue
                nx, ny = -dy / length * half, dx / length * half
                quad = [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]
                self._paint(self._spans([(quad, True)]), colour, clip)
            for x, y in points:
                disc = [(x + half * math.cos(2 * math.pi * i / 16),
                         y + half * math.sin(2 * math.pi * i / 16)) for i in range(16)]
                self._paint(self._spans([(disc, True)]), colour, clip)

    def pixels(self):
        """Rows of (r, g, b, a) per picture pixel: the mean of its samples."""
        f = self.fine
        n = f * f
        out = []
        for py in range(self.height):
            line = []
            for px in range(self.width):
                r = g = b = a = 0
                for sy in range(py * f, py * f + f):
                    rgb, alpha = self.rgb[sy], self.alpha[sy]
                    for sx in range(px * f, px * f + f):
                        w = alpha[sx]
                        if w:
                            r += rgb[3 * sx] * w
                            g += rgb[3 * sx + 1] * w
                            b += rgb[3 * sx + 2] * w
                            a += w
                if a:
                    line.append((round(r / a), round(g / a), round(b / a), round(a / n)))
                else:
                    line.append((0, 0, 0, 0))
            out.append(line)
        return out


# ---------------------------------------------------------------------------
# File formats


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", os.path.relpath(path, os.path.join(HERE, "..", "..")))


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in line for v in px) for line in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp24(rows):
    """An uncompressed Windows bitmap, 24 bits per pixel, rows bottom-up."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    body = b"".join(bytes(v for px in line for v in (px[2], px[1], px[0])).ljust(stride, b"\0")
                    for line in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 3780, 3780, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info))
    return header + info + body


XPM_CHARS = ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+@$%&*=-;:>,<1/()[]{}!?^~|"


def xpm(name, rows):
    """An XPM picture; a pixel with alpha 0 is "None" (transparent)."""
    colours = []
    for line in rows:
        for px in line:
            key = None if px[3] == 0 else px[:3]
            if key not in colours:
                colours.append(key)
    colours.sort(key=lambda c: (c is not None, c or ()))
    per = 1 if len(colours) <= len(XPM_CHARS) else 2
    codes = {}
    for i, c in enumerate(colours):
        codes[c] = (XPM_CHARS[i % len(XPM_CHARS)] + (XPM_CHARS[i // len(XPM_CHARS)] if per == 2 else ""))
    lines = ['"%d %d %d %d"' % (len(rows[0]), len(rows), len(colours), per)]
    for c in colours:
        lines.append('"%s c %s"' % (codes[c], "None" if c is None else "#%02X%02X%02X" % c))
    for line in rows:
        lines.append('"%s"' % "".join(codes[None if px[3] == 0 else px[:3]] for px in line))
    text = "/* XPM */\nstatic const char* const %s[] = {\n" % name
    text += ",\n".join(lines) + "};\n"
    return text.encode("ascii")


def opaque_edges(rows, least=128):
    """Alpha made all or nothing, for formats with one transparent colour."""
    return [[(r, g, b, 255) if a >= least else (0, 0, 0, 0) for r, g, b, a in line] for line in rows]


# ---------------------------------------------------------------------------
# The program icon: an acorn standing before a calendar page. Drawn on a grid
# of 256 x 256 units.

INK = (43, 29, 18)
PAGE = (255, 253, 246)
HEADER = (196, 52, 40)
RING = (150, 154, 160)
GRID = (214, 200, 178)
NUT = (176, 106, 44)
NUT_LIGHT = (222, 160, 86)
NUT_SHADE = (128, 72, 28)
CAP = (112, 74, 38)
CAP_LIGHT = (160, 116, 66)
STEM = (92, 60, 30)


def acorn_shapes(cx, top, size):
    """An upright acorn whose cap's top is at (cx, top), `size` units high."""
    u = size / 100.0

    def p(x, y):
        return (cx + x * u, top + y * u)

    nut = (Path().move(p(-32, 34))
           .curve(p(-34, 66), p(-20, 97), p(0, 97))
           .curve(p(20, 97), p(34, 66), p(32, 34)).close())
    nut_light = (Path().move(p(-23, 44))
                 .curve(p(-25, 62), p(-18, 80), p(-8, 87))
                 .curve(p(-14, 72), p(-16, 58), p(-13, 44)).close())
    nut_shade = (Path().move(p(32, 34))
                 .curve(p(34, 66), p(20, 97), p(0, 97))
                 .curve(p(14, 88), p(23, 64), p(21, 34)).close())
    nib = Path().move(p(0, 96)).line(p(0, 102))
    cap = (Path().move(p(-41, 40))
           .curve(p(-44, 24), p(-28, 8), p(0, 8))
           .curve(p(28, 8), p(44, 24), p(41, 40))
           .curve(p(28, 46), p(-28, 46), p(-41, 40)).close())
    stem = Path().move(p(0, 9)).curve(p(0, 2), p(2, -2), p(8, -6))
    # The cap's cross-hatching: two sets of slanting lines, cut to the cap.
    texture = []
    for i in range(-6, 7):
        x = i * 12
        texture += clipped_line(p(x - 30, 46), p(x + 14, 2), cap)
        texture += clipped_line(p(x + 30, 46), p(x - 14, 2), cap)
    return dict(nut=nut, nut_light=nut_light, nut_shade=nut_shade, nib=nib, cap=cap, stem=stem,
                texture=texture)


def icon_shapes():
    """The icon as (kind, path, colour, width) in painting order.

    The page's straight edges lie on the pixel grid of the 32 x 32 icon (8 units
    to a pixel), so that they stay sharp there.
    """
    shapes = []
    page = rounded_rect(20, 36, 204, 204, 20)
    header = rounded_rect(20, 36, 204, 84, 20, bottom=False)
    shapes.append(("fill", page, PAGE, 0))
    shapes.append(("fill", header, HEADER, 0))
    for row in range(3):
        for col in range(5):
            x, y = 40 + col * 32, 104 + row * 32
            if row == 2 and col >= 2:
                continue  # where the acorn stands
            shapes.append(("fill", rounded_rect(x, y, x + 16, y + 16, 3), GRID, 0))
    shapes.append(("stroke", Path().move((20, 84)).line((204, 84)), INK, 8))
    shapes.append(("stroke", page, INK, 8))
    for x in (68, 156):
        ring = rounded_rect(x - 8, 16, x + 8, 56, 8)
        shapes.append(("fill", ring, RING, 0))
        shapes.append(("stroke", ring, INK, 8))
    a = acorn_shapes(172, 104, 144)
    shapes.append(("stroke", a["stem"], INK, 22))
    shapes.append(("stroke", a["stem"], STEM, 10))
    shapes.append(("stroke", a["nib"], INK, 10))
    shapes.append(("fill", a["nut"], NUT, 0))
    shapes.append(("fill", a["nut_shade"], NUT_SHADE, 0))
    shapes.append(("fill", a["nut_light"], NUT_LIGHT, 0))
    shapes.append(("stroke", a["nut"], INK, 9))
    shapes.append(("fill", a["cap"], CAP, 0))
    for line in a["texture"]:
        shapes.append(("texture", line, CAP_LIGHT, 4))
    shapes.append(("stroke", a["cap"], INK, 9))
    return shapes


# The 16 x 16 icon, drawn pixel by pixel after the shapes: at this size the
# painted picture blurs.
ICON16 = [
    "...K.....K......",
    "...g.....g......",
    ".KKKKKKKKKKK....",
    "KRRgRRRRRgRRK...",
    "KRRRRRRRRRRRK...",
    "KKKKKKKKKKKKK...",
    "KWWWWWWWWWWTK...",
    "KWGWGWGWGKKKKK..",
    "KWWWWWWWKCcCcCK.",
    "KWGWGWGKCCCCCCCK",
    "KWWWWWWKKKKKKKKK",
    "KWGWGWGWKnNNNSK.",
    "KWWWWWWWKnNNSSK.",
    ".KKKKKKKKKNNSK..",
    "..........KNK...",
    "...........K....",
]
ICON16_COLOURS = {"K": INK, "R": HEADER, "g": RING, "W": PAGE, "G": GRID, "T": STEM,
                  "C": CAP, "c": CAP_LIGHT, "N": NUT, "n": NUT_LIGHT, "S": NUT_SHADE}


def icon16():
    return [[ICON16_COLOURS[ch] + (255,) if ch != "." else (0, 0, 0, 0) for ch in line]
            for line in ICON16]


def paint_icon(size, fine, least_line=0.0):
    canvas = Canvas(size, size, fine)
    canvas.units = size / 256.0
    for kind, path, colour, width in icon_shapes():
        if kind == "fill":
            canvas.fill(path, colour)
        elif kind == "stroke":
            canvas.stroke(path, colour, width, least=least_line)
        elif size >= 48:  # the cap's pattern only muddies the small sizes
            canvas.stroke(path, colour, width)
    return canvas.pixels()


def icon_svg():
    def rgb(c):
        return "#%02x%02x%02x" % c

    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
           '  <title>Orvane</title>']
    for kind, path, colour, width in icon_shapes():
        if kind == "fill":
            out.append('  <path fill="%s" stroke="none" d="%s"/>' % (rgb(colour), path.svg()))
        else:
            out.append('  <path fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                       'stroke-linejoin="round" d="%s"/>' % (rgb(colour), num(width), path.svg()))
    out.append("</svg>")
    return ("\n".join(out) + "\n").encode("ascii")


# ---------------------------------------------------------------------------
# The Update button's picture: a tick, 16 x 16, drawn pixel by pixel.

TICK = [
    "................",
    "................",
    "............##..",
    "...........#rr#.",
    "..........#rrr#.",
    ".........#rrr#..",
    "..##....#rrr#...",
    ".#rr#..#rrr#....",
    ".#rrr##rrr#.....",
    "..#rrrrrr#......",
    "...#rrrr#.......",
    "....#rr#........",
    ".....##.........",
    "................",
    "................",
    "................",
]

KEY = (255, 0, 255)  # the transparent colour; occurs in neither tick
TICK_RED = {"#": (128, 0, 0), "r": (255, 0, 0)}
TICK_GREY = (128, 128, 128)
TICK_HIGHLIGHT = (255, 255, 255)


def tick_images():
    enabled = [[TICK_RED.get(ch, KEY) + (255,) for ch in line] for line in TICK]
    # Disabled: the tick's shape in grey over a white copy one pixel down and
    # to the right, as raised lettering looks when it is greyed.
    disabled = [[KEY + (255,)] * 16 for _ in range(16)]
    for y, line in enumerate(TICK):
        for x, ch in enumerate(line):
            if ch != "." and x + 1 < 16 and y + 1 < 16:
                disabled[y + 1][x + 1] = TICK_HIGHLIGHT + (255,)
    for y, line in enumerate(TICK):
        for x, ch in enumerate(line):
            if ch != ".":
                disabled[y][x] = TICK_GREY + (255,)
    for image in (enabled, disabled):
        assert image[15][0][:3] == KEY
        assert sum(px[:3] == KEY for line in image for px in line) < 256 - 20
    return [e + d for e, d in zip(enabled, disabled)]


# ---------------------------------------------------------------------------
# The about box's picture: an acorn with oak leaves, brown and tan with black
# outlines, on white. 75 x 65 pixels; one unit is one pixel.

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
LEAF_TAN = (214, 172, 108)
LEAF_BROWN = (176, 122, 62)
LEAF_VEIN = (122, 78, 36)
TWIG = (104, 68, 34)


def oak_leaf(base, tip, width, lobes, phase=0.0):
    """An oak leaf from its stalk's end to its tip: rounded lobes, deep sinuses."""
    (bx, by), (tx, ty) = base, tip
    length = math.hypot(tx - bx, ty - by)
    ux, uy = (tx - bx) / length, (ty - by) / length
    nx, ny = -uy, ux
    stalk = 0.12

    def half_width(t, side):
        s = (t - stalk) / (1 - stalk)
        if s <= 0:
            return 0.0
        envelope = math.sin(math.pi * s ** 0.75) ** 0.8 * (0.55 + 0.45 * s)
        wave = abs(math.sin(math.pi * (lobes * s + phase + (0.5 if side < 0 else 0))))
        return width / 2 * envelope * (0.52 + 0.48 * wave ** 0.6)

    steps = 90
    right, left = [], []
    for i in range(steps + 1):
        t = stalk + (1 - stalk) * i / steps
        for side, out in ((1, right), (-1, left)):
            w = half_width(t, side) * side
            out.append((bx + ux * t * length + nx * w, by + uy * t * length + ny * w))
    outline = polygon(right + left[::-1][1:-1])
    midrib = Path().move(base).line((bx + ux * length * 0.93, by + uy * length * 0.93))
    veins = []
    for k in range(int(math.ceil(lobes))):
        for side, shift in ((1, 0.0), (-1, 0.5)):
            s = (k + 0.5 - phase - shift) / lobes
            if not 0.1 < s < 0.9:
                continue
            t = stalk + (1 - stalk) * s
            w = half_width(t, side) * side * 0.7
            start = (bx + ux * (t - 0.08) * length, by + uy * (t - 0.08) * length)
            end = (bx + ux * t * length + nx * w, by + uy * t * length + ny * w)
            veins.append(Path().move(start).line(end))
    stalk_end = (bx + ux * length * (stalk + 0.06), by + uy * length * (stalk + 0.06))
    petiole = Path().move(base).line(stalk_end)
    return outline, midrib, veins, petiole


def paint_acorn_picture():
    canvas = Canvas(75, 65, 8, ground=WHITE)
    line = 1.0

    leaves = [
        (oak_leaf((34, 17), (3, 13), 25, 3.5, 0.2), LEAF_TAN),
        (oak_leaf((46, 14), (72, 8), 22, 3.2, 0.45), LEAF_BROWN),
        (oak_leaf((47, 15), (71, 45), 18, 2.6, 0.1), LEAF_TAN),
    ]
    for (outline, midrib, veins, petiole), colour in leaves:
        canvas.stroke(petiole, BLACK, 2.6)
        canvas.stroke(petiole, TWIG, 1.0)
        canvas.fill(outline, colour)
        inside = canvas.region(outline)
        for vein in veins:
            canvas.stroke(vein, LEAF_VEIN, 0.6, clip=inside)
        canvas.stroke(midrib, LEAF_VEIN, 0.8, clip=inside)
        canvas.stroke(outline, BLACK, line)
    twig = Path().move((30, 18)).curve((35, 15.5), (42, 16), (50, 13))
    canvas.stroke(twig, BLACK, 3.0)
    canvas.stroke(twig, TWIG, 1.2)

    a = acorn_shapes(0, 0, 44)
    f = turned(-12, (37, 19))
    nut, cap = a["nut"].mapped(f), a["cap"].mapped(f)
    canvas.stroke(a["stem"].mapped(f), BLACK, 2.8)
    canvas.stroke(a["stem"].mapped(f), STEM, 1.0)
    canvas.stroke(a["nib"].mapped(f), BLACK, 1.4)
    canvas.fill(nut, NUT)
    canvas.fill(a["nut_shade"].mapped(f), NUT_SHADE)
    canvas.fill(a["nut_light"].mapped(f), NUT_LIGHT)
    canvas.stroke(nut, BLACK, line)
    canvas.fill(cap, CAP)
    for stroke in a["texture"]:
        canvas.stroke(stroke.mapped(f), CAP_LIGHT, 0.5)
    canvas.stroke(cap, BLACK, line)
    return canvas.pixels()


# ---------------------------------------------------------------------------


def main():
    small = {16: icon16(), 32: paint_icon(32, 12, least_line=1.0)}
    write(os.path.join(HERE, "mainicon.xpm"), xpm("mainicon", opaque_edges(small[32])))
    write(os.path.join(HERE, "mainicon16.xpm"), xpm("mainicon16", opaque_edges(small[16])))
    write(os.path.join(HERE, "update_tick.xpm"), xpm("update_tick", tick_images()))
    write(os.path.join(HERE, "acorn.bmp"), bmp24(paint_acorn_picture()))
    write(os.path.join(DATA, "org.orvane.Orvane.svg"), icon_svg())
    for size in (16, 32, 48, 64, 128, 256):
        rows = small.get(size) or paint_icon(size, max(2, 256 // size))
        write(os.path.join(DATA, "icons", str(size), "org.orvane.Orvane.png"), png(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
