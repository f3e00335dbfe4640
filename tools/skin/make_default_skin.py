#!/usr/bin/env python3
"""Regenerates the images of the default skin and the program's sounds, then
checks the hand-written skin files against what the program reads.

    tools/skin/make_default_skin.py            write every PNG and WAV, then check
    tools/skin/make_default_skin.py --check    write nothing; fail when a file on
                                               disk differs from what would be written
                                               or a skin file breaks a rule below

Python 3 standard library only. Images are drawn with signed-distance shapes
(rounded rectangles, circles, rings, arcs, strokes, polygons) and written as
PNG through zlib; every colour is snapped to RGB565, the depth the program
draws in, so the files show exactly what the device shows. Transparent pixels
are magenta (the skin's colour key) with alpha 0, so both the colour key and
the alpha plane hide them.
"""

import argparse
import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

# ---------------------------------------------------------------------------
# Colours (8-bit per channel; snapped to RGB565 when written)

WHITE = (0xE7, 0xEF, 0xF7)
BLACK = (0x00, 0x00, 0x00)
ACCENT = (0x5A, 0xAA, 0xF7)
FOCUS = (0xF7, 0xB6, 0x39)

BG_TOP = (0x14, 0x28, 0x4C)
BG_BOTTOM = (0x06, 0x0C, 0x18)

BTN_TOP, BTN_BOTTOM, BTN_BORDER = (0x2E, 0x52, 0x8A), (0x1A, 0x34, 0x62), (0x4A, 0x7A, 0xC0)
PRESSED_TOP, PRESSED_BOTTOM, PRESSED_BORDER = (0x10, 0x26, 0x4C), (0x22, 0x44, 0x7C), (0x6A, 0x9A, 0xE0)
DISABLED_TOP, DISABLED_BOTTOM, DISABLED_BORDER = (0x2A, 0x32, 0x40), (0x20, 0x26, 0x32), (0x3A, 0x44, 0x54)
ON_TOP, ON_BOTTOM, ON_BORDER = (0x30, 0x88, 0xE0), (0x18, 0x5C, 0xB0), (0x78, 0xB8, 0xF8)
ON_PRESSED_TOP, ON_PRESSED_BOTTOM = (0x14, 0x4C, 0x98), (0x28, 0x78, 0xD0)

KEY_TOP, KEY_BOTTOM, KEY_BORDER = (0x3C, 0x58, 0x88), (0x2A, 0x40, 0x68), (0x50, 0x70, 0xA8)

FIELD = (0x06, 0x0E, 0x1C)
FIELD_BORDER = (0x3A, 0x5A, 0x8A)
MARK = (0xA0, 0xB8, 0xE0)
SCROLL_BACK = (0x0C, 0x1A, 0x30)
SCROLL_EDGE = (0x1E, 0x34, 0x58)
THUMB = (0x68, 0x98, 0xD8)
THUMB_LIGHT = (0x90, 0xB8, 0xF0)

HEADER_TOP, HEADER_BOTTOM, HEADER_LINE = (0x1C, 0x3A, 0x70), (0x0C, 0x1C, 0x38), (0x3A, 0x6E, 0xB8)
HEADER_ON_TOP, HEADER_ON_BOTTOM, HEADER_ON_LINE = (0x28, 0x6C, 0xC8), (0x14, 0x40, 0x88), (0x78, 0xB8, 0xF8)

SEPARATOR = (0x2A, 0x4A, 0x78)
MAP_PANEL, MAP_PANEL_BORDER = (0x10, 0x20, 0x39), (0x39, 0x69, 0xA5)  # the stylesheet's mapPanel
MAGENTA = (0xFF, 0x00, 0xFF)


def q5(v):
    x = int(round(v * 31 / 255.0))
    return (x << 3) | (x >> 2)


def q6(v):
    x = int(round(v * 63 / 255.0))
    return (x << 2) | (x >> 4)


def snap565(rgb):
    return (q5(rgb[0]), q6(rgb[1]), q5(rgb[2]))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


# ---------------------------------------------------------------------------
# Canvas: straight (not premultiplied) RGBA floats, RGB 0..255, alpha 0..1


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def draw(self, sd, colour, opacity=1.0, box=None):
        """Composites colour over the canvas where the signed distance sd(x, y)
        (pixels, negative inside) says the shape lies; a pixel's coverage is
        clamp(0.5 - distance), which gives one pixel of anti-aliasing. box
        (x0, y0, x1, y1) bounds the shape, so large pictures draw in time."""
        x0, y0, x1, y1 = (0, 0, self.w, self.h) if box is None else (
            max(0, int(box[0]) - 1), max(0, int(box[1]) - 1),
            min(self.w, int(math.ceil(box[2])) + 1), min(self.h, int(math.ceil(box[3])) + 1))
        for y in range(y0, y1):
            cy = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                cx = x + 0.5
                cov = 0.5 - sd(cx, cy)
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                c = colour(cx, cy) if callable(colour) else colour
                a = cov * opacity * (c[3] if len(c) > 3 else 1.0)
                if a <= 0.0:
                    continue
                p = self.px[row + x]
                da = p[3] * (1.0 - a)
                out = a + da
                for i in range(3):
                    p[i] = (c[i] * a + p[i] * da) / out
                p[3] = out

    def fill(self, colour):
        self.draw(lambda x, y: -1.0, colour)

    def blit(self, other, ox, oy):
        """Copies other into this canvas at (ox, oy), replacing pixels."""
        for y in range(other.h):
            for x in range(other.w):
                self.px[(y + oy) * self.w + x + ox] = list(other.px[y * other.w + x])


# Signed distances (negative inside)

def sd_rrect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2.0, (y0 + y1) / 2.0, (x1 - x0) / 2.0, (y1 - y0) / 2.0

    def f(x, y):
        qx = abs(x - cx) - hx + r
        qy = abs(y - cy) - hy + r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return f


def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2.0


def sd_outline(sd, width):
    """The band of the given width centred on the edge of another shape."""
    return lambda x, y: abs(sd(x, y)) - width / 2.0


def sd_inside(sd, inset):
    return lambda x, y: sd(x, y) + inset


def seg_dist(x, y, ax, ay, bx, by):
    ex, ey = bx - ax, by - ay
    wx, wy = x - ax, y - ay
    ee = ex * ex + ey * ey
    t = 0.0 if ee == 0 else max(0.0, min(1.0, (wx * ex + wy * ey) / ee))
    return math.hypot(wx - ex * t, wy - ey * t)


def sd_stroke(points, width):
    """A polyline with round joins and caps."""
    segs = list(zip(points, points[1:]))

    def f(x, y):
        return min(seg_dist(x, y, a[0], a[1], b[0], b[1]) for a, b in segs) - width / 2.0
    return f


def sd_polygon(points):
    n = len(points)

    def f(x, y):
        d = float("inf")
        s = 1.0
        j = n - 1
        for i in range(n):
            vi, vj = points[i], points[j]
            d = min(d, seg_dist(x, y, vi[0], vi[1], vj[0], vj[1]))
            ex, ey = vj[0] - vi[0], vj[1] - vi[1]
            wx, wy = x - vi[0], y - vi[1]
            c1, c2, c3 = y >= vi[1], y < vj[1], ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * d
    return f


def sd_arc(cx, cy, r, width, sweep):
    """An arc of radius r from 12 o'clock clockwise over sweep radians, round caps."""
    if sweep >= 2 * math.pi - 1e-9:
        return sd_ring(cx, cy, r, width)
    ex, ey = cx + r * math.sin(sweep), cy - r * math.cos(sweep)
    sx, sy = cx, cy - r

    def f(x, y):
        a = math.atan2(x - cx, -(y - cy)) % (2 * math.pi)
        if a <= sweep:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2.0
        return min(math.hypot(x - sx, y - sy), math.hypot(x - ex, y - ey)) - width / 2.0
    return f


def sd_union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def vgrad(top, bottom, y0, y1):
    span = float(max(1e-6, y1 - y0))

    def f(x, y):
        return mix(top, bottom, max(0.0, min(1.0, (y - y0) / span)))
    return f


def with_alpha(rgb, a):
    return (rgb[0], rgb[1], rgb[2], a)


# ---------------------------------------------------------------------------
# PNG and WAV writers


