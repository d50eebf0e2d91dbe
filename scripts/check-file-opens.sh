#!/usr/bin/env bash
# Every file of the program that opens a file by its path is one of a closed list, each for what it opens. The
# database file and its logs are opened by SQLite alone, and read beside it only through src/app/LiveFile, which
# reads through SQLite's own descriptors: a descriptor of the program's own on the file, once closed, would drop every
# lock SQLite holds on it for the process, and another program would fold the log in and remove it under the program.
# A new file that opens a path joins the list with what it opens, which is never the database or one of its logs.
# Usage: check-file-opens.sh [folder] (default: src); prints every opening outside the list, with file and line.
set -euo pipefail

cd "$(dirname "$0")/.."
folder=${1:-src}

# file: what it opens
declare -A allowed=(
    [app/App.cpp]="the data folder's descriptor, the write check's own file, the instance lock, the encrypted copy before it is the database"
    [app/AppConfig.cpp]="the setting file"
    [app/StagedFile.cpp]="its own staged files and their folder"
    [admin/WinFollowedStockSetBackups.cpp]="a followed stock set file of the documents folder"
    [backup/DatabaseRestore.cpp]="the backup file chosen in the documents folder"
    [clients/ClientJobs.cpp]="a client file of the documents folder"
    [marketdata/MetaStockImport.cpp]="the MetaStock file the user picked"
)

# A QFile made on a path or given one, Qt's other file classes, the system's calls (written with "::", as the program
# calls them) and the standard streams.
pattern='\bQFile[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*[({]|\bsetFileName[[:space:]]*\(|\bQFile::(copy|rename|link)[[:space:]]*\(|\b(QSaveFile|QLockFile|QTemporaryFile)\b|(^|[^:A-Za-z0-9_])::(open|openat|creat|fopen|freopen)[[:space:]]*\(|\b(fopen|freopen)[[:space:]]*\(|std::(i|o)?fstream'
status=0
while IFS= read -r hit; do
    file=${hit%%:*}
    relative=${file#"$folder"/}
    # Comments say what the code does; only code opens.
    code=${hit#*:*:}
    [[ "$code" =~ ^[[:space:]]*// ]] && continue
    if [ -z "${allowed[$relative]+x}" ]; then
        echo "opens a file outside the list of what may: $hit"
        status=1
    fi
done < <(grep -rnE "$pattern" "$folder" --include='*.cpp' --include='*.h' || true)
[ "$status" -eq 0 ] && echo "check-file-opens: every file that opens a path is on the list"
exit "$status"
