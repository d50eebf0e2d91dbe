#!/usr/bin/env bash
# Checks that the includes of src/ keep the layers one-way (docs/ARCHITECTURE.md, "Layers and includes").
# Prints every include that breaks a rule as "file:line: rule: included header" and fails when there is one.
# Usage: check-includes.sh [source root, default src/ of this repository]
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
exec python3 - "$root" <<'PYTHON'
import os
import re
import sys

# The layer of each folder, lowest first. A file includes headers of its own folder and of lower layers only;
# folders of the same layer never include each other. A new folder gets its place here.
LAYERS = {
    "app": 0,
    "pch": 0,  # the precompiled headers: outside headers only
    "platform": 1,
    "calc": 2, "dialogs": 2, "marketdata": 2, "clients": 2, "backup": 2,
    "pages": 3,
    "pages/stocks": 4, "pages/details": 4, "pages/marketdata": 4, "pages/mytrades": 4, "pages/mystats": 4,
    "admin": 4,
    "mainwindow": 5,
    ".": 6,  # main.cpp
}

# Both forms: <app/App.h> finds the same header as "app/App.h", since src/ is on the include path.
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
TARGET = re.compile(r"target_sources\((\w+)([^)]*)\)", re.S)

root = sys.argv[1]
os.chdir(root)
# An include in angle brackets is one of ours when its first folder is one of src/'s; <QString>, <vector> and
# <curl/curl.h> are outside headers.
OWN_FOLDERS = {name for name in os.listdir(".") if os.path.isdir(name)}


def core_headers(folder):
    """The headers a folder's CMakeLists.txt builds into mervolin_core: a page's widget-free logic."""
    path = os.path.join(folder, "CMakeLists.txt")
    if not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return {folder + "/" + name for target, names in TARGET.findall(text) if target == "mervolin_core"
            for name in names.split() if name.endswith(".h")}


def stem(path):
    return os.path.splitext(os.path.basename(path))[0]


def is_widget(header):
    """Whether a header of a page folder declares a page, section or window (a QObject); a header that only
    holds shared helpers, such as a look two sections start from, does not."""
    try:
        with open(header, encoding="utf-8") as f:
            return "Q_OBJECT" in f.read()
    except OSError:
        return True


def core_files(folder):
    """Every source a folder's CMakeLists.txt builds into mervolin_core."""
    path = os.path.join(folder, "CMakeLists.txt")
    if not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return {os.path.normpath(os.path.join(folder, name)) for target, names in TARGET.findall(text)
            if target == "mervolin_core" for name in names.split() if name.endswith((".h", ".cpp"))}


files = sorted(os.path.relpath(os.path.join(d, f)) for d, _, names in os.walk(".") for f in names
               if f.endswith((".h", ".cpp")))
logic = set()
core = set()
for folder in sorted({os.path.dirname(f) for f in files}):
    if folder.startswith("pages/"):
        logic |= core_headers(folder)
    core |= core_files(folder)


def own_includes(file):
    """The headers of src/ that a file includes, in either form, as paths relative to src/."""
    found = []
    try:
        with open(file, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError:
        return found
    for line in lines:
        match = INCLUDE.match(line)
        if not match:
            continue
        inc = match.group(1) if match.group(1) is not None else match.group(2)
        for candidate in (os.path.normpath(inc), os.path.normpath(os.path.join(os.path.dirname(file), inc))):
            if os.path.isfile(candidate):
                found.append(candidate)
                break
    return found


# The core library's precompiled header is compiled into every core source.
PROJECT = os.path.dirname(os.path.abspath("."))
with open(os.path.join(PROJECT, "CMakeLists.txt"), encoding="utf-8") as f:
    for name in re.findall(r"target_precompile_headers\(mervolin_core\s+\w+\s+([^)]*)\)", f.read()):
        for header in name.split():
            core.add(os.path.normpath(os.path.relpath(os.path.join(PROJECT, header))))
# Every header a core file includes is compiled into the core library too, whichever target lists it.
pending = list(core)
while pending:
    for header in own_includes(pending.pop()):
        if header not in core:
            core.add(header)
            pending.append(header)

# The widget module in any form: <QtWidgets/QWidget>, <QtWidgets>, <qt6/QtWidgets/QWidget>, and a bare class
# header the module holds (<QWidget>, <QLabel>).
WIDGETS = re.compile(r"(^|/)QtWidgets(/|$)")
WIDGET_CLASSES = set()
for qt in ("/usr/include/x86_64-linux-gnu/qt6/QtWidgets", "/usr/include/qt6/QtWidgets"):
    if os.path.isdir(qt):
        WIDGET_CLASSES |= {name for name in os.listdir(qt) if name.startswith("Q") and "." not in name}


def is_widget_header(inc):
    return bool(WIDGETS.search(inc)) or inc in WIDGET_CLASSES

violations = []
for file in files:
    folder = os.path.dirname(file) or "."
    own = LAYERS.get(folder)
    if own is None:
        violations.append(f"{file}:1: a folder without a layer: \"{folder}\"")
        continue
    # In a page folder the page, its sections and its windows are widgets; the rest is widget-free logic.
    is_section = (folder.startswith("pages/") and not stem(file).endswith("Page")
                  and os.path.splitext(file)[0] + ".h" not in logic)
    with open(file, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        if match.group(1) is not None:
            inc, written = match.group(1), f"\"{match.group(1)}\""
        else:
            inc, written = match.group(2), f"<{match.group(2)}>"
            # The core library holds no widget: its target has no QtWidgets, but the Qt include folder would
            # still find <QtWidgets/...>.
            if is_widget_header(inc) and os.path.normpath(file) in core:
                violations.append(f"{file}:{number}: the core library includes a widget header: {written}")
                continue
            # Messages and questions open one at a time, through the message window's queue alone.
            if inc.split("/")[-1] == "QMessageBox" and os.path.normpath(file) != "app/WinMessage.cpp":
                violations.append(f"{file}:{number}: a message box outside the message queue (app/WinMessage): "
                                  f"{written}")
                continue
            if "/" not in inc or inc.split("/")[0] not in OWN_FOLDERS:
                continue
        if "/" not in inc:
            inc = folder + "/" + inc
        to = os.path.dirname(inc)
        at = f"{file}:{number}"

        def report(rule):
            violations.append(f"{at}: {rule}: {written}")

        if to != folder:
            target = LAYERS.get(to)
            if target is None:
                report("an include from a folder without a layer")
            elif target > own:
                report(f"{folder} (layer {own}) includes a higher layer, {to} (layer {target})")
            elif target == own:
                report(f"{folder} includes {to}, of the same layer {own}")
        # Our own layers work without the application object.
        if folder == "platform" and inc == "app/App.h":
            report("platform includes the application object")
        # The administration window is hidden and shown by whoever opens a child window, not by the child.
        if folder == "admin" and inc == "admin/WinAdmin.h" and stem(file) != "WinAdmin":
            report("an administration child window includes the administration window")
        # A section or window of a page reaches its page and the other sections through signals and the page.
        if is_section and to == folder and stem(inc) != stem(file) and inc not in logic \
                and not stem(inc).startswith("Win") and is_widget(inc):
            report("a section includes its page" if stem(inc).endswith("Page") else
                   "a section includes a sibling section")

for v in violations:
    print(v)
if violations:
    print(f"check-includes: {len(violations)} include(s) break the layering")
    sys.exit(1)
print("check-includes: the includes keep the layering")
PYTHON
