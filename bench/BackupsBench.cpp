// The database backups and followed stock set files at the scale of a large book: a backup of the whole
// database (locked, copied, synced, renamed), the check a restore makes of a backup before it replaces
// anything, the table check of the start and of a restore at 50 to 500 clients, and the export and import of
// 5,000 followed stocks with notes. Each runs on the main thread
// while the user waits, so each should stay well under a second.

#include "BenchData.h"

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

#include <map>
#include <memory>

namespace
{

const QString kKey = QStringLiteral("bench-key-0123456");

struct Book {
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
    b->file = b->dir.filePath(QStringLiteral("mervolin.db"));
    b->docs = b->dir.filePath(QStringLiteral("docs"));
    QDir().mkpath(b->docs);
    b->db.open(b->file, kKey, Db::Create::IfMissing);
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

void BM_BackupDatabase(benchmark::State &state)
{
    Book &b = book();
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

void BM_CheckBackupBeforeRestore(benchmark::State &state)
{
    Book &b = book();
    const DatabaseBackup::Result r =
        DatabaseBackup::write(b.db, b.file, kKey, b.docs, QDateTime(QDate(2024, 1, 6), QTime(8, 0, 0, 0)));
    for (auto _ : state) {
        const QString refusal = DatabaseRestore::check(r.path, kKey);
        if (!refusal.isEmpty())
            state.SkipWithError(refusal.toUtf8().constData());
    }
    QFile::remove(r.path);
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
BENCHMARK(BM_BackupDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckBackupBeforeRestore)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportFollowedStocks5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportFollowedStocks5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
