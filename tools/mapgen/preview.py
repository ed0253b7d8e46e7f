#!/usr/bin/env python3
"""Draws each floor of a map folder as an SVG picture, to look a building over by eye.

    python3 tools/mapgen/preview.py data/map /tmp/preview

Obstacles are grey, place buttons blue outlines, links thin lines, shelf nodes green,
place nodes blue, stairs and elevators red, labels as text.
"""

import argparse
import json
import os
import struct
import sys
import zlib
from html import escape

SCALE = 10  # pixels per metre
COLOURS = {0: "#d62728", 1: "#d62728", 2: "#1f77b4"}


def load(folder, kind, floor):
    with open(os.path.join(folder, f"{kind}_{floor}.json"), encoding="utf-8") as fh:
        return json.load(fh)["datas"]


def floor_svg(folder, floor):
    points = load(folder, "points", floor)
    xs = [p["x"] for p in points] + [-60, 60]
    ys = [p["y"] for p in points] + [-40, 40]
    x0, y0, x1, y1 = min(xs) - 2, min(ys) - 2, max(xs) + 2, max(ys) + 2

    def sx(x):
        return (x - x0) * SCALE

    def sy(y):
        return (y1 - y) * SCALE

    def poly(corners, style):
        pts = " ".join(f"{sx(c['x']):.1f},{sy(c['y']):.1f}" for c in corners)
        return f'<polygon points="{pts}" {style}/>'

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{(x1 - x0) * SCALE:.0f}" '
           f'height="{(y1 - y0) * SCALE:.0f}" font-family="sans-serif">',
           '<rect width="100%" height="100%" fill="white"/>']
    for o in load(folder, "obstacles", floor):
        out.append(poly(o["obstacles"], 'fill="#999"'))
    for b in load(folder, "buttons", floor):
        out.append(poly(b["obstacles"], 'fill="none" stroke="#1f77b4" stroke-dasharray="6,4"'))
    where = {p["name"]: p for p in points}
    for p in points:
        for q in p["links"]:
            if q in where and p["name"] < q:
                out.append(f'<line x1="{sx(p["x"]):.1f}" y1="{sy(p["y"]):.1f}" x2="{sx(where[q]["x"]):.1f}" '
                           f'y2="{sy(where[q]["y"]):.1f}" stroke="#bbb" stroke-width="1"/>')
    for p in points:
        shelf = p["localState"] == 3 and not p["name"].startswith(f"W{floor}-")
        colour = COLOURS.get(p["localState"], "#2ca02c" if shelf else "#555")
        r = 3 if p["localState"] != 3 or shelf else 1.5
        out.append(f'<circle cx="{sx(p["x"]):.1f}" cy="{sy(p["y"]):.1f}" r="{r}" fill="{colour}">'
                   f'<title>{escape(p["name"])}</title></circle>')
    for w in load(folder, "labels", floor):
        out.append(f'<text x="{sx(w["x"]):.1f}" y="{sy(w["y"]) - 6:.1f}" font-size="14" text-anchor="middle" '
                   f'fill="#000">{escape(w["name"])}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


class Raster:
    """A small RGB canvas written as PNG, for machines without an SVG viewer (no text)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(b"\xff" * (w * h * 3))

    def dot(self, x, y, rgb):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(rgb)

    def disc(self, x, y, r, rgb):
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if dx * dx + dy * dy <= r * r:
                    self.dot(x + dx, y + dy, rgb)

    def line(self, a, b, rgb):
        n = int(max(abs(b[0] - a[0]), abs(b[1] - a[1]))) + 1
        for k in range(n + 1):
            t = k / n
            self.dot(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, rgb)

    def fill(self, pts, rgb):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            xs = []
            for a, b in zip(pts, pts[1:] + pts[:1]):
                if (a[1] > y + 0.5) != (b[1] > y + 0.5):
                    xs.append(a[0] + (y + 0.5 - a[1]) * (b[0] - a[0]) / (b[1] - a[1]))
            xs.sort()
            for x0, x1 in zip(xs[::2], xs[1::2]):
                for x in range(int(round(x0)), int(round(x1))):
                    self.dot(x, y, rgb)

    def png(self):
        rows = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        head = struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)
        body = chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
        return b"\x89PNG\r\n\x1a\n" + body


def floor_png(folder, floor):
    points = load(folder, "points", floor)
    x0, y1 = -62, 42
    img = Raster(124 * SCALE, 84 * SCALE)

    def at(x, y):
        return ((x - x0) * SCALE, (y1 - y) * SCALE)

    for o in load(folder, "obstacles", floor):
        img.fill([at(c["x"], c["y"]) for c in o["obstacles"]], (150, 150, 150))
    for b in load(folder, "buttons", floor):
        cs = [at(c["x"], c["y"]) for c in b["obstacles"]]
        for a, c in zip(cs, cs[1:] + cs[:1]):
            img.line(a, c, (120, 170, 230))
    where = {p["name"]: p for p in points}
    for p in points:
        for q in p["links"]:
            if q in where:
                img.line(at(p["x"], p["y"]), at(where[q]["x"], where[q]["y"]), (200, 200, 200))
    for p in points:
        shelf = p["localState"] == 3 and not p["name"].startswith(f"W{floor}-")
        colour = {0: (214, 39, 40), 1: (148, 0, 211), 2: (31, 119, 180)}.get(
            p["localState"], (44, 160, 44) if shelf else (90, 90, 90))
        img.disc(*at(p["x"], p["y"]), 4 if p["localState"] != 3 else (2 if shelf else 1), colour)
    return img.png()


def main(argv=None):
    ap = argparse.ArgumentParser(description="Draw a map folder's floors as SVG pictures.")
    ap.add_argument("mapdir")
    ap.add_argument("outdir")
    ap.add_argument("--floors", default="1,2,3", help="comma-separated floor numbers (default 1,2,3)")
    ap.add_argument("--png", action="store_true", help="also write floor_F.png (no labels)")
    args = ap.parse_args(argv)
    os.makedirs(args.outdir, exist_ok=True)
    for f in (int(v) for v in args.floors.split(",")):
        try:
            text = floor_svg(args.mapdir, f)
        except (OSError, ValueError, KeyError) as e:
            print(f"preview: floor {f}: {e}", file=sys.stderr)
            return 1
        with open(os.path.join(args.outdir, f"floor_{f}.svg"), "w", encoding="utf-8") as fh:
            fh.write(text)
        if args.png:
            with open(os.path.join(args.outdir, f"floor_{f}.png"), "wb") as fh:
                fh.write(floor_png(args.mapdir, f))
    return 0


if __name__ == "__main__":
    sys.exit(main())
