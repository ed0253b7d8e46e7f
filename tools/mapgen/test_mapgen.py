#!/usr/bin/env python3
"""Tests of the map generator and of the committed sample building in data/map.

Run all: python3 tools/mapgen/test_mapgen.py; one group: ... test_mapgen.py CommittedMapTest
"""

import copy
import json
import os
import re
import sys
import unittest
from collections import deque

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import mapgen  # noqa: E402
from floorplan import Floor, PlanError, build_graph  # noqa: E402
from grammar import answers, parse_name  # noqa: E402

DESCRIPTION = os.path.join(HERE, "building.json")
MAP_DIR = os.path.join(ROOT, "data", "map")
FLOORS = (1, 2, 3)
KINDS = ("points", "obstacles", "buttons", "labels")

# Region prefixes of the shelf text and how many characters the text drops before the position.
SHELF_PREFIXES = [("STET", 4), ("3F1Q", 4), ("4F4Q", 4), ("3F2Q", 4), ("3F3Q", 4), ("3F4Q", 4), ("3F5Q", 4),
                  ("QCZ", 4), ("SKGJ", 4), ("YLQ", 4), ("ZKGJ", 4), ("2FE", 3), ("2FW", 3), ("2FS", 3),
                  ("3FE", 3), ("3FW", 3), ("3FS", 3)]


def load_description():
    with open(DESCRIPTION, encoding="utf-8") as fh:
        return json.load(fh)


def read_map(name):
    with open(os.path.join(MAP_DIR, name), encoding="utf-8") as fh:
        return fh.read()


class GrammarTest(unittest.TestCase):
    """The generator's own checks rest on this port of the node-name grammar."""

    def test_entries_and_ranges(self):
        cases = [
            ("2FE0103#1,12_S12*", ["2FE0103", "S12"], [(1, 12)]),
            ("X#", ["X"], []),
            ("A#1,5,9", ["A"], [(1, 5)]),
            ("YLQ#13,24_YLQ#25,36", ["YLQ", "YLQ"], [(13, 24), (25, 36)]),
            ("LZ1F001", ["LZ1F001"], []),
        ]
        for name, entries, ranges in cases:
            with self.subTest(name=name):
                self.assertEqual(parse_name(name), (entries, ranges))

    def test_matching(self):
        cases = [
            ("2FE0103#1,12_S12*", "2FE010307", True),
            ("2FE0103#1,12_S12*", "2FE010313", False),
            ("2FE0103#1,12_S12*", "S12", True),
            ("2FE0103#1,12_S12*", "S12x", True),
            ("A01#1,12", "A0105", True),
            ("A01#1,12", "A0113", False),
            ("A01#1,10", "A015", True),
            ("A01#1,10", "A0110", True),
            ("YLQ#1,12", "YLQ_05", True),
            ("YLQ#1,12", "YLQ_15", False),
            ("YLQ#13,24_YLQ#25,36", "YLQ_30", True),
            ("YLQ#13,24_YLQ#25,36", "YLQ_05", False),
            ("3F1Q01A01_3F1Q01A02", "3F1Q01A0203", True),
            ("3F1Q01A01_3F1Q01A02", "3F1Q01A0303", False),
            # A range belongs to its own part: the plain part before it answers by prefix alone.
            ("B01_A01#1,12", "B0113", True),
            ("B01_A01#1,12", "A0113", False),
            ("B01_A01#1,12", "A0112", True),
        ]
        for name, key, expected in cases:
            with self.subTest(name=name, key=key):
                self.assertEqual(answers(name, key), expected)


