#!/usr/bin/env bash
# Every function of the program that opens a file by its path is one of a closed list, each for the form it opens
# with and what it opens. The database file and its logs are opened by SQLite alone, and read beside it only through
# src/app/LiveFile, which reads through SQLite's own descriptors: a descriptor of the program's own on the file, once
# closed, would drop every lock SQLite holds on it for the process, and another program would fold the log in and
# remove it under the program.
# A new function that opens a path joins the list with what it opens, which is never the database or one of its logs;
# an entry whose function no longer opens in its form goes.
# Usage: check-file-opens.sh [folder] (default: src); prints every opening outside the list, with file, line, form and
# function, and every entry of the list that opens nothing.
set -euo pipefail

cd "$(dirname "$0")/.."
folder=${1:-src}

# file:function:form: what it opens
declare -A allowed=(
    [app/App.cpp:syncPath:open]="the encrypted copy before it is the database, and its folder, to sync them"
    [app/App.cpp:createPrivateFile:open]="a new file of its own (O_EXCL), never one that is there"
    [app/App.cpp:folderWriteError:open]="the write check's own file beside the database"
    [app/App.cpp:holdInstanceLock:open]="the data folder, for the instance lock"
    [app/App.cpp:App::m_00_createOrUpdateAndIntantiateDatabase:open]="the data folder's descriptor"
    [app/AppConfig.cpp:readFile:QFile]="the setting file"
    [app/AppConfig.cpp:AppConfig::ensureDefaults:QSaveFile]="the setting file, written whole beside itself"
    [app/StagedFile.cpp:syncFolder:open]="the folder of a staged file"
    [app/StagedFile.cpp:StagedFile::open:mkstemp]="its own new staged file"
    [app/StagedFile.cpp:StagedFile::open:open]="the device a test writes the staged file to"
    [app/StagedFile.cpp:StagedFile::removeLeftovers:open]="a staged file of its own name, to remove it where nobody holds it"
    [admin/WinFollowedStockSetBackups.cpp:WinFollowedStockSetBackups::m_ImportStocks:QFile]="a followed stock set file of the documents folder"
    [backup/DatabaseRestore.cpp:takeLogs:QFile]="the log beside a backup file of the documents folder"
    [backup/DatabaseRestore.cpp:prepare:QFile]="the backup file chosen in the documents folder"
    [clients/ClientJobs.cpp:importFiles:QFile]="a client file of the documents folder"
    [marketdata/MetaStockImport.cpp:readWhole:QFile]="the MetaStock file the user picked"
)