def png_bytes(canvas):
    w, h = canvas.w, canvas.h
    pixels = []
    has_alpha = False
    for p in canvas.px:
        a = int(round(p[3] * 255))
        if a <= 0:
            pixels.append((MAGENTA[0], MAGENTA[1], MAGENTA[2], 0))
            has_alpha = True
        else:
            r, g, b = snap565((max(0, min(255, p[0])), max(0, min(255, p[1])), max(0, min(255, p[2]))))
            pixels.append((r, g, b, a))
            if a < 255:
                has_alpha = True
    bpp = 4 if has_alpha else 3
    raw = bytearray()
    prev = bytes(w * bpp)
    for y in range(h):
        line = bytearray()
        for p in pixels[y * w:(y + 1) * w]:
            line.extend(p[:bpp])
        raw.extend(best_filtered_row(bytes(line), prev, bpp))
        prev = bytes(line)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    colour_type = 6 if has_alpha else 2
    ihdr = struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def best_filtered_row(line, prev, bpp):
    """Tries the five PNG filters and keeps the one with the smallest sum of
    absolute byte values, the usual size heuristic."""
    n = len(line)
    best = None
    for ftype in range(5):
        out = bytearray([ftype])
        for i in range(n):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            pred = (0, a, b, (a + b) // 2, paeth(a, b, c))[ftype]
            out.append((line[i] - pred) & 0xFF)
        score = sum(v if v < 128 else 256 - v for v in out[1:])
        if best is None or score < best[0]:
            best = (score, out)
    return best[1]


RATE = 22050


def wav_bytes(samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE" +
            b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


# ---------------------------------------------------------------------------
# Images. Each function answers a Canvas; the table IMAGES names the files.


def panel(w, h, r, top, bottom, border, border_w=2.0, margin=0.0, highlight=True):
    """A rounded panel: border ring, vertical gradient inside, a faint top highlight."""
    c = Canvas(w, h)
    outer = sd_rrect(margin, margin, w - margin, h - margin, r)
    c.draw(outer, border)
    inner = sd_rrect(margin + border_w, margin + border_w, w - margin - border_w, h - margin - border_w,
                     max(0.0, r - border_w))
    c.draw(inner, vgrad(top, bottom, margin + border_w, h - margin - border_w))
    if highlight:
        y = margin + border_w + 1.0
        c.draw(sd_stroke([(margin + r, y), (w - margin - r, y)], 1.0), with_alpha((255, 255, 255), 0.22))
    return c


def button(top, bottom, border, border_w=2.0):
    return panel(48, 48, 8, top, bottom, border, border_w, margin=1.0)


def focused_button(top, bottom):
    c = panel(48, 48, 8, top, bottom, FOCUS, 2.5, margin=1.0)
    return c


def key(top, bottom, border, border_w=1.0):
    return panel(48, 48, 6, top, bottom, border, border_w, margin=1.0)


def list_item(top, bottom, border):
    return panel(48, 48, 6, top, bottom, border, 1.0, margin=1.0)


def text_field(border, border_w):
    c = Canvas(48, 48)
    c.draw(sd_rrect(1, 1, 47, 47, 6), border)
    c.draw(sd_rrect(1 + border_w, 1 + border_w, 47 - border_w, 47 - border_w, 6 - border_w), FIELD)
    # an inset shadow along the top edge
    c.draw(sd_stroke([(7, 1 + border_w + 1.0), (41, 1 + border_w + 1.0)], 1.5), with_alpha(BLACK, 0.5))
    return c


def header(top, bottom, line):
    c = Canvas(48, 48)
    c.draw(sd_rrect(0, 0, 48, 46, 0), vgrad(top, bottom, 0, 46))
    c.draw(sd_rrect(0, 46, 48, 48, 0), line)
    c.draw(sd_rrect(0, 0, 48, 1, 0), with_alpha((255, 255, 255), 0.18))
    return c


def page_background():
    c = Canvas(8, 240)
    c.fill(vgrad(BG_TOP, BG_BOTTOM, 0, 240))
    return c


def chevron(w, h, direction, colour, width=3.0, size=None):
    """An open arrow head pointing 'up', 'down', 'left' or 'right', centred."""
    c = Canvas(w, h)
    s = size if size is not None else min(w, h) * 0.3
    cx, cy = w / 2.0, h / 2.0
    pts = {
        "right": [(cx - s / 2, cy - s), (cx + s / 2, cy), (cx - s / 2, cy + s)],
        "left": [(cx + s / 2, cy - s), (cx - s / 2, cy), (cx + s / 2, cy + s)],
        "down": [(cx - s, cy - s / 2), (cx, cy + s / 2), (cx + s, cy - s / 2)],
        "up": [(cx - s, cy + s / 2), (cx, cy - s / 2), (cx + s, cy + s / 2)],
    }[direction]
    c.draw(sd_stroke(pts, width), colour)
    return c


def arrow_button(w, h, r, direction, pressed, size):
    if pressed:
        c = panel(w, h, r, PRESSED_TOP, PRESSED_BOTTOM, PRESSED_BORDER, 1.0, margin=1.0, highlight=False)
    else:
        c = panel(w, h, r, BTN_TOP, BTN_BOTTOM, BTN_BORDER, 1.0, margin=1.0)
    a = chevron(w, h, direction, WHITE, 2.5 if w <= 24 else 3.0, size)
    overlay(c, a)
    return c


def large_scroll_arrow(direction, pressed):
    """A scroll bar's large arrow button. The bar stretches it over half its height,
    so it is drawn tall, with a solid triangle that keeps its shape when stretched."""
    w, h = 32, 96
    if pressed:
        c = panel(w, h, 6, PRESSED_TOP, PRESSED_BOTTOM, PRESSED_BORDER, 1.0, margin=1.0, highlight=False)
    else:
        c = panel(w, h, 6, BTN_TOP, BTN_BOTTOM, BTN_BORDER, 1.0, margin=1.0)
    cx, cy, half, rise = w / 2.0, h / 2.0, 8.0, 5.0
    if direction == "up":
        pts = [(cx - half, cy + rise), (cx, cy - rise), (cx + half, cy + rise)]
    else:
        pts = [(cx - half, cy - rise), (cx, cy + rise), (cx + half, cy - rise)]
    c.draw(sd_polygon(pts), WHITE)
    return c


def overlay(dst, src):
    for i, p in enumerate(src.px):
        a = p[3]
        if a <= 0:
            continue
        q = dst.px[i]
        da = q[3] * (1.0 - a)
        out = a + da
        for k in range(3):
            q[k] = (p[k] * a + q[k] * da) / out
        q[3] = out


def check_box(border, border_w=2.0):
    c = Canvas(32, 32)
    c.draw(sd_rrect(3, 3, 29, 29, 5), border)
    c.draw(sd_rrect(3 + border_w, 3 + border_w, 29 - border_w, 29 - border_w, 5 - border_w), FIELD)
    return c


def check_mark():
    c = Canvas(32, 32)
    c.draw(sd_stroke([(9.0, 16.5), (14.0, 21.5), (23.5, 10.5)], 4.0), WHITE)
    return c


def radio(checked):
    c = Canvas(32, 32)
    c.draw(sd_circle(16, 16, 11.5), BTN_BORDER)
    c.draw(sd_circle(16, 16, 9.5), FIELD)
    if checked:
        c.draw(sd_circle(16, 16, 5.5), WHITE)
    return c


def radio_focus():
    c = Canvas(32, 32)
    c.draw(sd_ring(16, 16, 14.0, 2.5), FOCUS)
    return c


def combo_arrow(pressed):
    if pressed:
        c = panel(32, 32, 5, PRESSED_TOP, PRESSED_BOTTOM, PRESSED_BORDER, 1.0, margin=1.0, highlight=False)
    else:
        c = panel(32, 32, 5, BTN_TOP, BTN_BOTTOM, BTN_BORDER, 1.0, margin=1.0)
    c.draw(sd_polygon([(10, 13), (22, 13), (16, 20)]), WHITE)
    return c


def scroll_background():
    c = Canvas(40, 16)
    c.fill(SCROLL_BACK)
    c.draw(sd_rrect(0, 0, 1, 16, 0), SCROLL_EDGE)
    return c


def scroll_inner():
    c = Canvas(24, 48)
    c.draw(sd_rrect(4, 1, 20, 47, 7), SCROLL_EDGE)
    c.draw(sd_rrect(5, 2, 19, 46, 6), FIELD)
    return c


def thumb_cap(top):
    c = Canvas(24, 6)
    if top:
        c.draw(sd_rrect(2, 0, 22, 12, 5), vgrad(THUMB_LIGHT, THUMB, 0, 6))
    else:
        c.draw(sd_rrect(2, -6, 22, 6, 5), THUMB)
    return c


def thumb_back():
    c = Canvas(8, 8)
    c.fill(with_alpha(THUMB, 0.25))
    return c


def thumb_track():
    """The grip of the default bar and the thumb of the kinetic bar; the kinetic
    bar keeps its 6 top and bottom rows and stretches the rest."""
    c = Canvas(8, 24)
    c.draw(sd_rrect(1, 0, 7, 24, 3), THUMB)
    c.draw(sd_rrect(2, 1, 4, 23, 1), with_alpha(THUMB_LIGHT, 0.8))
    return c


def thumb_simple():
    """Stretched over the whole thumb length, so only its columns vary."""
    c = Canvas(8, 16)
    c.draw(sd_rrect(1, 0, 7, 16, 0), THUMB)
    c.draw(sd_rrect(2, 0, 4, 16, 0), THUMB_LIGHT)
    c.draw(sd_rrect(1, 0, 2, 16, 0), with_alpha(BLACK, 0.35))
    c.draw(sd_rrect(6, 0, 7, 16, 0), with_alpha(BLACK, 0.35))
    return c


def scroll_shadow():
    """Left half black, right half white; dark at the top and bottom edges and
    clear in the middle rows (the kinetic bar draws its top and bottom halves)."""
    c = Canvas(8, 20)
    for y in range(20):
        edge = min(y + 0.5, 19.5 - y)  # distance from the nearer end row
        a = max(0.0, 0.55 * (1.0 - edge / 9.0))
        for x in range(8):
            if a > 0.0:
                colour = BLACK if x < 4 else (255, 255, 255)
                c.px[y * 8 + x] = [colour[0], colour[1], colour[2], a]
    return c


def long_press_strip():
    strip = Canvas(640, 64)
    for f in range(10):
        frame = Canvas(64, 64)
        frame.draw(sd_circle(32, 32, 29), with_alpha(BLACK, 0.35))
        frame.draw(sd_ring(32, 32, 22, 7), with_alpha((255, 255, 255), 0.35))
        frame.draw(sd_arc(32, 32, 22, 7, 2 * math.pi * (f + 1) / 10.0), ACCENT)
        if f == 9:
            frame.draw(sd_circle(32, 32, 7), WHITE)
        strip.blit(frame, 64 * f, 0)
    return strip


def separator():
    c = Canvas(2, 2)
    c.fill(SEPARATOR)
    return c


def toolbar_more():
    c = Canvas(32, 32)
    c.draw(sd_union(sd_stroke([(9, 9), (15, 16), (9, 23)], 3.0),
                    sd_stroke([(17, 9), (23, 16), (17, 23)], 3.0)), WHITE)
    return c


def capital_key():
    c = Canvas(32, 32)
    shape = sd_polygon([(16, 5), (27, 16), (21, 16), (21, 26), (11, 26), (11, 16), (5, 16)])
    c.draw(sd_outline(shape, 2.0), WHITE)
    return c


def backspace_key():
    c = Canvas(32, 32)
    shape = sd_polygon([(3, 16), (11, 7), (29, 7), (29, 25), (11, 25)])
    c.draw(sd_outline(shape, 2.0), WHITE)
    c.draw(sd_union(sd_stroke([(15, 12), (23, 20)], 2.5), sd_stroke([(23, 12), (15, 20)], 2.5)), WHITE)
    return c


def progress_back():
    c = Canvas(128, 16)
    c.draw(sd_rrect(0, 0, 128, 16, 4), FIELD_BORDER)
    c.draw(sd_rrect(1, 1, 127, 15, 3), FIELD)
    return c


def progress_full():
    c = Canvas(128, 16)
    c.draw(sd_rrect(0, 0, 128, 16, 4), vgrad((0x6A, 0xB8, 0xFF), (0x20, 0x70, 0xD0), 0, 16))
    c.draw(sd_stroke([(4, 2.5), (124, 2.5)], 1.0), with_alpha((255, 255, 255), 0.35))
    return c


def trackbar_back():
    c = Canvas(128, 32)
    c.draw(sd_rrect(0, 11, 128, 21, 5), FIELD_BORDER)
    c.draw(sd_rrect(1, 12, 127, 20, 4), FIELD)
    return c


def trackbar_thumb(pressed):
    if pressed:
        c = panel(24, 32, 5, ON_TOP, ON_BOTTOM, ON_BORDER, 1.5, margin=1.0)
    else:
        c = panel(24, 32, 5, KEY_TOP, KEY_BOTTOM, THUMB_LIGHT, 1.5, margin=1.0)
    for x in (9.5, 12.0, 14.5):
        c.draw(sd_stroke([(x, 11), (x, 21)], 1.0), with_alpha(WHITE, 0.7))
    return c



# Battery, satellites, friends, speed, speed limit, speed cameras, the speed-alert page

SIGN_RED = (0xE0, 0x10, 0x18)
SIGN_WHITE = (0xF7, 0xF7, 0xF7)
SIGNAL_COLOURS = [(0x6B, 0x79, 0x94), (0x6B, 0x79, 0x94), (0xE0, 0x30, 0x20), (0xF7, 0xB6, 0x39),
                  (0x40, 0xC8, 0x40), (0x40, 0xE0, 0x40), (0x5A, 0xAA, 0xF7)]


def battery_ac():
    """A lightning bolt: the device runs on external power."""
    c = Canvas(32, 32)
    bolt = sd_polygon([(18, 2), (7, 18), (15, 18), (12, 30), (25, 12), (17, 12), (21, 2)])
    c.draw(bolt, (0xF7, 0xD0, 0x30))
    c.draw(sd_outline(bolt, 1.0), with_alpha(BLACK, 0.6))
    return c


def satellite_frames():
    """Seven 32 x 32 frames, one per GPS status: signal bars that grow with it,
    a cross for no receiver, blue while simulating."""
    c = Canvas(32 * 7, 32)
    for status in range(7):
        f = Canvas(32, 32)
        colour = SIGNAL_COLOURS[status]
        bars = {0: 0, 1: 0, 2: 1, 3: 2, 4: 3, 5: 4, 6: 4}[status]
        for i in range(4):
            x0 = 4 + i * 7
            y0 = 24 - i * 6
            f.draw(sd_rrect(x0, y0, x0 + 5, 28, 1.5), colour if i < bars else with_alpha(DISABLED_BORDER, 1.0))
        if status <= 1:
            f.draw(sd_stroke([(18, 4), (28, 14)], 3.0), SIGNAL_COLOURS[2])
            f.draw(sd_stroke([(28, 4), (18, 14)], 3.0), SIGNAL_COLOURS[2])
        c.blit(f, status * 32, 0)
    return c


def person(c, cx, top, colour):
    c.draw(sd_circle(cx, top + 5, 4.5), colour)
    c.draw(sd_rrect(cx - 7, top + 11, cx + 7, top + 24, 6), colour)


def friends_frames():
    """Four 36 x 36 frames: no friend, one, two, three or more."""
    c = Canvas(36 * 4, 36)
    for n in range(4):
        f = Canvas(36, 36)
        if n == 0:
            f.draw(sd_ring(18, 18, 12, 2.0), DISABLED_BORDER)
        else:
            spots = {1: [18], 2: [12, 24], 3: [9, 18, 27]}[n]
            for i, x in enumerate(spots):
                person(f, x, 6 if i % 2 == 0 else 9, ACCENT if i == 0 else THUMB_LIGHT)
        c.blit(f, n * 36, 0)
    return c


def speed_sign(alert):
    """The round speed-limit sign: red ring on white, or filled red when over."""
    c = Canvas(64, 64)
    c.draw(sd_circle(32, 32, 31), SIGN_RED)
    c.draw(sd_circle(32, 32, 23.5), SIGN_RED if alert else SIGN_WHITE)
    if alert:
        c.draw(sd_ring(32, 32, 26.5, 1.5), SIGN_WHITE)
    return c


def radar_base():
    """The groove on a plate as wide as the bar, the camera and its distance box
    together: they stand on the plate, not on the streets under them."""
    c = Canvas(60, 96)
    plate = sd_rrect(0.5, 0.5, 59.5, 95.5, 4)
    c.draw(plate, MAP_PANEL_BORDER)
    c.draw(sd_rrect(1.5, 1.5, 58.5, 94.5, 3), MAP_PANEL)
    c.draw(sd_rrect(4, 5, 14, 91, 5), vgrad(SIGNAL_COLOURS[2], SIGNAL_COLOURS[4], 5, 91))
    c.draw(sd_outline(sd_rrect(4, 5, 14, 91, 5), 1.0), with_alpha(BLACK, 0.7))
    return c


def radar_dist():
    c = Canvas(16, 16)
    c.draw(sd_rrect(1, 6, 15, 10, 2), SIGN_WHITE)
    return c


def radar_pointer(over):
    c = Canvas(24, 14)
    arrow = sd_polygon([(1, 1), (23, 7), (1, 13)])
    c.draw(arrow, SIGN_RED if over else (0x40, 0xE0, 0x40))
    c.draw(sd_outline(arrow, 1.0), with_alpha(BLACK, 0.7))
    return c


def radar_camera():
    """A speed camera: a box with a lens."""
    c = Canvas(20, 20)
    body = sd_rrect(1, 4, 19, 16, 3)
    c.draw(body, (0x30, 0x30, 0x38))
    c.draw(sd_outline(body, 1.0), SIGN_WHITE)
    c.draw(sd_circle(10, 10, 4), SIGN_WHITE)
    c.draw(sd_circle(10, 10, 2.2), ACCENT)
    return c


def speed_alert_image():
    """The alert page's own picture: a red warning sign with an exclamation mark."""
    c = Canvas(96, 96)
    c.draw(sd_circle(48, 48, 46), SIGN_RED)
    c.draw(sd_circle(48, 48, 35), SIGN_WHITE)
    c.draw(sd_stroke([(48, 26), (48, 56)], 9.0), BLACK)
    c.draw(sd_circle(48, 69, 5.5), BLACK)
    return c


# name -> (drawing, what it is for). The names are the ones the program and
# the stylesheet ask for; files are written as <name>.png.
IMAGES = [
    # Looked up by the controls under the skin settings' fixed names.
    ("commonCheck", check_mark, "check mark of check boxes, list rows and menu items"),
    ("commonCheckBox", lambda: check_box(BTN_BORDER), "box of the check column"),
    ("commonCheckBoxFocus", lambda: check_box(FOCUS, 2.5), "check box while focused"),
    ("commonCheckBoxHover", lambda: check_box(THUMB_LIGHT), "check box under the pointer"),
    ("commonMoreItems", lambda: chevron(16, 32, "right", MARK, 3.0, 4.5), "list row marker: more items"),
    ("commonMoreItemsExpanded", lambda: chevron(16, 32, "down", MARK, 3.0, 4.5), "list row marker: expanded"),
    ("commonMoreItemsInverse", lambda: chevron(16, 32, "left", MARK, 3.0, 4.5), "more-items marker of right-aligned rows"),
    ("commonRadioButton", lambda: radio(False), "radio button"),
    ("commonRadioButtonChecked", lambda: radio(True), "radio button, checked"),
    ("commonRadioButtonFocus", radio_focus, "ring drawn under a focused radio button"),
    ("commonComboBoxDown", lambda: combo_arrow(False), "combo box arrow"),
    ("commonComboBoxDownPressed", lambda: combo_arrow(True), "combo box arrow, pressed"),
    ("commonScrollBackground", scroll_background, "scroll bar background (tiled)"),
    ("commonScrollInner", scroll_inner, "track groove of the default scroll bar (nine-slice)"),
    ("commonScrollUp", lambda: arrow_button(24, 24, 4, "up", False, 5.0), "scroll up arrow"),
    ("commonScrollUpPressed", lambda: arrow_button(24, 24, 4, "up", True, 5.0), "scroll up arrow, pressed"),
    ("commonScrollUpLarge", lambda: large_scroll_arrow("up", False), "large scroll up arrow"),
    ("commonScrollUpLargePressed", lambda: large_scroll_arrow("up", True), "large scroll up arrow, pressed"),
    ("commonScrollDown", lambda: arrow_button(24, 24, 4, "down", False, 5.0), "scroll down arrow"),
    ("commonScrollDownPressed", lambda: arrow_button(24, 24, 4, "down", True, 5.0), "scroll down arrow, pressed"),
    ("commonScrollDownLarge", lambda: large_scroll_arrow("down", False), "large scroll down arrow"),
    ("commonScrollDownLargePressed", lambda: large_scroll_arrow("down", True), "large scroll down arrow, pressed"),
    ("commonScrollTrackHeader", lambda: thumb_cap(True), "top cap of the thumb"),
    ("commonScrollTrack", thumb_track, "thumb grip; the kinetic bar's thumb (6 end rows kept)"),
    ("commonScrollTrackFooter", lambda: thumb_cap(False), "bottom cap of the thumb"),
    ("commonScrollTrackBack", thumb_back, "thumb body; the kinetic bar's thumb column"),
    ("commonScrollTrackSimple", thumb_simple, "thumb of the up/down bar (its width sets the thumb column)"),
    ("commonScrollTransparentVerticalBorder", scroll_shadow, "kinetic list edge shadows (black | white halves)"),
    ("commonContextMenuAnimation", long_press_strip, "long-press indicator: 10 frames of 64 x 64"),
    ("commonSeparatorBackground", separator, "separator line"),
    ("commonToolBarButtonMore", toolbar_more, "tool bar overflow item"),
    ("commonCapital", capital_key, "keyboard capitals key"),
    ("commonBackspace", backspace_key, "keyboard back key"),
    # Colour-variant set: the application hands one of the two sets to the
    # second theme (see the themes in skin.xml).
    ("commonOff", lambda: button(BTN_TOP, BTN_BOTTOM, BTN_BORDER), "button"),
    ("commonOffPressed", lambda: button(PRESSED_TOP, PRESSED_BOTTOM, PRESSED_BORDER), "button, pressed"),
    ("commonOffFocused", lambda: focused_button(BTN_TOP, BTN_BOTTOM), "button, focused"),
    ("commonOn", lambda: button(ON_TOP, ON_BOTTOM, ON_BORDER), "highlighted button (class on)"),
    ("commonOnPressed", lambda: button(ON_PRESSED_TOP, ON_PRESSED_BOTTOM, ON_BORDER), "highlighted button, pressed"),
    ("commonOnFocused", lambda: focused_button(ON_TOP, ON_BOTTOM), "highlighted button, focused"),
    ("pageMenuHeaderOff", lambda: header(HEADER_TOP, HEADER_BOTTOM, HEADER_LINE), "page header bar"),
    ("pageMenuHeaderOn", lambda: header(HEADER_ON_TOP, HEADER_ON_BOTTOM, HEADER_ON_LINE), "highlighted header bar"),
    # The base look the stylesheet uses.
    ("commonOffDisabled", lambda: button(DISABLED_TOP, DISABLED_BOTTOM, DISABLED_BORDER), "button, disabled"),
    ("commonBackground", page_background, "page background (stretched)"),
    ("commonListItemFocus", lambda: list_item(ON_TOP, ON_BOTTOM, ON_BORDER), "selected list row"),
    ("commonListItemPressed", lambda: list_item(ON_PRESSED_TOP, ON_PRESSED_BOTTOM, ON_BORDER), "list row while pressed"),
    ("commonTextBox", lambda: text_field(FIELD_BORDER, 1.0), "text box and combo box field"),
    ("commonTextBoxFocus", lambda: text_field(FOCUS, 2.0), "text box field, focused"),
    ("commonKeyboardKey", lambda: key(KEY_TOP, KEY_BOTTOM, KEY_BORDER), "keyboard key"),
    ("commonKeyboardKeyPressed", lambda: key(ON_TOP, ON_BOTTOM, ON_BORDER), "keyboard key, pressed"),
    ("commonKeyboardKeyFocus", lambda: key(KEY_TOP, KEY_BOTTOM, FOCUS, 2.0), "keyboard key, focused"),
    ("commonKeyboardKeyDisabled", lambda: key(DISABLED_TOP, DISABLED_BOTTOM, DISABLED_BORDER), "keyboard key, disabled"),
    ("commonProgressBar", progress_back, "progress bar groove (stretched)"),
    ("commonProgressBarFull", progress_full, "progress bar fill"),
    ("commonTrackBarBackground", trackbar_back, "track bar groove (stretched)"),
    ("commonTrackBarThumb", lambda: trackbar_thumb(False), "track bar thumb"),
    ("commonTrackBarThumbPressed", lambda: trackbar_thumb(True), "track bar thumb, pressed"),
]

# The map and live-data display, one list per family of its pages and controls.
# The map page and its tool bars
def menu_icon(colour):
    """The map's menu button: three bars."""
    c = Canvas(40, 40)
    for y in (11.0, 20.0, 29.0):
        c.draw(sd_stroke([(9.0, y), (31.0, y)], 4.0), colour)
    return c


def map_limit_sign():
    """A speed-limit sign: red ring on a white disc (the text goes on top)."""
    c = Canvas(64, 64)
    c.draw(sd_circle(32, 32, 30.5), (0xE0, 0x18, 0x10))
    c.draw(sd_circle(32, 32, 23.0), (0xF7, 0xF7, 0xF7))
    return c


def map_speaker(muted):
    """The mute button: a speaker with waves, or crossed out."""
    c = Canvas(32, 32)
    c.draw(sd_polygon([(5.0, 12.0), (10.0, 12.0), (17.0, 6.0), (17.0, 26.0), (10.0, 20.0), (5.0, 20.0)]), WHITE)
    if muted:
        c.draw(sd_stroke([(20.0, 11.0), (28.0, 21.0)], 2.5), (0xF7, 0x30, 0x20))
        c.draw(sd_stroke([(28.0, 11.0), (20.0, 21.0)], 2.5), (0xF7, 0x30, 0x20))
    else:
        c.draw(sd_stroke([(20.5, 12.0), (22.5, 16.0), (20.5, 20.0)], 2.0), WHITE)
        c.draw(sd_stroke([(24.0, 8.0), (27.5, 16.0), (24.0, 24.0)], 2.0), WHITE)
    return c


def map_glyph(kind):
    """Small white glyphs of the map's own buttons."""
    c = Canvas(32, 32)
    if kind in ("plus", "minus"):
        c.draw(sd_stroke([(7.0, 16.0), (25.0, 16.0)], 4.0), WHITE)
        if kind == "plus":
            c.draw(sd_stroke([(16.0, 7.0), (16.0, 25.0)], 4.0), WHITE)
    elif kind == "centre":
        c.draw(sd_ring(16, 16, 8.0, 2.5), WHITE)
        c.draw(sd_circle(16, 16, 3.0), WHITE)
        for a, b in (((16.0, 2.0), (16.0, 8.0)), ((16.0, 24.0), (16.0, 30.0)),
                     ((2.0, 16.0), (8.0, 16.0)), ((24.0, 16.0), (30.0, 16.0))):
            c.draw(sd_stroke([a, b], 2.5), WHITE)
    elif kind == "stop":
        c.draw(sd_rrect(9, 9, 23, 23, 2), WHITE)
    elif kind == "record":
        c.draw(sd_circle(16, 16, 8.0), (0xF7, 0x30, 0x20))
    return c


IMAGES_MAP = [
    ("pageMapZoomIn", lambda: map_glyph("plus"), "map page: zoom in"),
    ("pageMapZoomOut", lambda: map_glyph("minus"), "map page: zoom out"),
    ("pageMapAutoCenter", lambda: map_glyph("centre"), "map page: follow the vehicle"),
    ("pageMapTrackStop", lambda: map_glyph("stop"), "map page: stop recording the track"),
    ("pageMapTrackActivate", lambda: map_glyph("record"), "map page: record the track"),
    ("pageMainButtonMenuIcon", lambda: menu_icon(WHITE), "map page: menu button"),
    ("pageMainButtonMenuIconOn", lambda: menu_icon(ACCENT), "map page: menu button while driving on roads"),
    ("pageMainMaxVelocity2", map_limit_sign, "map page: speed-limit sign behind the photo view's text"),
    ("pageMapMute", lambda: map_speaker(False), "map page: sound on"),
    ("pageMapMuteOn", lambda: map_speaker(True), "map page: sound muted"),
]

# The map viewer gadget, the map toolbar page, the volume page
MUTED = (0xF0, 0x50, 0x40)


def sd_wave(cx, cy, r, width, half):
    """A sound wave: an arc of radius r facing right, half an angle each way, round caps."""
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (-half, half)]

    def f(x, y):
        if abs(math.atan2(y - cy, x - cx)) <= half:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2.0
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2.0
    return f


def speaker(muted):
    """The volume page's speaker: waves when sound is on, a red cross when muted."""
    c = Canvas(48, 48)
    c.draw(sd_polygon([(6, 18), (14, 18), (25, 8), (25, 40), (14, 30), (6, 30)]), WHITE)
    if muted:
        c.draw(sd_stroke([(31, 17), (43, 31)], 4.0), MUTED)
        c.draw(sd_stroke([(43, 17), (31, 31)], 4.0), MUTED)
    else:
        c.draw(sd_wave(25, 24, 8.5, 3.0, 0.8), WHITE)
        c.draw(sd_wave(25, 24, 15.5, 3.0, 0.8), WHITE)
    return c


def volume_step(up):
    """Plus or minus of the volume buttons."""
    c = Canvas(48, 48)
    c.draw(sd_stroke([(12, 24), (36, 24)], 6.0), WHITE)
    if up:
        c.draw(sd_stroke([(24, 12), (24, 36)], 6.0), WHITE)
    return c


IMAGES_GADGETS = [
    ("pageVolumeSpeaker", lambda: speaker(False), "volume page: the mute button while sound is on"),
    ("pageVolumeMuted", lambda: speaker(True), "volume page: the mute button while muted"),
    ("pageVolumeUp", lambda: volume_step(True), "volume page: louder"),
    ("pageVolumeDown", lambda: volume_step(False), "volume page: quieter"),
]

# The data-field gadget and the engine-object gadgets
def sky_satellite():
    """A satellite of the sky plot: the light plate its number is written on
    in black, drawn at the label's top-left corner and as large as a two-digit
    label (a satellite in use gets a coloured fill over it instead)."""
    c = Canvas(19, 15)
    c.draw(sd_rrect(0.5, 0.5, 18.5, 14.5, 3.0), (0x6B, 0x79, 0x94))
    c.draw(sd_rrect(1.5, 1.5, 17.5, 13.5, 2.0), (0xC6, 0xD2, 0xE4))
    return c


# Where each data-page template puts its slots, as (column, row, columns
# wide, rows high) on a 4 x 4 grid; the icons show them.
DATA_TEMPLATE_SLOTS = {
    0: [(0, 0, 4, 2), (0, 2, 2, 1), (2, 2, 2, 1), (0, 3, 2, 1), (2, 3, 2, 1)],
    1: [(c, r, 2, 1) for r in range(4) for c in (0, 2)],
    2: [(0, 0, 2, 1), (2, 0, 2, 1), (0, 1, 2, 1), (2, 1, 2, 1), (0, 2, 2, 1), (2, 2, 2, 2), (0, 3, 2, 1)],
    3: [(0, 0, 2, 1), (2, 0, 2, 1), (0, 1, 4, 2), (0, 3, 2, 1), (2, 3, 2, 1)],
    4: [(0, 0, 2, 1), (2, 0, 2, 1), (0, 1, 4, 2), (0, 3, 4, 1)],
}


def data_template_icon(templ):
    """A data-page template as the editor's page list shows it: its slots as
    tiles on a 48 x 40 card."""
    c = Canvas(48, 40)
    c.draw(sd_rrect(0.5, 0.5, 47.5, 39.5, 4.0), FIELD)
    c.draw(sd_outline(sd_rrect(0.5, 0.5, 47.5, 39.5, 4.0), 1.0), FIELD_BORDER)
    for col, row, w, h in DATA_TEMPLATE_SLOTS[templ]:
        x0, y0 = 3 + col * 10.5, 3 + row * 8.5
        c.draw(sd_rrect(x0 + 0.5, y0 + 0.5, x0 + w * 10.5 - 0.5, y0 + h * 8.5 - 0.5, 1.5), ACCENT)
    return c


def fix_frames():
    """The satellites page's fix strip: eight 32 x 32 frames; 5 is a fix (a
    green tick), 7 no fix (a grey ring), the others blank."""
    c = Canvas(32 * 8, 32)
    f = Canvas(32, 32)
    f.draw(sd_circle(16, 16, 13), SIGNAL_COLOURS[5])
    f.draw(sd_stroke([(9, 16), (14, 21), (23, 11)], 3.0), WHITE)
    c.blit(f, 5 * 32, 0)
    g = Canvas(32, 32)
    g.draw(sd_ring(16, 16, 11, 3.0), SIGNAL_COLOURS[0])
    c.blit(g, 7 * 32, 0)
    return c


IMAGES_DATAFIELD = [
    ("pageSatellitesSkySatellite", sky_satellite, "satellite of the sky plot"),
    ("pageSatellitesFix", fix_frames, "satellites page: fix strip, frame 5 a fix, 7 none"),
    ("pageMainSatelliteImageList", satellite_frames, "satellites page: status icon, one frame per GPS status"),
] + [("pagePolivalentDataTemplate%d" % t, (lambda t=t: data_template_icon(t)),
      "data-page template %d in the layout editor and the template chooser" % t) for t in range(5)]

# Battery, satellites, friends, speed, speed limit, speed cameras, the speed-alert page
IMAGES_SPEED = [
    ("userControlBatteryAC", battery_ac, "battery control: on external power"),
    ("userControlSatellites", satellite_frames, "satellites control: 7 frames, one per GPS status"),
    ("userControlFriends", friends_frames, "friends control: 4 frames, no friend to three or more"),
    ("userControlMaxVelocity", lambda: speed_sign(False), "speed-limit sign"),
    ("userControlMaxVelocityAlert", lambda: speed_sign(True), "speed-limit sign while over the limit (disabled look)"),
    ("userControlRadaBarBase", radar_base, "speed-camera bar: the groove on its plate (nine-slice)"),
    ("userControlRadaBarDist", radar_dist, "speed-camera bar: distance mark"),
    ("userControlRadaBarPointer1", lambda: radar_pointer(False), "speed-camera bar: speed at or under the limit"),
    ("userControlRadaBarPointer2", lambda: radar_pointer(True), "speed-camera bar: speed over the limit"),
    ("userControlRadaBarRadar", radar_camera, "speed-camera bar: the camera"),
    ("pageSpeedAlertImage", speed_alert_image, "speed-alert page picture (a file in symbols/internal replaces it)"),
]

# The compass, the profile graph, the track-graph page
IMAGES_COMPASS_GRAPH = [
]

# Next manoeuvre, position, signpost, lanes, map scale and status
def attachment_icon():
    """A small camera: the object under way has pictures."""
    c = Canvas(32, 32)
    c.draw(sd_rrect(3, 9, 29, 27, 3), WHITE)
    c.draw(sd_rrect(11, 5, 21, 11, 2), WHITE)
    c.draw(sd_circle(16, 18, 6), BG_TOP)
    c.draw(sd_circle(16, 18, 3.5), ACCENT)
    return c


IMAGES_MAPINFO = [
    ("mapInfoMore", lambda: chevron(24, 24, "down", WHITE, 3.0), "next manoeuvre: show more lines"),
    ("mapInfoLess", lambda: chevron(24, 24, "up", WHITE, 3.0), "next manoeuvre: show fewer lines"),
    ("mapInfoAttachments", attachment_icon, "next manoeuvre and position: the object's pictures"),
]

# The advertising banner
BANNER_W, BANNER_H = 320, 50


def banner(top, bottom, border):
    """A banner card: rounded panel and two light bars where the offer's text would be."""
    c = panel(BANNER_W, BANNER_H, 6, top, bottom, border, 1.5, margin=0.5)
    c.draw(sd_stroke([(70, 18), (230, 18)], 7.0), with_alpha(WHITE, 0.85))
    c.draw(sd_stroke([(70, 33), (180, 33)], 5.0), with_alpha(WHITE, 0.55))
    return c


def banner_default():
    c = banner(BTN_TOP, BTN_BOTTOM, ACCENT)
    c.draw(sd_ring(35, 25, 13, 5.0), ACCENT)
    c.draw(sd_circle(35, 25, 4.0), WHITE)
    return c


def banner_fuel():
    c = banner((0xE0, 0x7A, 0x10), (0x98, 0x44, 0x00), (0xF8, 0xB0, 0x48))
    c.draw(sd_rrect(24, 12, 42, 42, 3), WHITE)
    c.draw(sd_rrect(27, 15, 39, 24, 1.5), (0x98, 0x44, 0x00))
    c.draw(sd_stroke([(42, 18), (48, 22), (48, 36), (52, 38)], 2.5), WHITE)
    return c


def banner_cafe():
    c = banner((0x7A, 0x4A, 0x2A), (0x42, 0x24, 0x10), (0xC0, 0x8A, 0x5A))
    c.draw(sd_rrect(22, 20, 42, 40, 5), WHITE)
    c.draw(sd_ring(44, 28, 5, 3.0), WHITE)
    c.draw(sd_stroke([(28, 9), (27, 15)], 2.0), with_alpha(WHITE, 0.7))
    c.draw(sd_stroke([(35, 9), (34, 15)], 2.0), with_alpha(WHITE, 0.7))
    return c


def banner_parking():
    c = banner((0x20, 0x68, 0xC8), (0x0C, 0x3C, 0x88), (0x78, 0xB8, 0xF8))
    c.draw(sd_rrect(18, 8, 52, 42, 5), WHITE)
    blue = (0x0C, 0x3C, 0x88)
    c.draw(sd_stroke([(29, 36), (29, 14), (37, 14), (42, 17), (42, 23), (37, 26), (29, 26)], 4.0), blue)
    return c


IMAGES_ADS = [
    ("defaultBanner", banner_default, "advertising banner shown while there is no banner list"),
    ("adsBannerFuel", banner_fuel, "demo banner of the library's local list: fuel"),
    ("adsBannerCafe", banner_cafe, "demo banner of the library's local list: cafe"),
    ("adsBannerParking", banner_parking, "demo banner of the library's local list: parking"),
]

# The dialogs: the battery notice and the screen blocker
BATTERY_LOW, BATTERY_CRITICAL = (0xF7, 0xB6, 0x39), (0xE0, 0x30, 0x20)


def battery_notice(critical):
    """A battery on its side with one bar of charge left: amber when low, red and
    crossed by a warning mark when critical."""
    c = Canvas(96, 96)
    colour = BATTERY_CRITICAL if critical else BATTERY_LOW
    body = sd_rrect(8, 28, 82, 68, 6)
    c.draw(sd_outline(body, 4.0), WHITE)
    c.draw(sd_rrect(83, 40, 90, 56, 2), WHITE)
    c.draw(sd_rrect(14, 34, 14 + (12 if critical else 22), 62, 2), colour)
    if critical:
        c.draw(sd_stroke([(52, 36), (52, 52)], 6.0), colour)
        c.draw(sd_circle(52, 60, 3.5), colour)
    return c


def padlock(open_=False):
    """A padlock: closed when input is locked, its shackle lifted and open when unlocked."""
    c = Canvas(80, 80)
    if open_:
        # The shackle raised out of the body on its right leg, its left leg free.
        arc = [(40 - 15 * math.cos(i * math.pi / 16), 22 - 15 * math.sin(i * math.pi / 16)) for i in range(17)]
        c.draw(sd_stroke([(25, 29)] + arc + [(55, 38)], 6.0), WHITE)
    else:
        c.draw(sd_arc(40, 34, 15, 6.0, math.pi * 2), WHITE)
    c.draw(sd_rrect(16, 34, 64, 72, 6), ACCENT)
    c.draw(sd_circle(40, 49, 5.5), BG_BOTTOM)
    c.draw(sd_stroke([(40, 50), (40, 62)], 4.0), BG_BOTTOM)
    return c


IMAGES_DIALOGS = [
    ("pageBatteryLowLow", lambda: battery_notice(False), "battery notice: low"),
    ("pageBatteryLowCritical", lambda: battery_notice(True), "battery notice: critical"),
    ("pageBlockerLock", padlock, "blocker notice: the lock"),
    ("pageBlockerUnlock", lambda: padlock(True), "blocker notice: the lock opened"),
]

IMAGES += IMAGES_MAP + IMAGES_GADGETS + IMAGES_DATAFIELD + IMAGES_SPEED + IMAGES_COMPASS_GRAPH + IMAGES_MAPINFO + IMAGES_ADS
IMAGES += IMAGES_DIALOGS

# The about page: the product picture and its two detail pictures, all of one
# size, drawn at their natural size in the middle of the page.
ABOUT_W, ABOUT_H = 520, 280
ROAD, ROAD_EDGE, LAND, WATER, PARK = (0xC8, 0xD4, 0xE4), (0x5A, 0x6E, 0x8C), (0x1A, 0x2E, 0x50), (0x12, 0x3C, 0x6E), (0x1E, 0x4A, 0x3A)
ROUTE = (0x5A, 0xAA, 0xF7)


def stroke_box(points, width):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs) - width, min(ys) - width, max(xs) + width, max(ys) + width)