class GraphTest(unittest.TestCase):
    """Walk pieces become nodes where they meet, with equal steps of at most the spacing."""

    def graph(self, walks, named=()):
        floor = Floor(1)
        for w in walks:
            floor.add_walk(w, "test")
        for p in named:
            floor.add_named((round(p[0] * 100), round(p[1] * 100)), "N", 3, "test")
        return build_graph(floor, 200)

    def test_splitting_and_sampling(self):
        cases = [
            # walks, named points, expected nodes, expected edges
            ([[[0, 0], [4, 0]]], [], 3, 2),
            ([[[0, 0], [5, 0]]], [], 4, 3),  # 5 m in three steps of 1.67 m
            ([[[0, 0], [4, 0]], [[2, -2], [2, 2]]], [], 5, 4),  # crossing at (2, 0)
            ([[[0, 0], [4, 0]], [[1, 0], [1, 2]]], [], 5, 4),  # T-junction at (1, 0)
            ([[[0, 0], [4, 0]]], [[0.5, 0]], 4, 3),  # a named point splits the piece
            ([[[0, 0], [2, 0]], [[2, 0], [0, 0]]], [], 2, 1),  # a piece drawn twice is one link
        ]
        for walks, named, nodes, edges in cases:
            with self.subTest(walks=walks, named=named):
                order, got = self.graph(walks, named)
                self.assertEqual((len(order), len(got)), (nodes, edges))
                for e in got:
                    a, b = tuple(e)
                    self.assertLessEqual(abs(a[0] - b[0]) + abs(a[1] - b[1]), 200)

    def test_diagonal_walk_is_refused(self):
        with self.assertRaisesRegex(PlanError, "not parallel"):
            Floor(1).add_walk([[0, 0], [1, 1]], "test")


class DriftTest(unittest.TestCase):
    def test_committed_folder_is_what_the_description_gives(self):
        out = mapgen.generate(load_description())
        expected = {f"{k}_{f}.json" for k in KINDS for f in FLOORS}
        expected |= {"calibration.json", "places.json", "shelf-codes.txt"}
        self.assertEqual(set(out), expected)
        for name, text in sorted(out.items()):
            with self.subTest(file=name):
                self.assertTrue(read_map(name) == text,
                                f"data/map/{name} is stale: run tools/mapgen/mapgen.py {DESCRIPTION} data/map")


def load_floor(f):
    return {k: json.loads(read_map(f"{k}_{f}.json"))["datas"] for k in KINDS}


