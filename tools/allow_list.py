"""The allow-lists of the tree checks: one entry a line,
"<pattern> <pattern> <reason>", glob patterns, "#" starting a comment. Each
check says what its two patterns match."""

import fnmatch
from dataclasses import dataclass


@dataclass
class Entry:
    first: str
    second: str
    reason: str
    where: str  # file:line
    used: bool = False

    def matches(self, first, second):
        return fnmatch.fnmatchcase(first, self.first) and fnmatch.fnmatchcase(second, self.second)


def read(path, fields):
    """(entries, errors); fields names the two patterns for the error text."""
    entries, errors = [], []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split(None, 2)
            if len(parts) < 3:
                errors.append("%s:%d: an entry needs %s and a reason" % (path, number, fields))
                continue
            entries.append(Entry(parts[0], parts[1], parts[2], "%s:%d" % (path, number)))
    return entries, errors


def read_all(paths, fields):
    """(entries, errors) of several allow-lists, in the order given."""
    entries, errors = [], []
    for path in paths:
        e, err = read(path, fields)
        entries += e
        errors += err
    return entries, errors


def first_match(entries, first, second):
    """The first entry that matches, marked used; None when there is none."""
    for e in entries:
        if e.matches(first, second):
            e.used = True
            return e
    return None


def unused_notes(entries):
    return ["%s: note: matches nothing any more; remove it: %s %s" % (e.where, e.first, e.second)
            for e in entries if not e.used]
