"""Checks a generated building before anything is written; every fault raises PlanError.

- every named point lies on a walk, names are unique on their floor and follow the grammar;
- the road network of each floor is connected (breadth-first search from its first node);
- no link passes through or grazes an obstacle, no node stands inside one;
- every shelf code and region id is answered by exactly one node of the building;
- every stairs and elevator node has its counterpart, of the same kind, on every floor it names.
"""

from collections import deque

from floorplan import (ELEVATOR, NORMAL, STAIRS, PlanError, build_graph, neighbours, on_segment,
                       segment_hits_rect)
from grammar import GrammarError, answers, parse_name, range_is_exact

CLEARANCE_CM = 20


def validate(floors, spacing_cm, desc):
    graphs = {}
    for floor in floors:
        graphs[floor.number] = _floor_graph(floor, spacing_cm)
    _check_keys(floors, graphs)
    _check_links_between_floors(floors, graphs)
    _check_calibration(desc)
    return graphs


def _floor_graph(floor, spacing_cm):
    f = floor.number
    for p, (name, _, _) in floor.named.items():
        if not any(on_segment(p, s) for s in floor.segments):
            raise PlanError(f"floor {f}: node {name!r} at ({p[0] / 100}, {p[1] / 100}) is on no walk")
    order, edges = build_graph(floor, spacing_cm)
    names, count = {}, 0
    for p in order:
        if p in floor.named:
            names[p] = floor.named[p]
        else:
            count += 1
            names[p] = (f"W{f}-{count:04d}", NORMAL, [])
    seen = {}
    for p in order:
        name = names[p][0]
        _check_grammar(f, name)
        if name in seen:
            raise PlanError(f"floor {f}: the name {name!r} is used twice")
        seen[name] = p
    _check_connected(f, order, edges, names)
    _check_obstacles(floor, order, edges, names)
    return order, edges, names


def _check_grammar(f, name):
    for bad in ("*", " "):
        if bad in name:
            raise PlanError(f"floor {f}: node name {name!r} contains {bad!r}")
    try:
        entries, ranges = parse_name(name)
    except GrammarError as e:
        raise PlanError(f"floor {f}: {e}")
    parts = name.split("_")
    ranged = ["#" in p for p in parts]
    # Range parts first, so the range of the k-th part is the k-th range whichever way they pair.
    if any(ranged[i + 1] and not ranged[i] for i in range(len(parts) - 1)):
        raise PlanError(f"floor {f}: node name {name!r} has a range part after a plain part")
    if any(e == "" for e in entries):
        raise PlanError(f"floor {f}: node name {name!r} has an empty part")
    for lo, hi in ranges:
        if not range_is_exact(lo, hi):
            raise PlanError(f"floor {f}: node name {name!r} has the range {lo},{hi}, "
                            "which answers other columns too")


def _check_connected(f, order, edges, names):
    adj = neighbours(order, edges)
    if not order:
        raise PlanError(f"floor {f}: no road nodes")
    reached, queue = {order[0]}, deque([order[0]])
    while queue:
        for q in adj[queue.popleft()]:
            if q not in reached:
                reached.add(q)
                queue.append(q)
    lost = [names[p][0] for p in order if p not in reached]
    if lost:
        shown = ", ".join(lost[:8]) + (" ..." if len(lost) > 8 else "")
        raise PlanError(f"floor {f}: {len(lost)} nodes cannot be reached from {names[order[0]][0]}: {shown}")


def _check_obstacles(floor, order, edges, names):
    f = floor.number
    for o in floor.obstacles:
        r = o[:4]
        for p in order:
            if r[0] < p[0] < r[2] and r[1] < p[1] < r[3]:
                raise PlanError(f"floor {f}: node {names[p][0]!r} stands inside {o[4]}")
        for e in edges:
            a, b = tuple(e)
            if segment_hits_rect(a, b, r, CLEARANCE_CM):
                raise PlanError(
                    f"floor {f}: the link {names[a][0]} - {names[b][0]} passes within "
                    f"{CLEARANCE_CM} cm of {o[4]} at ({r[0] / 100}, {r[1] / 100})-({r[2] / 100}, {r[3] / 100})")


def _check_keys(floors, graphs):
    # Index entries so that a key is tested only against nodes with an entry that is its prefix.
    by_entry = {}
    for floor in floors:
        for p, (name, _, _) in graphs[floor.number][2].items():
            for entry in set(parse_name(name)[0]):
                by_entry.setdefault(entry, []).append((floor.number, name))

    def answering(key):
        out = set()
        for n in range(1, len(key) + 1):
            for f, name in by_entry.get(key[:n], []):
                if answers(name, key):
                    out.add((f, name))
        return out

    region_ids = [(floor.number, p["regionId"]) for floor in floors for p in floor.places]
    ids = [r for _, r in region_ids]
    for f, rid in region_ids:
        if ids.count(rid) > 1:
            raise PlanError(f"region id {rid!r} is used for more than one place")
        others = [o for o in ids if o != rid and o.startswith(rid)]
        if others:
            raise PlanError(f"region id {rid!r} is the beginning of {others[0]!r}; a key would reach both")
        got = answering(rid)
        if got != {(f, rid)}:
            raise PlanError(f"region id {rid!r} is answered by {sorted(got)} instead of its own node on floor {f}")
    seen_codes = set()
    for floor in floors:
        for code, key, name in floor.shelf_keys:
            if code in seen_codes:
                raise PlanError(f"shelf code {code} is produced twice")
            seen_codes.add(code)
            got = answering(key)
            if got != {(floor.number, name)}:
                raise PlanError(f"shelf code {code} is answered by {sorted(got)} "
                                f"instead of {name!r} on floor {floor.number}")


def _check_links_between_floors(floors, graphs):
    kinds = {}
    for floor in floors:
        for name, kind, link_floors in graphs[floor.number][2].values():
            kinds[(floor.number, name)] = (kind, link_floors)
    for (f, name), (kind, link_floors) in kinds.items():
        if kind not in (STAIRS, ELEVATOR):
            if link_floors:
                raise PlanError(f"floor {f}: {name!r} links floors but is no stairs or elevator")
            continue
        if not link_floors:
            raise PlanError(f"floor {f}: {name!r} links no other floor")
        for lf in link_floors:
            other = kinds.get((lf["floor"], lf["name"]))
            if other is None:
                raise PlanError(f"floor {f}: {name!r} leads to {lf['name']!r} on floor {lf['floor']}, "
                                "which does not exist")
            if other[0] != kind:
                raise PlanError(f"floor {f}: {name!r} and its counterpart {lf['name']!r} are of different kinds")
            if not any(b["floor"] == f and b["name"] == name for b in other[1]):
                raise PlanError(f"floor {lf['floor']}: {lf['name']!r} does not lead back to {name!r} on floor {f}")


def _check_calibration(desc):
    dx, dy = desc["calibration"]["second"]
    if dx == 0 or dy == 0:
        raise PlanError("calibration: the two reference points must differ in both x and y")