def draw_stroke(c, points, width, colour):
    c.draw(sd_stroke(points, width), colour, box=stroke_box(points, width))


def sd_ellipse_ring(cx, cy, a, b, width):
    """A thin ring along an ellipse (distance taken along the shorter axis)."""
    m = min(a, b)
    return lambda x, y: abs(math.hypot((x - cx) / a, (y - cy) / b) - 1.0) * m - width / 2.0


def vehicle_arrow(c, cx, cy, size, angle, colour):
    """The map's vehicle: an arrow head pointing along angle (radians, 0 = up)."""
    pts = [(0.0, -1.0), (0.62, 0.72), (0.0, 0.38), (-0.62, 0.72)]
    sa, ca = math.sin(angle), math.cos(angle)
    placed = [(cx + (x * ca - y * sa) * size, cy + (x * sa + y * ca) * size) for x, y in pts]
    bb = (cx - size - 2, cy - size - 2, cx + size + 2, cy + size + 2)
    c.draw(sd_outline(sd_polygon(placed), 3.0), BG_BOTTOM, box=bb)
    c.draw(sd_polygon(placed), colour, box=bb)


def flag(c, x, y, colour):
    """A destination flag whose pole stands on (x, y)."""
    draw_stroke(c, [(x, y), (x, y - 34)], 3.0, WHITE)
    c.draw(sd_polygon([(x + 1, y - 34), (x + 24, y - 27), (x + 1, y - 20)]), colour, box=(x, y - 36, x + 26, y - 18))
    c.draw(sd_circle(x, y, 4), WHITE, box=(x - 5, y - 5, x + 5, y + 5))


