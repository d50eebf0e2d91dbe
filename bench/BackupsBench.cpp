// The database backups and followed stock set files at the scale of a large book: a backup of the whole
// database (locked, copied, synced, renamed), the check a restore makes of a backup before it replaces
// anything, the table check of the start and of a restore at 50 to 500 clients, and the export and import of
// 5,000 followed stocks with notes. Each runs on the main thread
// while the user waits, so each should stay well under a second.
// At 100,000 trades: Backup My Data, the restore's check of a backup and the start's check of the live file beside
// the window, each beside its floor, the same without the read of every row's record (goal: within 1.25 times it).
// The opening of a connection at 3 and 500 clients: the first of a file (its key derived from the passphrase) and
// every later one, a job's (the key this process derived for the file's salt).

#include "BenchData.h"

#include "app/DatabaseDamage.h"
#include "app/Db.h"
#include "app/SchemaCheck.h"
#include "backup/DatabaseBackup.h"
#include "backup/DatabaseRestore.h"
#include "backup/FollowedStockSet.h"
#include "backup/FollowedStockStore.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <map>
#include <memory>

namespace
{

const QString kKey = QStringLiteral("bench-key-0123456");

// A database file of its own, open, with a documents folder beside it for the backups.
struct Book {
    Book()
    {
        file = dir.filePath(QStringLiteral("mervolin.db"));
        docs = dir.filePath(QStringLiteral("docs"));
        QDir().mkpath(docs);
        db.open(file, kKey, Db::Create::IfMissing);
    }
    QTemporaryDir dir;
    Db db;
    QString file;
    QString docs;
};

// The generator's book with 5,000 followed stocks, each with a resource, an analyst, a target price and a
// note of a few lines.
Book &book()
{
    static std::unique_ptr<Book> b;
    if (b)
        return *b;
    b = std::make_unique<Book>();
    BenchData::Scale scale;
    scale.followedStocks = 5000;
    scale.openTrades = 5000;
    BenchData::generate(b->db, scale);
    Transaction t(b->db);
    b->db.exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_resource = 'Morningstar', "
                              "sd_symbol_analyst = 'J. O''Neil', sd_symbol_targetPrice = '42.5', sd_symbol_note = "
                              "'Bought on the dip; it''s a keeper.' || char(10) || 'Target: 15% up.' || char(10) || "
                              "'Watch the \"payout ratio\" next quarter.'"));
    t.commit();
    return *b;
}

// The book of 100,000 open trades and a fifth as many closed ones, their figures filled, in a file of its own.
Book &largeBook()
{
    static std::unique_ptr<Book> b;
    if (b)
        return *b;
    b = std::make_unique<Book>();
    BenchData::Scale scale;
    scale.openTrades = 100000;
    scale.closedTrades = 20000;
    const QString key = BenchData::generate(b->db, scale).mainClientKey;
    BenchData::fillTradeFigures(b->db, key);
    return *b;
}

Book &bookOf(const benchmark::State &state)
{
    return state.range(0) == 100000 ? largeBook() : book();
}

// The checks as the program makes them, or, for their floor, without the read of every row's record.
struct RowsRead {
    explicit RowsRead(bool read) { DatabaseDamage::setRowsRead(read); }
    ~RowsRead() { DatabaseDamage::setRowsRead(true); }
    RowsRead(const RowsRead &) = delete;
    RowsRead &operator=(const RowsRead &) = delete;
};

void backupDatabase(benchmark::State &state, bool rowsRead)
{
    Book &b = bookOf(state);
    const RowsRead read(rowsRead);
    QDateTime when(QDate(2024, 1, 5), QTime(13, 45, 10, 0));
    for (auto _ : state) {
        when = when.addMSecs(1);
        const DatabaseBackup::Result r = DatabaseBackup::write(b.db, b.file, kKey, b.docs, when);
        state.PauseTiming();
        if (!r.ok()) {
            state.SkipWithError(r.error.toUtf8().constData());
            break;
        }
        QFile::remove(r.path);
        state.ResumeTiming();
    }
    state.counters["database_MB"] = double(QFileInfo(b.file).size()) / 1e6;
}

