// The restore's check of a backup file: whatever file a user picks, or a damaged or crafted copy of a backup.
#include "FuzzTarget.h"

#include "app/Db.h"
#include "app/GridColumnDefaults.h"
#include "app/Schema.h"
#include "backup/DatabaseRestore.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

namespace
{

// One folder for the run; each input replaces the file and whatever SQLite kept beside it.
QString writeBackup(const QByteArray &bytes)
{
    static QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("mervolin.db_2024-01-05_13.45.10.123.backup"));
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
    return path;
}

// Whether a query naming every column the program reads from `table` compiles.
bool readable(const Db &db, const QString &table, const QStringList &columns)
{
    try {
        db.prepare(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(columns.join(QLatin1Char(',')), table));
        return true;
    } catch (const DbError &) {
        return false;
    }
}

// Whether every value of every row of the table reads: a row whose record does not read fails every read and
// update of it.
bool everyRowReads(const Db &db, const QString &table)
{
    try {
        QStringList values;
        for (const QString &column : db.columnNames(table))
            values << QStringLiteral("quote(%1)").arg(DbNames::quoted(column));
        if (values.isEmpty())
            return true;
        Stmt s =
            db.prepare(QStringLiteral("SELECT %1 FROM %2 NOT INDEXED").arg(values.join(QStringLiteral(" || ")), table));
        while (s.step()) {
        }
        return true;
    } catch (const DbError &) {
        return false;
    }
}

// The program's writes on a table, as they name rows: two rows inserted naming only the program's own columns (every
// value a text, one no stored row holds), the first read back by its rowid and updated by it, as the calculations
// update a row. What the two rows then hold, each value quoted with its type; empty when a write fails. Taken back.
QStringList written(const Db &db, const QString &table, const QStringList &columns)
{
    db.execScript(QStringLiteral("SAVEPOINT mervolin_fuzz_write"));
    QStringList rows;
    try {
        const QString last = columns.last();
        QStringList marks;
        QStringList quoted;
        for (const QString &c : columns) {
            marks << QStringLiteral("?");
            quoted << QStringLiteral("quote(%1)").arg(c);
        }
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        for (const char *row : {"a", "b"}) {
            QStringList values;
            for (qsizetype i = 0; i < columns.size(); ++i)
                values << QStringLiteral("mervolin-fuzz-%1-%2").arg(QLatin1String(row)).arg(i);
            db.exec(insert, values);
        }
        const QString first = QStringLiteral("mervolin-fuzz-a-%1").arg(columns.size() - 1);
        const QString rowid =
            db.scalarText(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ?").arg(table, last), {first});
        db.exec(
            QStringLiteral("UPDATE %1 SET %2 = 'mervolin-fuzz-updated' WHERE rowid = ?").arg(table, columns.first()),
            {rowid});
        Stmt s = db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIKE 'mervolin-fuzz-%' ORDER BY %3")
                                .arg(quoted.join(QStringLiteral(" || '|' || ")), table, last));
        while (s.step())
            rows << s.text(0);
    } catch (const DbError &) {
        rows.clear();
    }
    db.execScript(QStringLiteral("ROLLBACK TO mervolin_fuzz_write; RELEASE mervolin_fuzz_write"));
    return rows;
}

// Whether the program's writes succeed on the table and store what they store on the program's own table, made by
// its own statement in a database of its own.
bool takesTheWrites(const Db &db, const QString &table, const QStringList &columns, const QString &ownSql)
{
    Db own;
    own.open(QStringLiteral(":memory:"), QString(), Db::Create::IfMissing);
    own.execScript(ownSql);
    const QStringList expected = written(own, table, columns);
    FUZZ_CHECK(expected.size() == 2);
    return written(db, table, columns) == expected;
}

// What the next start needs of the database a restore puts in place: every table it reads, with its columns and
// the rowid its reads name rows by, every row's values readable, taking the program's writes as its own table does, and
// nothing of the file's own that would change the data behind the program's back.
void checkOpensAtStart(const QString &path, const QString &key)
{
    Db db;
    db.open(path, key);
    const QList<Schema::Table> shared = Schema::sharedTables();
    const auto ownSql = [&](const QString &name) {
        for (const Schema::Table &t : shared)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return t.sql;
        FUZZ_CHECK(false);
        return QString();
    };
    struct Checked {
        QString table;
        QStringList columns;
        QString sql;
    };
    QList<Checked> tables;
    for (const auto &[table, columns] :
         {std::pair{QStringLiteral("all_MarketData"), Schema::allMarketDataColumns()},
          std::pair{QStringLiteral("common_DividendHistory"), Schema::commonDividendHistoryColumns()},
          std::pair{QStringLiteral("common_StockData_plus_ClientData"), Schema::commonStockDataColumns()},
          std::pair{QStringLiteral("user_Clients"), Schema::userClientsColumns()},
          std::pair{QStringLiteral("user_Parameters"), Schema::userParametersColumns()}})
        tables.append({table, columns, ownSql(table)});
    for (const QString &grid : GridColumnDefaults::tables())
        if (db.tableExists(grid))
            tables.append({grid, Schema::gridColumnsColumns(), ownSql(grid)});
    Stmt clients = db.prepare(QStringLiteral("SELECT key FROM user_Clients"));
    while (clients.step()) {
        const QString clientKey = clients.text(0);
        tables.append({DbNames::tradeLog(clientKey), Schema::tradeLogColumns(), Schema::tradeLogSql(clientKey)});
        tables.append({DbNames::symbolData(clientKey), Schema::symbolDataColumns(), Schema::symbolDataSql(clientKey)});
    }
    for (const Checked &t : tables) {
        FUZZ_CHECK(readable(db, t.table, QStringList(t.columns) << QStringLiteral("rowid")));
        FUZZ_CHECK(everyRowReads(db, t.table));
        FUZZ_CHECK(takesTheWrites(db, t.table, t.columns, t.sql));
    }
    FUZZ_CHECK(db.scalarNumber(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")) == 0);
}

} // namespace

// A backup is encrypted page by page, each page with its own check: a changed byte makes the page unreadable,
// so a fuzzer would never get past the first page, and every input would pay for the key derivation (a few
// inputs a second). The checks of an open database are what a crafted backup meets once its pages decrypt:
// they run here on the bytes as a plain SQLite database, thousands of inputs a second.
MERVOLIN_FUZZ_TARGET(backup_check)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = writeBackup(bytes);
    Db db;
    try {
        db.open(path);
    } catch (const DbError &) {
        return;
    }
    const QString refusal = DatabaseRestore::checkOpen(db);
    db.close();
    if (refusal.isEmpty())
        checkOpensAtStart(path, QString());
}
