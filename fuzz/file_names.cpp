// The names of the files in the documents folder, as the client file, backup and followed stock set windows read
// them: any name anyone gave a file there, and the names the program gives from an e-mail and a time.
#include "FuzzTarget.h"

#include "backup/BackupFileList.h"
#include "backup/DatabaseBackup.h"
#include "backup/FollowedStockSet.h"
#include "clients/ClientFileName.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstring>

namespace
{

// A time of the years the names write with four digits, from the first eight bytes.
QDateTime timeFrom(const QByteArray &bytes)
{
    quint64 raw = 0;
    std::memcpy(&raw, bytes.constData(), std::min<size_t>(sizeof raw, size_t(bytes.size())));
    const qint64 first = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 last = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(first + qint64(raw % quint64(last - first + 1)), Qt::UTC);
}

bool safeForAName(const QString &name)
{
    for (QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127 || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
            c == QLatin1Char(':'))
            return false;
    return true;
}

} // namespace

MERVOLIN_FUZZ_TARGET(file_names)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // A name found in the folder: the list shows it, or leaves it out.
    const QString found = QString::fromUtf8(bytes);
    if (ClientFileName::isClientFileName(found))
        FUZZ_CHECK(ClientFileName::shownName(found).endsWith(QLatin1String(".client")));
    FUZZ_CHECK(BackupFileList::shownName(found).endsWith(QLatin1String(".backup")));
    if (FollowedStockSet::isListedName(found))
        FUZZ_CHECK(FollowedStockSet::shownName(found).endsWith(QLatin1String(".followedStocks")));

    // A name the program gives: it stays in the folder, within a name's 255 bytes and of whole characters, the
    // list recognises it, and shows its time of day with colons.
    const QDateTime when = timeFrom(bytes);
    const QString shownTime = when.toString(QStringLiteral("yyyy-MM-dd_HH:mm:ss.zzz"));
    const int copy = bytes.size() > 8 ? 1 + quint8(bytes.at(8)) : 1;
    const QString email = QString::fromUtf8(bytes.mid(9));
    const QString name = ClientFileName::fileName(email, ClientFileName::stamp(when), copy);
    const QByteArray encoded = name.toUtf8();
    FUZZ_CHECK(encoded.size() <= 255 && QString::fromUtf8(encoded) == name);
    FUZZ_CHECK(safeForAName(name));
    FUZZ_CHECK(ClientFileName::isClientFileName(name));
    FUZZ_CHECK(ClientFileName::shownName(name) == name.chopped(31) + QLatin1Char('_') + shownTime + ".client");

    FUZZ_CHECK(BackupFileList::shownName(DatabaseBackup::fileName(when)) == "mervolin.db_" + shownTime + ".backup");
    // The copies a restore keeps show their words, and their Name cell leads back to them.
    for (const bool damaged : {false, true}) {
        const QString kept = DatabaseBackup::beforeRestoreName(when, damaged);
        FUZZ_CHECK(safeForAName(kept));
        FUZZ_CHECK(BackupFileList::shownName(kept) == "mervolin.db_" + shownTime + kept.mid(35));
        FUZZ_CHECK(QString(BackupFileList::shownName(kept)).replace(QLatin1Char(':'), QLatin1Char('.')) == kept);
    }
    const QString set = FollowedStockSet::fileName(when);
    FUZZ_CHECK(FollowedStockSet::isListedName(set));
    FUZZ_CHECK(FollowedStockSet::shownName(set) == "FollowedStocks_" + shownTime + ".followedStocks");
}