void BM_BackupDatabase(benchmark::State &state)
{
    backupDatabase(state, true);
}

void BM_BackupDatabaseFloor(benchmark::State &state)
{
    backupDatabase(state, false);
}

void checkBackupBeforeRestore(benchmark::State &state, bool rowsRead)
{
    Book &b = bookOf(state);
    const RowsRead read(rowsRead);
    const DatabaseBackup::Result r =
        DatabaseBackup::write(b.db, b.file, kKey, b.docs, QDateTime(QDate(2024, 1, 6), QTime(8, 0, 0, 0)));
    for (auto _ : state) {
        const QString refusal = DatabaseRestore::check(r.path, kKey);
        if (!refusal.isEmpty())
            state.SkipWithError(refusal.toUtf8().constData());
    }
    QFile::remove(r.path);
}

void BM_CheckBackupBeforeRestore(benchmark::State &state)
{
    checkBackupBeforeRestore(state, true);
}

void BM_CheckBackupBeforeRestoreFloor(benchmark::State &state)
{
    checkBackupBeforeRestore(state, false);
}

// The start's check of the live file, on a connection of its own as the window runs it.
void startDamageCheck(benchmark::State &state, bool rowsRead)
{
    Book &b = bookOf(state);
    const RowsRead read(rowsRead);
    for (auto _ : state) {
        Db db;
        db.open(b.file, kKey);
        const QString damage = DatabaseDamage::found(db);
        if (!damage.isEmpty())
            state.SkipWithError(damage.toUtf8().constData());
    }
}

void BM_StartDamageCheck(benchmark::State &state)
{
    startDamageCheck(state, true);
}

void BM_StartDamageCheckFloor(benchmark::State &state)
{
    startDamageCheck(state, false);
}

