#!/usr/bin/env python3
"""Lists the symbols our libraries define outside a namespace of ours.

    namespace_check.py --libraries build/valto-libraries.txt
                       --allow tools/namespace-exports.txt --allow tools/namespace-allow.txt

The libraries file has one "<target>=<file>" a line (the build writes it).
Only symbols other objects can see are looked at (nm's upper-case kinds);
what the compiler, the C++ library, Qt, moc and GoogleTest make is left out.
Allow-lists name what may stay outside: "<target glob> <top-level name glob>
<reason>", where the top-level name is the outermost name of a symbol (the
class, namespace or function at global scope).
Exits with 1 when a symbol is neither in a namespace of ours nor allowed.
"""

import argparse
import re
import subprocess
import sys

import allow_list

OUR_NAMESPACES = {"platform", "service", "dokubox", "folvane", "plandra", "simulations",
                  "support", "outside"}
FOREIGN_NAMESPACES = {"std", "testing", "Qt", "(anonymous namespace)"}
# Qt's own classes, functions and namespaces (QList, qHash, QtPrivate, qt_...).
QT_NAME = re.compile(r"^(Q[A-Z_]|q[A-Z_]|Qt[A-Z]|qt_|qobject_cast$|qvariant_cast$)")
# ICU's namespace carries its version (icu_72): its inline members a compiler
# emits into our objects are ICU's.
ICU_NAMESPACE = re.compile(r"^icu(_\d+)?$")
PREFIXES = ("vtable for ", "typeinfo for ", "typeinfo name for ", "VTT for ",
            "construction vtable for ", "guard variable for ", "non-virtual thunk to ",
            "virtual thunk to ", "covariant return thunk to ", "TLS init function for ",
            "TLS wrapper function for ", "transaction clone for ")
REFERENCE_TEMPORARY = re.compile(r"^reference temporary #\d+ for ")
GLOBAL_KINDS = set("ABCDGRSTVWiu")
SYMBOL_LINE = re.compile(r"^[0-9a-fA-F]+ (\S) (.*)$")


