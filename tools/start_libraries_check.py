#!/usr/bin/env python3
"""Lists the programs whose start maps a library they open at its first call.

    start_libraries_check.py --graph build/valto-targets.json
                             --binaries build/valto-binaries.txt
                             --allow tools/start-libraries-allow.txt

Every executable and shared library of a program folder (dokubox/, folvane/,
plandra/, simulations/, support/) is asked of the loader (ldd): none may
bring libpulse, libsndfile or libfluidsynth, which our code opens at its
first use (docs/architecture.md, "Starts"). The allow-list names the
binaries that may: "<target glob> <library glob> <reason>".
Exits with 1 when a binary maps one and is not allowed.
"""

import re
import subprocess
import sys

import allow_list
import program_folders

OPENED_AT_FIRST_CALL = re.compile(r"^\s*(lib(?:pulse|sndfile|fluidsynth)\.so[.0-9]*)\s")


def loaded_at_start(path):
    """The libraries of OPENED_AT_FIRST_CALL the loader maps for the file."""
    out = subprocess.run(["ldd", path], check=True, capture_output=True, text=True).stdout
    return sorted({m.group(1) for m in map(OPENED_AT_FIRST_CALL.match, out.splitlines()) if m})


def main(argv=None):
    inputs = program_folders.read_inputs(__doc__, "the target, the library", argv)
    entries, errors, graph, files = inputs.entries, inputs.errors, inputs.graph, inputs.files

    found = 0
    for name in program_folders.binaries(graph):
        path = files.get(name)
        if path is None:
            errors.append("%s: not in %s" % (name, inputs.binaries))
            continue
        for library in loaded_at_start(path):
            if allow_list.first_match(entries, name, library):
                continue
            found += 1
            print("%s: the loader maps %s before main; call it through the functions that "
                  "open it at its first use (docs/architecture.md, \"Starts\")" % (name, library))
    return program_folders.report(inputs, found, "%d library(ies) mapped at a start" % found)


if __name__ == "__main__":
    sys.exit(main())