def map_card(c, x0, y0, x1, y1, roads, route, radius=14):
    """A rounded map: land, a lake, a park, white roads and the route over them."""
    card = sd_rrect(x0, y0, x1, y1, radius)
    bb = (x0, y0, x1, y1)
    c.draw(card, LAND, box=bb)
    inside = lambda sd: (lambda x, y: max(sd(x, y), card(x, y) + 3.0))
    w, h = x1 - x0, y1 - y0
    c.draw(inside(sd_circle(x0 + w * 0.82, y0 + h * 0.22, h * 0.28)), WATER, box=bb)
    c.draw(inside(sd_rrect(x0 + w * 0.06, y0 + h * 0.62, x0 + w * 0.30, y0 + h * 0.94, 10)), PARK, box=bb)
    for width, colour in ((11.0, ROAD_EDGE), (8.0, ROAD)):
        for points in roads:
            pts = [(x0 + w * u, y0 + h * v) for u, v in points]
            c.draw(inside(sd_stroke(pts, width)), colour, box=bb)
    pts = [(x0 + w * u, y0 + h * v) for u, v in route]
    c.draw(inside(sd_stroke(pts, 6.0)), ROUTE, box=bb)
    c.draw(sd_outline(card, 3.0), MAP_PANEL_BORDER, box=bb)
    return pts


ABOUT_ROADS = [
    [(0.0, 0.55), (0.35, 0.50), (0.62, 0.58), (1.0, 0.52)],
    [(0.45, 0.0), (0.40, 0.50), (0.46, 1.0)],
    [(0.62, 0.58), (0.74, 1.0)],
    [(0.10, 0.0), (0.20, 0.52)],
]
ABOUT_ROUTE = [(0.02, 0.545), (0.35, 0.50), (0.40, 0.50), (0.43, 0.26), (0.445, 0.05)]


def about_picture():
    """The product: an orbit round a globe, beside a map with the route to a flag."""
    c = Canvas(ABOUT_W, ABOUT_H)
    gx, gy, gr = 140, 140, 92
    c.draw(sd_circle(gx, gy, gr + 16), with_alpha(ACCENT, 0.10), box=(gx - 110, gy - 110, gx + 110, gy + 110))
    c.draw(sd_circle(gx, gy, gr), vgrad((0x2E, 0x74, 0xC8), (0x12, 0x36, 0x70), gy - gr, gy + gr),
           box=(gx - gr, gy - gr, gx + gr, gy + gr))
    globe = sd_circle(gx, gy, gr - 1.5)
    for k in (-2, -1, 0, 1, 2):
        # parallels and meridians of the globe
        py = gy + k * gr * 0.38
        half = math.sqrt(max(0.0, gr * gr - (py - gy) ** 2))
        c.draw(lambda x, y, py=py: max(abs(y - py) - 0.9, globe(x, y)), with_alpha(WHITE, 0.35),
               box=(gx - half, py - 2, gx + half, py + 2))
        a = abs(k) * gr * 0.34
        if a < 1:
            c.draw(lambda x, y: max(abs(x - gx) - 0.9, globe(x, y)), with_alpha(WHITE, 0.35),
                   box=(gx - 2, gy - gr, gx + 2, gy + gr))
        else:
            c.draw(lambda x, y, a=a: max(sd_ellipse_ring(gx, gy, a, gr, 1.8)(x, y), globe(x, y)),
                   with_alpha(WHITE, 0.35), box=(gx - a - 2, gy - gr, gx + a + 2, gy + gr))
    # the orbit, tilted: in front of the globe below its middle, behind it above
    orbit = sd_ellipse_ring(gx, gy, gr + 38, 30, 4.0)
    below = lambda x, y: (y - gy) + (x - gx) * 0.28
    tilt = lambda x, y: orbit(x, below(x, y) + gy)
    c.draw(lambda x, y: max(tilt(x, y), min(-below(x, y), -globe(x, y) - 3.0)), ACCENT,
           box=(gx - gr - 44, gy - 80, gx + gr + 44, gy + 80))
    sx, sy = gx + gr + 30, gy - (gr + 30) * 0.28 + 8
    c.draw(sd_circle(sx, sy, 9), WHITE, box=(sx - 10, sy - 10, sx + 10, sy + 10))
    c.draw(sd_circle(sx, sy, 4.5), ACCENT, box=(sx - 10, sy - 10, sx + 10, sy + 10))
    # the map
    route = map_card(c, 272, 30, 500, 250, ABOUT_ROADS, ABOUT_ROUTE)
    vehicle_arrow(c, route[0][0] + 26, route[0][1] - 1.5, 14, math.pi / 2 - 0.13, FOCUS)
    fx, fy = route[-1]
    flag(c, fx, fy + 4, (0x30, 0xB0, 0x50))
    return c


def about_detail_map():
    """Detail 1, guidance: the map at a junction with the next turn's arrow."""
    c = Canvas(ABOUT_W, ABOUT_H)
    roads = [
        [(0.0, 0.70), (0.40, 0.66), (0.58, 0.66), (1.0, 0.60)],
        [(0.56, 0.0), (0.58, 0.66), (0.62, 1.0)],
        [(0.20, 0.0), (0.26, 0.68)],
        [(0.80, 0.62), (0.86, 0.0)],
    ]
    route = [(0.0, 0.70), (0.40, 0.66), (0.58, 0.66), (0.567, 0.36), (0.564, 0.24)]
    pts = map_card(c, 20, 20, 500, 260, roads, route)
    vehicle_arrow(c, pts[1][0] - 40, pts[1][1] + 1, 16, math.pi / 2 - 0.05, FOCUS)
    flag(c, pts[-1][0], pts[-1][1] + 8, (0x30, 0xB0, 0x50))
    # the next manoeuvre: a turn arrow on a panel in the corner
    c.draw(sd_rrect(36, 36, 136, 136, 12), with_alpha(MAP_PANEL, 0.92), box=(36, 36, 136, 136))
    c.draw(sd_outline(sd_rrect(36, 36, 136, 136, 12), 2.0), MAP_PANEL_BORDER, box=(36, 36, 136, 136))
    draw_stroke(c, [(70, 122), (70, 74), (104, 74)], 12.0, WHITE)
    c.draw(sd_polygon([(100, 58), (124, 74), (100, 90)]), WHITE, box=(98, 56, 126, 92))
    return c


def about_detail_sky():
    """Detail 2, reception: the sky plot with satellites and their signal bars."""
    c = Canvas(ABOUT_W, ABOUT_H)
    cx, cy, r = 140, 140, 116
    bb = (cx - r - 3, cy - r - 3, cx + r + 3, cy + r + 3)
    c.draw(sd_circle(cx, cy, r), FIELD, box=bb)
    for k in (1.0, 0.66, 0.33):
        c.draw(sd_ring(cx, cy, r * k, 2.0), FIELD_BORDER, box=bb)
    draw_stroke(c, [(cx - r, cy), (cx + r, cy)], 1.5, FIELD_BORDER)
    draw_stroke(c, [(cx, cy - r), (cx, cy + r)], 1.5, FIELD_BORDER)
    # (azimuth degrees, elevation 0..1, signal 0..1)
    sats = [(30, 0.7, 0.95), (110, 0.35, 0.8), (200, 0.55, 0.6), (250, 0.15, 0.3), (320, 0.8, 0.9), (160, 0.85, 0.45)]
    for az, el, sig in sats:
        d = r * (1.0 - el) * 0.95
        x, y = cx + d * math.sin(math.radians(az)), cy - d * math.cos(math.radians(az))
        colour = (0x30, 0xB0, 0x50) if sig >= 0.5 else FOCUS
        c.draw(sd_circle(x, y, 11), colour, box=(x - 12, y - 12, x + 12, y + 12))
        c.draw(sd_circle(x, y, 4.5), WHITE, box=(x - 12, y - 12, x + 12, y + 12))
    # signal bars, one per satellite
    base, left = 236, 300
    for i, (_, _, sig) in enumerate(sats):
        x = left + i * 34
        top = base - 180 * sig
        colour = (0x30, 0xB0, 0x50) if sig >= 0.5 else FOCUS
        c.draw(sd_rrect(x, base - 180, x + 24, base, 4), FIELD, box=(x, base - 180, x + 24, base))
        c.draw(sd_rrect(x, top, x + 24, base, 4), colour, box=(x, top, x + 24, base))
    draw_stroke(c, [(left - 8, base + 8), (left + 6 * 34 - 2, base + 8)], 2.0, FIELD_BORDER)
    return c