# What opens a file by its path, each found in the code with its comments and the text of its literals left out,
# and named with the function it stands in (a definition starts at the line's first column, as the layout writes it):
# - a QFile that is given a path: made on one (a variable, a temporary, new, make_unique and every other form), its
#   setFileName, its copy, rename and link; a QFile only named (its static helpers but those, an enum value, a
#   reference, a pointer, one made without a path) opens nothing;
# - Qt's other classes that open by path: QSaveFile, QTemporaryFile, QLockFile, QSettings (any use);
# - the system's calls, with "::", "std::" or neither (open with one argument is a member's, as a system open takes
#   its flags), and not a declaration or a member's call;
# - the standard streams and stream buffers, and std::filesystem (any use; its copy_file opens both files).
hits=$(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort | perl -e '
use strict;
use warnings;

my $root = shift @ARGV;
my $system = qr/(?:open|open64|openat|openat64|openat2|creat|creat64|fopen|fopen64|freopen|freopen64|mkstemp|mkostemp|mkstemps|mkostemps)/;
my $harmlessQFile = qr/\G(?:\s*::\s*(?:encodeName|decodeName|exists|remove|permissions|setPermissions|symLinkTarget|[A-Z]\w*)\b|\s*[&*]|\s+\w+\s*;)/;

# A call of the system function whose name ends at $end in $code: not a declaration, a definition or a member.
sub isCall {
    my ($code, $start, $end, $name, $qualified) = @_;
    # One argument: a member of the program`s own (the system calls take flags or a mode).
    if ($name eq "open" && !$qualified) {
        my $depth = 0;
        my $comma = 0;
        my $closed = 0;
        for my $i ($end .. length($code) - 1) {
            my $c = substr($code, $i, 1);
            $depth++ if $c eq "(";
            $depth-- if $c eq ")";
            $comma = 1 if $c eq "," && $depth == 1;
            if ($depth == 0) { $closed = 1; last; }
        }
        return 0 if $closed && !$comma;
    }
    return 1 if $qualified;
    my $before = substr($code, 0, $start);
    return 0 if $before =~ /(?:\.|->|::)\s*$/;
    $before =~ s/\s+$//;
    return 1 if $before eq "";
    return 1 if $before =~ /\b(?:return|throw|else|do|case|co_return|co_await)$/;
    return 1 if $before =~ /&&$/;
    # A type before the name declares or defines it.
    return 0 if $before =~ /[\w>*&~]$/;
    return 1;
}

# The forms of opening on the line, each by its name: a class, a system call, "stream" or "filesystem".
sub forms {
    my ($code) = @_;
    my %found;
    return () if $code =~ /^\s*#\s*include\b/;
    $found{$1} = 1 while $code =~ /\b(QSaveFile|QTemporaryFile|QLockFile|QSettings)\b/g;
    $found{"stream"} = 1 if $code =~ /\b(?:basic_)?w?[io]?fstream\b|\b(?:basic_)?w?filebuf\b/;
    $found{"filesystem"} = 1 if $code =~ /\bfilesystem\b|\bcopy_file\b/;
    $found{"QFile"} = 1 if $code =~ /\bsetFileName\s*\(/;
    while ($code =~ /\bQFile\b/g) {
        my $at = pos($code);
        $found{"QFile"} = 1 unless $code =~ /$harmlessQFile/gc;
        pos($code) = $at;
    }
    while ($code =~ /(?<![\w>:])(::|std::)?\b($system)\s*\(/g) {
        my ($qualifier, $name) = ($1, $2);
        my $end = pos($code) - 1;
        $found{$name} = 1 if isCall($code, $-[0], $end, $name, defined $qualifier);
        pos($code) = $end + 1;
    }
    return sort keys %found;
}

while (my $path = <STDIN>) {
    chomp $path;
    open(my $in, "<", $path) or die "$path: $!\n";
    (my $relative = $path) =~ s/^\Q$root\E\/+//;
    my $function = "";
    my $inComment = 0;
    while (my $line = <$in>) {
        chomp $line;
        my $code = $line;
        # Block comments, which may span lines, then literals, then line comments.
        my $out = "";
        while (length $code) {
            if ($inComment) {
                if ($code =~ s/^.*?\*\///) { $inComment = 0; } else { $code = ""; }
                next;
            }
            if ($code =~ s/^((?:[^"\x27\/]|\/(?![\/*]))+)//) { $out .= $1; next; }
            if ($code =~ s/^("(?:[^"\\]|\\.)*"|\x27(?:[^\x27\\]|\\.)*\x27)//) { $out .= "\"\""; next; }
            if ($code =~ s/^\/\*//) { $inComment = 1; next; }
            if ($code =~ s/^\/\/.*//) { next; }
            # An unterminated literal: the rest of the line is text.
            $code = "";
        }
        $code = $out;
        if ($code =~ /^\S/ && $code !~ /^\s*#/ && $code !~ /^\{/) {
            if ($code =~ /^(?:namespace|class|struct|union|enum|template|typedef|using|extern)\b/) {
                $function = "";
            } elsif ($code =~ /((?:[\w~]+::)*(?:operator\W+?|[\w~]+))\s*\(/) {
                $function = $1;
            } else {
                $function = "";
            }
        }
        print "$relative\t$.\t$function\t$_\t$line\n" for forms($code);
    }
    close $in;
}
' "$folder")

status=0
declare -A used=()
while IFS=$'\t' read -r relative line function form code; do
    [ -n "$relative" ] || continue
    if [ -n "${allowed[$relative:$function:$form]+x}" ]; then
        used[$relative:$function:$form]=1
    else
        echo "opens a file outside the list of what may: $folder/$relative:$line (${form} in ${function:-no function}):$code"
        status=1
    fi
done <<<"$hits"
for entry in "${!allowed[@]}"; do
    if [ -z "${used[$entry]+x}" ]; then
        echo "on the list of what may open a file, but opens nothing: $entry"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "check-file-opens: every function that opens a path is on the list"
exit "$status"
