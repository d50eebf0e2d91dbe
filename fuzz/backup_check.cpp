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

// Whether a row of the program's, naming only its own columns, goes into the table (taken back at once), as the
// program's writes put theirs: every value a text, one no stored row holds.
bool writable(const Db &db, const QString &table, const QStringList &columns)
{
    db.execScript(QStringLiteral("SAVEPOINT mervolin_fuzz_write"));
    bool written = true;
    try {
        QStringList marks;
        QStringList values;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            marks << QStringLiteral("?");
            values << QStringLiteral("mervolin-fuzz-%1").arg(i);
        }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
    } catch (const DbError &) {
        written = false;
    }
    db.execScript(QStringLiteral("ROLLBACK TO mervolin_fuzz_write; RELEASE mervolin_fuzz_write"));
    return written;
}

// What the next start needs of the database a restore puts in place: every table it reads, with its columns and
// the rowid its reads name rows by, taking the program's writes, and nothing of the file's own that would change the
// data behind the program's back.
void checkOpensAtStart(const QString &path, const QString &key)
{
    Db db;
    db.open(path, key);
    QList<std::pair<QString, QStringList>> tables = {
        {QStringLiteral("all_MarketData"), Schema::allMarketDataColumns()},
        {QStringLiteral("common_DividendHistory"), Schema::commonDividendHistoryColumns()},
        {QStringLiteral("common_StockData_plus_ClientData"), Schema::commonStockDataColumns()},
        {QStringLiteral("user_Clients"), Schema::userClientsColumns()},
        {QStringLiteral("user_Parameters"), Schema::userParametersColumns()},
    };
    for (const QString &grid : GridColumnDefaults::tables())
        if (db.tableExists(grid))
            tables.append({grid, Schema::gridColumnsColumns()});
    Stmt clients = db.prepare(QStringLiteral("SELECT key FROM user_Clients"));
    while (clients.step()) {
        const QString clientKey = clients.text(0);
        tables.append({DbNames::tradeLog(clientKey), Schema::tradeLogColumns()});
        tables.append({DbNames::symbolData(clientKey), Schema::symbolDataColumns()});
    }
    for (const auto &[table, columns] : tables) {
        FUZZ_CHECK(readable(db, table, QStringList(columns) << QStringLiteral("rowid")));
        FUZZ_CHECK(writable(db, table, columns));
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
