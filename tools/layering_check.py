#!/usr/bin/env python3
"""Checks the layers of the tree: what each file may include and what each
target may link. The rules are in docs/build.md; the target graph comes from
CMake (cmake/target_graph.cmake writes it at the end of configuration).

    layering_check.py --graph build/valto-targets.json [--allow FILE]

Prints one line per violation (file:line, the include or the link, the rule)
and exits with 1 when there is any that the allow-list does not name.
"""

import argparse
import json
import os
import re
import sys
from dataclasses import dataclass

import allow_list

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_EXTENSIONS = (".h", ".hpp", ".hh", ".cpp", ".cc", ".cxx", ".c")
HEADER_EXTENSIONS = (".h", ".hpp", ".hh")
# Folders of our own code below the root.
TOP_FOLDERS = ("platform", "service", "dokubox", "folvane", "plandra", "simulations",
               "support", "outside", "bench", "fuzz")
LIBRARY_TYPES = ("STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY",
                 "INTERFACE_LIBRARY")
# The one library of a program that outside/ uses: the stand-in of the text
# cipher component must use the deployed cipher.
OUTSIDE_MAY_USE = ("support/vcrypt/vcrypt.h",)
# Layers inside a program, lowest first, each one or more folders: a part
# includes and links only its own layer and those below it. A layer's folder
# that does not exist yet is held to the rule once it comes. A part may be
# layered inside too (the binder's document in its rooms): a file is held to
# every set of layers whose prefix it and what it uses share.
PROGRAM_LAYERS = {
    "dokubox/": (("server",), ("model",), ("shell",)),
    "folvane/": (("document",), ("import", "download", "sound", "messages"), ("editor",), ("app",)),
    "folvane/document/": (("geometry",), ("file",), ("objects",), ("drawing",), ("page",), ("editing", "history")),
}
# The link that makes a library a widget library.
QT_WIDGETS = "Qt6::Widgets"
# Folders of a simulation group that its programs share: each is a zone of its
# own, included by the programs of its group and by the group's other shared
# folders, never by another simulation.
GROUP_SHARED = {
    "simulations/equations/": ("engine", "shared"),
    "simulations/graphs/": ("framework",),
    "simulations/geometry/": ("shell",),
}


@dataclass(frozen=True)
class Zone:
    kind: str  # platform, service, simcommon, program, outside, driver, other
    prefix: str = ""
    simulation: bool = False
    group: str = ""  # for a group's shared folder: the group's folder

    def describe(self):
        return self.prefix or self.kind


def zone_of(rel):
    parts = rel.split("/")
    top = parts[0]
    if top in ("platform", "service", "outside"):
        return Zone(top, top + "/")
    if top in ("bench", "fuzz"):
        return Zone("driver", top + "/")
    if top in ("dokubox", "folvane", "plandra"):
        return Zone("program", top + "/")
    if top == "simulations" and len(parts) > 2:
        if parts[1] == "common":
            return Zone("simcommon", "simulations/common/")
        prefix = "/".join(parts[:3 if len(parts) > 3 else 2]) + "/"
        group = "/".join(parts[:2]) + "/"
        shared = len(parts) > 3 and parts[2] in GROUP_SHARED.get(group, ())
        return Zone("program", prefix, simulation=True, group=group if shared else "")
    if top == "support" and len(parts) > 2:
        return Zone("program", "support/%s/" % parts[1])
    return Zone("other")


def folders_of(rel):
    return rel.split("/")[:-1]


def is_test_path(rel):
    return "tests" in folders_of(rel)


def is_test_support_path(rel):
    return "testing" in folders_of(rel)


def is_demo_path(rel):
    return "demo" in folders_of(rel)


