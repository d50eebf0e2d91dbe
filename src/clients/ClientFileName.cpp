/*
 * Builds the names of client export files, recognises them in a folder and rewrites them for
 * display. All of it rests on one layout, an e-mail part of varying length followed by a tail of
 * fixed length. Names are therefore tested and cut from the right, and an underscore or dot in the
 * e-mail part is not taken for one of the tail's separators.
 */
#include "clients/ClientFileName.h"

#include "app/TextConv.h"

#include <QStringList>

namespace ClientFileName
{

namespace
{

constexpr int kTail = 31; // "_YYYY-MM-DD_HH.MM.SS.fff.client"
constexpr int kMaxNameBytes = 255;

} // namespace

QString stamp(const QDateTime &when)
{
    return TextConv::fileStamp(when);
}

// The limit counts UTF-8 bytes, not characters: without a reserve the e-mail part may take 255 -
// 31 = 224 bytes. Characters are dropped from the end until it fits, a surrogate pair as one.
QString safeEmail(const QString &email, int reserve)
{
    QString out;
    out.reserve(email.size());
    for (QChar c : email) {
        const char16_t u = c.unicode();
        const bool unsafe = u < 32 || u == 127 || u == u'/' || u == u'\\' || u == u':';
        out += unsafe ? QChar(u'_') : c;
    }
    // Whole characters only, and room for the tail.
    while (out.toUtf8().size() > kMaxNameBytes - kTail - reserve)
        out.chop(out.size() >= 2 && out.at(out.size() - 1).isLowSurrogate() ? 2 : 1);
    return out;
}

QString fileName(const QString &email, const QString &stamp, int copy)
{
    // The mark is plain ASCII, so its length in characters is also its length in bytes: copy 12
    // gives "~12" and reserves 3.
    const QString mark = copy > 1 ? QStringLiteral("~%1").arg(copy) : QString();
    return safeEmail(email, int(mark.size())) + mark + QLatin1Char('_') + stamp + QStringLiteral(".client");
}

bool isClientFileName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.mid(dot + 1).compare(QLatin1String("client"), Qt::CaseInsensitive) != 0)
        return false;
    // The position tests below index up to 24 from the start of the tail, so a shorter name must
    // leave here.
    if (name.size() < kTail)
        return false;
    const QString tail = name.right(kTail);
    auto at = [&](int i, char c) { return tail.at(i) == QLatin1Char(c); };
    return at(0, '_') && at(11, '_') && at(5, '-') && at(8, '-') && at(14, '.') && at(17, '.') && at(20, '.') &&
           at(24, '.');
}

QString shownName(const QString &name)
{
    const QString first = name.left(name.size() - kTail);
    const QString tail = name.right(kTail);
    // The tail starts with an underscore, so part 0 is empty: "_2024-01-05_13.45.10.123.client"
    // gives the date as part 1 and "13.45.10.123.client" as part 2.
    const QStringList underscores = tail.split(QLatin1Char('_'));
    const QString date = underscores.value(1);
    QString time = underscores.value(2);
    if (time.endsWith(QLatin1String(".client"), Qt::CaseInsensitive))
        time.chop(7);
    const QStringList clock = time.split(QLatin1Char('.'));
    const QString fraction = tail.split(QLatin1Char('.')).value(3);
    return first + QLatin1Char('_') + date + QLatin1Char('_') + clock.value(0) + QLatin1Char(':') + clock.value(1) +
           QLatin1Char(':') + clock.value(2) + QLatin1Char('.') + fraction + QStringLiteral(".client");
}

QList<DirectoryEntry> listed(const QString &folder)
{
    QList<DirectoryEntry> out;
    for (const DirectoryEntry &e : DirectoryListing::regularFiles(folder, QStringLiteral("client")))
        if (isClientFileName(e.name))
            out << e;
    return out;
}

} // namespace ClientFileName