void BM_ExportFollowedStocks5000(benchmark::State &state)
{
    Book &b = book();
    QDateTime when(QDate(2024, 1, 5), QTime(13, 45, 10, 0));
    qint64 bytes = 0;
    for (auto _ : state) {
        when = when.addMSecs(1);
        const FollowedStockStore::Exported out = FollowedStockStore::exportTo(b.db, b.docs, when);
        state.PauseTiming();
        if (!out.ok()) {
            state.SkipWithError(out.error.toUtf8().constData());
            break;
        }
        bytes = QFileInfo(out.path).size();
        QFile::remove(out.path);
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(bytes) / 1e6;
}

// The whole file read, checked and applied with every choice on and the notes overwritten.
void BM_ImportFollowedStocks5000(benchmark::State &state)
{
    Book &b = book();
    const FollowedStockStore::Exported out =
        FollowedStockStore::exportTo(b.db, b.docs, QDateTime(QDate(2024, 1, 7), QTime(9, 0, 0, 0)));
    QFile file(out.path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const FollowedStockStore::Choices choices{true, true, true, FollowedStockStore::OverwriteNotes};
    qsizetype updated = 0;
    for (auto _ : state) {
        const FollowedStockSet::Reading reading = FollowedStockSet::read(bytes);
        if (!reading.ok())
            state.SkipWithError(reading.error.toUtf8().constData());
        Transaction t(b.db);
        updated = FollowedStockStore::write(b.db, reading.records, choices).size();
        t.commit();
    }
    state.counters["stocks"] = double(updated);
}

// A book of `count` clients, each with a few trades: the start and every restore check each client's two tables.
// With `extraColumn`, every client table also has a column the program does not know, so that none is word for
// word the program's own and each is compared column by column.
Db &clients(int count, bool extraColumn)
{
    struct Clients {
        QTemporaryDir dir;
        Db db;
    };
    static std::map<std::pair<int, bool>, std::unique_ptr<Clients>> made;
    std::unique_ptr<Clients> &c = made[{count, extraColumn}];
    if (!c) {
        c = std::make_unique<Clients>();
        c->db.open(c->dir.filePath(QStringLiteral("mervolin.db")), kKey, Db::Create::IfMissing);
        BenchData::Scale scale;
        scale.followedStocks = 50;
        scale.dividendsPerStock = 2;
        scale.openTrades = 50;
        scale.closedTrades = 10;
        scale.otherClients = count - 1;
        const BenchData::Result r = BenchData::generate(c->db, scale);
        if (extraColumn) {
            Transaction t(c->db);
            for (const QString &key : r.clientKeys)
                for (const QString &table : {DbNames::tradeLog(key), DbNames::symbolData(key)})
                    c->db.execScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN x_note TEXT").arg(table));
            t.commit();
        }
    }
    return c->db;
}

// A copy of the open database made by SQLCipher alone, with a salt it chose: a file this process never derived a
// key for.
QString unseenCopy(const Db &db, const QString &path)
{
    QFile::remove(path);
    sqlite3 *copy = nullptr;
    const QByteArray key = kKey.toUtf8();
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK &&
              sqlite3_key(copy, key.constData(), int(key.size())) == SQLITE_OK;
    if (ok) {
        sqlite3_backup *backup = sqlite3_backup_init(copy, "main", db.handle(), "main");
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    sqlite3_close(copy);
    return ok ? path : QString();
}

// The first connection to a file: its key derived from the passphrase, as at the start. Each run opens a copy of the
// book with a salt of its own.
void BM_OpenFirstConnection(benchmark::State &state)
{
    const Db &book = clients(int(state.range(0)), false);
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = unseenCopy(book, dir.filePath(QStringLiteral("copy.db")));
        if (path.isEmpty()) {
            state.SkipWithError("the copy could not be made");
            break;
        }
        state.ResumeTiming();
        Db db;
        db.open(path, kKey);
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
    state.counters["clients"] = double(state.range(0));
}

// Every later one, as a job's or the start's check's: the file's salt is one this process derived the key for.
void BM_OpenLaterConnection(benchmark::State &state)
{
    const Db &book = clients(int(state.range(0)), false);
    for (auto _ : state) {
        Db db;
        db.open(book.path(), kKey);
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
    state.counters["clients"] = double(state.range(0));
}

// The table check of the start and of a restore, over every table of the book.
template <bool extraColumn> void BM_StartTableCheck(benchmark::State &state)
{
    const Db &db = clients(int(state.range(0)), extraColumn);
    for (auto _ : state) {
        const QString refusal = SchemaCheck::columns(db);
        if (!refusal.isEmpty())
            state.SkipWithError(refusal.toUtf8().constData());
    }
    state.counters["clients"] = double(state.range(0));
}

// Its floor: the least any check reads, every table's and index's statement once, in one read of the file.
void BM_StartTableCheckFloor(benchmark::State &state)
{
    const Db &db = clients(int(state.range(0)), false);
    for (auto _ : state) {
        Transaction read(db);
        Stmt q = db.prepare(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
        qsizetype chars = 0;
        while (q.step())
            chars += q.text(3).size();
        benchmark::DoNotOptimize(chars);
    }
    state.counters["clients"] = double(state.range(0));
}

} // namespace

BENCHMARK(BM_StartTableCheck<false>)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartTableCheck<true>)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartTableCheckFloor)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFirstConnection)->ArgName("clients")->Arg(3)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenLaterConnection)->ArgName("clients")->Arg(3)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(10);
// Each beside its floor, the smaller book first.
BENCHMARK(BM_BackupDatabase)->ArgName("trades")->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckBackupBeforeRestore)->ArgName("trades")->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BackupDatabase)->ArgName("trades")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BackupDatabaseFloor)->ArgName("trades")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckBackupBeforeRestore)->ArgName("trades")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckBackupBeforeRestoreFloor)
    ->ArgName("trades")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_StartDamageCheck)->ArgName("trades")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartDamageCheckFloor)->ArgName("trades")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportFollowedStocks5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportFollowedStocks5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