@dataclass
class Target:
    name: str
    type: str
    source_dir: str  # relative to the root
    test: bool
    sources: list  # relative paths of the sources inside the root
    links: list  # direct links of our own targets (any visibility)
    interface: list  # links passed on to whoever links this target
    folder: str = ""  # the folder its sources live in
    cmake_file: str = ""
    widget_free: bool = False  # declared so (valto_widget_free)
    linked: tuple = ()  # every link, outside targets too, for the link closure

    @property
    def library(self):
        return self.type in LIBRARY_TYPES


@dataclass
class Violation:
    path: str
    line: int
    subject: str  # what the allow-list matches: the including file or target:<name>
    object: str  # the included file or target:<name>
    text: str

    def __str__(self):
        return "%s:%d: %s" % (self.path, self.line, self.text)


def link_name(entry):
    """The target name in one entry of LINK_LIBRARIES, and whether the link is
    passed on to those who link the target (False for $<LINK_ONLY:...>)."""
    if entry.startswith("$<LINK_ONLY:") and entry.endswith(">"):
        return entry[len("$<LINK_ONLY:"):-1], False
    return entry, True


def linked_names(t):
    """Every target a target links, of ours or not, any visibility (a
    PRIVATE link of a static library is linked all the same)."""
    names = []
    for entry in list(t["links"]) + list(t["interface_links"]):
        dep, _ = link_name(entry)
        if not dep.startswith("$<") and dep not in names:
            names.append(dep)
    return tuple(names)


class Tree:
    def __init__(self, graph):
        self.root = os.path.realpath(graph["root"])
        raw = {t["name"]: t for t in graph["targets"]}
        folder = graph.get("widget_headers") or ""
        self.widget_headers = set(os.listdir(folder)) if os.path.isdir(folder) else set()
        self.targets = {}
        for name, t in raw.items():
            sources = [r for r in (self.relative(s) for s in t["sources"]) if r]
            links = []
            for entry in t["links"]:
                dep, _ = link_name(entry)
                if dep in raw and dep not in links:
                    links.append(dep)
            interface = []
            for entry in t["interface_links"]:
                dep, passed = link_name(entry)
                if passed and dep in raw and dep not in interface:
                    interface.append(dep)
            source_dir = self.relative(t["source_dir"]) or ""
            target = Target(name, t["type"], source_dir, bool(t["test"]), sources, links,
                            interface, widget_free=bool(t.get("widget_free")),
                            linked=linked_names(t))
            inside = [s for s in sources if s.startswith(source_dir + "/") or not source_dir]
            target.folder = common_folder(inside) if inside else source_dir
            target.cmake_file = (source_dir + "/" if source_dir else "") + "CMakeLists.txt"
            self.targets[name] = target
        self.compiled_in = {}  # source -> targets that compile it
        for t in self.targets.values():
            for s in t.sources:
                self.compiled_in.setdefault(s, []).append(t.name)
        self.by_folder = {}
        for t in self.targets.values():
            self.by_folder.setdefault(t.folder, []).append(t.name)
        self._closure = {}
        self._widget_path = {}

    def relative(self, path):
        real = os.path.realpath(path)
        if real == self.root:
            return ""
        if not real.startswith(self.root + os.sep):
            return None
        return os.path.relpath(real, self.root).replace(os.sep, "/")

    def is_test_target(self, name):
        t = self.targets[name]
        return t.test or is_test_path(t.folder + "/x")

    def closure(self, name):
        """The target, what it links and what those pass on."""
        if name not in self._closure:
            seen = {name}
            # An interface library has no links of its own: what it passes on
            # is what its headers may use.
            stack = list(self.targets[name].links) + list(self.targets[name].interface)
            while stack:
                dep = stack.pop()
                if dep in seen:
                    continue
                seen.add(dep)
                stack.extend(self.targets[dep].interface)
            self._closure[name] = seen
        return self._closure[name]

    def widget_path(self, name):
        """The links by which a target reaches Qt Widgets ([name, ..., Qt6::Widgets]),
        following every link; None when it links none."""
        if name not in self._widget_path:
            self._widget_path[name] = None  # a cycle is reported elsewhere
            path = None
            for dep in self.targets[name].linked:
                if dep == QT_WIDGETS:
                    path = [name, dep]
                elif dep in self.targets and self.widget_path(dep):
                    path = [name] + self.widget_path(dep)
                if path:
                    break
            self._widget_path[name] = path
        return self._widget_path[name]

    def links_widgets(self, name):
        return self.widget_path(name) is not None

    def is_widget_header(self, name):
        """An include of Qt Widgets: <QtWidgets/...> or a header of its folder."""
        return name.split("/")[0] == "QtWidgets" or name in self.widget_headers

    def owners(self, rel):
        """The targets a file belongs to: those that compile it; for a header
        those that compile the .cpp beside it, else every target of the deepest
        folder holding it that has targets. Empty: a free header."""
        if rel in self.compiled_in:
            return self.compiled_in[rel]
        stem, ext = os.path.splitext(rel)
        if ext in HEADER_EXTENSIONS:
            for source_ext in (".cpp", ".cc", ".cxx", ".c"):
                if stem + source_ext in self.compiled_in:
                    return self.compiled_in[stem + source_ext]
        parts = folders_of(rel)
        while True:
            folder = "/".join(parts)
            names = self.by_folder.get(folder)
            if names:
                return names
            if not parts:
                return []
            parts.pop()

    def is_test_file(self, rel, owners):
        if is_test_path(rel):
            return True
        return bool(owners) and all(self.is_test_target(n) for n in owners)