IMAGES_ABOUT = [
    ("pageHelpAbout", about_picture, "about page: the product picture"),
    ("pageHelpAboutDetail1", about_detail_map, "about page: first detail picture (guidance)"),
    ("pageHelpAboutDetail2", about_detail_sky, "about page: second detail picture (reception)"),
]
IMAGES += IMAGES_ABOUT

# Menus, lists and the skin chooser. Command icons of the menus: a pictogram on
# a tile coloured by the branch of the menu the command lives in, 48 x 48 in the
# grid ("pageMenuIcon<number>") and 32 x 32 for the bottom buttons of the
# bottom-button menu ("...Small", "...SmallPressed").

MENU_FIND, MENU_ROUTE, MENU_SETTINGS = (0x2A, 0x8A, 0x5A), (0xD8, 0x7A, 0x1C), (0x4A, 0x6A, 0x9A)
MENU_DATA, MENU_TRACKS, MENU_CAMERAS = (0x7A, 0x52, 0xB8), (0x1C, 0x8A, 0x9A), (0xC0, 0x38, 0x38)
MENU_OTHER, MENU_QUIT = (0x2E, 0x62, 0xB0), (0x8A, 0x2A, 0x2A)


def g_find():
    return [sd_ring(20, 20, 10, 4.5), sd_stroke([(28, 28), (37, 37)], 6.5)]


def g_house():
    return [sd_polygon([(24, 9), (39, 23), (34, 23), (34, 38), (14, 38), (14, 23), (9, 23)])]


def g_clock():
    return [sd_ring(24, 24, 14, 4.0), sd_stroke([(24, 15), (24, 24), (31, 28)], 3.5)]


def star_points(cx, cy, r1, r2):
    pts = []
    for i in range(10):
        r = r1 if i % 2 == 0 else r2
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def g_star():
    return [sd_polygon(star_points(24, 25, 16, 7))]


def g_target():
    return [sd_ring(24, 24, 10, 3.5), sd_stroke([(24, 7), (24, 17)], 3.5), sd_stroke([(24, 31), (24, 41)], 3.5),
            sd_stroke([(7, 24), (17, 24)], 3.5), sd_stroke([(31, 24), (41, 24)], 3.5)]


def g_compass():
    return [sd_ring(24, 24, 15, 3.0), sd_polygon([(24, 12), (29, 24), (24, 36), (19, 24)])]


def g_pin():
    return [sd_union(sd_circle(24, 19, 10), sd_polygon([(15.5, 24), (32.5, 24), (24, 40)])),
            ("hole", sd_circle(24, 19, 4))]


def g_plus():
    return [sd_stroke([(24, 12), (24, 36)], 6), sd_stroke([(12, 24), (36, 24)], 6)]


def g_flag():
    return [sd_stroke([(15, 10), (15, 39)], 3.5), sd_polygon([(16, 10), (36, 15), (16, 24)])]


def g_route():
    return [sd_stroke([(12, 36), (20, 22), (28, 28), (36, 12)], 4.0), sd_circle(12, 36, 4.5), sd_circle(36, 12, 4.5)]


def g_itinerary():
    return [sd_stroke([(12, 34), (24, 16), (36, 30)], 3.0), sd_circle(12, 34, 5), sd_circle(24, 16, 5),
            sd_circle(36, 30, 5)]


def g_play():
    return [sd_polygon([(17, 12), (36, 24), (17, 36)])]


def g_cross():
    return [sd_stroke([(14, 14), (34, 34)], 6), sd_stroke([(34, 14), (14, 34)], 6)]


def g_gear():
    shapes = [sd_ring(24, 24, 10, 6)]
    for i in range(8):
        a = i * math.pi / 4
        shapes.append(sd_stroke([(24 + 12 * math.cos(a), 24 + 12 * math.sin(a)),
                                 (24 + 16 * math.cos(a), 24 + 16 * math.sin(a))], 5))
    return shapes


def g_palette():
    return [sd_circle(24, 24, 15), ("hole", sd_circle(18, 19, 3.5)), ("hole", sd_circle(28, 17, 3.5)),
            ("hole", sd_circle(31, 27, 3.5)), ("hole", sd_circle(22, 31, 4.5))]


def g_speech():
    return [sd_rrect(9, 11, 39, 31, 6), sd_polygon([(15, 30), (24, 30), (14, 39)])]


def g_sun():
    shapes = [sd_circle(24, 24, 7.5)]
    for i in range(8):
        a = i * math.pi / 4
        shapes.append(sd_stroke([(24 + 12 * math.cos(a), 24 + 12 * math.sin(a)),
                                 (24 + 16 * math.cos(a), 24 + 16 * math.sin(a))], 3))
    return shapes


def g_speaker():
    return [sd_polygon([(10, 19), (17, 19), (26, 11), (26, 37), (17, 29), (10, 29)]),
            sd_arc(26, 24, 7, 3, math.pi), sd_arc(26, 24, 13, 3, math.pi)]


def g_battery():
    return [sd_outline(sd_rrect(9, 16, 36, 32, 3), 3), sd_rrect(37, 20, 41, 28, 1), sd_rrect(13, 20, 26, 28, 1)]


def g_funnel():
    return [sd_polygon([(10, 12), (38, 12), (27, 25), (27, 37), (21, 33), (21, 25)])]


def g_key():
    return [sd_ring(16, 24, 7, 4), sd_stroke([(23, 24), (39, 24)], 4), sd_stroke([(34, 24), (34, 31)], 4),
            sd_stroke([(39, 24), (39, 30)], 4)]


def g_bars():
    return [sd_stroke([(11, 15), (37, 15)], 4.5), sd_stroke([(11, 24), (37, 24)], 4.5),
            sd_stroke([(11, 33), (37, 33)], 4.5)]


def g_list():
    return [sd_circle(12, 15, 2.8), sd_circle(12, 24, 2.8), sd_circle(12, 33, 2.8),
            sd_stroke([(19, 15), (37, 15)], 3.5), sd_stroke([(19, 24), (37, 24)], 3.5),
            sd_stroke([(19, 33), (37, 33)], 3.5)]


def g_road():
    return [sd_stroke([(18, 10), (10, 38)], 3.5), sd_stroke([(30, 10), (38, 38)], 3.5),
            sd_stroke([(24, 11), (24, 17)], 3), sd_stroke([(24, 22), (24, 28)], 3), sd_stroke([(24, 33), (24, 39)], 3)]


def g_cube():
    return [sd_outline(sd_polygon([(24, 9), (38, 16), (38, 32), (24, 39), (10, 32), (10, 16)]), 3),
            sd_stroke([(10, 16), (24, 23), (38, 16)], 3), sd_stroke([(24, 23), (24, 39)], 3)]


def g_moon():
    return [sd_circle(24, 24, 14), ("hole", sd_circle(31, 18, 11))]


def g_reset():
    return [sd_arc(24, 24, 12, 4, 1.6 * math.pi), sd_polygon([(24, 5), (32, 12), (23, 17)])]


def g_check():
    return [sd_outline(sd_rrect(10, 10, 38, 38, 5), 3.5), sd_stroke([(16, 24), (22, 30), (32, 17)], 4)]


def g_monitor():
    return [sd_outline(sd_rrect(8, 10, 40, 32, 3), 3.5), sd_stroke([(24, 33), (24, 38)], 3.5),
            sd_stroke([(16, 39), (32, 39)], 3.5)]


def g_fullscreen():
    return [sd_stroke([(10, 18), (10, 10), (18, 10)], 3.5), sd_stroke([(30, 10), (38, 10), (38, 18)], 3.5),
            sd_stroke([(38, 30), (38, 38), (30, 38)], 3.5), sd_stroke([(18, 38), (10, 38), (10, 30)], 3.5)]


def g_rotate():
    return [sd_arc(24, 24, 12, 4, 1.5 * math.pi), sd_polygon([(18, 6), (26, 12), (17, 16)]),
            sd_outline(sd_rrect(19, 19, 29, 29, 1), 2.5)]


def g_scale():
    return [sd_outline(sd_rrect(9, 21, 25, 37, 2), 3), sd_outline(sd_rrect(18, 9, 39, 30, 2), 3)]


def g_eye_off():
    return [sd_outline(lambda x, y: math.hypot((x - 24) / 1.7, y - 24) - 8.0, 3.0), sd_circle(24, 24, 4),
            sd_stroke([(11, 37), (37, 11)], 3.5)]


def g_folder():
    return [sd_polygon([(8, 14), (19, 14), (22, 18), (40, 18), (40, 37), (8, 37)])]


def g_tree():
    return [sd_stroke([(14, 12), (14, 36), (30, 36)], 3), sd_stroke([(14, 22), (30, 22)], 3),
            sd_rrect(9, 8, 19, 16, 2), sd_rrect(28, 18, 38, 26, 2), sd_rrect(28, 32, 38, 40, 2)]


def g_map():
    return [sd_polygon([(8, 13), (18, 9), (30, 13), (40, 9), (40, 35), (30, 39), (18, 35), (8, 39)]),
            ("hole", sd_stroke([(18, 10), (18, 34)], 2)), ("hole", sd_stroke([(30, 14), (30, 38)], 2))]


def g_track():
    return [sd_stroke([(9, 33), (15, 22), (22, 28), (29, 15), (39, 20)], 3.5), sd_circle(9, 33, 3.5),
            sd_circle(39, 20, 3.5)]


def g_camera():
    return [sd_rrect(8, 16, 40, 37, 4), sd_rrect(17, 11, 31, 18, 2), ("hole", sd_circle(24, 26, 7)),
            sd_circle(24, 26, 4)]


def g_record():
    return [sd_circle(24, 24, 11)]


def g_stop():
    return [sd_rrect(13, 13, 35, 35, 3)]


def g_pause():
    return [sd_rrect(13, 12, 21, 36, 2), sd_rrect(27, 12, 35, 36, 2)]


def g_graph():
    return [sd_polygon([(8, 38), (8, 30), (17, 18), (24, 26), (32, 12), (40, 22), (40, 38)])]


def g_info():
    return [sd_ring(24, 24, 15, 3.5), sd_rrect(21.5, 21, 26.5, 34, 1.5), sd_circle(24, 15.5, 3)]


def g_gauge():
    ring, below = sd_ring(24, 28, 14, 4), sd_rrect(6, 31, 42, 46, 0)
    return [lambda x, y: max(ring(x, y), -below(x, y)), sd_stroke([(24, 28), (32, 18)], 3.5), sd_circle(24, 28, 3.5)]


def g_bug():
    legs = [sd_stroke([(13, y), (35, y)], 2.5) for y in (20, 27, 34)]
    return legs + [lambda x, y: math.hypot((x - 24) / 0.75, y - 27) - 10.5, sd_circle(24, 14, 5)]


def g_radar():
    return [sd_rrect(10, 14, 34, 32, 3), ("hole", sd_circle(20, 23, 5)), sd_polygon([(34, 18), (40, 15), (40, 31), (34, 28)]),
            sd_stroke([(22, 32), (22, 39)], 3.5)]


def g_bell():
    return [sd_polygon([(14, 32), (17, 17), (24, 12), (31, 17), (34, 32)]), sd_rrect(11, 31, 37, 35, 1.5),
            sd_circle(24, 38, 3)]


def g_unlock():
    return [sd_rrect(12, 22, 36, 39, 3), sd_arc(30, 17, 7, 3.5, 1.6 * math.pi), ("hole", sd_circle(24, 30, 3))]


def g_power():
    ring, gap = sd_ring(24, 26, 12, 4), sd_rrect(17, 0, 31, 22, 0)
    return [lambda x, y: max(ring(x, y), -gap(x, y)), sd_stroke([(24, 9), (24, 24)], 4)]


def g_next():
    return [sd_stroke([(18, 11), (31, 24), (18, 37)], 6)]


def g_car():
    return [sd_polygon([(8, 30), (11, 21), (17, 14), (31, 14), (37, 21), (40, 30)]), sd_rrect(7, 26, 41, 33, 3),
            ("hole", sd_polygon([(17, 21), (20, 17), (28, 17), (31, 21)])), sd_circle(15, 34, 4.5), sd_circle(33, 34, 4.5)]


def g_walk():
    return [sd_circle(25, 10, 4.5), sd_stroke([(24, 17), (21, 29), (15, 39)], 4), sd_stroke([(21, 29), (29, 39)], 4),
            sd_stroke([(15, 24), (24, 18), (32, 25)], 3.5)]


def g_bike():
    return [sd_ring(14, 30, 7, 3), sd_ring(34, 30, 7, 3), sd_stroke([(14, 30), (22, 18), (30, 30), (34, 30)], 3),
            sd_stroke([(22, 18), (31, 18), (34, 30)], 3), sd_stroke([(19, 14), (25, 14)], 3)]


def g_truck():
    return [sd_rrect(6, 12, 29, 32, 2), sd_polygon([(30, 18), (37, 18), (42, 25), (42, 32), (30, 32)]),
            sd_circle(13, 34, 4.5), sd_circle(35, 34, 4.5)]


def g_three_d(second):
    text = [sd_stroke([(11, 17), (18, 17), (14, 22), (18, 27), (11, 31)], 3)]
    d = sd_union(sd_stroke([(23, 16), (23, 32)], 3), sd_arc(25, 24, 8, 3, math.pi))
    shapes = text + [lambda x, y, d=d: d(x, y) if x >= 23 else sd_stroke([(23, 16), (25, 16)], 3)(x, y)]
    if second:
        shapes.append(sd_stroke([(10, 38), (38, 38)], 3))
    return shapes


