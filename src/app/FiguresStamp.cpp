/*
 * Joins the change count, the selected client's key and a date into one line of text, keeps it as
 * the note on the open database file, and compares it with a freshly built one to tell whether the
 * stored figures still hold. A run goes from takeRecord() before the first connection to trust()
 * after it, then current() and stored() around the recalculations, and recordClose() after the
 * last connection has closed. The count stays out of the record on disk; trust() puts the new
 * process's own count in its place. Whatever does not match ends in no stamp or no record, at the
 * cost of a full recalculation.
 */
#include "app/FiguresStamp.h"

#include "app/Db.h"
#include "app/StagedFile.h"
#include "app/TextConv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <sys/stat.h>

namespace
{

// A database without the client list (made by hand, not by the start) keeps no stamp: every recalculation runs.
bool keepsStamp(const Db &db)
{
    return db.scalarNumber(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                           {QStringLiteral("user_Clients")}) > 0;
}

// Count 12, client C3 and 2024-05-01 give "12 C3 2024-05-01". Client and date go in with one arg()
// call, so a "%3" inside a client key is not taken for a place marker.
QString stampOf(qint64 changes, const QString &client, const QString &date)
{
    return QStringLiteral("%1 %2 %3").arg(changes).arg(client, date);
}

// The file as the system has it: identity, size and times to the nanosecond. Empty when it cannot be read.
QMap<QString, QString> fileFacts(const QString &file)
{
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const auto ns = [](const timespec &t) { return QString::number(qint64(t.tv_sec) * 1000000000 + t.tv_nsec); };
    // The change time is compared as well because a program can set the modification time back,
    // which itself moves the change time on.
    return {
        {QStringLiteral("identity"), QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino))},
        {QStringLiteral("size"), QString::number(qint64(st.st_size))},
        {QStringLiteral("modified"), ns(st.st_mtim)},
        {QStringLiteral("changed"), ns(st.st_ctim)},
    };
}

// A journal beside the file: a transaction that did not end, which the next connection rolls back into the file.
bool journalLeft(const QString &file)
{
    return QFileInfo::exists(file + QStringLiteral("-journal")) || QFileInfo::exists(file + QStringLiteral("-wal"));
}

// The order of the record's lines and the full set a reading must hold: the first four come from
// fileFacts(), the last two from the stamp. A key renamed in one place alone makes the record
// never match.
const QStringList kRecordKeys = {QStringLiteral("identity"), QStringLiteral("size"),   QStringLiteral("modified"),
                                 QStringLiteral("changed"),  QStringLiteral("client"), QStringLiteral("date")};

} // namespace

namespace
{

// The count before the first read (of a read transaction the caller may hold): a change counted after it leaves
// the stamp behind, and one counted before it has committed, so the reads see it.
QString stampNow(const Db &db, bool *kept)
{
    const qint64 changes = db.unrefreshedChanges();
    *kept = keepsStamp(db);
    // Leaves before the query below, which needs the table.
    if (!*kept)
        return QString();
    const QString selected =
        db.scalarText(QStringLiteral("SELECT key FROM user_Clients WHERE selected = 'True' LIMIT 1"));
    return stampOf(changes, selected, TextConv::todaySql());
}

} // namespace

QString FiguresStamp::now(const Db &db)
{
    bool kept = false;
    return stampNow(db, &kept);
}

bool FiguresStamp::current(const Db &db, QString *stampNow)
{
    bool kept = false;
    // The parameter hides the function of the same name, hence the "::". The caller gets the stamp
    // also when the figures are not current, ready to pass to stored() after recalculating.
    const QString stamp = ::stampNow(db, &kept);
    if (stampNow)
        *stampNow = stamp;
    const QString stored = db.fileNote();
    return kept && !stored.isEmpty() && stored == stamp;
}

void FiguresStamp::stored(const Db &db, const QString &stamp)
{
    db.setFileNote(stamp);
}

void FiguresStamp::backdate(const Db &db, int days)
{
    QString note = db.fileNote();
    const QString today = TextConv::todaySql();
    // Only a note that ends in today's date is changed, so a second call with days above 0 finds
    // nothing to replace.
    if (note.endsWith(today)) {
        note.chop(today.size());
        db.setFileNote(note + TextConv::sqlDate(QDate::currentDate().addDays(-days)));
    }
}

