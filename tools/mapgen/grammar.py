"""Road-node name grammar: the keys a node answers to, and matching a key against them.

A name is parts joined by "_". A part "E#a,b" is the entry E with the column range a..b;
"E#" alone is the entry E; a part ending in "*" is a duplicate mark and answers as the part
without "*". As in the app (route/NodeNames), each range belongs to the entry of its own part,
so a plain part that comes before a range part answers by prefix alone.
"""


class GrammarError(ValueError):
    pass


def parse_name(name):
    """Returns (entries, ranges) where ranges[k] is the (lo, hi) of the k-th range part."""
    entries, ranges = [], []
    for part in name.split("_"):
        if "#" in part:
            head, _, tail = part.partition("#")
            pieces = tail.split(",")
            if len(pieces) >= 2:
                try:
                    lo, hi = int(pieces[0]), int(pieces[1])
                except ValueError:
                    raise GrammarError(f"range part {part!r} of {name!r} has bounds that are not integers")
                entries.append(head)
                ranges.append((lo, hi))
            else:
                entries.append(part.replace("#", ""))
        elif part.endswith("*"):
            entries.append(part.replace("*", ""))
        else:
            entries.append(part)
    return entries, ranges


def _range_endings(lo, hi):
    # A leading zero is written only when the range straddles 10 (10 itself excluded).
    pad = lo < 10 and hi > 10
    return [("0" + str(i)) if pad and i < 10 else str(i) for i in range(lo, hi + 1)]


def _own_ranges(name):
    """For each entry of the name, the (lo, hi) of its own part if that part is a range key."""
    own = []
    for part in name.split("_"):
        head, hash_, tail = part.partition("#")
        pieces = tail.split(",") if hash_ else []
        own.append((int(pieces[0]), int(pieces[1])) if len(pieces) >= 2 else None)
    return own


def answers(name, key):
    """Whether a node named `name` answers to `key` (a region id or a shelf code without suffix)."""
    entries, _ = parse_name(name)
    for entry, own in zip(entries, _own_ranges(name)):
        if key == entry:
            return True
        if key.startswith(entry):
            if own is None:
                return True
            lo, hi = own
            if lo == -1 or hi == -1:
                return True
            if any(key.endswith(e) for e in _range_endings(lo, hi)):
                return True
    return False


def range_is_exact(lo, hi):
    """A range matches exactly its own two-digit column numbers only when it pads them
    (it straddles 10) or holds only numbers of two digits; otherwise "5" also matches "15"."""
    return 1 <= lo <= hi <= 99 and (lo >= 10 or hi > 10)
