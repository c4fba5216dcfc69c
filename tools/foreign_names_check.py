#!/usr/bin/env python3
"""Lists the functions our binaries export under another library's names.

    foreign_names_check.py --binaries build/valto-binaries.txt
                           [--opened <soname>=<file>]...
                           --allow tools/foreign-names-allow.txt

The binaries file has one "<target>=<file>" a line (the build writes it):
every program and shared library of the build. A function a binary exports
(`nm -D --defined-only`, kinds T and i) that a library outside the build
also exports takes that library's calls in the process, its own included.
The libraries looked at are those the loader maps for any of the binaries
(ldd), and those the programs open at run time (--opened: the name the
loader knows one by and its file, as the build found it) with what the
loader maps for them; weak definitions (C++ inline functions, a sanitizer's
interceptors) are left out. The allow-list names the known ones being
removed: "<target glob> <name glob> <reason>".
Exits with 1 when a binary exports such a name and is not allowed.
"""

import argparse
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import allow_list

FUNCTION_KINDS = {"T", "i"}


def exported_functions(path):
    """The names of the functions the file exports, without symbol versions."""
    out = subprocess.run(["nm", "-D", "--defined-only", path], check=True,
                         capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in FUNCTION_KINDS:
            names.add(parts[2].split("@", 1)[0])
    return names


def mapped_libraries(path):
    """The libraries the loader maps for the file: their files, and the
    names the loader knows them by."""
    out = subprocess.run(["ldd", path], capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[1] == "=>" and parts[2].startswith("/"):
            found[os.path.realpath(parts[2])] = parts[0]
    return found


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binaries", required=True)
    parser.add_argument("--opened", action="append", default=[], metavar="SONAME=FILE")
    parser.add_argument("--allow", action="append", default=[])
    args = parser.parse_args(argv)
    entries, errors = allow_list.read_all(args.allow, "the target, the name")
    with open(args.binaries, encoding="utf-8") as f:
        files = dict(line.strip().split("=", 1) for line in f if "=" in line)
    opened = {}
    for item in args.opened:
        soname, _, path = item.partition("=")
        if not soname or not os.path.isfile(path):
            errors.append("--opened %s: not a library's name and its file" % item)
            continue
        opened[os.path.realpath(path)] = soname

    ours = {os.path.realpath(path) for path in files.values()}
    targets = sorted(files)
    with ThreadPoolExecutor(max_workers=4) as pool:
        libraries = dict(opened)
        for mapped in pool.map(mapped_libraries, [files[t] for t in targets] + sorted(opened)):
            libraries.update(mapped)
        outside = sorted(set(libraries) - ours)
        owner = {}  # a function of a library outside the build, and the library
        for library, names in zip(outside, pool.map(exported_functions, outside)):
            for name in names:
                owner.setdefault(name, libraries[library])
        exports = dict(zip(targets, pool.map(exported_functions, [files[t] for t in targets])))

    found = 0
    for target in targets:
        for name in sorted(exports[target]):
            if name not in owner or allow_list.first_match(entries, target, name):
                continue
            found += 1
            print("%s: exports %s, a function of %s; call the library as it is, or through "
                  "pointers under names of ours" % (target, name, owner[name]))
    for note in allow_list.unused_notes(entries):
        print(note)
    for e in errors:
        print(e)
    if found or errors:
        print("%d function(s) exported under another library's name" % found)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
