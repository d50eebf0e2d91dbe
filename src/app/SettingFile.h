#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The text of an INI-style setting file: "[group]" lines and "name=value" entries. The value is the
// whole text after the first "=" of its line, taken as written: no list, comment, escape or quote
// processing, only the line end removed, so a key a user writes by hand is the key the program uses.
// Names and group titles are compared exactly, with blanks around them ignored. Other lines are kept
// as they stand and otherwise ignored.
//
// The only change is adding a missing entry: every existing line keeps its bytes.
class SettingFile
{
public:
    // Nothing when the bytes are not a text file: a NUL or another control character but tab, carriage
    // return and line feed, or text that is not UTF-8. An empty file is an empty text.
    static std::optional<SettingFile> parse(const QByteArray &bytes);

    // The value of the last entry of that name in that group; nothing when there is none.
    std::optional<QString> value(const QString &group, const QString &name) const;

    // Adds "name=value" after the last line of the group's last block, or a new "[group]" block at the
    // end of the file when the group has none.
    void add(const QString &group, const QString &name, const QString &value);

    QByteArray bytes() const;

private:
    struct Line {
        QByteArray raw; // as read, with its line end
        QString group;  // the group it belongs to ("" before the first group line)
        bool groupHeader = false;
        QString name;  // for an entry
        QString value; // for an entry
        bool entry = false;
    };
    QList<Line> m_lines;
};