QByteArray FiguresStamp::recordText(const QMap<QString, QString> &facts)
{
    QByteArray text;
    for (const QString &key : kRecordKeys)
        text += key.toUtf8() + '=' + facts.value(key).toUtf8() + '\n';
    return text;
}

std::optional<QMap<QString, QString>> FiguresStamp::parseRecord(const QByteArray &text)
{
    QMap<QString, QString> read;
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        // The first "=" divides the line, so a value may hold more of them. No "=" (-1) or an
        // empty key (0) refuses the whole text.
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return std::nullopt;
        const QString key = QString::fromUtf8(line.left(eq));
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        // A value the writer could not have written (a line break, bytes that are no UTF-8) is no record of its.
        if (!kRecordKeys.contains(key) || read.contains(key) || value.toUtf8() != line.mid(eq + 1) ||
            value.contains(QLatin1Char('\r')))
            return std::nullopt;
        read.insert(key, value);
    }
    // The keys read are known and distinct, so an equal count means that none is missing.
    if (read.size() != kRecordKeys.size())
        return std::nullopt;
    return read;
}

void FiguresStamp::recordClose(const QString &folder, const QString &file, const QString &identity,
                               const QString &stamp)
{
    const QString path = QDir(folder).filePath(QLatin1String(kRecordName));
    try {
        // An empty stamp splits into one part and a client key with a space makes four; both fail
        // the test for three, and the old record goes.
        const QStringList parts = stamp.split(QLatin1Char(' '));
        QMap<QString, QString> facts = fileFacts(file);
        const bool recordable = parts.size() == 3 && !identity.isEmpty() && Db::openConnections(identity) == 0 &&
                                facts.value(QStringLiteral("identity")) == identity && !journalLeft(file);
        if (!recordable) {
            QFile::remove(path);
            return;
        }
        facts.insert(QStringLiteral("client"), parts.at(1));
        facts.insert(QStringLiteral("date"), parts.at(2));
        StagedFile staged;
        if (!staged.open(folder) || !staged.write(recordText(facts)) || !staged.replace(QLatin1String(kRecordName)))
            QFile::remove(path);
    } catch (...) {
        QFile::remove(path);
    }
}

FiguresStamp::Record FiguresStamp::takeRecord(const QString &folder, const QString &file)
{
    const QString path = QDir(folder).filePath(QLatin1String(kRecordName));
    Record record;
    try {
        QFile f(path);
        QByteArray text;
        if (f.open(QIODevice::ReadOnly))
            text = f.read(4096);
        f.close();
        // Removed before its text is judged, so each early return below leaves no record behind.
        QFile::remove(path);
        const std::optional<QMap<QString, QString>> parsed = parseRecord(text);
        if (!parsed || journalLeft(file))
            return {};
        const QMap<QString, QString> &read = *parsed;
        const QMap<QString, QString> facts = fileFacts(file);
        for (const QString &key : facts.keys())
            if (facts.value(key) != read.value(key))
                return {};
        // With no facts the loop above compares nothing and would let the record pass, so the
        // empty map is refused here.
        if (facts.isEmpty() || !QDate::fromString(read.value(QStringLiteral("date")), Qt::ISODate).isValid() ||
            read.value(QStringLiteral("client")).contains(QLatin1Char(' ')))
            return {};
        record.identity = read.value(QStringLiteral("identity"));
        record.client = read.value(QStringLiteral("client"));
        record.date = read.value(QStringLiteral("date"));
    } catch (...) {
        return {};
    }
    return record;
}

void FiguresStamp::trust(const Db &db, const Record &record)
{
    const bool same = !record.identity.isEmpty() && db.fileIdentity() == record.identity;
    // With a count of 0 now, a record of C3 and 2024-05-01 becomes "0 C3 2024-05-01": current
    // until a change is counted, another client is selected or the day ends.
    db.setFileNote(same ? stampOf(db.unrefreshedChanges(), record.client, record.date) : QString());
}