# number: (glyph, tile colour)
MENU_ICONS = {
    3006: (g_find, MENU_FIND), 272: (g_house, MENU_FIND), 273: (g_clock, MENU_FIND), 274: (g_star, MENU_FIND),
    275: (g_target, MENU_FIND), 2470: (g_compass, MENU_FIND), 2463: (g_pin, MENU_FIND), 2508: (g_pin, MENU_FIND),
    2528: (g_pin, MENU_FIND), 1101: (g_plus, MENU_FIND), 185: (g_house, MENU_FIND),
    3001: (g_flag, MENU_ROUTE), 2465: (g_itinerary, MENU_ROUTE), 807: (g_play, MENU_ROUTE), 235: (g_cross, MENU_ROUTE),
    271: (g_house, MENU_ROUTE), 2480: (g_route, MENU_ROUTE), 2506: (g_car, MENU_ROUTE), 2507: (g_walk, MENU_ROUTE),
    2510: (g_bike, MENU_ROUTE), 2511: (g_truck, MENU_ROUTE),
    3030: (g_track, MENU_TRACKS), 202: (g_record, MENU_TRACKS), 708: (g_stop, MENU_TRACKS), 865: (g_graph, MENU_TRACKS),
    3007: (g_gear, MENU_SETTINGS), 147: (g_palette, MENU_SETTINGS), 199: (g_speech, MENU_SETTINGS),
    187: (g_sun, MENU_SETTINGS), 562: (g_speaker, MENU_SETTINGS), 596: (g_battery, MENU_SETTINGS),
    501: (g_gear, MENU_SETTINGS), 561: (g_funnel, MENU_SETTINGS), 1013: (g_target, MENU_SETTINGS),
    546: (g_key, MENU_SETTINGS), 508: (g_bars, MENU_SETTINGS), 276: (g_road, MENU_SETTINGS),
    269: (g_cube, MENU_SETTINGS), 129: (g_moon, MENU_SETTINGS), 566: (g_list, MENU_SETTINGS),
    595: (g_reset, MENU_SETTINGS), 612: (g_reset, MENU_SETTINGS), 3015: (g_check, MENU_SETTINGS),
    3040: (g_monitor, MENU_SETTINGS), 128: (g_fullscreen, MENU_SETTINGS), 184: (g_rotate, MENU_SETTINGS),
    194: (g_scale, MENU_SETTINGS), 564: (g_eye_off, MENU_SETTINGS), 183: (g_target, MENU_SETTINGS),
    3020: (g_folder, MENU_DATA), 126: (g_tree, MENU_DATA), 405: (g_folder, MENU_DATA), 702: (g_map, MENU_DATA),
    802: (g_track, MENU_DATA), 2302: (g_camera, MENU_DATA), 247: (g_list, MENU_DATA), 290: (g_record, MENU_DATA),
    291: (g_stop, MENU_DATA), 292: (g_pause, MENU_DATA),
    3059: (g_radar, MENU_CAMERAS), 9050: (g_radar, MENU_CAMERAS), 9051: (g_radar, MENU_CAMERAS),
    9052: (g_bell, MENU_CAMERAS),
    1504: (g_info, MENU_OTHER), 577: (g_gauge, MENU_OTHER), 550: (g_camera, MENU_OTHER), 3050: (g_bug, MENU_OTHER),
    3221: (g_unlock, MENU_OTHER), 506: (g_power, MENU_QUIT),
}
# The menu's top level: its commands also stand as bottom buttons.
MENU_TOP_LEVEL = [3006, 3001, 3030, 3007, 3020, 3059, 1504, 577, 550, 3050, 3221, 506]


def command_icon(glyph, tile, size=48, pressed=False):
    """A command's icon: the glyph in white on a rounded tile."""
    k = size / 48.0
    c = Canvas(size, size)

    def scaled(sd):
        return lambda x, y: sd(x / k, y / k) * k
    colour = mix(tile, BLACK, 0.35) if pressed else tile
    c.draw(scaled(sd_rrect(1, 1, 47, 47, 10)), mix(colour, WHITE, 0.25))
    c.draw(scaled(sd_rrect(2.5, 2.5, 45.5, 45.5, 8.5)), colour)
    for shape in glyph():
        if isinstance(shape, tuple):
            c.draw(scaled(shape[1]), colour)
        else:
            c.draw(scaled(shape), WHITE)
    return c


def menu_check(checked):
    """The check mark of a check item's cell, or the empty ring of an unchecked one."""
    c = Canvas(22, 22)
    if checked:
        c.draw(sd_circle(11, 11, 10), (0x30, 0xB0, 0x50))
        c.draw(sd_stroke([(6.0, 11.5), (9.5, 15.0), (16.0, 7.5)], 2.8), WHITE)
    else:
        c.draw(sd_ring(11, 11, 8.5, 2.5), MARK)
    return c


IMAGES_MENUS = [
    ("pageMenuCheck", lambda: menu_check(True), "command menu: a checked item's mark"),
    ("pageMenuUncheck", lambda: menu_check(False), "command menu: an unchecked item's mark"),
    ("pageMenuIcon-2", lambda: command_icon(g_next, MENU_OTHER), "command menu: the next-page cell"),
    ("pageMenuIcon269Checked", lambda: command_icon(lambda: g_three_d(False), MENU_SETTINGS), "command menu: 3D view 1"),
    ("pageMenuIcon269Checked2", lambda: command_icon(lambda: g_three_d(True), MENU_SETTINGS), "command menu: 3D view 2"),
]
for _number, (_glyph, _tile) in sorted(MENU_ICONS.items()):
    IMAGES_MENUS.append(("pageMenuIcon%d" % _number, lambda g=_glyph, t=_tile: command_icon(g, t),
                         "command menu: %s" % _glyph.__name__[2:]))
for _number in MENU_TOP_LEVEL:
    _glyph, _tile = MENU_ICONS[_number]
    IMAGES_MENUS.append(("pageMenuIcon%dSmall" % _number, lambda g=_glyph, t=_tile: command_icon(g, t, 32),
                         "bottom-button menu: %s" % _glyph.__name__[2:]))
    IMAGES_MENUS.append(("pageMenuIcon%dSmallPressed" % _number,
                         lambda g=_glyph, t=_tile: command_icon(g, t, 32, True),
                         "bottom-button menu: %s, pressed" % _glyph.__name__[2:]))

IMAGES += IMAGES_MENUS

# The image names the skin settings hold by default; the program asks for
# each of them whatever the skin says.
SETTINGS_IMAGE_NAMES = [
    "commonCheck", "commonCheckBox", "commonMoreItems", "commonMoreItemsExpanded",
    "commonMoreItemsInverse", "commonRadioButton", "commonRadioButtonChecked",
    "commonRadioButtonFocus", "commonComboBoxDown", "commonComboBoxDownPressed",
    "commonScrollBackground", "commonScrollInner", "commonScrollUp", "commonScrollUpPressed",
    "commonScrollUpLarge", "commonScrollUpLargePressed", "commonScrollDown",
    "commonScrollDownPressed", "commonScrollDownLarge", "commonScrollDownLargePressed",
    "commonScrollTrackHeader", "commonScrollTrack", "commonScrollTrackFooter",
    "commonScrollTrackBack", "commonScrollTrackSimple", "commonScrollTransparentVerticalBorder",
    "commonContextMenuAnimation",
]

# Further fixed names the controls and the application ask for.
FIXED_IMAGE_NAMES = [
    "commonCheckBoxFocus", "commonCheckBoxHover", "commonSeparatorBackground",
    "commonToolBarButtonMore", "commonCapital", "commonBackspace",
    "commonOff", "commonOffPressed", "commonOffFocused",
    "commonOn", "commonOnPressed", "commonOnFocused",
    "pageMenuHeaderOff", "pageMenuHeaderOn",
    "commonProgressBar", "commonProgressBarFull",
]

# ---------------------------------------------------------------------------
# Sounds


def envelope(t, attack, decay):
    return (t / attack if t < attack else 1.0) * math.exp(-max(0.0, t - attack) / decay)


def tone(freq, dur, amp, attack=0.002, decay=0.05, freq_end=None):
    n = int(RATE * dur)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / float(RATE)
        f = freq if freq_end is None else freq + (freq_end - freq) * (i / float(n))
        phase += 2 * math.pi * f / RATE
        # the fade over the last 2 ms avoids a click at the cut
        tail = min(1.0, (n - i) / (0.002 * RATE))
        out.append(amp * envelope(t, attack, decay) * tail * math.sin(phase))
    return out


def silence(dur):
    return [0.0] * int(RATE * dur)


def click_sound():
    # a short tick: a decaying high tone with a little deterministic noise
    base = tone(3200, 0.018, 0.45, 0.0005, 0.004)
    seed = 12345
    out = []
    for i, s in enumerate(base):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = (seed / float(0x7FFFFFFF) - 0.5) * 0.3 * math.exp(-i / (0.002 * RATE))
        out.append(s + noise)
    return out


def button_sound():
    return tone(1250, 0.045, 0.5, 0.001, 0.015, freq_end=900)


def messagebox_sound():
    return tone(880, 0.12, 0.45, 0.003, 0.08) + tone(1320, 0.2, 0.45, 0.003, 0.09)


def alarm_sound():
    beep = tone(1000, 0.09, 0.6, 0.003, 0.2)
    return beep + silence(0.06) + beep + silence(0.06) + beep


SOUNDS = [
    ("click", click_sound, "soundClick: check boxes, radio buttons, menu items, lists, scroll arrows"),
    ("button", button_sound, "soundButton: buttons"),
    ("messagebox", messagebox_sound, "soundMessageBox: message boxes"),
    ("soundMessageBox", alarm_sound, "played by name for power and battery alarms (always plays)"),
]

# ---------------------------------------------------------------------------
# Checks of the hand-written skin files

FILTER_NAMES = {"opacity", "brightnesscontrast", "grayscale", "flipH", "invert", "hsl", "fill"}
WHEN_NAMES = {"press", "pressed", "shortpressed", "longpressed", "unpress", "twokeyspress"}
KEY_ATTRIBUTE_ORDER = ["key", "key2", "when", "onlyInPages", "break", "command", "comments",
                       "editable", "title", "commandAux"]
SKIN_SETTINGS = ["defaultSkinName", "fontName", "fontSizeIncrement", "fontSizeIncrementRTL",
                 "bitmapExtension", "soundButton", "soundClick", "soundMessageBox", "carMapPosition",
                 "carMapPosition3D", "carMapPositionFullScreen", "carMapPosition3DFullScreen",
                 "embeddedFontNames", "screenPageTransitionsEnabled"]
REQUIRED_VERSION = "440"
BACKGROUND_NAMES = re.compile(r"^background")
IMAGE_ATTRIBUTES = {"image", "imagePressed", "imageFocus", "imageDisabled", "imageCheck",
                    "imageHover", "imagePressedName"}


class Problems:
    def __init__(self):
        self.items = []

    def add(self, where, text):
        self.items.append("%s: %s" % (where, text))


def check_xml_subset(path, text, problems):
    """What the program's own XML reader needs: double-quoted attributes, no
    CDATA or entities it does not decode, comments without '>', no tabs, and a
    space, '/' or '>' right after every tag name."""
    where = os.path.relpath(path)
    try:
        ET.fromstring(text)
    except ET.ParseError as e:
        problems.add(where, "not well-formed XML: %s" % e)
    if "\t" in text:
        problems.add(where, "tab character")
    if "<![CDATA[" in text:
        problems.add(where, "CDATA section")
    for m in re.finditer(r"<!--(.*?)-->", text, re.S):
        if ">" in m.group(1):
            problems.add(where, "comment holding '>' (the reader ends it there)")
    for m in re.finditer(r"&(?!lt;|gt;)", text):
        problems.add(where, "entity or '&' at offset %d (not decoded)" % m.start())
    for m in re.finditer(r"<([A-Za-z#][^\s/>]*)([\s/>]?)", text):
        if m.group(2) in ("\n", "\r"):
            problems.add(where, "line break right after tag name '%s'" % m.group(1))
    for m in re.finditer(r"\s[A-Za-z]+\s*=\s*'", text):
        problems.add(where, "single-quoted attribute near offset %d" % m.start())
    for m in re.finditer(r"</[^>]*\s>", text):
        problems.add(where, "space before '>' in an end tag")


def image_name_of_background(value):
    """The image a background text names, or None for 'None' and colours."""
    v = value
    if not v or v == "None" or v.startswith("#"):
        return None
    for prefix in ("%%", "??", "=", "-", "!", "%", "$", "?", "\\", "_"):
        if v.startswith(prefix):
            v = v[len(prefix):]
            break
    return v.split("(")[0]


def is_565_exact(hex_colour):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return snap565((r, g, b)) == (r, g, b)


def check_colour(where, name, value, problems):
    if not re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
        problems.add(where, "%s: colour '%s' is not #RRGGBB" % (name, value))
    elif not is_565_exact(value):
        problems.add(where, "%s: colour %s changes in RGB565 (use %s)" %
                     (name, value, "#%02X%02X%02X" % snap565(tuple(int(value[i:i + 2], 16) for i in (1, 3, 5)))))


def check_stylesheet(path, images, problems):
    where = os.path.relpath(path)
    with open(path, "rb") as f:
        text = f.read().decode("ascii")
    # read the way the program reads it: '{' opens, '}' ends a block, comments go
    t = text.replace("\n", " ").replace("\r", " ").replace("\t", " ")
    if t.count("{") != t.count("}"):
        problems.add(where, "unbalanced braces")
    t = t.replace("{", "=").replace("}", "\n")
    while "/*" in t:
        start = t.index("/*")
        end = t.find("*/", start)
        if end < 0:
            problems.add(where, "unclosed comment drops the rest of the stylesheet")
            t = t[:start]
            break
        t = t[:start] + t[end + 2:]
    rules = 0
    for block in t.split("\n"):
        block = block.strip(" \t")
        if not block:
            continue
        if "=" not in block:
            problems.add(where, "block without selector: '%s'" % block[:40])
            continue
        selectors, decls = block.split("=", 1)
        for sel in selectors.split(","):
            sel = sel.strip()
            for item in sel.split():
                tag = re.split(r"[.#:]", item)[0]
                if tag != tag.lower():
                    problems.add(where, "selector '%s' has capitals in its tag (never matches)" % sel)
        for piece in decls.split(";"):
            piece = piece.strip(" ")
            if not piece:
                continue
            if ":" not in piece:
                problems.add(where, "declaration without ':' in '%s'" % piece)
                continue
            name, value = piece.split(":", 1)
            if name != name.strip() or value != value.strip():
                problems.add(where, "space around ':' in '%s' (becomes part of the name or value)" % piece)
            value = value.replace("!important", "").strip()
            if BACKGROUND_NAMES.match(name):
                if value.startswith("#"):
                    check_colour(where, name, value, problems)
                img = image_name_of_background(value)
                if img is not None and img not in images:
                    problems.add(where, "%s names a missing image '%s'" % (name, img))
            elif name.startswith("foreground"):
                check_colour(where, name, value, problems)
            elif name in IMAGE_ATTRIBUTES and value not in images:
                problems.add(where, "%s names a missing image '%s'" % (name, value))
        rules += 1
    if rules == 0:
        problems.add(where, "no rules")


