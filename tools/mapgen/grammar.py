"""Road-node name grammar: the keys a node answers to, and matching a key against them.

A name is parts joined by "_". A part "E#a,b" is the entry E with the column range a..b;
"E#" alone is the entry E; a part ending in "*" is a duplicate mark and answers as the part
without "*". The app's matcher pairs ranges with entries by position in the two lists; the
generated data only writes range parts before plain parts, so both pairings agree.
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


def answers(name, key):
    """Whether a node named `name` answers to `key` (a region id or a shelf code without suffix)."""
    entries, ranges = parse_name(name)
    for k, entry in enumerate(entries):
        if key == entry:
            return True
        if key.startswith(entry):
            if k >= len(ranges):
                return True
            lo, hi = ranges[k]
            if lo == -1 or hi == -1:
                return True
            if any(key.endswith(e) for e in _range_endings(lo, hi)):
                return True
    return False


def range_is_exact(lo, hi):
    """A range matches exactly its own two-digit column numbers only when it pads them
    (it straddles 10) or holds only numbers of two digits; otherwise "5" also matches "15"."""
    return 1 <= lo <= hi <= 99 and (lo >= 10 or hi > 10)
