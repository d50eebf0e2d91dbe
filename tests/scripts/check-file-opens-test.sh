#!/usr/bin/env bash
# The check of what opens a file catches every form in which a new reader of the database file would open it beside
# SQLite (the salt read with a QFile of the file's path, as it once was, a system call, a stream, a copy), in a
# function of its own or inside one that may open something else, and passes a clean copy, the forms that open
# nothing, and another opening of the same form in a function that may open it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh() {
    rm -rf "$work/src"
    cp -r "$repo/src" "$work/src"
}
check() { bash "$repo/scripts/check-file-opens.sh" "$work/src" >"$work/said" 2>&1; }

# plant <file> <function> <code>: the code as the first lines of the function whose definition starts with
# <function> (at the line's first column), or, where <function> is "-", in a new function at the end of the file.
plant() {
    local file=$work/src/$1 function=$2 code=$3
    if [ "$function" = - ]; then
        printf '\nvoid plantedReader(const QString &path, const char *name)\n{\n%s\n}\n' "$code" >>"$file"
        return
    fi
    CODE=$code FUNCTION=$function perl -i -ne '
        print;
        $seen = 1 if index($_, $ENV{FUNCTION}) == 0;
        if ($seen && $_ eq "{\n") { print "$ENV{CODE}\n"; $seen = 0; $done = 1; }
        END { exit($done ? 0 : 1) }' "$file" || { echo "no function $function in $1"; exit 1; }
}

status=0
fresh
check || { echo "a clean copy fails the check:"; cat "$work/said"; exit 1; }

# file | function | code: each is caught.
caught=(
    "app/DbKey.cpp|-|    QFile file(path);"
    "app/DbKey.cpp|-|    QFile file{path};"
    "app/DbKey.cpp|-|    auto *file = new QFile(path);"
    "app/DbKey.cpp|-|    auto file = std::make_unique<QFile>(path);"
    "app/DbKey.cpp|-|    const QByteArray salt = QFile(path).open(QIODevice::ReadOnly) ? QByteArray() : QByteArray();"
    "app/DbKey.cpp|-|    QFile file;
    file.setFileName(path);"
    "app/DbKey.cpp|-|    QFile::copy(path, path + QStringLiteral(\".copy\"));"
    "app/DbKey.cpp|-|    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);"
    "app/DbKey.cpp|-|    const int fd = open(name, O_RDONLY);"
    "app/DbKey.cpp|-|    const int fd = open(name,
                        O_RDONLY);"
    "app/DbKey.cpp|-|    if (open(name, O_RDONLY) < 0)
        return;"
    "app/DbKey.cpp|-|    ::close(openat(AT_FDCWD, name, O_RDONLY));"
    "app/DbKey.cpp|-|    FILE *f = fopen(name, \"rb\");"
    "app/DbKey.cpp|-|    FILE *f = std::fopen(name, \"rb\");"
    "app/DbKey.cpp|-|    std::filesystem::copy_file(name, std::string(name) + \".copy\");"
    "app/DbKey.cpp|-|    namespace fs = std::filesystem;"
    "app/DbKey.cpp|-|    std::ifstream in(name);"
    "app/DbKey.cpp|-|    std::basic_ifstream<char> in(name);"
    "app/DbKey.cpp|-|    QSettings settings(path, QSettings::IniFormat);"
    "app/DbKey.cpp|-|    QSaveFile out(path);"
    # Beside a function that may open something else, in a file that may open.
    "app/App.cpp|FatalError App::unopened(|    QFile file(p_db_file);"
    "backup/DatabaseRestore.cpp|QString check(|    QFile file(path);"
    # In a function that may open, but not in this form.
    "app/App.cpp|void App::m_00_createOrUpdateAndIntantiateDatabase(|    QFile file(p_db_file);"
    "backup/DatabaseRestore.cpp|Ready prepare(|    const int fd = ::open(QFile::encodeName(databaseFile).constData(), O_RDONLY);"
)

# file | function | code: each passes.
passes=(
    # Another opening of the form its function may use.
    "backup/DatabaseRestore.cpp|Ready prepare(|    QFile again(backup);"
    # What opens nothing by a path.
    "app/DbKey.cpp|-|    const QByteArray encoded = QFile::encodeName(path);"
    "app/DbKey.cpp|-|    QFile::remove(path + QStringLiteral(\".copy\"));"
    "app/DbKey.cpp|-|    QFile &file = held();"
    "app/DbKey.cpp|-|    QFile unnamed;"
    "app/DbKey.cpp|-|    source.open(QIODevice::ReadOnly);"
    "app/DbKey.cpp|-|    m_grid->open(row);"
    "app/DbKey.cpp|-|    open(row);"
    "app/DbKey.cpp|-|    StepGate::open(db, step, path, key);"
    "app/DbKey.cpp|-|    // A QFile file(path) here would drop SQLite's locks; ::open(path, O_RDONLY) too."
    "app/DbKey.cpp|-|    qWarning(\"QFile f(path) cannot open(%s, O_RDONLY)\", name);"
)
# Each case planted in a fresh copy: caught or passed as its table says.
want=caught
for entry in "${caught[@]}" "-" "${passes[@]}"; do
    if [ "$entry" = - ]; then
        want=passes
        continue
    fi
    file=${entry%%|*}
    function=${entry#*|}
    function=${function%%|*}
    code=${entry#*|*|}
    fresh
    plant "$file" "$function" "$code"
    if check; then got=passes; else got=caught; fi
    if [ "$got" != "$want" ]; then
        echo "$got, but should be $want, in $file ($function): $code"
        [ "$got" = caught ] && cat "$work/said"
        status=1
    fi
done
# A declaration of a function named like a system call opens nothing.
fresh
printf '\nbool open(const QString &folder, int flags);\nstatic FILE *fopen(const char *name, const char *mode);\n' \
    >>"$work/src/app/DbKey.cpp"
check || { echo "a declaration is refused:"; cat "$work/said"; status=1; }

# An entry of the list whose function no longer opens anything is named.
fresh
perl -i -pe 's/QFile file\(path\);/QFile file;/ if $. > 1' "$work/src/marketdata/MetaStockImport.cpp"
if check || ! grep -q "marketdata/MetaStockImport.cpp:readWhole:QFile" "$work/said"; then
    echo "an entry that opens nothing is not named"
    status=1
fi
exit "$status"
