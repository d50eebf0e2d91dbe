// A client file of 10,000 trades: the export (text built from the database, encoded and written) and the
// import (read, decoded, checked and applied in one transaction, replacing the client), each on its own.
// Both should stay well under two seconds.

#include "app/App.h"
#include "app/Db.h"
#include "app/Schema.h"
#include "clients/ClientFileName.h"
#include "clients/ClientJobs.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

const QString kEmail = QStringLiteral("bench.client@example.com");

// Members are destroyed in reverse order, so db goes before dir removes the directory that holds
// its file.
struct Book {
    QTemporaryDir dir;
    Db db;
    QString key;
    QString docs;
};

// Every one of the 36 columns filled, as a computed trade has them, and a note of some length.
Book &book()
{
    // Built on the first call and shared by both benchmarks. Each calls it ahead of its timed
    // loop, so filling the database isn't measured.
    static std::unique_ptr<Book> b;
    if (b)
        return *b;
    b = std::make_unique<Book>();
    b->db.open(b->dir.filePath(QStringLiteral("bench.db")), QStringLiteral("bench-key-0123456"), Db::Create::IfMissing);
    b->docs = b->dir.filePath(QStringLiteral("docs"));
    QDir().mkpath(b->docs);
    Schema::createSharedTables(b->db);
    b->key = App::m_1_createClientKey(kEmail);
    b->db.exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'False')"),
               {kEmail, b->key});
    Schema::createClientTables(b->db, b->key);
    const QStringList cols = Schema::tradeLogColumns();
    QStringList marks(cols.size(), QStringLiteral("?"));
    // One transaction spans all 10,000 inserts, so they don't commit one by one.
    Transaction t(b->db);
    Stmt s =
        b->db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(DbNames::tradeLog(b->key), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (int i = 0; i < 10000; ++i) {
        QStringList v;
        // The +3 keeps the divisor above zero; 17 digits are enough to restore a double exactly.
        // The first cell is 1000/3, written 333.33333333333331.
        for (int c = 0; c < cols.size(); ++c)
            v << QString::number(1000.0 / (i + c + 3), 'g', 17);
        // The fixed indexes from here on overwrite figures by position, so they must follow the
        // order of Schema::tradeLogColumns().
        v[0] = QStringLiteral("Morningstar");
        v[2] = QStringLiteral("S%1").arg(i % 500, 4, 10, QLatin1Char('0'));
        v[3] = QStringLiteral("Company %1 Inc.").arg(i % 500);
        v[28] = QStringLiteral("2023-04-12");
        // Every fifth trade gets a date here, 2,000 in all; the others get a null string.
        v[31] = i % 5 ? QString() : QStringLiteral("2024-02-01");
        v[33] = QStringLiteral("Bought on the dip; it's a keeper.\nTarget: 15% up.");
        // Uses the symbol set above, and i makes it unique: trade 501 gives S0001, the client key
        // and 1700000501, joined by underscores.
        v[35] = QStringLiteral("%1_%2_%3").arg(v[2], b->key).arg(1700000000 + i);
        s.bindAll(v);
        s.exec();
    }
    t.commit();
    return *b;
}

void BM_ExportClient10000Trades(benchmark::State &state)
{
    Book &b = book();
    QDateTime started = QDateTime::currentDateTime();
    qint64 bytes = 0;
    for (auto _ : state) {
        // A second later each round, so each export has its own stamp. The path below is rebuilt
        // from the same value to find the file.
        started = started.addSecs(1);
        ClientJobs::exportAll(b.db, {kEmail}, b.docs, started, [](const ClientJobReport &) {});
        state.PauseTiming();
        const QString path = QDir(b.docs).filePath(ClientFileName::fileName(kEmail, ClientFileName::stamp(started)));
        bytes = QFileInfo(path).size();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void BM_ImportClient10000Trades(benchmark::State &state)
{
    Book &b = book();
    // A fixed moment gives a fixed file name, so a repeated call in this process finds the file
    // already exported.
    const QDateTime started(QDate(2024, 1, 5), QTime(13, 45, 10, 123));
    const QString name = ClientFileName::fileName(kEmail, ClientFileName::stamp(started));
    if (!QFileInfo::exists(QDir(b.docs).filePath(name)))
        ClientJobs::exportAll(b.db, {kEmail}, b.docs, started, [](const ClientJobReport &) {});
    QString refused;
    for (auto _ : state)
        ClientJobs::importFiles(b.db, {name}, b.docs, ClientImport::Mode::DeleteThenImport,
                                [&](const ClientJobReport &r) {
                                    if (r.kind == ClientJobReport::Kind::Refused)
                                        refused = r.text;
                                });
    // Without this, a refused import would pass for a very fast one.
    if (!refused.isEmpty())
        state.SkipWithError(refused.toUtf8().constData());
    // Counted after the loop, this shows what the last import left in the table.
    state.counters["trades"] =
        b.db.scalarNumber(QStringLiteral("SELECT count(*) FROM %1").arg(DbNames::tradeLog(b.key)));
}

} // namespace

BENCHMARK(BM_ExportClient10000Trades)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportClient10000Trades)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
