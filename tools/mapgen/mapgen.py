#!/usr/bin/env python3
"""Builds a library's map folder from a compact building description.

    python3 tools/mapgen/mapgen.py tools/mapgen/building.json data/map
    python3 tools/mapgen/mapgen.py tools/mapgen/building.json data/map --check

Writes obstacles_F.json, points_F.json, buttons_F.json, labels_F.json for every floor F,
calibration.json, places.json (region id, name, floor, type, category of every place) and
shelf-codes.txt (one line per full shelf code: code, floor and the road node that answers it,
separated by tabs). --check writes nothing and fails when the folder differs from what the
description gives. The building is checked first; any fault stops the run with a message.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from floorplan import ELEVATOR, PLACE, STAIRS, Floor, PlanError, cm, neighbours, pt, rect  # noqa: E402
from validate import validate  # noqa: E402
from zones import Zone  # noqa: E402

LINK_PREFIX = {"stairs": ("LT", STAIRS), "elevators": ("DT", ELEVATOR)}


def build_floor(number, sections, desc):
    floor = Floor(number)
    for section in sections:
        try:
            build_section(floor, section, desc)
        except KeyError as e:
            where = "common section" if section is desc.get("common") else f"floor {number}"
            raise PlanError(f"{where}: an entry lacks the key {e}") from None
        except (TypeError, ValueError, IndexError) as e:
            if isinstance(e, PlanError):
                raise
            raise PlanError(f"floor {number}: malformed entry ({e})") from None
    return floor


def build_section(floor, section, desc):
    number = floor.number
    for r in section.get("walls", []):
        floor.add_obstacle(rect(r), f"floor {number} wall {r}")
    for b in section.get("blocks", []):
        floor.add_obstacle(rect(b["rect"]), f"floor {number} {b.get('what', 'block')}")
    for room in section.get("rooms", []):
        r = rect(room["rect"])
        what = f"floor {number} room {room['rect']}"
        floor.add_room_walls(r, room.get("doors", []), room.get("wall", 0.2), what)
        if room.get("label"):
            c = ((r[0] + r[2]) // 2, (r[1] + r[3]) // 2)
            floor.labels.append(("", c, room["label"]))
    for w in section.get("walks", []):
        floor.add_walk(w, f"floor {number} walk {w}")
    for key, (prefix, kind) in LINK_PREFIX.items():
        for link in section.get(key, []):
            add_link_node(floor, link, prefix, kind, desc)
    for z in section.get("zones", []):
        zone = Zone(z)
        zone.place(floor)
        if "place" in z:
            place = dict(z["place"])
            place.setdefault("button", [v / 100 for v in zone.bounds()])
            add_place(floor, place)
    for place in section.get("places", []):
        add_place(floor, place)


def add_link_node(floor, link, prefix, kind, desc):
    name = f"{prefix}{floor.number}{link['id']}"
    others = [f["floor"] for f in desc["floors"] if f["floor"] != floor.number]
    link_floors = [{"floor": f, "name": f"{prefix}{f}{link['id']}"} for f in others]
    p = pt(link["node"])
    floor.add_named(p, name, kind, name, link_floors)
    floor.add_walk([link["node"]] + link.get("via", []), name)
    if link.get("label"):
        floor.labels.append(("", p, link["label"]))


def add_place(floor, place):
    rid = place["regionId"]
    p = pt(place["node"])
    floor.add_named(p, rid, PLACE, f"place {rid}")
    if place.get("via"):
        floor.add_walk([place["node"]] + place["via"], f"place {rid}")
    if "button" in place:
        b = rect(place["button"])
    else:
        half = cm(1.5)
        b = (p[0] - half, p[1] - half, p[0] + half, p[1] + half)
    anchor = pt(place["anchor"]) if "anchor" in place else ((b[0] + b[2]) // 2, (b[1] + b[3]) // 2)
    floor.buttons.append((rid, anchor, b))
    label_at = pt(place["label"]) if "label" in place else anchor
    floor.labels.append((rid, label_at, place["name"]))
    floor.places.append({"regionId": rid, "name": place["name"], "floor": floor.number,
                         "type": place["type"], "category": place.get("category", "")})


def metres(v):
    return round(v / 100.0, 2)


def corner_list(r):
    x0, y0, x1, y1 = r[:4]
    return [{"x": metres(x), "y": metres(y)} for x, y in ((x0, y0), (x1, y0), (x1, y1), (x0, y1))]


def datas_text(records):
    """One record a line, so that a change to the building reads as a small diff."""
    lines = [json.dumps(r, ensure_ascii=False, separators=(", ", ": ")) for r in records]
    return '{"datas": [\n' + ",\n".join(lines) + ("\n" if lines else "") + "]}\n"


def floor_texts(floor, graph):
    order, edges, names = graph
    links = neighbours(order, edges)
    index = {p: i for i, p in enumerate(order)}
    points = []
    for p in order:
        name, kind, link_floors = names[p]
        points.append({
            "name": name, "x": metres(p[0]), "y": metres(p[1]),
            "links": [names[q][0] for q in sorted(links[p], key=index.get)],
            "floor": floor.number, "localState": kind, "linkFloors": link_floors,
        })
    obstacles = [{"obstacles": corner_list(o)} for o in floor.obstacles]
    buttons = [{"regenuid": rid, "x": metres(a[0]), "y": metres(a[1]), "obstacles": corner_list(b)}
               for rid, a, b in floor.buttons]
    labels = [{"regenuid": rid, "x": metres(p[0]), "y": metres(p[1]), "name": text}
              for rid, p, text in floor.labels]
    n = floor.number
    return {
        f"obstacles_{n}.json": datas_text(obstacles),
        f"points_{n}.json": datas_text(points),
        f"buttons_{n}.json": datas_text(buttons),
        f"labels_{n}.json": datas_text(labels),
    }


def calibration_text(desc):
    """Both calibrations use one pair of reference points: the building's origin and a second
    point a whole number of 12 m steps away, whose scene position taDis gives exactly."""
    cal = desc["calibration"]
    ox, oy = cal["origin"]
    dx, dy = cal["second"]
    scene_per_metre = cal["taDis"] / 12.0
    sx, sy = round(dx * scene_per_metre, 9), round(dy * scene_per_metre, 9)
    doc = {
        "positioning": [
            {"x": ox, "y": oy, "scene": [0, 0]},
            {"x": str(int(ox) + dx), "y": str(int(oy) + dy), "scene": [sx, sy]},
        ],
        "map": [
            {"x": 0.0, "y": 0.0, "scene": [0, 0]},
            {"x": float(dx), "y": float(dy), "scene": [sx, sy]},
        ],
    }
    def pair(refs):
        return ",\n".join("    " + json.dumps(r, separators=(", ", ": ")) for r in refs)

    return ('{\n  "positioning": [\n' + pair(doc["positioning"]) + '\n  ],\n  "map": [\n' + pair(doc["map"])
            + "\n  ]\n}\n")


def generate(desc):
    """Returns {file name: text} for the whole map folder, or raises PlanError."""
    for key in ("calibration", "floors"):
        if key not in desc:
            raise PlanError(f"the description lacks {key!r}")
    for key in ("origin", "second", "taDis"):
        if key not in desc["calibration"]:
            raise PlanError(f"the calibration lacks {key!r}")
    numbers = [f.get("floor") for f in desc["floors"]]
    if numbers != [1, 2, 3]:
        raise PlanError(f"the app reads floors 1, 2 and 3 in this order; the description has {numbers}")
    spacing = cm(desc.get("maxSpacing", 2.0))
    floors = []
    for f in desc["floors"]:
        floors.append(build_floor(f["floor"], [desc.get("common", {}), f], desc))
    graphs = validate(floors, spacing, desc)
    out = {}
    for floor in floors:
        out.update(floor_texts(floor, graphs[floor.number]))
    out["calibration.json"] = calibration_text(desc)
    places = sorted((p for floor in floors for p in floor.places), key=lambda p: p["regionId"])
    out["places.json"] = "[\n" + ",\n".join(json.dumps(p, ensure_ascii=False) for p in places) + "\n]\n"
    codes = [f"{code}\t{floor.number}\t{name}" for floor in floors for code, _, name in floor.shelf_keys]
    out["shelf-codes.txt"] = "\n".join(codes) + "\n"
    return out


def main(argv=None):
    ap = argparse.ArgumentParser(description="Build a library's map folder from a building description.")
    ap.add_argument("description", help="building description (JSON)")
    ap.add_argument("outdir", help="map folder to write")
    ap.add_argument("--check", action="store_true", help="write nothing; fail if the folder differs")
    args = ap.parse_args(argv)
    try:
        with open(args.description, encoding="utf-8") as fh:
            desc = json.load(fh)
    except (OSError, json.JSONDecodeError) as e:
        print(f"mapgen: cannot read {args.description}: {e}", file=sys.stderr)
        return 1
    try:
        out = generate(desc)
    except PlanError as e:
        print(f"mapgen: {args.description}: {e}", file=sys.stderr)
        return 1
    if args.check:
        stale = []
        for name, text in sorted(out.items()):
            path = os.path.join(args.outdir, name)
            try:
                with open(path, encoding="utf-8") as fh:
                    if fh.read() != text:
                        stale.append(name)
            except OSError:
                stale.append(name)
        if stale:
            print(f"mapgen: {args.outdir} differs from {args.description} in: {', '.join(stale)}", file=sys.stderr)
            return 1
        return 0
    os.makedirs(args.outdir, exist_ok=True)
    for name, text in sorted(out.items()):
        with open(os.path.join(args.outdir, name), "w", encoding="utf-8", newline="\n") as fh:
            fh.write(text)
    total = sum(t.count('"localState"') for n, t in out.items() if n.startswith("points_"))
    print(f"mapgen: wrote {len(out)} files to {args.outdir} ({total} road nodes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