def check_skin_xml(path, skin_dir, sounds_dir, images, problems):
    where = os.path.relpath(path)
    root = ET.parse(path).getroot()
    if root.get("version") != REQUIRED_VERSION:
        problems.add(where, "root version must be %s" % REQUIRED_VERSION)
    values = {}
    for child in root:
        if child.tag == "themes":
            continue
        if child.tag not in SKIN_SETTINGS:
            problems.add(where, "'%s' is no setting the loader reads" % child.tag)
        elif child.get("value") is None:
            problems.add(where, "'%s' has no value attribute" % child.tag)
        else:
            values[child.tag] = child.get("value")
    for name in values.get("embeddedFontNames", "").split(","):
        if name and not os.path.isfile(os.path.join(skin_dir, name.replace("\\", os.sep))):
            problems.add(where, "embedded font '%s' missing" % name)
    fonts = [n for n in values.get("embeddedFontNames", "").split(",") if n]
    if fonts and values.get("fontName", "").lower() != os.path.basename(fonts[0]).split(".")[0].lower():
        problems.add(where, "fontName is not the family of the first embedded font")
    for s in ("soundButton", "soundClick", "soundMessageBox"):
        if s in values and not os.path.isfile(os.path.join(sounds_dir, values[s] + ".wav")):
            problems.add(where, "%s names a missing sound '%s.wav'" % (s, values[s]))
    if values.get("bitmapExtension", "png") != "png":
        problems.add(where, "bitmapExtension must be png (the images are PNG)")
    for s in ("carMapPosition", "carMapPosition3D", "carMapPositionFullScreen", "carMapPosition3DFullScreen"):
        if s in values and not re.fullmatch(r"\d+;\d+;\d+;\d+", values[s]):
            problems.add(where, "%s wants four numbers (portrait x;y;landscape x;y)" % s)
    themes = root.find("themes")
    lower_images = {n.lower() for n in images}
    names = []
    for theme in (themes if themes is not None else []):
        tname = theme.get("name", "")
        names.append(tname)
        if tname != tname.lower():
            problems.add(where, "theme name '%s' must be lower case (the loader lower-cases the asked name)" % tname)
        for rule in theme:
            if rule.tag != "themerule":
                problems.add(where, "theme '%s': child '%s' is ignored" % (tname, rule.tag))
                continue
            kind = rule.get("type")
            if kind == "image":
                pattern = rule.get("image", "").replace("*", "").lower()
                exact = "*" not in rule.get("image", "")
                if not any((n == pattern) if exact else (pattern in n) for n in lower_images):
                    problems.add(where, "theme '%s': image rule '%s' matches no image" % (tname, rule.get("image")))
                filters = re.sub(r"\s", "", rule.get("filters", "").replace("(", ",").replace(")", " "))
                for piece in filters.split(";"):
                    if piece and piece.split(",")[0] not in FILTER_NAMES:
                        problems.add(where, "theme '%s': unknown filter '%s'" % (tname, piece))
            elif kind == "color":
                check_colour(where, "color", rule.get("color", ""), problems)
                check_colour(where, "replaceby", rule.get("replaceby", ""), problems)
            elif kind == "stockcolor":
                check_colour(where, "stock colour " + rule.get("name", ""), rule.get("color", ""), problems)
            else:
                problems.add(where, "theme '%s': rule type '%s' is ignored" % (tname, kind))
    for theme in (themes if themes is not None else []):
        parent = theme.get("inheritRulesFromTheme")
        if parent and parent not in names:
            problems.add(where, "theme '%s' inherits from a missing theme '%s'" % (theme.get("name"), parent))
    for needed in ("green", "gray"):
        if needed not in names:
            problems.add(where, "no theme '%s' (a colour variant the application asks for)" % needed)


def check_key_map(path, problems):
    where = os.path.relpath(path)
    root = ET.parse(path).getroot()
    if root.tag != "keysDefinitions":
        problems.add(where, "root must be keysDefinitions")
    with open(path, "rb") as f:
        text = f.read().decode("ascii")
    for m in re.finditer(r"<keyDefinition\s([^>]*)/>", text):
        order = re.findall(r"([A-Za-z0-9]+)=\"", m.group(1))
        expected = [a for a in KEY_ATTRIBUTE_ORDER if a in order]
        if order != expected:
            problems.add(where, "attributes out of the written order: %s" % " ".join(order))
    seen = set()
    for d in root.findall("keyDefinition"):
        if not re.fullmatch(r"\d+", d.get("key", "")):
            problems.add(where, "key '%s' is not a decimal key code" % d.get("key"))
        if d.get("when", "unpress") not in WHEN_NAMES:
            problems.add(where, "unknown when '%s'" % d.get("when"))
        if not re.fullmatch(r"LumorEngCommand:\d+", d.get("command", "")):
            problems.add(where, "command '%s' is not LumorEngCommand:<number>" % d.get("command"))
        for b in ("break", "editable"):
            if d.get(b) not in (None, "true", "false"):
                problems.add(where, "%s must be true or false" % b)
        k = (d.get("key"), d.get("when"))
        if k in seen:
            problems.add(where, "key %s bound twice for '%s'" % k)
        seen.add(k)


# ---------------------------------------------------------------------------


# Skin pages and the element ids the program looks up in them.
PAGES = {
    "pageSplash": ["boxImage", "lblVersion", "lblStatus"],
    "pageMain": [],
    "pageInitialSteps": ["lblTitle"],
}


# Pages and ids of the map and live-data display, one table per family.
# The map page and its tool bars
PAGES_MAP = {
    "pageMap": [
        "btnZoomIn", "btnZoomOut", "btnShowPageRadars", "btn2D", "btn3D", "btn3DPlus",
        "btnTMCEventsOn", "btnTMCEventsOff", "btnAutoCenter", "btnMute", "lblTime", "btnChangeView",
        "ctmContextMenu", "boxGadgetVisor2D", "boxPolivalentDataTemplate",
        "boxPolivalentDataTemplateContainer", "usercontrolMapInfoNext", "usercontrolMapInfoCurrent",
        "boxAutoHideMessage", "lblAutoHideMessage", "boxToolbarContainer", "btnChangeViewButtons",
        "tlbMainToolBar", "tlbInferiorToolBar", "mniToolbarItemTemplate", "mniToolbarInferiorItemTemplate",
        "boxNavigationNextDistanceGadget", "boxNavigationNextDistance", "boxMainFotoView", "boxNavigation",
        "boxNextManuobreContainerHead", "boxMenu", "sliderBox", "sliderBoxButtons", "boxNextManuobre",
        "boxNextManuobreContainer", "btnTrackStop", "btnTrackActivate", "btnNavigationMenu",
        "usercontrolGraficas_2011B", "boxOrbetaAds",
        # the data-field strip and the slide that hides it
        "boxPolivalentDataContainer", "boxPolivalentDataItemTemplate", "lblPolivalentDataItemTitle",
        "boxPolivalentDataItemValue", "lblUnits", "boxHidePolivalentDataTemplateContainer",
    ],
}

# The map viewer gadget, the map toolbar page, the volume page
PAGES_GADGETS = {
    "pageMapToolbar": ["lblTitle", "mnuMenu", "btnCancel"],
    "pageVolume": ["lblTitle", "btnVolumeUp", "btnVolumeDown", "btnVolumeIcon", "pgbVolumne", "btnCancel"],
}

# The data-field gadget and the engine-object gadgets; the data pages, their
# editor and choosers, the speed-camera, route simulator, satellites, status,
# show-in-map and where-am-I pages
PAGES_DATAFIELD = {
    "pagePolivalentData": ["lblTitle", "boxSlider", "boxPageTemplate0", "boxPageTemplate1", "boxPageTemplate2",
                           "boxPageTemplate3", "boxPageTemplate4", "boxFieldTemplate", "lblUnits", "boxValue",
                           "btnPrevious", "btnNext", "btnCancel", "btnMap", "ctmContextMenu"],
    "pagePolivalentDataSelector": ["cbbPanels", "boxType", "boxElements", "boxElementTemplate", "chkElement",
                                   "btnMoveUp", "btnMoveDown", "imgImportant", "btnOk", "btnAddPage",
                                   "btnRemovePage"],
    "pagePolivalentDataSelectorField": ["lstItems"],
    "pagePolivalentDataSelectorTemplate": ["lstItems", "btnOk"],
    "pageRadars": ["lblTitle", "boxBiestable1", "boxBiestable2", "boxFieldTemplate1", "boxFieldTemplate2",
                   "boxFieldTemplate3", "boxFieldTemplate4", "lblUnits", "boxValue", "btnOptions", "btnQuit",
                   "btnMap"],
    "pageRouteSimulator": ["lblTitle", "cbbFrom", "cbbTo", "lblFrom", "lblTo", "btnOk", "btnCancel"],
    "pageSatellites": ["boxBattery", "pgbBatteryProgressBar", "lblBattery", "imgBatteryAC", "boxRds", "lblRdsStatus"]
                      + ["pgbLevel%d" % i for i in range(20)] + ["lblLevel%d" % i for i in range(20)]
                      + ["lblSatellitePercentage", "boxSkyContainer", "boxSky", "imgStatusSatellite",
                         "imlSatelliteStatus1", "imlSatelliteStatus2", "lblStatusConnected", "lblStatusPrecision",
                         "lblStatusPrecisionValue", "lblPositionVariable1Name", "lblPositionVariable1Value",
                         "lblPositionVariable2Name", "lblPositionVariable2Value", "lblDateHour", "lblDateDay",
                         "lblAltitudeValue", "lblAltitudeUnits", "btnConnectGPS", "btnSettingsGPS", "btnCancel"],
    "pageStatus": ["boxBattery", "pgbBattery", "lblBattery", "pgbVolume", "lblVolume", "imgVolumeMuted",
                   "boxBrightness", "pgbBrightness", "lblBrightness", "pgbSatellite", "lblSatellite", "btnSatellite",
                   "boxTrack", "btnTrackRecord", "btnTrackPause", "btnTrackStop", "btnCancel", "btnMap"],
    "pageShowInMap": ["boxGadgetVisor2D", "btnZoomIn", "btnZoomOut", "btnCancel", "ctmContextMenu"],
    "pageWhereIAm": ["boxVisor2D", "lblCurrentAddress", "lblCoordinates"],
}

# Battery, satellites, friends, speed, speed limit, speed cameras, the speed-alert page
PAGES_SPEED = {
    "pageSpeedAlert": ["imbImage", "lblMessage", "btnCancel"],
}

# The compass, the profile graph, the track-graph page
PAGES_COMPASS_GRAPH = {
    "pageTrackGraph": ["lblTitle", "boxContainer"],
}

# Next manoeuvre, position, signpost, lanes, map scale and status
PAGES_MAPINFO = {
}

# The advertising banner
PAGES_ADS = {
}

# The dialogs: text input, list choice, options, coordinates, progress, login, notices
PAGES_DIALOGS = {
    "pageInputBox": ["imgIcon", "lblTitle", "lblMessage", "txtValue", "kbbKeyboardBox", "btnOk", "btnCopy",
                     "btnPaste", "btnCancel"],
    "pageInputComboBox": ["lblTitle", "lstItems", "btnOk", "btnCancel"],
    "pageInputOptionsBox": ["imgIcon", "lblTitle", "lblMessage", "boxOptions", "rbtTemplate", "btnOk", "btnCancel"],
    "pageCoordinatesInputBox": ["lblTitle", "txtValue1", "txtValue2", "txtValue3", "txtValue4", "lblUnit1",
                                "lblUnit2", "lblUnit3", "lblUnit4", "cbbDirection", "kbbKeyboardBox", "btnOk",
                                "btnCancel"],
    "pageLoading": ["lblTitle", "lblMessage", "lblMessageVariable", "pgbProgressBar", "btnCancel"],
    "pageLoginPasswordInputBox": ["lblService", "lblMessage", "txtLogin", "txtPassword", "chkRemember",
                                  "kbbKeyboardBox", "btnOk", "btnCancel"],
    "pageAdvice": ["lblTitle", "lblAdvice", "chkCheckBox", "btnOk", "btnCancel"],
    "pageBatteryLow": ["lblTitle", "imgImageLow", "imgImageCritical", "lblMessage", "lblSubMessageLow",
                       "lblSubMessageCritical", "btnOk"],
    "pageBlocker": ["lblTitle", "imgLock", "lblText", "lblSubtext"],
    "pageInputSaveFiles": ["imgIcon", "lblTitle", "lblMessage", "boxOptions", "chkTemplate", "btnYes", "btnNo",
                           "btnCancel"],
}
PAGES.update(PAGES_DIALOGS)

# Menus, lists and the skin chooser
PAGES_MENUS = {
    "pageMenu": [
        "lblTitle", "boxCaption", "boxHeader", "boxHeaderBackgroundOn", "boxHeaderBackgroundOff",
        "boxHeaderBackground", "btnOnRoad", "btnOffRoad", "btnQuit", "boxMenuItems", "boxMenuItemTemplate",
        "boxMenuItemMainTemplate", "boxSubMenuItems", "boxSubMenuItemTemplate", "btnCancel", "btnMap", "boxButtons",
        "imgImage", "imgImageCheck", "imgImageUncheck", "lblLabel",
    ],
    "pageMenuZeduva": [
        "lblTitle", "boxMenuItems", "boxMenuItemTemplate", "btnMenuItemNextTemplate", "btnMenuItemBottomTemplate",
        "boxButtons", "boxBack",
    ],
    "pageMenuRaw": ["lblTitle", "boxCaption", "lstItems"],
    "pageContextMenu": [
        "lblTitle", "slbSliderBox", "boxItems", "boxSubItems", "boxSubItemsTitle", "lstItems", "lstSubItems",
        "lblSubItemsTitle", "imgSubItemsTitle", "btnCancel",
    ],
    "pageMenuSkinManager": ["lblTitle", "lstItems", "btnCancel"],
    "pageListas": ["lblTitle", "lstItems", "ctmContextMenu", "btnCancel"],
    "pageArbolDeDatos": ["lblTitle", "lstItems", "lblInfo", "ctmContextMenu", "boxButtons", "btnItemButtonTemplate",
                         "btnCancel", "btnOk"],
}
PAGES.update(PAGES_MENUS)

# Key and toolbar-button assignment
PAGES_SETTINGS = {
    "pageKeysSelector": ["rptRepeater", "rpiRepeaterItem", "lblElementTitle", "cbbElementCommand", "btnOk"],
    "pageToolbarButtonsSelector": ["boxElements", "boxElementTemplate", "chkElement", "btnMoveUp", "btnMoveDown",
                                   "btnOk"],
}
PAGES.update(PAGES_SETTINGS)

