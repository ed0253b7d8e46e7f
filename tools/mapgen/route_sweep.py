#!/usr/bin/env python3
"""Plans, with the app's own route command, from the main entrance to every place and shelf zone.

    python3 tools/mapgen/route_sweep.py build/debug/src/main/shelfguide [--map data/map] [--quick]

Each target must give a route whose last node answers the target key; a target on another floor
goes by the elevator (or by the stairs with --prefer stairs) and arrives at the counterpart.
A visitor on an upper floor gets no route to floor 1 (the app's toast "路径规划失败"), and an
unknown key is refused. --quick takes one place and one shelf zone per floor.
"""

import argparse
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from grammar import answers  # noqa: E402

ENTRANCE = "LZ1F001"


def scene_point(calibration, x, y):
    """Map data coordinates to the floor-local scene point, by the map calibration's two references."""
    a, b = calibration["map"]
    sx = a["scene"][0] + (x - a["x"]) * (b["scene"][0] - a["scene"][0]) / (b["x"] - a["x"])
    sy = a["scene"][1] + (y - a["y"]) * (b["scene"][1] - a["scene"][1]) / (b["y"] - a["y"])
    return sx, sy


def load(mapdir):
    with open(os.path.join(mapdir, "calibration.json"), encoding="utf-8") as fh:
        calibration = json.load(fh)
    with open(os.path.join(mapdir, "places.json"), encoding="utf-8") as fh:
        places = json.load(fh)
    points = {}
    for f in (1, 2, 3):
        with open(os.path.join(mapdir, f"points_{f}.json"), encoding="utf-8") as fh:
            points[f] = {p["name"]: p for p in json.load(fh)["datas"]}
    zones = {}
    with open(os.path.join(mapdir, "shelf-codes.txt"), encoding="utf-8") as fh:
        for line in fh:
            code, floor, _ = line.rstrip("\n").split("\t")
            prefix = code.rstrip("0123456789AB")
            zones.setdefault((prefix, int(floor)), []).append(code[:-2])
    return calibration, places, points, zones


def targets(places, zones, quick):
    out = [(p["regionId"], p["floor"]) for p in places if p["regionId"] != ENTRANCE]
    for (prefix, floor), keys in sorted(zones.items()):
        out += [(keys[0], floor), (keys[len(keys) // 2], floor), (keys[-1], floor)]
    if quick:
        chosen, seen = [], set()
        for key, floor in out:
            kind = (floor, key.startswith("LZ"))
            if kind not in seen:
                seen.add(kind)
                chosen.append((key, floor))
        out = chosen
    return out


def run(binary, mapdir, floor, at, key, prefer=None):
    cmd = [binary, "route", "--map", mapdir, "--floor", str(floor), "--at", f"{at[0]:.7f},{at[1]:.7f}",
           "--to", key, "--json"]
    if prefer:
        cmd += ["--prefer", prefer]
    proc = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    return proc.returncode, proc.stdout, proc.stderr


def check_route(result, key, floor, link_kind):
    rc, out, err = result
    if rc != 0:
        return f"exit {rc}: {err.strip()}"
    doc = json.loads(out)
    floors = [p["floor"] for p in doc["pieces"]]
    want = [1] if floor == 1 else [1, floor]
    if floors != want:
        return f"pieces on floors {floors}, expected {want}"
    last = doc["pieces"][-1]["nodes"][-1]
    if not answers(last, key):
        return f"ends at {last}, which does not answer {key}"
    if doc["pieces"][0]["nodes"][0] != ENTRANCE:
        return f"starts at {doc['pieces'][0]['nodes'][0]}, not at the entrance"
    if floor != 1:
        prefix = {"elevator": "DT", "stairs": "LT"}[link_kind]
        if doc["link"] != link_kind:
            return f"link {doc['link']!r}, expected {link_kind!r}"
        via, arrive = doc["pieces"][0]["nodes"][-1], doc["pieces"][1]["nodes"][0]
        if not (via.startswith(f"{prefix}1") and arrive == f"{prefix}{floor}{via[-1]}"):
            return f"changes floors from {via} to {arrive}"
    elif doc["link"] != "":
        return f"link {doc['link']!r} on one floor"
    if any(p["metres"] <= 0 for p in doc["pieces"]):
        return "a piece of no length"
    return None


def main(argv=None):
    ap = argparse.ArgumentParser(description="Route from the entrance to every place and shelf zone.")
    ap.add_argument("shelfguide", help="the shelfguide executable")
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--map", default=os.path.join(here, "..", "..", "data", "map"))
    ap.add_argument("--quick", action="store_true", help="one place and one shelf zone per floor")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    args = ap.parse_args(argv)
    calibration, places, points, zones = load(args.map)
    e = points[1][ENTRANCE]
    at = scene_point(calibration, e["x"], e["y"])
    goals = targets(places, zones, args.quick)
    jobs = [(key, floor, None, "elevator") for key, floor in goals]
    jobs += [(key, floor, "stairs", "stairs") for key, floor in goals if floor != 1][:3 if args.quick else None]
    faults = []
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda j: run(args.shelfguide, args.map, 1, at, j[0], j[2]), jobs))
        # From an upper floor the app gives no route to floor 1; an unknown key is refused.
        up = points[3]["LT3A"]
        up_at = scene_point(calibration, up["x"], up["y"])
        upper = pool.submit(run, args.shelfguide, args.map, 3, up_at, "LZ1F002")
        unknown = pool.submit(run, args.shelfguide, args.map, 1, at, "NO-SUCH-KEY")
        upper, unknown = upper.result(), unknown.result()
    for (key, floor, prefer, kind), result in zip(jobs, results):
        fault = check_route(result, key, floor, kind)
        if fault:
            faults.append(f"{key} (floor {floor}{', ' + prefer if prefer else ''}): {fault}")
    if upper[0] != 1 or "路径规划失败" not in upper[2]:
        faults.append(f"floor 3 to floor 1 gave exit {upper[0]}: {upper[2].strip()}")
    if unknown[0] != 1 or not unknown[2].strip():
        faults.append(f"an unknown key gave exit {unknown[0]} without a message")
    for f in faults:
        print("route_sweep:", f, file=sys.stderr)
    print(f"route_sweep: {len(jobs)} routes from the entrance, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
