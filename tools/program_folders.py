"""The binaries of the program folders in the build's target graph
(build/valto-targets.json): what the tree checks hold to the rules of a
shipped program."""

import argparse
import json
import os
import re
from dataclasses import dataclass

import allow_list

PROGRAM_FOLDERS = {"dokubox", "folvane", "plandra", "simulations", "support"}
BINARY_TYPES = {"EXECUTABLE", "SHARED_LIBRARY", "MODULE_LIBRARY"}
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


def binaries(graph):
    """The names, sorted, of the executables and shared libraries of program
    folders, tests and their helper programs left out."""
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
        found.append(t["name"])
    return sorted(found)


@dataclass
class Inputs:
    entries: list  # the allow-lists' entries
    errors: list  # what is wrong in them
    graph: dict  # the target graph
    files: dict  # the binaries' files by target
    binaries: str  # the file that lists them


def read_inputs(doc, fields, argv):
    """The command line of a check of the program binaries (--graph,
    --binaries, --allow...), read; doc is the check's, fields names the
    allow-lists' two patterns."""
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    parser.add_argument("--graph", required=True)
    parser.add_argument("--binaries", required=True)
    parser.add_argument("--allow", action="append", default=[])
    args = parser.parse_args(argv)
    entries, errors = allow_list.read_all(args.allow, fields)
    with open(args.graph, encoding="utf-8") as f:
        graph = json.load(f)
    with open(args.binaries, encoding="utf-8") as f:
        files = dict(line.strip().split("=", 1) for line in f if "=" in line)
    return Inputs(entries, errors, graph, files, args.binaries)


def report(inputs, found, summary):
    """Prints the allow-lists' unused entries and errors, and the summary
    where something was found; the check's exit status."""
    for note in allow_list.unused_notes(inputs.entries):
        print(note)
    for e in inputs.errors:
        print(e)
    if found or inputs.errors:
        print(summary)
        return 1
    return 0
