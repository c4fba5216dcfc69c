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

import subprocess
import sys

import allow_list
import program_folders

QT_WINDOW_LIBRARIES = {"Qt6::Gui", "Qt6::Widgets"}
SET_UP_CALLS = ("platform::setUpJapaneseUi()", "platform::loadQtJapanese()")


def program_binaries(graph):
    """The names of the binaries of program folders that can show windows."""
    targets = {t["name"]: t for t in graph["targets"]}
    return [name for name in program_folders.binaries(graph)
            if program_folders.linked_closure(targets, name) & QT_WINDOW_LIBRARIES]


def sets_up_japanese(path):
    out = subprocess.run(["nm", "-C", "--defined-only", path], check=True,
                         capture_output=True, text=True).stdout
    return any(line.endswith(" " + call) for line in out.splitlines() for call in SET_UP_CALLS)


def main(argv=None):
    inputs = program_folders.read_inputs(__doc__, "the target, *", argv)
    entries, errors, graph, files = inputs.entries, inputs.errors, inputs.graph, inputs.files

    found = 0
    for name in program_binaries(graph):
        if allow_list.first_match(entries, name, "*"):
            continue
        path = files.get(name)
        if path is None:
            errors.append("%s: not in %s" % (name, inputs.binaries))
            continue
        if not sets_up_japanese(path):
            found += 1
            print("%s: shows Qt's texts in English: it calls neither platform::setUpJapaneseUi() "
                  "(a program's main) nor platform::loadQtJapanese() (an in-process server; "
                  "platform/japanese_ui.h)" % name)
    return program_folders.report(inputs, found, "%d program(s) without Qt's Japanese texts" % found)


if __name__ == "__main__":
    sys.exit(main())
