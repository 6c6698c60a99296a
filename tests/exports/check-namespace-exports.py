#!/usr/bin/env python3
"""Fails when a shared library exports a name outside its own namespaces.

Usage: check-namespace-exports.py LIBRARY.so NAMESPACE...

Every defined dynamic symbol of LIBRARY is read as a mangled C++ name and
assigned to the scope it belongs to: a function or variable to its
enclosing namespaces and classes, a vtable, VTT or type info to its class, a
thunk, guard variable or local static to the function it serves. Each must
lie inside one of the given namespaces (`vorn`, `vorn::gpu`). A standard
library instantiation, a name in the global namespace, a name of another
layer's namespace or a plain C name is a leak. Each given namespace must
also export something, so that an export map hiding everything fails too.
"""
import re
import subprocess
import sys

# The standard substitutions that stand for a class of namespace std.
STD_ABBREVIATIONS = ("St", "Sa", "Sb", "Ss", "Si", "So", "Sd")


def skip_number(text):
    """`text` after a thunk's call offset: [n] digits and '_'."""
    match = re.match(r"n?\d+_", text)
    if not match:
        raise ValueError("malformed call offset")
    return text[match.end():]


def source_names(text):
    """The leading <length><identifier> names of `text`."""
    names = []
    while True:
        match = re.match(r"\d+", text)
        if not match:
            return names
        length = int(match.group())
        start = match.end()
        names.append(text[start:start + length])
        text = text[start + length:]


def owning_scope(symbol):
    """The scopes, outermost first, that hold the entity `symbol` names;
    [] for the global namespace, None for a name that is not C++."""
    if not symbol.startswith("_Z"):
        return None
    text = symbol[2:]
    while True:
        if text[:2] in ("TV", "TT", "TI", "TS"):
            text = text[2:]
            break
        if text[:2] in ("GV", "TH", "TW"):
            # A guard or thread-local helper: the variable it serves owns it.
            text = text[2:]
        elif text.startswith("Th"):
            text = skip_number(text[2:])
        elif text.startswith("Tv"):
            text = skip_number(skip_number(text[2:]))
        elif text.startswith("Z"):
            # A local entity: the function it is local to owns it.
            text = text[1:]
        else:
            break
    if not text.startswith("N"):
        # A name outside any class or namespace but std's.
        return ["std"] if text[:2] in STD_ABBREVIATIONS else []
    text = text[1:].lstrip("rVK")
    if text[:1] in ("R", "O"):
        text = text[1:]
    if text[:2] in STD_ABBREVIATIONS:
        return ["std"]
    names = source_names(text)
    rest = text[sum(len(str(len(name))) + len(name) for name in names):]
    # The last name is the entity itself unless an operator, constructor,
    # destructor or template arguments follow the scopes.
    if rest.startswith("E") and names:
        names = names[:-1]
    return names


def inside(scope, namespace):
    parts = namespace.split("::")
    return scope[:len(parts)] == parts


def exported_symbols(library):
    listing = subprocess.run(["nm", "-D", "--defined-only", library], check=True,
                             capture_output=True, text=True).stdout
    return sorted({line.split()[-1] for line in listing.splitlines() if line.strip()})


def demangled(symbols):
    return subprocess.run(["c++filt"], input="\n".join(symbols), check=True,
                          capture_output=True, text=True).stdout.splitlines()


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    library, namespaces = argv[1], argv[2:]
    leaks = []
    exported = {namespace: 0 for namespace in namespaces}
    for symbol in exported_symbols(library):
        scope = owning_scope(symbol)
        owners = [ns for ns in namespaces if scope is not None and inside(scope, ns)]
        if not owners:
            leaks.append(symbol)
        for owner in owners:
            exported[owner] += 1
    failed = False
    if leaks:
        print(f"error: {library} exports names outside {', '.join(namespaces)}:", file=sys.stderr)
        for symbol, name in zip(leaks, demangled(leaks)):
            print(f"  {symbol}  {name}", file=sys.stderr)
        failed = True
    for namespace, count in exported.items():
        if count == 0:
            print(f"error: {library} exports nothing of namespace {namespace}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
