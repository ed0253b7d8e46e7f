"""Shelf zones: rows of shelves with aisles, and the road-node names that answer their codes.

A zone is laid out in its own frame: u runs along the rows (columns), v across them.
Aisle k (k = 0..rows) lies at v = k * pitch; row r (1..rows) sits between aisles r-1 and r,
its side A facing aisle r-1 and its side B facing aisle r. Cross aisles run across the rows
at both ends and in every gap between bays.

Code layouts (suffix "01" where the layout has one):
  RRSCCLL  prefix + row + side letter + column + layer + suffix, e.g. 3F1Q01A020301
  RRCCLL   prefix + row + column + layer + suffix (single-sided rows), e.g. 2FS01020301
  CCLL     prefix + running column + layer, e.g. YLQ_0102; the layer is what the route key drops
"""

from floorplan import NORMAL, PlanError, cm
from grammar import range_is_exact

LAYOUTS = ("RRSCCLL", "RRCCLL", "CCLL")
SUFFIX = "01"


class Zone:
    def __init__(self, desc):
        self.desc = desc
        self.prefix = desc["prefix"]
        self.layout = desc["layout"]
        if self.layout not in LAYOUTS:
            raise PlanError(f"zone {self.prefix}: layout {self.layout!r} is not one of {LAYOUTS}")
        self.axis = desc.get("axis", "x")
        self.rows = desc["rows"]
        self.cols = desc["cols"]
        self.sides = desc.get("sides", 2)
        self.layers = desc["layers"]
        self.bay = desc.get("bay", self.cols)
        self.col_w = cm(desc.get("colWidth", 1.0))
        self.pitch = cm(desc.get("pitch", 1.8))
        self.depth = cm(desc.get("depth", 0.6))
        self.cross = cm(desc.get("cross", 1.0))
        self.bay_gap = cm(desc.get("bayGap", 2.0))
        self.x0, self.y0 = cm(desc["origin"][0]), cm(desc["origin"][1])
        if self.layout == "RRCCLL" and self.sides != 1:
            raise PlanError(f"zone {self.prefix}: layout RRCCLL has no side letter, so rows must be single-sided")
        if self.layout == "CCLL" and self.running(self.rows, "BA"[self.sides % 2], self.cols) > 99:
            raise PlanError(f"zone {self.prefix}: more than 99 running columns do not fit a two-digit field")
        if self.rows > 99 or self.cols > 99 or self.layers > 99:
            raise PlanError(f"zone {self.prefix}: rows, columns and layers must fit two digits")

    # Frame conversions.
    def world(self, u, v):
        return (self.x0 + u, self.y0 + v) if self.axis == "x" else (self.x0 + v, self.y0 + u)

    def col_start(self, c):
        return (c - 1) * self.col_w + ((c - 1) // self.bay) * self.bay_gap

    def length(self):
        return self.col_start(self.cols) + self.col_w

    def cross_us(self):
        us = [-self.cross]
        for b in range(1, (self.cols - 1) // self.bay + 1):
            us.append(self.col_start(b * self.bay) + self.col_w + self.bay_gap // 2)
        us.append(self.length() + self.cross)
        return us

    def bounds(self):
        """World rectangle covering the rows and all aisles."""
        a = self.world(-self.cross, 0)
        b = self.world(self.length() + self.cross, self.rows * self.pitch)
        return (min(a[0], b[0]), min(a[1], b[1]), max(a[0], b[0]), max(a[1], b[1]))

    # Shelf faces and codes.
    def faces(self, k):
        """The (row, side) faces that aisle k serves."""
        out = []
        if self.sides == 2 and 1 <= k <= self.rows:
            out.append((k, "B"))
        if k + 1 <= self.rows:
            out.append((k + 1, "A"))
        return out

    def running(self, row, side, col):
        face = (row - 1) * self.sides + (0 if side == "A" else 1)
        return face * self.cols + col

    def code(self, row, side, col, layer):
        if self.layout == "RRSCCLL":
            return f"{self.prefix}{row:02d}{side}{col:02d}{layer:02d}{SUFFIX}"
        if self.layout == "RRCCLL":
            return f"{self.prefix}{row:02d}{col:02d}{layer:02d}{SUFFIX}"
        return f"{self.prefix}{self.running(row, side, col):02d}{layer:02d}"

    def entry(self, row, side, col):
        if self.layout == "RRSCCLL":
            return f"{self.prefix}{row:02d}{side}{col:02d}"
        return f"{self.prefix}{row:02d}{col:02d}"

    def range_part(self, row, side):
        lo, hi = self.running(row, side, 1), self.running(row, side, self.cols)
        if not range_is_exact(lo, hi):
            raise PlanError(
                f"zone {self.prefix}: the range {lo},{hi} would also answer other columns "
                "(a range below 10 must reach past 10); give the rows at least 11 columns")
        # "_" separates name parts, so the entry is the prefix without its trailing "_".
        return f"{self.prefix.rstrip('_')}#{lo},{hi}"

    # Placing everything on the floor.
    def place(self, floor):
        what = f"zone {self.prefix}"
        v_end = self.rows * self.pitch
        u_lo, u_hi = -self.cross, self.length() + self.cross
        for k in range(self.rows + 1):
            floor.add_walk_cm([self.world(u_lo, k * self.pitch), self.world(u_hi, k * self.pitch)], what)
        for u in self.cross_us():
            floor.add_walk_cm([self.world(u, 0), self.world(u, v_end)], what)
        for r in range(1, self.rows + 1):
            vc = (2 * r - 1) * self.pitch // 2
            for b0 in range(1, self.cols + 1, self.bay):
                b1 = min(b0 + self.bay - 1, self.cols)
                p = self.world(self.col_start(b0), vc - self.depth // 2)
                q = self.world(self.col_start(b1) + self.col_w, vc + self.depth // 2)
                floor.add_obstacle((min(p[0], q[0]), min(p[1], q[1]), max(p[0], q[0]), max(p[1], q[1])),
                                   f"{what} row {r}")
        for k in range(self.rows + 1):
            faces = self.faces(k)
            if not faces:
                continue
            if self.layout == "CCLL":
                self._name_aisle_by_ranges(floor, k, faces)
            else:
                self._name_aisle_by_columns(floor, k, faces)

    def _name_aisle_by_columns(self, floor, k, faces):
        # One node per pair of columns within a bay, standing between them.
        for b0 in range(1, self.cols + 1, self.bay):
            b1 = min(b0 + self.bay - 1, self.cols)
            for c in range(b0, b1 + 1, 2):
                cols = [c] if c == b1 else [c, c + 1]
                u = self.col_start(c) + self.col_w * len(cols) // 2
                parts, keys = [], []
                for row, side in faces:
                    for col in cols:
                        parts.append(self.entry(row, side, col))
                        keys += [(self.code(row, side, col, l), None) for l in range(1, self.layers + 1)]
                self._add_shelf_node(floor, self.world(u, k * self.pitch), "_".join(parts), keys)

    def _name_aisle_by_ranges(self, floor, k, faces):
        # One node in the middle of the aisle whose range keys cover the faces on both sides.
        parts, keys = [], []
        for row, side in faces:
            parts.append(self.range_part(row, side))
            for col in range(1, self.cols + 1):
                keys += [(self.code(row, side, col, l), None) for l in range(1, self.layers + 1)]
        u = self.length() // 2
        self._add_shelf_node(floor, self.world(u, k * self.pitch), "_".join(parts), keys)

    def _add_shelf_node(self, floor, p, name, keys):
        floor.add_named(p, name, NORMAL, f"zone {self.prefix}")
        for code, _ in keys:
            floor.shelf_keys.append((code, code[:-2], name))