def common_folder(paths):
    folders = [folders_of(p) for p in paths]
    common = folders[0]
    for f in folders[1:]:
        n = 0
        while n < len(common) and n < len(f) and common[n] == f[n]:
            n += 1
        common = common[:n]
    return "/".join(common)


def zone_rule(src_rel, dst_rel, src_test):
    """The rule an include breaks, or None."""
    src, dst = zone_of(src_rel), zone_of(dst_rel)
    if src.kind in ("driver", "other") or dst.kind == "other":
        return None
    if dst.kind == "driver":
        return "nothing includes %s" % dst.prefix
    if is_test_support_path(dst_rel) and not (
            src_test or is_test_support_path(src_rel) or src.kind == "outside"):
        return "test support (testing/ folders) is for tests only"
    if dst.kind == "outside" and src.kind != "outside":
        if src_test or (src.kind == "program" and is_demo_path(src_rel)):
            return None
        return "only tests and demos include outside/"
    if src.kind == "platform":
        return None if dst.kind == "platform" else "platform/ includes only platform/"
    if src.kind == "service":
        return None if dst.kind in ("platform", "service") else \
            "service/ includes only platform/ and service/"
    if src.kind == "simcommon":
        return None if dst.kind in ("platform", "service", "simcommon") else \
            "simulations/common/ includes only platform/, service/ and itself"
    if src.kind == "outside":
        if dst.kind in ("platform", "service", "outside") or dst_rel in OUTSIDE_MAY_USE:
            return None
        return "outside/ includes platform/, service/, outside/ and the cipher of " \
               "support/vcrypt/, no program"
    # A program.
    if dst.kind in ("platform", "service"):
        return None
    if dst.kind == "simcommon":
        return None if src.simulation else "only the simulations include simulations/common/"
    if dst.kind == "program" and dst.prefix == src.prefix:
        return program_layer_rule(src_rel, dst_rel, src_test)
    if dst.kind == "program" and dst.group and src.prefix.startswith(dst.group):
        return None
    return "a program never includes another program's folder (%s)" % dst.prefix


def program_layers(rel):
    """{prefix: (index of its layer, the part's folder)} of every set of
    layers that holds rel."""
    found = {}
    for prefix, layers in PROGRAM_LAYERS.items():
        if rel.startswith(prefix):
            part = rel[len(prefix):].split("/", 1)[0]
            for index, folders in enumerate(layers):
                if part in folders:
                    found[prefix] = (index, part)
    return found


