/*
 * Holds an INI-style text as a list of lines, each with its raw bytes beside what was read from
 * them. Parsing checks the whole text first, then cuts it into lines while carrying the current
 * group along. Lookups go by the parsed fields and the output joins the raw bytes, so an added
 * entry has to fill both.
 */
#include "app/SettingFile.h"

#include <QStringDecoder>

namespace
{

bool isText(const QByteArray &bytes)
{
    for (const char c : bytes) {
        // Unsigned, because the bytes of a multi-byte UTF-8 character (0x80 and up) would be
        // negative in a signed char and count as control characters.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t' && u != '\r' && u != '\n') || u == 0x7f)
            return false;
    }
    // Stateless makes a character cut off at the end of the bytes an error, where a decoder with
    // state would wait for the rest.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = utf8.decode(bytes); // decoding happens on the conversion
    return !utf8.hasError();
}

QByteArray withoutLineEnd(QByteArray raw)
{
    // The line feed goes first so that the carriage return before it becomes the last byte and can
    // go too.
    if (raw.endsWith('\n'))
        raw.chop(1);
    if (raw.endsWith('\r'))
        raw.chop(1);
    return raw;
}

QByteArray lineEndOf(const QByteArray &raw)
{
    return raw.endsWith("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
}

} // namespace

std::optional<SettingFile> SettingFile::parse(const QByteArray &bytes)
{
    if (!isText(bytes))
        return std::nullopt;
    SettingFile file;
    QString group;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        Line line;
        line.raw = bytes.mid(start, end - start);
        start = end;

        QString text = QString::fromUtf8(withoutLineEnd(line.raw));
        // Left in the text, a byte order mark would hide the bracket or become part of the first
        // name. The raw line keeps it.
        if (file.m_lines.isEmpty() && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            group = trimmed.mid(1, trimmed.size() - 2).trimmed();
            line.groupHeader = true;
        } else if (const qsizetype eq = text.indexOf(QLatin1Char('=')); eq > 0) {
            line.name = text.left(eq).trimmed();
            // Blanks after the equals sign belong to the value: "a = b=c" gives the name "a" and
            // the value " b=c".
            line.value = text.mid(eq + 1);
            // A line such as " =x" passes the test for eq but has a blank name, so it is no entry.
            line.entry = !line.name.isEmpty();
        }
        line.group = group;
        file.m_lines.append(line);
    }
    return file;
}

std::optional<QString> SettingFile::value(const QString &group, const QString &name) const
{
    std::optional<QString> found;
    // The loop runs on after a match, which is how the last of several equal names wins.
    for (const Line &line : m_lines)
        if (line.entry && line.group == group && line.name == name)
            found = line.value;
    return found;
}

void SettingFile::add(const QString &group, const QString &name, const QString &value)
{
    Line entry;
    entry.group = group;
    entry.name = name;
    entry.value = value;
    entry.entry = true;

    // Comments and blank lines do not move this position, so a new entry lands before those that
    // trail the group.
    qsizetype after = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].group == group && (m_lines[i].entry || m_lines[i].groupHeader))
            after = i;
    if (after < 0) {
        // A group of its own at the end, a blank line away from the text before it.
        if (!m_lines.isEmpty()) {
            Line &last = m_lines.last();
            if (!last.raw.endsWith('\n'))
                last.raw += '\n';
            if (!withoutLineEnd(last.raw).trimmed().isEmpty()) {
                Line blank;
                blank.raw = "\n";
                blank.group = last.group;
                m_lines.append(blank);
            }
        }
        Line header;
        header.raw = '[' + group.toUtf8() + "]\n";
        header.group = group;
        header.groupHeader = true;
        m_lines.append(header);
        entry.raw = name.toUtf8() + '=' + value.toUtf8() + '\n';
        m_lines.append(entry);
        return;
    }
    Line &before = m_lines[after];
    if (!before.raw.endsWith('\n'))
        before.raw += '\n';
    // The neighbour's line end is copied, so a CRLF file gets a CRLF entry. This has to come
    // before the insert, which can move the lines and leave the reference "before" dangling.
    entry.raw = name.toUtf8() + '=' + value.toUtf8() + lineEndOf(before.raw);
    m_lines.insert(after + 1, entry);
}

QByteArray SettingFile::bytes() const
{
    QByteArray out;
    for (const Line &line : m_lines)
        out += line.raw;
    return out;
}
