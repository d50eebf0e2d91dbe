#!/usr/bin/env bash
# The include check fails on a widget header reached by the core library in every way it can be: through the
# core's precompiled header, through a header no target lists that a core header includes, and written with
# the module's name deeper in the path. A clean copy passes.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh() {
    rm -rf "$work/copy"
    mkdir -p "$work/copy"
    cp -r "$repo/src" "$work/copy/src"
    cp "$repo/CMakeLists.txt" "$work/copy/"
}

fresh
bash "$repo/scripts/check-includes.sh" "$work/copy/src" >/dev/null || { echo "a clean copy fails the check"; exit 1; }

status=0
for plant in "pch/CorePch.h <QtWidgets/QWidget>" "platform/GridCell.h <QtWidgets/QWidget>" \
    "app/TextConv.cpp <qt6/QtWidgets/QWidget>" "app/TextConv.cpp <QWidget>"; do
    file=${plant%% *}
    include=${plant#* }
    fresh
    sed -i "1a #include $include" "$work/copy/src/$file"
    if out=$(bash "$repo/scripts/check-includes.sh" "$work/copy/src"); then
        echo "not caught: $include in $file"
        status=1
    elif ! grep -q "the core library includes a widget header: $include" <<<"$out"; then
        echo "caught for another reason: $include in $file: $out"
        status=1
    fi
done
exit $status
