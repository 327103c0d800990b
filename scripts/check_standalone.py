"""Checks that every source of app/ and platform/, and every header of theirs that a source includes,
compiles on its own: python3 check_standalone.py REPO TREE (scripts/check_standalone runs it).

Parsing Qt, QCoro, nlohmann::json and the standard library again for each of some 700 files is most of
the cost, so a file may take those headers from a precompiled header, but only such that it cannot
hide a missing #include:
- The precompiled header holds only headers from outside the repository, and only files that the
  file under check includes anyway (its own preprocessor run lists them): at the end of its
  includes it sees exactly what it sees without one.
- So only a project header can see a name early, before the file that declares it comes in. Every
  project header is therefore checked on its own too, the same way: a header that misses an include
  fails there, whatever order its includers put things in.
- A file with anything but comments, #pragma once and #include before its last #include is parsed
  without a precompiled header.
"""

import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

here, tree = (os.path.realpath(p) for p in sys.argv[1:3])
jobs = int(os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or os.cpu_count())
work = os.path.join(tree, "standalone")
os.makedirs(work, exist_ok=True)
# Files that decide which bucket a file falls in: a precompiled header is shared by files that agree
# on these, so it can hold them.
heavy = ("qcoro/qcorotask.h", "nlohmann/json.hpp", "QtWidgets/qwidget.h")


def ours(path):
    return path.startswith(here + os.sep) or path.startswith(tree + os.sep)


def search_path(unit):
    """The folders that #include <...> searches for the unit, in order."""
    run = subprocess.run(unit.flags + ["-E", "-v", "-x", "c++", os.devnull, "-o", os.devnull],
                         cwd=unit.cwd, capture_output=True, text=True)
    lines = run.stderr.split("#include <...> search starts here:")[1].split("End of search list.")[0]
    return [os.path.realpath(os.path.join(unit.cwd, line.strip())) for line in lines.splitlines() if line.strip()]


def spelling(path, folders):
    """How to #include the file so that the search finds it as its includer did: by a name relative
    to the search path (#include_next inside it then goes on from the right folder)."""
    for folder in folders:
        if path.startswith(folder + os.sep):
            name = os.path.relpath(path, folder)
            if next((f for f in folders if os.path.exists(os.path.join(f, name))), None) == folder:
                return name
    return None


def run_all(function, items):
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        return list(pool.map(function, items))


class Unit:
    def __init__(self, name, path, flags, cwd, main):
        self.name, self.path, self.flags, self.cwd, self.main = name, path, flags, cwd, main
        self.outside = set()  # files from outside the repository that it includes
        self.pch = None


# Each source with its target's flags, without output or dependency files.
sources = []
for entry in json.load(open(os.path.join(tree, "compile_commands.json"))):
    path = os.path.realpath(entry["file"])
    name = os.path.relpath(path, here)
    if not (name.startswith("app/") or name.startswith("platform/")):
        continue
    args = shlex.split(entry["command"])
    out = args.index("-o")
    del args[out:out + 2]
    for option in ("-MT", "-MF"):
        if option in args:
            i = args.index(option)
            del args[i:i + 2]
    args = [a for a in args if a not in ("-c", "-MD") and a != entry["file"]]
    sources.append(Unit(name, path, args, entry["directory"], entry["file"]))


def include_tree(unit):
    run = subprocess.run(unit.flags + ["-E", "-H", "-o", os.devnull, unit.main], cwd=unit.cwd,
                         capture_output=True, text=True)
    lines = []
    for line in run.stderr.splitlines():
        m = re.match(r"^(\.+) (.*)$", line)
        if m:
            lines.append((len(m.group(1)), os.path.realpath(os.path.join(unit.cwd, m.group(2)))))
    return run.returncode, lines


# Which files each source includes, and in each include of a project header what came in below it.
headers = {}  # path -> Unit
below = {}  # header path -> files from outside the repository seen below it
tops = set()  # files from outside the repository that a project file includes itself
for unit, (code, lines) in zip(sources, run_all(include_tree, sources)):
    if code != 0:
        unit.outside = None  # fails already in the preprocessor: reported by its check
        continue
    parents = [unit.path]
    for i, (depth, path) in enumerate(lines):
        del parents[depth:]
        if not ours(path):
            unit.outside.add(path)
            if ours(parents[-1]):
                tops.add(path)
        elif path.endswith(".h") and os.path.relpath(path, here).split("/")[0] in ("app", "platform"):
            seen = below.setdefault(path, set())
            for d, p in lines[i + 1:]:
                if d <= depth:
                    break
                if not ours(p):
                    seen.add(p)
            if path not in headers:
                headers[path] = unit
        parents.append(path)

