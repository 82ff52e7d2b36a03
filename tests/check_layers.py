#!/usr/bin/env python3
"""The layers of src/ as the CMake files link them, against the README.

Checks that:
- every folder's row of the README's Development table names, in its
  "relies on" column, exactly the folders and the packages its library
  links (the base folder and the thread library aside, which every
  folder may use; "everything below" for the driver);
- every folder includes the headers only of itself and of folders its
  library can see: those it links, and what they link publicly;
- no folder links one that links it back, directly or through others.

Usage: check_layers.py SOURCE_DIR
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
src = root / "src"

# The README's names of the packages, by their CMake names.
packages = {
    "PkgConfig::LIBXML2": "libxml2",
    "PkgConfig::LIBCURL": "libcurl",
    "PkgConfig::URIPARSER": "uriparser",
    "PkgConfig::GUMBO": "gumbo",
    "PkgConfig::UTF8PROC": "utf8proc",
    "PkgConfig::SQLITE3": "SQLite",
    "PkgConfig::ICU": "ICU",
    "PkgConfig::NLOHMANN_JSON": "nlohmann-json",
    "${BTPARSE_LIBRARY}": "btparse",
    "PkgConfig::LIBACL": "libacl",
    "PkgConfig::ZLIB": "zlib",
}
ignored = {"feedbib_base", "Threads::Threads"}
# What the README may name besides folders and packages: what needs no
# link of its own.
plain = {"the standard library", "POSIX"}

problems = []
folders = sorted(p.name for p in src.iterdir() if (p / "CMakeLists.txt").exists())


def linked(folder):
    """The folder's links: {"public": set, "private": set} of CMake names."""
    text = (src / folder / "CMakeLists.txt").read_text()
    links = {"public": set(), "private": set()}
    for call in re.finditer(r"target_link_libraries\(feedbib_%s\s+([^)]*)\)" % folder, text):
        kind = "private"
        for word in call.group(1).split():
            if word in ("PUBLIC", "INTERFACE"):
                kind = "public"
            elif word == "PRIVATE":
                kind = "private"
            else:
                links[kind].add(word)
    return links


links = {folder: linked(folder) for folder in folders}


def folder_of(name):
    return name[len("feedbib_"):] if name.startswith("feedbib_") and name[len("feedbib_"):] in folders else None


def direct(folder):
    return {f for name in links[folder]["public"] | links[folder]["private"] if (f := folder_of(name))}


def visible(folder):
    """The folders whose headers the folder's sources can reach."""
    seen = set()
    todo = list(direct(folder)) + ["base"]
    while todo:
        f = todo.pop()
        if f in seen:
            continue
        seen.add(f)
        todo += [g for name in links[f]["public"] if (g := folder_of(name))]
    return seen


# The README's table.
readme = (root / "README.md").read_text()
rows = {}
for line in readme.splitlines():
    m = re.match(r"\| `src/([a-z]+)/` \| .* \| ([^|]*) \|$", line)
    if m:
        rows[m.group(1)] = m.group(2).strip()

for folder in folders:
    if folder not in rows:
        problems.append(f"README: no row for src/{folder}/")
        continue
    said = rows[folder]
    if said == "everything below":
        continue
    named = {re.sub(r"\s*\(.*\)$", "", word).strip() for word in said.split(",")}
    named -= plain
    actual = set()
    for name in links[folder]["public"] | links[folder]["private"]:
        if name in ignored:
            continue
        if folder_of(name):
            actual.add(folder_of(name))
        elif name in packages:
            actual.add(packages[name])
        else:
            problems.append(f"src/{folder}: a link the check does not know: {name}")
    for missing in sorted(actual - named):
        problems.append(f"README: src/{folder}/ links {missing}, which its row does not name")
    for extra in sorted(named - actual):
        problems.append(f"README: the row of src/{folder}/ names {extra}, which it does not link")
for folder in sorted(set(rows) - set(folders)):
    problems.append(f"README: a row for src/{folder}/, which is no library")

# Includes.
for folder in folders:
    reach = visible(folder) | {folder}
    for path in sorted((src / folder).rglob("*")):
        if path.suffix not in (".cpp", ".hpp"):
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            m = re.match(r'#include "([a-z_]+)/', line)
            if m and m.group(1) in folders and m.group(1) not in reach:
                problems.append(f"{path.relative_to(root)}:{number}: includes {m.group(1)}/, which src/{folder}/ does not link")

# Circles.
def reaches(start, goal, seen=None):
    seen = seen if seen is not None else set()
    for f in direct(start):
        if f == goal or (f not in seen and (seen.add(f) or reaches(f, goal, seen))):
            return True
    return False


for folder in folders:
    if reaches(folder, folder):
        problems.append(f"src/{folder}/ links itself through the folders it links")

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