def top_level_split(text, separator):
    """Splits at the separator where it is outside <>, () and []."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c in "<([":
            depth += 1
        elif c in ">)]":
            depth = max(0, depth - 1)
        elif depth == 0 and text.startswith(separator, i):
            parts.append(text[start:i])
            i += len(separator)
            start = i
            continue
        i += 1
    parts.append(text[start:])
    return parts


def qualified_name(symbol):
    """The name a demangled symbol defines, without return type, template
    arguments of a function or its parameters."""
    for prefix in PREFIXES:
        if symbol.startswith(prefix):
            symbol = symbol[len(prefix):]
            if prefix == "construction vtable for ":
                symbol = symbol.split("-in-", 1)[0]
            break
    symbol = REFERENCE_TEMPORARY.sub("", symbol)
    # An operator's own characters would confuse the brackets: the name ends
    # at the keyword.
    at = symbol.find("operator")
    while at > 0 and (symbol[at - 1].isalnum() or symbol[at - 1] == "_"):
        at = symbol.find("operator", at + 1)
    operator = at >= 0 and not (symbol[at + 8:at + 9].isalnum() or symbol[at + 8:at + 9] == "_")
    if operator:
        head = symbol[:at]
    else:
        # The parameters start at the first top-level "(" that is not the
        # anonymous namespace.
        depth, head = 0, symbol
        i = 0
        while i < len(symbol):
            c = symbol[i]
            if symbol.startswith("(anonymous namespace)", i):
                i += len("(anonymous namespace)")
                continue
            if symbol.startswith(("decltype(", "decltype ("), i):
                # A deduced return type: its brackets are not the parameters
                # (clang's mangling demangles with a space before them).
                i = symbol.index("(", i)
                inner = 0
                while i < len(symbol):
                    inner += {"(": 1, ")": -1}.get(symbol[i], 0)
                    i += 1
                    if inner == 0:
                        break
                continue
            if c == "(" and depth == 0:
                head = symbol[:i]
                break
            if c in "<[":
                depth += 1
            elif c in ">]":
                depth = max(0, depth - 1)
            i += 1
    # A return type comes before the name, separated by a top-level space.
    words = [w for w in top_level_split(head.strip(), " ") if w]
    name = words[-1] if words else ""
    if operator:
        name += "operator"
    return name


def first_component(name):
    component = top_level_split(name, "::")[0]
    return component.split("<", 1)[0].split("[abi:", 1)[0]


def top_name(symbol):
    """The outermost name a symbol lives under ("operator" for a global
    operator), or None when it is ours in a namespace of ours or not ours at
    all."""
    if symbol.startswith(("_", ".", "DW.ref.")):
        return None  # reserved names: compiler, linker, run-time library
    for prefix in ("typeinfo for ", "typeinfo name for "):
        if symbol.startswith(prefix) and "(" in symbol:
            return None  # the type of a function pointer
    first = first_component(qualified_name(symbol))
    if first and (first in OUR_NAMESPACES or first in FOREIGN_NAMESPACES or
                  first.startswith("_") or QT_NAME.match(first) or ICU_NAMESPACE.match(first)):
        return None
    if first in ("", "operator") and is_qt_operator(symbol):
        return None
    return first or "operator"


def is_qt_operator(symbol):
    """Whether a global operator is one of Qt's: a compiler that does not
    inline it (clang's sanitized builds) emits Qt's inline operators on
    QString and the like into our objects. One of ours names a type of ours."""
    at = symbol.find("operator")
    opening = symbol.find("(", at + len("operator") + 1)
    closing = symbol.rfind(")")
    if at < 0 or opening < 0 or closing < opening:
        return False
    parameters = [p.strip() for p in top_level_split(symbol[opening + 1:closing], ",")]
    firsts = [first_component(p.replace("const ", "")) for p in parameters if p]
    if any(f in OUR_NAMESPACES for f in firsts):
        return False
    return any(QT_NAME.match(f) for f in firsts)


def defined_symbols(path):
    """(object member, kind, demangled name) of each defined symbol."""
    out = subprocess.run(["nm", "-C", "--defined-only", path], check=True,
                         capture_output=True, text=True).stdout
    member = ""
    for line in out.splitlines():
        m = SYMBOL_LINE.match(line)
        if m:
            yield member, m.group(1), m.group(2)
        elif line.endswith(":"):
            member = line[:-1]  # the object file of an archive


def global_symbols(path):
    """{(object member, top-level name): [symbols]} of one library: what is
    defined outside the namespaces of ours."""
    found = {}
    for member, kind, symbol in defined_symbols(path):
        if kind not in GLOBAL_KINDS:
            continue
        name = top_name(symbol)
        if name is not None:
            found.setdefault((member, name), []).append(symbol)
    return found


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--libraries", required=True)
    parser.add_argument("--allow", action="append", default=[])
    args = parser.parse_args(argv)

    entries, errors = allow_list.read_all(args.allow, "the target, the symbol")
    with open(args.libraries, encoding="utf-8") as f:
        libraries = [line.strip().split("=", 1) for line in f if "=" in line]
    if not libraries:
        errors.append("%s: no libraries listed" % args.libraries)

    found = 0
    for target, path in libraries:
        for (member, name), symbols in sorted(global_symbols(path).items()):
            if allow_list.first_match(entries, target, name):
                continue
            found += 1
            more = " and %d more" % (len(symbols) - 1) if len(symbols) > 1 else ""
            print("%s%s: %s is no namespace of ours: %s%s"
                  % (target, "(%s)" % member if member else "", name, symbols[0], more))
    for note in allow_list.unused_notes(entries):
        print(note)
    for e in errors:
        print(e)
    if found or errors:
        print("%d name(s) outside the namespaces of ours; put them in the namespace of their "
              "program or layer (docs/build.md)" % found)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
