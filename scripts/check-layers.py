#!/usr/bin/env python3
"""Checks the layer order of the source folders.

A file may include its own folder and the folders below it, never one above:

    utilities, model, engine, samples, product, presets, content, controller, gui, frame, plugin, tools

The tests mirror the folders and keep the same order (tests/gui may use tests/samples, not
tests/plugin). Each folder's library declares, in its CMakeLists.txt, exactly the libraries of the
folders its files include.

    check-layers.py [ROOT]     checks the tree at ROOT (default: the repository)
    check-layers.py --self-test
"""

import os
import re
import sys
import tempfile

LAYERS = ["utilities", "model", "engine", "samples", "product", "presets", "content", "controller",
          "gui", "frame", "plugin", "tools"]
RANK = {name: rank for rank, name in enumerate(LAYERS)}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SUBSYSTEM = re.compile(r"vantor_add_subsystem\s*\(\s*(\w+)([^)]*)\)", re.S)


def included_layer(path):
    """The layer a project include names ("product/X.h", "tests/gui/Y.h"), or None."""
    parts = path.split("/")
    if parts[0] == "tests" and len(parts) > 2:
        parts = parts[1:]
    return parts[0] if len(parts) > 1 and parts[0] in RANK else None


def sources(folder):
    for directory, _, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(directory, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def declared_libraries(root, layer):
    """The project libraries a folder's library links, or None when the folder makes none."""
    try:
        with open(os.path.join(root, layer, "CMakeLists.txt"), encoding="utf-8") as text:
            cmake = re.sub(r"#.*", "", text.read())
    except OSError:
        return None
    match = SUBSYSTEM.search(cmake)
    if not match:
        return None
    words = match.group(2).split()
    depends = words[words.index("DEPENDS") + 1:] if "DEPENDS" in words else []
    return {word for word in depends if word.startswith("vantor_")}


def check(root):
    faults = []
    for base in ("", "tests"):
        for layer in LAYERS:
            folder = os.path.join(root, base, layer)
            used = set()
            for path in sources(folder):
                shown = os.path.relpath(path, root)
                for number, target in includes(path):
                    other = included_layer(target)
                    if other is None:
                        continue
                    if RANK[other] > RANK[layer]:
                        faults.append(f"{shown}:{number}: {layer} includes {target}, a layer above it")
                    elif other != layer and not target.startswith("tests/"):
                        used.add(other)
            declared = declared_libraries(root, layer) if not base else None
            if declared is None:
                continue
            needed = {"vantor_" + other for other in used}
            project = {"vantor_" + name for name in LAYERS}
            for library in sorted(needed - declared):
                faults.append(f"{layer}/CMakeLists.txt: {layer} includes {library[7:]}/ but does not link {library}")
            for library in sorted((declared & project) - needed):
                faults.append(f"{layer}/CMakeLists.txt: {layer} links {library} but includes nothing of it")
    return faults


def self_test():
    """The check finds a planted upward include and a missing library, and passes a clean tree."""
    def tree(files):
        root = tempfile.mkdtemp(prefix="layers-")
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        return root

    clean = {
        "engine/CMakeLists.txt": "vantor_add_subsystem(vantor_engine DEPENDS vantor_utilities)\n",
        "engine/Voice.cpp": '#include "engine/Voice.h"\n#include "utilities/Text.h"\n',
        "utilities/Text.h": "#pragma once\n",
        "tests/gui/Kit.h": '#include "tests/samples/Files.h"\n',
    }
    cases = [
        ("clean tree", {}, 0),
        ("engine includes gui", {"engine/Bad.cpp": '#include "gui/Slider.h"\n'}, 1),
        ("test of samples uses the plug-in's tests", {"tests/samples/T.cpp": '#include "tests/plugin/Kit.h"\n'}, 1),
        ("engine includes model without linking it", {"engine/Uses.cpp": '  #  include "model/Doc.h"\n'}, 1),
        ("engine links what it never includes",
         {"engine/CMakeLists.txt": "vantor_add_subsystem(vantor_engine DEPENDS vantor_utilities vantor_samples)\n"}, 1),
    ]
    failed = 0
    for name, change, expected in cases:
        faults = check(tree({**clean, **change}))
        if len(faults) != expected:
            failed += 1
            print(f"self-test '{name}': expected {expected} fault(s), found {len(faults)}: {faults}")
    return failed


def main(arguments):
    if arguments[:1] == ["--self-test"]:
        return 1 if self_test() else 0
    root = arguments[0] if arguments else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layer fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
