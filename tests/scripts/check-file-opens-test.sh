#!/usr/bin/env bash
# The check of what opens a file catches the ways a new reader of the database file would open it beside SQLite (the
# salt read with a QFile of the file's path, as it once was, a system call, a stream), and passes a clean copy.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh() {
    rm -rf "$work/src"
    cp -r "$repo/src" "$work/src"
}

fresh
bash "$repo/scripts/check-file-opens.sh" "$work/src" >/dev/null || { echo "a clean copy fails the check"; exit 1; }

status=0
for plant in "QFile file(path);" "const int fd = ::open(path.constData(), O_RDONLY);" \
    "std::ifstream in(path.toStdString());" "QFile f; f.setFileName(path);" "FILE *f = fopen(name, \"rb\");"; do
    fresh
    printf '%s\n' "$plant" >>"$work/src/app/DbKey.cpp"
    if bash "$repo/scripts/check-file-opens.sh" "$work/src" >/dev/null; then
        echo "not caught: $plant"
        status=1
    fi
done
exit "$status"
