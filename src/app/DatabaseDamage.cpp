#include "app/DatabaseDamage.h"

#include "app/Db.h"
#include "app/SchemaCheck.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <optional>
#include <utility>

namespace DatabaseDamage
{

namespace
{

constexpr qsizetype kProblemsNamed = 3;

std::atomic<bool> s_rowsRead{true};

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
            if (!e.unreadableFile())
                throw;
            qWarning("A row of %s does not read: %s", qPrintable(table), e.what());
            return asSentence(QStringLiteral("a row of %1 cannot be read").arg(DbNames::inWords(db, table)));
        }
    }
    return QString();
}

// Every table the file lists, each read whole through its own pages and then through each of its indexes, that does
// not read, in words; SQLite's check names pages, not what they hold. Read only where the check found damage.
QStringList unreadableTables(const Db &db)
{
    struct Entry {
        QString type, name, table;
    };
    QList<Entry> entries;
    {
        Stmt q = db.prepare(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master WHERE type IN ('table', "
                                           "'index') AND (sql IS NULL OR upper(sql) NOT LIKE 'CREATE VIRTUAL TABLE%') "
                                           "ORDER BY rowid"));
        while (q.step())
            entries.append({q.text(0), q.text(1), q.text(2)});
    }
    QStringList failed;
    for (const Entry &e : std::as_const(entries)) {
        if (failed.contains(e.table, Qt::CaseInsensitive))
            continue;
        try {
            if (e.type == QLatin1String("table")) {
                Stmt all = db.prepare(QStringLiteral("SELECT * FROM %1 NOT INDEXED").arg(DbNames::quoted(e.table)));
                while (all.step()) {
                }
                continue;
            }
            QStringList columns;
            {
                Stmt info = db.prepare(QStringLiteral("PRAGMA index_info(%1)").arg(DbNames::quoted(e.name)));
                while (info.step())
                    columns << (info.isNull(2) ? QString() : DbNames::quoted(info.text(2)));
            }
            if (columns.isEmpty() || columns.contains(QString()))
                continue; // an index of expressions: the program makes none
            const QString keys = columns.join(QStringLiteral(", "));
            // In the index's order, so that SQLite walks the index itself.
            std::optional<Stmt> walk;
            try {
                walk.emplace(db.prepare(QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3 ORDER BY %1")
                                            .arg(keys, DbNames::quoted(e.table), DbNames::quoted(e.name))));
            } catch (const DbError &refused) {
                if (refused.unreadableFile())
                    throw;
                continue; // SQLite found no way to read the table through it
            }
            while (walk->step()) {
            }
        } catch (const DbError &err) {
            if (!err.unreadableFile())
                throw;
            failed << e.table;
        }
    }
    QStringList out;
    for (const QString &table : std::as_const(failed))
        out << DbNames::inWords(db, table);
    return out;
}

// The indexes the check found out of step with their tables (a closed list of its words for that), and a table with
// an empty value where its rule wants one, in words.
QStringList outOfStep(const Db &db, const QStringList &lines)
{
    static const QRegularExpression index(
        QStringLiteral("^(?:row \\d+ missing from|wrong # of entries in|non-unique entry in) index (\\S+)$"));
    static const QRegularExpression empty(QStringLiteral("^NULL value in ([^.\\s]+)\\.(\\S+)$"));
    QStringList out;
    const auto add = [&out](const QString &words) {
        if (!out.contains(words) && out.size() < kProblemsNamed)
            out << words;
    };
    for (const QString &line : lines) {
        if (const QRegularExpressionMatch m = index.match(line); m.hasMatch()) {
            const QString table =
                db.scalarText(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ?"),
                              {m.captured(1)});
            add(asSentence(
                QStringLiteral("the index %1 of %2 does not match the table's rows")
                    .arg(m.captured(1), table.isEmpty() ? QStringLiteral("a table") : DbNames::inWords(db, table))));
        } else if (const QRegularExpressionMatch n = empty.match(line); n.hasMatch()) {
            add(asSentence(QStringLiteral("a row of %1 has no value in its column %2, which must have one")
                               .arg(DbNames::inWords(db, n.captured(1)), n.captured(2))));
        }
    }
    return out;
}

} // namespace

QString integrityProblems(const Db &db)
{
    QStringList lines;
    try {
        Stmt q = db.prepare(QStringLiteral("PRAGMA integrity_check"));
        // A row may hold many lines (SQLite lists a damaged page's problems in one row under the database's name).
        while (q.step())
            for (const QString &line : q.text(0).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (!line.startsWith(QLatin1String("*** in database ")))
                    lines << line;
    } catch (const DbError &e) {
        // A page that does not read can stop the check itself: the tables are read one by one all the same.
        if (!e.unreadableFile())
            throw;
        lines << e.message();
    }
    // The check walks the free-page list only as far as the header's count of it, read as a signed number: a count
    // past two thousand million reads as below zero and passes, while the first write that takes a free page
    // finds the list damaged and fails.
    const double freePages = db.scalarNumber(QStringLiteral("PRAGMA freelist_count"));
    const double pages = db.scalarNumber(QStringLiteral("PRAGMA page_count"));
    const bool freeCountWrong = freePages < 0 || freePages >= pages;
    if (lines == QStringList{QStringLiteral("ok")} && !freeCountWrong)
        return s_rowsRead ? unreadableRow(db) : QString();
    lines.removeAll(QStringLiteral("ok"));
    // SQLite's own lines name pages and its routines: they are for the log. The user reads what they mean for the
    // data.
    for (const QString &line : std::as_const(lines))
        qWarning("The integrity check of %s: %s", qPrintable(db.path()), qPrintable(line));

    QStringList found;
    if (const QStringList unreadable = unreadableTables(db); !unreadable.isEmpty()) {
        QStringList named = unreadable.mid(0, kProblemsNamed);
        if (unreadable.size() > kProblemsNamed)
            named << QStringLiteral("%1 more tables").arg(unreadable.size() - kProblemsNamed);
        found << asSentence(DbNames::listed(named, QStringLiteral("and")) + QStringLiteral(" cannot be read"));
    }
    found << outOfStep(db, lines);
    if (freeCountWrong)
        found << QStringLiteral("Its count of free pages is wrong: it counts %1 free pages in a file of %2 pages.")
                     .arg(quint32(qint64(freePages)))
                     .arg(qint64(pages));
    if (found.isEmpty())
        found << QStringLiteral("A part of the file that holds none of its tables is damaged.");
    return found.join(QLatin1Char('\n'));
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
                      ? QStringLiteral("The database is damaged: %1.").arg(cannotBeRead(e))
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

QString cannotBeRead(const DbError &e)
{
    const QStringList &parts = e.unreadableParts();
    return (parts.isEmpty() ? QStringLiteral("a part of it") : DbNames::listed(parts, QStringLiteral("or"))) +
           QStringLiteral(" cannot be read");
}

QString unreadableAtStart(const QString &databaseFile, const DbError &e)
{
    return QStringLiteral("The database file %1 is damaged: %2.").arg(databaseFile, cannotBeRead(e));
}

QString described(const std::exception &e)
{
    return asSentence(describedWithin(e));
}

QString describedWithin(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->unreadableFile()
                   ? QStringLiteral("The database is damaged: %1.\n%2").arg(cannotBeRead(*db), wayOut())
                   : db->plainWords();
    return QString::fromUtf8(e.what());
}

} // namespace DatabaseDamage