class CommittedMapTest(unittest.TestCase):
    """Reads data/map as the app would, independently of the generator's internals."""

    @classmethod
    def setUpClass(cls):
        cls.floors = {f: load_floor(f) for f in FLOORS}
        cls.places = json.loads(read_map("places.json"))
        cls.calibration = json.loads(read_map("calibration.json"))

    def points(self, f):
        return {p["name"]: p for p in self.floors[f]["points"]}

    def test_record_fields(self):
        fields = {
            "points": {"name": str, "x": float, "y": float, "links": list, "floor": int, "localState": int,
                       "linkFloors": list},
            "obstacles": {"obstacles": list},
            "buttons": {"regenuid": str, "x": float, "y": float, "obstacles": list},
            "labels": {"regenuid": str, "x": float, "y": float, "name": str},
        }
        for f in FLOORS:
            for kind, want in fields.items():
                for rec in self.floors[f][kind]:
                    with self.subTest(floor=f, kind=kind, rec=str(rec)[:60]):
                        self.assertEqual(set(rec), set(want))
                        for key, t in want.items():
                            self.assertIsInstance(rec[key], t)
            for p in self.floors[f]["points"]:
                self.assertEqual(p["floor"], f)
                self.assertIn(p["localState"], (0, 1, 2, 3))

    def test_names_links_and_reachability(self):
        for f in FLOORS:
            pts = self.points(f)
            with self.subTest(floor=f):
                self.assertEqual(len(pts), len(self.floors[f]["points"]), "names must be unique on a floor")
                self.assertGreater(len(pts), 300)
                for p in pts.values():
                    self.assertEqual(len(p["links"]), len(set(p["links"])), f"{p['name']} lists a link twice")
                    for q in p["links"]:
                        self.assertIn(q, pts, f"{p['name']} links to a missing node")
                        self.assertIn(p["name"], pts[q]["links"], f"{p['name']} -> {q} is one-way")
                        d = ((p["x"] - pts[q]["x"]) ** 2 + (p["y"] - pts[q]["y"]) ** 2) ** 0.5
                        self.assertLessEqual(d, 2.0 + 1e-9, f"{p['name']} -> {q} is {d:.2f} m long")
                start = next(iter(pts))
                seen, queue = {start}, deque([start])
                while queue:
                    for q in pts[queue.popleft()]["links"]:
                        if q not in seen:
                            seen.add(q)
                            queue.append(q)
                self.assertEqual(set(pts) - seen, set())

    def test_node_names_follow_the_grammar(self):
        region_ids = {p["regionId"] for p in self.places}
        column_part = re.compile(r"^(STET|3F[1-5]Q|2F[EW]|3F[EWS])\d{2}[AB]\d{2}$|^(2FS)\d{4}$")
        range_part = re.compile(r"^(YLQ|QCZ|SKGJ|ZKGJ)#(\d+),(\d+)$")
        for f in FLOORS:
            for name, p in self.points(f).items():
                kind = p["localState"]
                with self.subTest(floor=f, name=name):
                    if re.fullmatch(rf"W{f}-\d{{4}}", name):
                        self.assertEqual(kind, 3)
                    elif re.fullmatch(rf"LT{f}[A-Z]", name):
                        self.assertEqual(kind, 0)
                    elif re.fullmatch(rf"DT{f}[A-Z]", name):
                        self.assertEqual(kind, 1)
                    elif re.fullmatch(rf"LZ{f}F\d{{3}}", name):
                        self.assertEqual(kind, 2)
                        self.assertIn(name, region_ids)
                    else:
                        self.assertEqual(kind, 3)
                        parts = name.split("_")
                        ranges = [range_part.match(q) for q in parts]
                        columns = [column_part.match(q) for q in parts]
                        self.assertTrue(all(r or c for r, c in zip(ranges, columns)), "a part of no known form")
                        # Range parts come first, so ranges pair with their own entries by position too.
                        self.assertEqual([bool(r) for r in ranges], sorted((bool(r) for r in ranges), reverse=True))
                        prefixes = {(r or c).group(1) or c.group(2) for r, c in zip(ranges, columns)}
                        self.assertEqual(len(prefixes), 1, "parts of one node belong to one zone")
                        for r in filter(None, ranges):
                            lo, hi = int(r.group(2)), int(r.group(3))
                            self.assertTrue(1 <= lo <= hi <= 99 and (lo >= 10 or hi > 10), f"range {lo},{hi}")

    def test_stairs_and_elevators_pair_across_floors(self):
        for f in FLOORS:
            pts = self.points(f)
            links = [p for p in pts.values() if p["localState"] in (0, 1)]
            with self.subTest(floor=f):
                self.assertEqual(sorted(p["localState"] for p in links), [0, 0, 1, 1])
                for p in links:
                    self.assertEqual(sorted(lf["floor"] for lf in p["linkFloors"]), [g for g in FLOORS if g != f])
                    for lf in p["linkFloors"]:
                        other = self.points(lf["floor"]).get(lf["name"])
                        self.assertIsNotNone(other, f"{p['name']} -> {lf['name']} on floor {lf['floor']}")
                        self.assertEqual(other["localState"], p["localState"])
                        self.assertIn({"floor": f, "name": p["name"]}, other["linkFloors"])
                        self.assertAlmostEqual((other["x"], other["y"]), (p["x"], p["y"]))
                for p in pts.values():
                    if p["localState"] not in (0, 1):
                        self.assertEqual(p["linkFloors"], [])

    def test_places_have_nodes_buttons_and_labels(self):
        self.assertEqual(len({p["regionId"] for p in self.places}), len(self.places))
        for place in self.places:
            f, rid = place["floor"], place["regionId"]
            with self.subTest(place=rid):
                self.assertIn(place["type"], ("SERVICE_AREA", "FEATURES_AREA"))
                self.assertTrue(place["name"])
                node = self.points(f).get(rid)
                self.assertIsNotNone(node)
                self.assertEqual(node["localState"], 2)
                self.assertEqual([b["regenuid"] for b in self.floors[f]["buttons"]].count(rid), 1)
                self.assertIn(place["name"], [w["name"] for w in self.floors[f]["labels"] if w["regenuid"] == rid])
                others = [o["regionId"] for o in self.places if o["regionId"] != rid]
                self.assertFalse([o for o in others if o.startswith(rid)], "a region id begins another")
        for f in FLOORS:
            place_nodes = {n for n, p in self.points(f).items() if p["localState"] == 2}
            for b in self.floors[f]["buttons"]:
                self.assertIn(b["regenuid"], place_nodes)
            self.assertEqual(place_nodes, {p["regionId"] for p in self.places if p["floor"] == f})

    def test_shelf_codes_resolve_to_their_node_only(self):
        entries = {}
        for f in FLOORS:
            for name in self.points(f):
                for e in set(parse_name(name)[0]):
                    entries.setdefault(e, []).append((f, name))
        lines = read_map("shelf-codes.txt").splitlines()
        self.assertGreater(len(lines), 1000)
        prefixes_seen = set()
        for line in lines:
            code, floor, node = line.split("\t")
            key = code[:-2]
            got = {(f, n) for k in range(1, len(key) + 1) for f, n in entries.get(key[:k], []) if answers(n, key)}
            self.assertEqual(got, {(int(floor), node)}, code)
            prefix = next((p for p in SHELF_PREFIXES if code.startswith(p[0])), None)
            self.assertIsNotNone(prefix, f"{code} has no region prefix of the shelf text")
            digits = code[prefix[1]:]
            self.assertIn(len(digits), (4, 8, 9), f"{code}: its position would not read as row/column/layer")
            prefixes_seen.add(prefix[0])
        self.assertEqual(prefixes_seen, {p for p, _ in SHELF_PREFIXES} - {"4F4Q"})

    def test_links_keep_clear_of_obstacles(self):
        def orient(a, b, c):
            return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])

        def crosses(p, q, a, b):
            return orient(p, q, a) * orient(p, q, b) < 0 and orient(a, b, p) * orient(a, b, q) < 0

        def inside(p, poly):
            hit = False
            for a, b in zip(poly, poly[1:] + poly[:1]):
                if (a[1] > p[1]) != (b[1] > p[1]) and p[0] < a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]):
                    hit = not hit
            return hit

        for f in FLOORS:
            pts = self.points(f)
            polys = [[(c["x"], c["y"]) for c in o["obstacles"]] for o in self.floors[f]["obstacles"]]
            boxes = [(min(x for x, _ in p), min(y for _, y in p), max(x for x, _ in p), max(y for _, y in p))
                     for p in polys]
            for p in pts.values():
                a = (p["x"], p["y"])
                for name in p["links"]:
                    b = (pts[name]["x"], pts[name]["y"])
                    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
                    for poly, (x0, y0, x1, y1) in zip(polys, boxes):
                        apart = max(a[0], b[0]) < x0 or min(a[0], b[0]) > x1
                        if apart or max(a[1], b[1]) < y0 or min(a[1], b[1]) > y1:
                            continue
                        edges = zip(poly, poly[1:] + poly[:1])
                        blocked = inside(mid, poly) or any(crosses(a, b, c, d) for c, d in edges)
                        self.assertFalse(blocked, f"floor {f}: {p['name']} -> {name} goes through an obstacle")

    def test_calibration(self):
        cal = self.calibration
        self.assertEqual(len(cal["positioning"]), 2)
        self.assertEqual(len(cal["map"]), 2)
        for kind in ("positioning", "map"):
            (a, b) = cal[kind]
            self.assertNotEqual(a["scene"][0], b["scene"][0])
            self.assertNotEqual(a["scene"][1], b["scene"][1])
        p1, p2 = cal["positioning"]
        for v in (p1["x"], p1["y"], p2["x"], p2["y"]):
            self.assertIsInstance(v, str)
        self.assertAlmostEqual(float(p1["x"]), 13100000, delta=10000)
        self.assertAlmostEqual(float(p1["y"]), 4740000, delta=10000)
        # One scene unit is 12 / taDis metres, on both axes and for both kinds of coordinates.
        metres_per_unit = 12 / 0.7786475
        m1, m2 = cal["map"]
        for a, b in ((p1, p2), (m1, m2)):
            for axis, key in ((0, "x"), (1, "y")):
                ratio = (float(b[key]) - float(a[key])) / (b["scene"][axis] - a["scene"][axis])
                self.assertAlmostEqual(ratio, metres_per_unit, places=6)
        # The building stands around the positioning reference: its map origin is the same point.
        self.assertEqual((m1["x"], m1["y"], m1["scene"]), (0.0, 0.0, p1["scene"]))