def program_layer_rule(src_rel, dst_rel, src_test):
    if src_test:
        return None
    dst = program_layers(dst_rel)
    for prefix, (index, part) in program_layers(src_rel).items():
        if prefix in dst and dst[prefix][0] > index:
            return "%s%s/ is below %s%s/" % (prefix, part, prefix, dst[prefix][1])
    return None


def resolve(tree, src_rel, bracket, name):
    candidates = []
    if bracket == '"':
        candidates.append(os.path.join(tree.root, os.path.dirname(src_rel), name))
    if name.split("/")[0] in TOP_FOLDERS:
        candidates.append(os.path.join(tree.root, name))
    for c in candidates:
        if os.path.isfile(c):
            rel = tree.relative(c)
            if rel and rel.split("/")[0] in TOP_FOLDERS:
                return rel
    return None


def scan_files(tree):
    files = set(s for s in tree.compiled_in if s.endswith(SOURCE_EXTENSIONS))
    for top in TOP_FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(tree.root, top)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for f in filenames:
                if f.endswith(HEADER_EXTENSIONS):
                    files.add(tree.relative(os.path.join(dirpath, f)))
    return sorted(f for f in files if f and os.path.isfile(os.path.join(tree.root, f)))


def describe_owners(names):
    return " or ".join(sorted(names))


def widget_free_owner(tree, rel, owners, test):
    """The widget-free library a file of the tree belongs to, or None. Tests and
    test support may use widgets."""
    if test or is_test_support_path(rel):
        return None
    free = sorted(o for o in owners if tree.targets[o].widget_free)
    return free[0] if free else None


def widget_include_rule(tree, library, dst, name):
    """The widget rule an include of a widget-free library's file breaks, or None.
    dst: the file of our tree it names (None for a header from outside)."""
    if dst is None:
        if tree.is_widget_header(name):
            return "%s is widget-free: it includes no widget header" % library
        return None
    # A widget-free library that links widgets all the same is reported by
    # its link; its headers are not widget headers.
    dst_owners = tree.owners(dst)
    if dst_owners and all(tree.links_widgets(o) and not tree.targets[o].widget_free
                          for o in dst_owners):
        return "%s is widget-free: %s belongs to %s, which links Qt Widgets" % (
            library, dst, describe_owners(dst_owners))
    return None