# Each header is checked with the flags of a source in its own folder (its layer), else of the first
# source that includes it, from a file that includes only it.
folders = {}
for unit in sources:
    folders.setdefault(os.path.dirname(unit.path), unit)
header_units = []
for path, includer in sorted(headers.items()):
    owner = folders.get(os.path.dirname(path), includer)
    name = os.path.relpath(path, here)
    main = os.path.join(work, "headers", name + ".cpp")
    os.makedirs(os.path.dirname(main), exist_ok=True)
    with open(main, "w") as f:
        f.write(f'#include "{name}"\n')
    unit = Unit(name, path, owner.flags, owner.cwd, main)
    unit.outside = below[path]
    header_units.append(unit)
units = sources + header_units


def includes_first(path):
    """Whether the file has nothing but comments, #pragma once and #include before its last
    #include: then a precompiled header ahead of it changes nothing that its own code sees."""
    text = re.sub(r"//[^\n]*|/\*.*?\*/", "", open(path, errors="replace").read(), flags=re.S)
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    last = max((i for i, line in enumerate(lines) if re.match(r"#\s*include\b", line)), default=-1)
    return all(re.match(r"#\s*(include|pragma\s+once)\b", line) for line in lines[:last])


# Buckets of files with the same flags that agree on the heavy headers; a bucket's precompiled header
# holds the headers from outside that its files include themselves and that all of them include.
buckets = {}
for unit in units:
    if unit.outside is None or not includes_first(unit.path):
        continue
    key = (tuple(unit.flags), unit.cwd, tuple(any(p.endswith(h) for p in unit.outside) for h in heavy))
    buckets.setdefault(key, []).append(unit)
pchs = []
for i, members in enumerate(buckets.values()):
    if len(members) < 5:  # too few to repay the header's own cost
        continue
    common = set.intersection(*(m.outside for m in members))
    search = search_path(members[0])
    chosen = sorted(filter(None, (spelling(p, search) for p in tops & common)))
    if not chosen:
        continue
    header = os.path.join(work, f"pch{i}.h")
    with open(header, "w") as f:
        f.writelines(f"#include <{name}>\n" for name in chosen)
    pchs.append((header, members))


def build_pch(item):
    header, members = item
    first = members[0]
    deps = header + ".d"
    run = subprocess.run(first.flags + ["-x", "c++-header", "-Xclang", "-fpch-instantiate-templates",
                                        "-MD", "-MF", deps, "-o", header + ".pch", header],
                         cwd=first.cwd, capture_output=True, text=True)
    if run.returncode != 0:
        return
    text = open(deps).read().replace("\\\n", " ")
    holds = {os.path.realpath(os.path.join(first.cwd, p)) for p in text.split(":", 1)[1].split()}
    holds.discard(os.path.realpath(header))
    # Only files that each member includes anyway: the header's closure is checked, not assumed.
    for m in members:
        if holds <= m.outside:
            m.pch = header + ".pch"


run_all(build_pch, pchs)


def check(unit):
    pch = ["-include-pch", unit.pch] if unit.pch else []
    run = subprocess.run(unit.flags + pch + ["-fsyntax-only", unit.main], cwd=unit.cwd,
                         capture_output=True, text=True)
    return unit, run.returncode, run.stderr


failed = {"sources": 0, "headers": 0}
for unit, code, err in run_all(check, units):
    if code != 0:
        failed["sources" if unit in sources else "headers"] += 1
        print(f"{unit.name} does not compile on its own:\n{err}")
shared = sum(1 for u in units if u.pch)
print(f"standalone: {len(sources) - failed['sources']} of {len(sources)} sources and "
      f"{len(header_units) - failed['headers']} of {len(header_units)} headers compile on their own "
      f"({shared} with one of {len(pchs)} precompiled headers of what they include anyway)")
sys.exit(1 if any(failed.values()) else 0)