class FaultTest(unittest.TestCase):
    """A faulty description stops the generator with a message naming the fault."""

    BASE = {
        "calibration": {"origin": ["13100000", "4740000"], "second": [60, 36], "taDis": 0.7786475},
        "common": {
            "walks": [[[-10, 0], [10, 0]]],
            "stairs": [{"id": "A", "node": [-12, 0], "via": [[-10, 0]]}],
        },
        "floors": [
            {"floor": 1,
             "places": [{"regionId": "LZ1F001", "name": "服务台", "type": "SERVICE_AREA", "node": [0, 0]}]},
            {"floor": 2, "zones": [{"prefix": "2FE", "layout": "RRSCCLL", "origin": [-4, 1], "rows": 2, "cols": 4,
                                    "layers": 3}],
             "walks": [[[-5, 0], [-5, 1]]]},
            {"floor": 3},
        ],
    }

    def test_base_fixture_builds(self):
        out = mapgen.generate(copy.deepcopy(self.BASE))
        self.assertIn("2FE01A020301\t2\t2FE01A01_2FE01A02\n", out["shelf-codes.txt"])
        pts = {p["name"]: p for p in json.loads(out["points_2.json"])["datas"]}
        self.assertIn("2FE01B01_2FE01B02_2FE02A01_2FE02A02", pts)
        self.assertEqual(pts["LT2A"]["linkFloors"], [{"floor": 1, "name": "LT1A"}, {"floor": 3, "name": "LT3A"}])

    def fault(self, change, message):
        desc = copy.deepcopy(self.BASE)
        change(desc)
        with self.assertRaisesRegex(PlanError, message):
            mapgen.generate(desc)

    def test_faults(self):
        f1, f2 = 0, 1
        cases = [
            ("place off every walk",
             lambda d: d["floors"][f1]["places"][0].update(node=[0, 5]), "is on no walk"),
            ("place on a walk of its own",
             lambda d: d["floors"][f1]["places"][0].update(node=[0, 5], via=[[0, 3]]), "cannot be reached"),
            ("zone not joined to the corridor",
             lambda d: d["floors"][f2].update(walks=[]), "cannot be reached"),
            ("walk through a wall",
             lambda d: d["floors"][f1].update(walls=[[2.5, -1, 3.5, 1]]), "passes within"),
            ("walk grazing a wall",
             lambda d: d["floors"][f1].update(walls=[[-1, 0.1, 1, 1]]), "passes within"),
            ("stairs on one floor only",
             lambda d: d["floors"][f1].update(elevators=[{"id": "A", "node": [12, 0], "via": [[10, 0]]}]),
             "does not exist"),
            ("region id begins another",
             lambda d: d["floors"][f1]["places"].append(
                 {"regionId": "LZ1F0011", "name": "x", "type": "SERVICE_AREA", "node": [4, 0]}), "beginning of"),
            ("region id answered by a shelf node too",
             lambda d: d["floors"][f1]["places"].append(
                 {"regionId": "2FE01A01", "name": "x", "type": "SERVICE_AREA", "node": [4, 0]}), "answered by"),
            ("range rows too short to answer exactly",
             lambda d: d["floors"][f2]["zones"].append(
                 {"prefix": "SKGJ", "layout": "CCLL", "origin": [-4, -6], "rows": 1, "cols": 8, "layers": 3}),
             "at least 11 columns"),
            ("single-sided layout on double rows",
             lambda d: d["floors"][f2]["zones"][0].update(layout="RRCCLL"), "single-sided"),
            ("zone without rows",
             lambda d: d["floors"][f2]["zones"][0].pop("rows"), "floor 2: an entry lacks the key 'rows'"),
            ("floors missing",
             lambda d: d["floors"].pop(), r"floors 1, 2 and 3 .* \[1, 2\]"),
            ("two nodes at one point",
             lambda d: d["floors"][f1]["places"].append(
                 {"regionId": "LZ1F002", "name": "x", "type": "SERVICE_AREA", "node": [0, 0]}), "already holds"),
        ]
        for what, change, message in cases:
            with self.subTest(what):
                self.fault(change, message)


if __name__ == "__main__":
    unittest.main()