def check_includes(tree):
    violations = []
    for rel in scan_files(tree):
        owners = tree.owners(rel)
        test = tree.is_test_file(rel, owners)
        free = widget_free_owner(tree, rel, owners, test)
        with open(os.path.join(tree.root, rel), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            dst = resolve(tree, rel, m.group(1), m.group(2))
            shown = "includes %s%s%s" % (m.group(1), m.group(2), ">" if m.group(1) == "<" else '"')
            if free and not dst:
                rule = widget_include_rule(tree, free, None, m.group(2))
                if rule:
                    violations.append(Violation(rel, number, rel, m.group(2),
                                                "%s: %s" % (shown, rule)))
            if not dst or dst == rel:
                continue
            rule = zone_rule(rel, dst, test)
            if not rule and free:
                rule = widget_include_rule(tree, free, dst, m.group(2))
            if rule:
                violations.append(Violation(rel, number, rel, dst, "%s: %s" % (shown, rule)))
                continue
            dst_owners = tree.owners(dst)
            if not owners or not dst_owners:
                continue
            if any(tree.closure(o) & set(dst_owners) for o in owners):
                continue
            violations.append(Violation(
                rel, number, rel, dst,
                "%s: %s belongs to %s, which %s does not link" %
                (shown, dst, describe_owners(dst_owners), describe_owners(owners))))
    return violations


def cmake_line(tree, target, dep):
    """The line of the target's CMakeLists.txt that names the link."""
    word = re.compile(r"(^|[\s(])%s($|[\s)])" % re.escape(dep))
    try:
        with open(os.path.join(tree.root, target.cmake_file), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if word.search(line):
                    return number
    except OSError:
        pass
    return 1


def check_links(tree):
    violations = []
    for t in tree.targets.values():
        zone = zone_of(t.folder + "/x")
        if zone.kind in ("outside", "driver", "other") or tree.is_test_target(t.name):
            continue
        for dep in t.links:
            d = tree.targets[dep]
            rule = None
            if zone_of(d.folder + "/x").kind == "outside":
                if t.library or not is_demo_path(t.folder + "/x"):
                    rule = "only tests, demos and stand-in programs link outside/"
            elif is_test_support_path(d.folder + "/x") and not is_test_support_path(
                    t.folder + "/x"):
                rule = "test support (testing/ folders) is linked by tests only"
            else:
                rule = program_layer_rule(t.folder + "/x", d.folder + "/x", False)
            if rule:
                violations.append(Violation(
                    t.cmake_file, cmake_line(tree, t, dep), "target:" + t.name, "target:" + dep,
                    "%s links %s: %s" % (t.name, dep, rule)))
    return violations


def check_widget_links(tree):
    """A library declared widget-free links no Qt Widgets, directly or through
    anything it links."""
    violations = []
    for t in tree.targets.values():
        if not t.widget_free:
            continue
        path = tree.widget_path(t.name)
        if path:
            violations.append(Violation(
                t.cmake_file, cmake_line(tree, t, path[1]), "target:" + t.name,
                "target:" + path[1],
                "%s links Qt Widgets (%s): it is declared widget-free" %
                (t.name, " -> ".join(path))))
    return violations


def check_cycles(tree):
    """Static libraries may link in a circle as far as CMake cares; layers may not."""
    violations, state = [], {}

    def visit(name, path):
        state[name] = "open"
        for dep in tree.targets[name].links:
            if state.get(dep) == "open":
                cycle = path[path.index(dep):] + [dep]
                t = tree.targets[name]
                violations.append(Violation(
                    t.cmake_file, cmake_line(tree, t, dep), "target:" + name, "target:" + dep,
                    "%s links %s: links form a cycle (%s)" % (name, dep, " -> ".join(cycle))))
            elif dep not in state:
                visit(dep, path + [dep])
        state[name] = "done"

    for name in sorted(tree.targets):
        if name not in state:
            visit(name, [name])
    return violations


def check(graph, allow_entries):
    """Returns (violations not allowed, allowed ones); marks the entries used."""
    tree = Tree(graph)
    found = check_includes(tree) + check_links(tree) + check_widget_links(tree) + \
        check_cycles(tree)
    open_, allowed = [], []
    for v in found:
        if allow_list.first_match(allow_entries, v.subject, v.object):
            allowed.append(v)
        else:
            open_.append(v)
    return open_, allowed


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--graph", required=True, help="the JSON target graph of the build")
    parser.add_argument("--allow", help="allow-list of known violations")
    args = parser.parse_args(argv)
    with open(args.graph, encoding="utf-8") as f:
        graph = json.load(f)
    if not graph.get("targets"):
        print("%s: no targets: the graph was not written" % args.graph)
        return 1
    entries, errors = allow_list.read(args.allow, "the file, what it includes") \
        if args.allow else ([], [])
    for e in errors:
        print(e)
    violations, allowed = check(graph, entries)
    for v in sorted(violations, key=lambda v: (v.path, v.line)):
        print(v)
    for note in allow_list.unused_notes(entries):
        print(note)
    if violations or errors:
        print("%d layering violation(s); the rules are in docs/build.md" % len(violations))
        return 1
    if allowed:
        print("layering: %d known violation(s) left in %s" % (len(allowed), args.allow))
    return 0


if __name__ == "__main__":
    sys.exit(main())
