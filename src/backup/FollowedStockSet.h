#pragma once

#include "platform/DirectoryListing.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Followed stock set files: the user's resource, analyst, target price and note of every followed stock,
// as one text of records written as hexadecimal digits (two upper-case digits per UTF-8 byte, nothing
// else). The text starts with the count of the records that follow, " recordCount:" US digits US GS, so that
// a file cut short is refused (files written before the count have none). Each record is five fields,
// " <keyword>:" US value US, in a fixed order, and ends with GS (US = character 31, GS = character 29). A US or GS
// inside a value is written as the noncharacter U+FDD0 and "U" or "G" (the mark itself as U+FDD0 "0"), so that every
// value reads back as it was.
namespace FollowedStockSet
{

struct Record {
    QString resource;
    QString analyst;
    QString symbol;
    QString targetPrice;
    QString note;
    bool operator==(const Record &) const = default;
};

// The keywords as the writer puts them, leading blank included, in field order.
QStringList keywords();

// "FollowedStocks_2024-01-05_13.45.10.123.followedStocks": the fixed prefix, "_", the local time with
// milliseconds in three digits.
QString fileName(const QDateTime &when);

// The text: the record count, then the records, each followed by GS.
QString text(const QList<Record> &records);
// The file's bytes: the text's UTF-8 bytes as hexadecimal.
QByteArray encode(const QList<Record> &records);

struct Reading {
    QList<Record> records;
    QString error; // why the bytes are no followed stock set; empty when they are
    bool ok() const { return error.isEmpty(); }
};
// Reads a whole file. The bytes must be hexadecimal digits in pairs, their text UTF-8, and every record
// exactly its five fields with their keywords (the leading blank may be missing), in order, ending with GS,
// and as many records as its count says when it has one; anything else refuses the whole file and gives no
// record. An empty file is refused: the program never writes one.
Reading read(const QByteArray &bytes);

// Whether the folder's list shows this name: extension "followedStocks" in any letter case, and the last
// 39 characters of the form _YYYY-MM-DD_HH.MM.SS.fff.followedStocks (the separators are what is tested).
bool isListedName(const QString &name);
// The Name cell: the name with the time of day written with colons, always ending in ".followedStocks".
// Only for names that pass isListedName.
QString shownName(const QString &name);
// The folder's regular files that pass isListedName, in the order the folder gives them.
QList<DirectoryEntry> listed(const QString &folder);

} // namespace FollowedStockSet
