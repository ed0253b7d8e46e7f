"""One floor under construction: walkway segments, named points, obstacles, buttons, labels.

All coordinates are kept as whole centimetres so that points laid on a walkway meet it
exactly; they are written out in metres.
"""

import math

STAIRS, ELEVATOR, PLACE, NORMAL = 0, 1, 2, 3


class PlanError(ValueError):
    pass


def cm(v):
    return int(round(float(v) * 100))


def pt(p):
    return (cm(p[0]), cm(p[1]))


def rect(r):
    x0, y0, x1, y1 = (cm(v) for v in r)
    if x0 >= x1 or y0 >= y1:
        raise PlanError(f"rectangle {r} has no area (corners must be lower-left, upper-right)")
    return (x0, y0, x1, y1)


class Floor:
    def __init__(self, number):
        self.number = number
        self.segments = []  # ((x, y), (x, y)), axis-aligned
        self.named = {}  # (x, y) -> (name, kind, linkFloors)
        self.obstacles = []  # (x0, y0, x1, y1, what)
        self.buttons = []  # (regionId, anchor, rect)
        self.labels = []  # (regionId, (x, y), text)
        self.places = []  # dicts for places.json
        self.shelf_keys = []  # (full code, key) in generation order

    def add_walk(self, points, what):
        self.add_walk_cm([pt(p) for p in points], what)

    def add_walk_cm(self, pts, what):
        if len(pts) < 2:
            raise PlanError(f"{what}: a walk needs at least two points")
        for a, b in zip(pts, pts[1:]):
            if a == b:
                continue
            if a[0] != b[0] and a[1] != b[1]:
                raise PlanError(f"{what}: walk piece {a}->{b} (cm) is not parallel to an axis")
            self.segments.append((a, b))

    def add_named(self, p, name, kind, what, link_floors=None):
        if p in self.named:
            raise PlanError(f"{what}: point {p} (cm) already holds node {self.named[p][0]!r}")
        self.named[p] = (name, kind, link_floors or [])

    def add_obstacle(self, r, what):
        self.obstacles.append((*r, what))

    def add_room_walls(self, r, doors, thickness, what):
        """Walls just inside the rectangle's edges, with gaps for the doors."""
        x0, y0, x1, y1 = r
        t = cm(thickness)
        gaps = {"S": [], "N": [], "W": [], "E": []}
        for d in doors:
            side = d["side"]
            if side not in gaps:
                raise PlanError(f"{what}: door side {side!r} is not one of S, N, W, E")
            half = cm(d.get("width", 1.6)) // 2
            gaps[side].append((cm(d["at"]) - half, cm(d["at"]) + half))

        def run(lo, hi, cuts):
            pieces, start = [], lo
            for a, b in sorted(cuts):
                if a < lo or b > hi:
                    raise PlanError(f"{what}: a door lies outside its wall")
                if a > start:
                    pieces.append((start, a))
                start = max(start, b)
            if start < hi:
                pieces.append((start, hi))
            return pieces

        for a, b in run(x0, x1, gaps["S"]):
            self.add_obstacle((a, y0, b, y0 + t), what + " wall")
        for a, b in run(x0, x1, gaps["N"]):
            self.add_obstacle((a, y1 - t, b, y1), what + " wall")
        for a, b in run(y0, y1, gaps["W"]):
            self.add_obstacle((x0, a, x0 + t, b), what + " wall")
        for a, b in run(y0, y1, gaps["E"]):
            self.add_obstacle((x1 - t, a, x1, b), what + " wall")


def on_segment(p, seg):
    (ax, ay), (bx, by) = seg
    if ax == bx:
        return p[0] == ax and min(ay, by) <= p[1] <= max(ay, by)
    return p[1] == ay and min(ax, bx) <= p[0] <= max(ax, bx)


def crossing(s, t):
    """The point where a horizontal and a vertical segment meet, or None."""
    (ax, ay), (bx, by) = s
    (cx, cy), (dx, dy) = t
    if ay == by and cx == dx:
        x, y = cx, ay
    elif ax == bx and cy == dy:
        x, y = ax, cy
    else:
        return None
    p = (x, y)
    return p if on_segment(p, s) and on_segment(p, t) else None


def neighbours(order, edges):
    """Each node's linked nodes, from the undirected edges of build_graph."""
    links = {p: [] for p in order}
    for e in edges:
        a, b = tuple(e)
        links[a].append(b)
        links[b].append(a)
    return links


def build_graph(floor, max_spacing_cm):
    """Splits every walk piece where other pieces meet it or cross it and at named points,
    then samples each span with equal steps of at most max_spacing_cm.
    Returns (nodes in creation order, set of undirected edges as frozensets)."""
    segs = floor.segments
    order, seen, edges = [], set(), set()

    def visit(p):
        if p not in seen:
            seen.add(p)
            order.append(p)

    for i, s in enumerate(segs):
        cuts = {s[0], s[1]}
        for j, t in enumerate(segs):
            if i == j:
                continue
            for end in t:
                if on_segment(end, s):
                    cuts.add(end)
            c = crossing(s, t)
            if c:
                cuts.add(c)
        for p in floor.named:
            if on_segment(p, s):
                cuts.add(p)
        a, b = s
        horizontal = a[1] == b[1]
        key = (lambda p: p[0]) if horizontal else (lambda p: p[1])
        stops = sorted(cuts, key=key, reverse=key(a) > key(b))
        for p, q in zip(stops, stops[1:]):
            length = abs(key(q) - key(p))
            steps = max(1, math.ceil(length / max_spacing_cm))
            prev = p
            visit(p)
            for k in range(1, steps + 1):
                if k == steps:
                    cur = q
                else:
                    off = round((key(q) - key(p)) * k / steps)
                    cur = (p[0] + off, p[1]) if horizontal else (p[0], p[1] + off)
                visit(cur)
                if cur != prev:
                    edges.add(frozenset((prev, cur)))
                prev = cur
    return order, edges


def segment_hits_rect(p, q, r, clearance):
    """Whether the axis-aligned piece p-q passes within `clearance` of the rectangle's inside."""
    x0, y0, x1, y1 = r[0] - clearance, r[1] - clearance, r[2] + clearance, r[3] + clearance
    lx, hx = min(p[0], q[0]), max(p[0], q[0])
    ly, hy = min(p[1], q[1]), max(p[1], q[1])
    return lx < x1 and hx > x0 and ly < y1 and hy > y0
