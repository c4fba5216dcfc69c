#!/usr/bin/env python3
"""Lists the programs with windows that do not set up their user interface in
Japanese.

    japanese_ui_check.py --graph build/valto-targets.json
                         --binaries build/valto-binaries.txt
                         --allow tools/japanese-ui-allow.txt

Every executable and shared library of a program folder (dokubox/, folvane/,
plandra/, simulations/, support/) that links Qt Gui or Qt Widgets, directly or
through what it links, must contain platform::setUpJapaneseUi() (a program's
main calls it) or platform::loadQtJapanese() (an in-process server calls it):
without it Qt's standard buttons and dialogs speak English. The binaries file
has one "<target>=<file>" a line (the build writes it). The allow-list names
binaries that show no window: "<target glob> * <reason>".
Exits with 1 when a binary lacks both calls and is not allowed.
"""

import argparse
import json
import os
import re
import subprocess
import sys

import allow_list

PROGRAM_FOLDERS = {"dokubox", "folvane", "plandra", "simulations", "support"}
QT_WINDOW_LIBRARIES = {"Qt6::Gui", "Qt6::Widgets"}
BINARY_TYPES = {"EXECUTABLE", "SHARED_LIBRARY", "MODULE_LIBRARY"}
SET_UP_CALLS = ("platform::setUpJapaneseUi()", "platform::loadQtJapanese()")
GENERATOR = re.compile(r"^\$<(?:LINK_ONLY|BUILD_INTERFACE):(.*)>$")


def link_name(link):
    m = GENERATOR.match(link)
    return m.group(1) if m else link


def linked_closure(targets, name):
    """Every name the target links, directly or through its links."""
    seen, todo = set(), [name]
    while todo:
        current = todo.pop()
        target = targets.get(current)
        if target is None:
            continue
        for link in target["links"] + target["interface_links"]:
            link = link_name(link)
            if link not in seen:
                seen.add(link)
                todo.append(link)
    return seen


def program_binaries(graph):
    """The names of the binaries of program folders that can show windows."""
    targets = {t["name"]: t for t in graph["targets"]}
    root = graph["root"]
    found = []
    for t in graph["targets"]:
        if t["type"] not in BINARY_TYPES or t["test"]:
            continue
        folder = os.path.relpath(t["source_dir"], root).split(os.sep)
        if folder[0] not in PROGRAM_FOLDERS or "tests" in folder:
            continue
        # A test's helper program, declared beside the code it tests.
        if t["sources"] and all("tests" in os.path.relpath(source, root).split(os.sep)
                                for source in t["sources"]):
            continue
        if linked_closure(targets, t["name"]) & QT_WINDOW_LIBRARIES:
            found.append(t["name"])
    return sorted(found)


def sets_up_japanese(path):
    out = subprocess.run(["nm", "-C", "--defined-only", path], check=True,
                         capture_output=True, text=True).stdout
    return any(line.endswith(" " + call) for line in out.splitlines() for call in SET_UP_CALLS)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--graph", required=True)
    parser.add_argument("--binaries", required=True)
    parser.add_argument("--allow", action="append", default=[])
    args = parser.parse_args(argv)

    entries, errors = allow_list.read_all(args.allow, "the target, *")
    with open(args.graph, encoding="utf-8") as f:
        graph = json.load(f)
    with open(args.binaries, encoding="utf-8") as f:
        files = dict(line.strip().split("=", 1) for line in f if "=" in line)

    found = 0
    for name in program_binaries(graph):
        if allow_list.first_match(entries, name, "*"):
            continue
        path = files.get(name)
        if path is None:
            errors.append("%s: not in %s" % (name, args.binaries))
            continue
        if not sets_up_japanese(path):
            found += 1
            print("%s: shows Qt's texts in English: it calls neither platform::setUpJapaneseUi() "
                  "(a program's main) nor platform::loadQtJapanese() (an in-process server; "
                  "platform/japanese_ui.h)" % name)
    for note in allow_list.unused_notes(entries):
        print(note)
    for e in errors:
        print(e)
    if found or errors:
        print("%d program(s) without Qt's Japanese texts" % found)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