# The viewers, the about page and the UI engine status page
PAGES_VIEWERS = {
    "pageImageViewer": ["lblTitle", "imgImage", "lblZoom", "btnZoomIn", "btnZoomOut"],
    "pageTextViewer": ["boxContainer", "lblTitle", "lblText", "usercontrolSignpost"],
    "pageAttachmentViewer": ["lblTitle", "imgImage", "lblZoom", "btnZoomIn", "btnZoomOut", "btnNext", "btnPrevious",
                             "btnPlay", "btnFull", "btnOriginal", "lblText", "boxText", "boxImage", "boxAudio",
                             "boxAttachment"],
    "pageHelpAbout": ["lblVersion", "boxImage"],
    "pageUIEngineStatus": ["lblMessage"],
}
PAGES.update(PAGES_VIEWERS)

# The properties editor and the file and folder choosers
PAGES_PROPERTIES = {
    "pageProperties": [
        "lblTitle", "boxHead", "btnElementPrevious", "lblElementTitle", "btnElementNext", "boxFields",
        "boxFieldTemplate", "boxFieldValue", "lblFieldTitle", "lblFieldUnits", "btnFieldRemove", "btnZoomTo", "btnOk",
        "btnCancel", "boxButtons", "btnItemButtonTemplate", "btnTemplate", "cbbTemplate", "cbbTemplateAutoPintable",
        "cbbTemplateIconized", "lblTemplate", "txtTemplate", "imgTemplate", "chkTemplate", "tkbTrackBar",
        "tkbTrackBarVolume", "btnStringEncryptTemplate",
    ],
    "pageFileOpen": ["lblTitle", "boxFile", "txtFolder", "txtFile", "cbbFileType", "lstElements", "btnCancel", "btnOk",
                     "btnOpenFolderParent"],
    "pageFolderOpen": ["lblFolder", "lstItems", "btnOk", "btnCancel", "btnOpenFolderParent"],
}
PAGES.update(PAGES_PROPERTIES)

# Destination search: address, map, course and distance, recent places,
# itinerary, favourites, points of interest
PAGES_DESTINATIONS = {
    "pageMenuAddress": ["lblTitle", "lblSubTitle", "lblStreet", "boxStreet", "lblValueTitle", "txtValue",
                        "lblValueDomain", "boxChooseIntersection", "ltbResult", "lblResultCount", "kbdKeyboardBox",
                        "btnOk", "btnCancel", "btnChooseCountry", "imgChooseCountry"],
    "pageMenuChooseWithMap": ["boxGadgetVisor2D", "lblTitle", "lblPosition", "btnZoomIn", "btnZoomOut", "btnOk",
                              "btnCancel"],
    "pageMenuGotoByCourseAndDistance": ["txtBearing", "txtDistance", "btnSetCurrentBearing", "btnSetBearingByMap",
                                        "btnOk", "btnCancel"],
    "pageMenuHistoric": ["lblTitle", "lstItems", "lblInfo", "btnOk", "btnCancel"],
    "pageMenuItinerary": ["lblTitle", "btnAdd", "btnRemove", "btnZoom", "btnGo", "btnCancel", "rptRepeater",
                          "rpiRepeaterItem", "lblElementTitle", "lblElementDescription", "lblElementDistance",
                          "btnMoveUp", "btnMoveDown"],
    "pageMenuMyDestinations": ["txtFilter", "lstItems", "lblInfo", "btnOk", "btnCancel"],
    "pageMenuMyDestinationsManager": ["lblTitle", "txtFilter", "lstItems", "lblInfo", "btnAdd", "btnGo", "btnDelete",
                                      "btnRename", "btnCancel"],
    "pageMenuMyDestinationsManagerNew": ["rdbIsHome", "rdbIsOther", "boxName", "txtName", "btnOk", "btnCancel"],
    "pageMenuPOIS": ["lblTitle", "boxBodyHeader", "btnReference", "btnCategory", "lstItems", "lblFooter", "btnOk",
                     "btnDetails", "btnCancel"],
    "pageMenuPOISByName": ["lblTitle", "btnCountry", "boxCountry", "btnCategory", "txtName", "lstItems", "lblFooter",
                           "kbbKeyboardBox", "btnOk", "btnDetails", "btnCancel"],
    "pageMenuPOISPlaceNames": ["lblTitle", "txtName", "lstItems", "lblFooter", "kbbKeyboardBox", "btnOk",
                               "btnDetails", "btnCancel"],
    "pageMenuPOISByNameDetails": ["lblTitle", "lstItems", "lblFooter", "btnOk", "btnDetails", "btnCancel"],
    "pageMenuPOIDetail": ["imgDetail", "boxResult", "boxResultTemplate", "lblResultTemplateTitle",
                          "lblResultTemplateValue"],
}
PAGES.update(PAGES_DESTINATIONS)

# The location chooser and the country and language pickers
PAGES_PICKERS = {
    "pageChooseLocation": ["lblTitle", "lstItems", "btnOk", "btnCancel"],
    "pageChooseCountry": ["lstItems", "btnOk", "btnCancel"],
    "pageChooseLanguage": ["lstItems", "btnOk", "btnCancel"],
}
PAGES.update(PAGES_PICKERS)

for _family in (PAGES_MAP, PAGES_GADGETS, PAGES_DATAFIELD, PAGES_SPEED, PAGES_COMPASS_GRAPH, PAGES_MAPINFO, PAGES_ADS):
    PAGES.update(_family)


# User-control definition files ("usercontrol" + the control's name) and the
# ids the program looks up in each, one table per family.
USERCONTROLS = {}

# The map page and its tool bars
USERCONTROLS_MAP = {
}

# The map viewer gadget, the map toolbar page, the volume page
USERCONTROLS_GADGETS = {
}

# The data-field gadget and the engine-object gadgets
USERCONTROLS_DATAFIELD = {
}

# Battery, satellites, friends, speed, speed limit, speed cameras, the speed-alert page
USERCONTROLS_SPEED = {
    "usercontrolBattery": ["imgBatteryAC", "pgbLevelBattery"],
    "usercontrolSatellites": ["imlSatellite"],
    "usercontrolFriends": ["imlFriends"],
    "usercontrolFriendChat": ["rptRepeater", "rpiRepeaterItem"],
    "usercontrolVelocity": ["lblValue"],
    "usercontrolVelocityBig": ["lblValue"],
    "usercontrolMaxVelocity": ["lblMaxVelocityValue", "lblMaxVelocityBigValue"],
    "usercontrolDistNextRadar": ["lblTitle", "pgbProgressbar"],
    "usercontrolRadarBar": [],
}

# The compass, the profile graph, the track-graph page
USERCONTROLS_COMPASS_GRAPH = {
}

# Next manoeuvre, position, signpost, lanes, map scale and status
USERCONTROLS_MAPINFO = {
}

# The advertising banner
USERCONTROLS_ADS = {
}

for _family in (USERCONTROLS_MAP, USERCONTROLS_GADGETS, USERCONTROLS_DATAFIELD, USERCONTROLS_SPEED,
                USERCONTROLS_COMPASS_GRAPH, USERCONTROLS_MAPINFO, USERCONTROLS_ADS):
    USERCONTROLS.update(_family)


ALIGN_WORDS = {"Start", "Center", "End", "Stretch", "Auto", "AutoInvert"}
# Labels name their texts by translation id ("{K8}"), so that they follow the
# language chosen; these few read the same in every language.
LABEL_SYMBOLS = {"Orbeta", "GPS", "TMC", "2D", "3D", "3D+", "X"}
TRANSLATION_ID = re.compile(r"\{[A-Z]+[0-9]+\}")
# The skin's texts the program shows by language ("<name>_<short name>.txt");
# the English ones are the fallback of every language.
TEXT_FILES = ["advice_en.txt", "roadbookAlarm_en.txt", "licenses.txt"]


def check_element_file(path, images, problems, root_tag, needed, who):
    """A page or user-control file: the reader's XML subset, its root, the ids the
    program looks up, each once, alignment words the reader takes, and images
    that are drawn. Answers the parsed root, or None."""
    where = os.path.relpath(path)
    with open(path, "rb") as f:
        text = f.read().decode("ascii")
    check_xml_subset(path, text, problems)
    try:
        root = ET.fromstring(text)
    except ET.ParseError:
        return None
    name = os.path.basename(path)[:-4]
    if root.tag != root_tag or (root_tag == "page" and root.get("id") != name):
        problems.add(where, "root must be <%s%s>" % (root_tag, ' id="%s"' % name if root_tag == "page" else ""))
    ids = [e.get("id") for e in root.iter() if e.get("id")]
    # A template's parts share their ids with the other templates' parts: the
    # program looks them up in each clone.
    parents = {child: parent for parent in root.iter() for child in parent}

    def template_of(e):
        while e is not None and not (e.get("id") or "").rstrip("0123456789").endswith("Template"):
            e = parents.get(e)
        return e
    places = {}
    for e in root.iter():
        if e.get("id"):
            places.setdefault(e.get("id"), []).append(template_of(parents.get(e)))
    # One place outside the templates may share it too: the page finds that
    # one first (a page's "lblTitle" above its field templates' own).
    def clash(at):
        inside = [t for t in at if t is not None]
        return at.count(None) > 1 or len(set(map(id, inside))) < len(inside)
    for dup in sorted(i for i, at in places.items() if len(at) > 1 and clash(at)):
        problems.add(where, "id '%s' used twice" % dup)
    for wanted in needed.get(name, []):
        if wanted not in ids:
            problems.add(where, "%s looks up '%s'; it is missing" % (who, wanted))
    for e in root.iter():
        for attr, value in e.attrib.items():
            if attr.startswith("background") or attr in ("image", "imagePressedName"):
                image = image_name_of_background(value)
                if image and image not in images:
                    problems.add(where, "%s names '%s', which is not drawn" % (attr, image))
            if attr in ("align", "pack") and value not in ALIGN_WORDS:
                problems.add(where, "%s=\"%s\" is not one of %s (the words are case-sensitive)"
                             % (attr, value, ", ".join(sorted(ALIGN_WORDS))))
            if (attr == "label" and value not in LABEL_SYMBOLS
                    and re.search(r"[A-Za-z]", TRANSLATION_ID.sub("", value))):
                problems.add(where, "label=\"%s\" stays English in every language; write a translation id "
                             "(\"{K8}\") and give its text in every language table" % value)
    return root


def check_usercontrol(path, images, problems):
    """A user-control definition: a "usercontrol" root and the ids its control looks up."""
    check_element_file(path, images, problems, "usercontrol", USERCONTROLS, "the control")


def check_page(path, images, problems):
    """A page file: a "page" root named after the file and the ids the program looks up."""
    check_element_file(path, images, problems, "page", PAGES, "the program")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")),
                        help="repository root (default: two folders above this script)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; report files that differ from what would be written")
    args = parser.parse_args()

    skins = os.path.join(args.root, "skins")
    skin_dir = os.path.join(skins, "default")
    sounds_dir = os.path.join(args.root, "sounds")
    problems = Problems()

    outputs = []
    for name, draw, _ in IMAGES:
        outputs.append((os.path.join(skin_dir, name + ".png"), png_bytes(draw())))
    for name, make, _ in SOUNDS:
        outputs.append((os.path.join(sounds_dir, name + ".wav"), wav_bytes(make())))

    for path, data in outputs:
        if args.check:
            old = open(path, "rb").read() if os.path.isfile(path) else None
            if old != data:
                problems.add(os.path.relpath(path), "differs from the generator's output")
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)

    images = {n for n, _, _ in IMAGES}
    if len(images) != len(IMAGES):
        problems.add("generator", "an image name is listed twice")
    for name in SETTINGS_IMAGE_NAMES + FIXED_IMAGE_NAMES:
        if name not in images:
            problems.add("generator", "the program's image '%s' is not drawn" % name)
    # Other tools may add images here; they are named, not refused.
    on_disk = {f[:-4] for f in os.listdir(skin_dir) if f.endswith(".png")}
    for other in sorted(on_disk - images):
        print("note: %s is not made by this generator" % os.path.relpath(os.path.join(skin_dir, other + ".png")))
    # A page may name those too (the library's command pictograms from mkcommon).
    drawn = images | on_disk

    xml_files = [os.path.join(skin_dir, "skin.xml"), os.path.join(skin_dir, "ObKeys_D.cxml")]
    # Page files are written by hand; they are read by the same XML reader.
    xml_files += sorted(os.path.join(skin_dir, f) for f in os.listdir(skin_dir) if f.endswith(".xml") and f.startswith("page"))
    for path in xml_files:
        if not os.path.isfile(path):
            problems.add(os.path.relpath(path), "missing")
            continue
        with open(path, "rb") as f:
            check_xml_subset(path, f.read().decode("ascii"), problems)
    if os.path.isfile(xml_files[0]):
        check_skin_xml(xml_files[0], skin_dir, sounds_dir, images, problems)
    if os.path.isfile(xml_files[1]):
        check_key_map(xml_files[1], problems)
    pages = {f[:-4] for f in os.listdir(skin_dir) if f.startswith("page") and f.endswith(".xml")}
    for page in sorted(pages | set(PAGES)):
        path = os.path.join(skin_dir, page + ".xml")
        if os.path.isfile(path):
            check_page(path, drawn, problems)
        else:
            problems.add(os.path.relpath(path), "missing")
    controls = {f[:-4] for f in os.listdir(skin_dir) if f.startswith("usercontrol") and f.endswith(".xml")}
    for control in sorted(controls | set(USERCONTROLS)):
        path = os.path.join(skin_dir, control + ".xml")
        if os.path.isfile(path):
            check_usercontrol(path, drawn, problems)
        else:
            problems.add(os.path.relpath(path), "missing")
    for css in (os.path.join(skin_dir, "styles.css"), os.path.join(skins, "base", "styles.css")):
        if os.path.isfile(css):
            check_stylesheet(css, images, problems)
        else:
            problems.add(os.path.relpath(css), "missing")
    for f in ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans.cfont", "LICENSE-DejaVu.txt",
              "README.md"] + TEXT_FILES:
        if not os.path.isfile(os.path.join(skin_dir, f)):
            problems.add(os.path.relpath(os.path.join(skin_dir, f)), "missing")
    # The program takes a text file's bytes in its 8-bit code page, whatever the
    # file's encoding: only ASCII reads the same on every device.
    for f in sorted(os.listdir(skin_dir)):
        if f.endswith(".txt"):
            with open(os.path.join(skin_dir, f), "rb") as text:
                if any(b > 0x7E or (b < 0x20 and b not in (0x0A, 0x0D)) for b in text.read()):
                    problems.add(os.path.relpath(os.path.join(skin_dir, f)), "holds bytes other than ASCII text")

    total = 0
    for base, _, files in os.walk(skins):
        total += sum(os.path.getsize(os.path.join(base, f)) for f in files)
    # The fonts take most of it; the library's command icons about half a megabyte.
    if total >= 3 * 1024 * 1024:
        problems.add("skins", "%d bytes; keep the skins under 3 MB" % total)

    for p in problems.items:
        print(p, file=sys.stderr)
    if problems.items:
        return 1
    if not args.check:
        print("wrote %d images and %d sounds; skins take %d bytes" % (len(IMAGES), len(SOUNDS), total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
