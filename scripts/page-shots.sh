#!/usr/bin/env bash
# Writes pictures of the My Stats and Details pages for a person to look at: builds the picture program and
# runs it under a virtual display (xvfb-run) when there is one, else on Qt's offscreen platform.
# Usage: page-shots.sh [folder for the pictures, default shots/] [build folder, default build/]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-shots}")
build=${2:-$root/build}

cmake --build "$build" -j 3 --target mervolin_page_shots
program="$build/tests/mervolin_page_shots"
if command -v xvfb-run >/dev/null; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "$out"
else
    QT_QPA_PLATFORM=offscreen "$program" "$out"
fi
