#!/usr/bin/env bash
# Runs a test program on an X server of its own (Xvfb) with Qt's X platform, and with --wm under a window manager
# (openbox) too: how windows stack and which one has the keys is then the window system's own doing, which the
# offscreen platform of the other tests does not model. Skipped (77) where what it needs is not installed.
set -u
wm=
if [ "${1:-}" = "--wm" ]; then
    wm=openbox
    shift
fi
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
# The sanitizer build's leak check passes over what the X platform's own libraries keep.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/under-x-leaks.supp"

if [ -n "$wm" ] && ! command -v "$wm" >/dev/null; then
    echo "$wm is not installed"
    exit 77
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    wm=$1
    shift
    if [ -n "$wm" ]; then
        ready=$(mktemp -u)
        "$wm" --startup "touch $ready" >/dev/null 2>&1 &
        manager=$!
        for _ in $(seq 100); do [ -e "$ready" ] && break; sleep 0.1; done
        rm -f "$ready"
    fi
    QT_QPA_PLATFORM=xcb "$@"
    status=$?
    [ -n "$wm" ] && kill "$manager" 2>/dev/null
    exit $status' under-x "$wm" "$@"
