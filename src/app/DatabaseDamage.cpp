#include "app/DatabaseDamage.h"

#include "app/Db.h"
#include "app/SchemaCheck.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <utility>

namespace DatabaseDamage
{

namespace
{

constexpr qsizetype kProblemsNamed = 3;

std::atomic<bool> s_rowsRead{true};

// The column whose value a read of the row takes from its record, the last one there is: a column that names the
// rowid (INTEGER PRIMARY KEY in a table with a rowid) is never read from the record. Empty when none is.
QString lastStoredColumn(const Db &db, const QString &table, const QString &sql)
{
    struct Column {
        QString name;
        bool integer;
        int key;
    };
    QList<Column> columns;
    int keys = 0;
    {
        Stmt q = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(DbNames::quoted(table)));
        while (q.step()) {
            columns.append(
                {q.text(1), q.text(2).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0, int(q.integer(5))});
            keys += columns.last().key > 0 ? 1 : 0;
        }
    }
    static const QRegularExpression withoutRowid(QStringLiteral("\\)\\s*WITHOUT\\s+ROWID\\s*;?\\s*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const bool rowidAlias = keys == 1 && !withoutRowid.match(sql).hasMatch();
    for (qsizetype i = columns.size() - 1; i >= 0; --i)
        if (!(rowidAlias && columns.at(i).key > 0 && columns.at(i).integer))
            return columns.at(i).name;
    return QString();
}

void readRows(const Db &db, const QString &table, const QString &sql)
{
    const QString column = lastStoredColumn(db, table, sql);
    if (column.isEmpty())
        return;
    // The type of a row's last value is read from the record's header, all of it before that value's entry: SQLite
    // sums the sizes the header gives every value and refuses a record whose sum passes the row's end, or, once the
    // whole header is read, falls short of it. Not from an index holding the column, which would answer without
    // the row.
    db.scalarNumber(QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED WHERE typeof(%2) IS NULL")
                        .arg(DbNames::quoted(table), DbNames::quoted(column)));
}

// The first table with a row whose record SQLite cannot read, in words; empty when every row reads. The integrity
// check reads every page but no row's record: a record whose header gives its values more bytes than the row holds
// passes it, and fails every read and update of the row's values ("database disk image is malformed").
QString unreadableRow(const Db &db)
{
    QList<std::pair<QString, QString>> tables;
    {
        Stmt q = db.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                                           "upper(sql) NOT LIKE 'CREATE VIRTUAL TABLE%' ORDER BY name"));
        while (q.step())
            tables.append({q.text(0), q.text(1)});
    }
    for (const auto &[table, sql] : std::as_const(tables)) {
        try {
            readRows(db, table, sql);
        } catch (const DbError &e) {
            return QStringLiteral("A row of the table %1 cannot be read: %2").arg(table, e.plainWords());
        }
    }
    return QString();
}

} // namespace

QString integrityProblems(const Db &db)
{
    Stmt q = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    QStringList problems;
    // A row may hold many lines (SQLite lists a damaged page's problems in one row under the database's name): the
    // problems are the lines, so that the few named leave room for the way out in any message.
    while (q.step())
        for (const QString &line : q.text(0).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("*** in database ")))
                problems << line;
    // The check walks the free-page list only as far as the header's count of it, read as a signed number: a count
    // past two thousand million reads as below zero and passes, while the first write that takes a free page
    // finds the list damaged and fails.
    const double freePages = db.scalarNumber(QStringLiteral("PRAGMA freelist_count"));
    const double pages = db.scalarNumber(QStringLiteral("PRAGMA page_count"));
    if (freePages < 0 || freePages >= pages) {
        problems.removeAll(QStringLiteral("ok"));
        problems.prepend(QStringLiteral("The header counts %1 free pages in a file of %2 pages.")
                             .arg(quint32(qint64(freePages)))
                             .arg(qint64(pages)));
    }
    if (problems == QStringList{QStringLiteral("ok")})
        return s_rowsRead ? unreadableRow(db) : QString();
    // A damaged page can make SQLite list a hundred problems: the first few say enough.
    QString text = problems.mid(0, kProblemsNamed).join(QLatin1Char('\n'));
    if (problems.size() > kProblemsNamed)
        text += QStringLiteral("\n… and %1 more problems").arg(problems.size() - kProblemsNamed);
    return text;
}

void readRowsWhole(const Db &db, const QString &table)
{
    Stmt q = db.prepare(
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    q.bind(1, table);
    if (q.step())
        readRows(db, q.text(0), q.text(1));
}

QString found(const Db &db)
{
    QString problem;
    try {
        problem = integrityProblems(db);
        if (!problem.isEmpty())
            problem = QStringLiteral("The database is damaged:\n") + problem;
        else if (const QString foreign = SchemaCheck::foreignObjects(db); !foreign.isEmpty())
            problem = QStringLiteral("The database is damaged: ") + foreign;
        else if (const QString tables = SchemaCheck::columns(db); !tables.isEmpty())
            problem = QStringLiteral("The database is damaged: ") + tables;
    } catch (const DbError &e) {
        // Another program holding the file locked says nothing of its pages: the next start checks again.
        if (e.locked())
            return QString();
        problem = e.unreadableFile()
                      ? QStringLiteral("The database is damaged: a part of it cannot be read.")
                      : QStringLiteral("The database is damaged: the check could not read all of it (%1).")
                            .arg(e.plainWords());
    }
    return problem.isEmpty() ? QString() : problem + QLatin1Char('\n') + wayOut();
}

void setRowsRead(bool read)
{
    s_rowsRead = read;
}

QString wayOut()
{
    return QStringLiteral("Restore a good backup with Restore My Data (Admin, then Backups).");
}

QString unreadableAtStart(const QString &databaseFile)
{
    return QStringLiteral("The database file %1 is damaged: a part of it cannot be read.").arg(databaseFile);
}

namespace
{

// Words that begin with a plain word (never a name: an address, a key, a path) get a capital; a full stop ends them.
QString asSentence(QString words)
{
    static const QRegularExpression plainWord(QStringLiteral("^[a-z']+(\\s|$)"));
    if (plainWord.match(words).hasMatch())
        words[0] = words[0].toUpper();
    if (!words.isEmpty() && !words.endsWith(QLatin1Char('.')) && !words.endsWith(QLatin1Char('?')) &&
        !words.endsWith(QLatin1Char('!')))
        words += QLatin1Char('.');
    return words;
}

} // namespace

QString described(const std::exception &e)
{
    return asSentence(describedWithin(e));
}

QString describedWithin(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->unreadableFile()
                   ? QStringLiteral("The database is damaged: a part of it cannot be read.\n") + wayOut()
                   : db->plainWords();
    return QString::fromUtf8(e.what());
}

} // namespace DatabaseDamage
