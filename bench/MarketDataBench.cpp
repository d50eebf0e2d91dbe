// Market data at the sizes a user meets: a MetaStock file of a whole market's day (10,000 lines) imported by
// the import job from disk, and a MarketStack reply of a full batch (100 records) cut and stored.
// Aims: the file under 1 s, the reply under 50 ms.

#include "app/Db.h"
#include "app/Schema.h"
#include "app/TextConv.h"
#include "marketdata/MarketDataJobs.h"
#include "marketdata/MarketDataRuns.h"
#include "marketdata/ServiceReplies.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

namespace
{

constexpr auto kKey = "bench-key-0123456";

// A day's file: 8-field lines with company names, every fifth one a 7-field line.
QString writeMetaStockFile(const QString &path, int lines)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < lines; ++i) {
        const QByteArray symbol = "S" + QByteArray::number(i);
        if (i % 5 == 4)
            f.write(symbol + ",20240105,10.00,10.50,9.75,10.25,123400\r\n");
        else
            f.write("Company " + QByteArray::number(i) + " Inc," + symbol +
                    ",20240105,10.00,10.50,9.75,10.25,123400\r\n");
    }
    return path;
}

void BM_MetaStockImport10000Lines(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("bench.db"));
    {
        Db db;
        db.open(dbPath, QLatin1String(kKey), Db::Create::IfMissing);
        Schema::createSharedTables(db);
    }
    const QString file = writeMetaStockFile(dir.filePath(QStringLiteral("day.txt")), 10000);

    MarketDataJobs jobs;
    MarketDataSettings settings;
    settings.databasePath = dbPath;
    settings.databaseKey = QLatin1String(kKey);
    jobs.setSettings(settings);
    for (auto _ : state) {
        // Start to finish, as the user waits for it: the thread, the file read, the stored rows.
        QEventLoop loop;
        QObject::connect(&jobs, &MarketDataJobs::jobFinished, &loop, &QEventLoop::quit);
        jobs.start(MarketDataJob::MetaStockImport, {file});
        loop.exec();
    }
    Db db;
    db.open(dbPath, QLatin1String(kKey), Db::Create::IfMissing);
    state.counters["rows"] = db.scalarNumber(QStringLiteral("SELECT count(*) FROM all_MarketData"));
}
BENCHMARK(BM_MetaStockImport10000Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

QByteArray marketStackReply(int records)
{
    QByteArray data;
    for (int i = 0; i < records; ++i) {
        if (i)
            data += ',';
        data += R"({"open":10.0,"high":11.0,"low":9.5,"close":10.)" + QByteArray::number(i % 100) +
                R"(,"volume":1000.0,"adj_high":11.0,"adj_low":9.5,"adj_close":10.25,"adj_open":10.0,)"
                R"("adj_volume":1000.0,"split_factor":1.0,"dividend":)" +
                (i % 4 == 0 ? "0.24" : "0.0") + R"(,"symbol":"S)" + QByteArray::number(i) +
                R"(","exchange":"XNAS","date":"2024-01-05T00:00:00+0000"})";
    }
    return R"({"pagination":{"limit":100,"offset":0,"count":100,"total":100},"data":[)" + data + "]}";
}

void BM_MarketStackReply100Records(benchmark::State &state)
{
    QTemporaryDir dir;
    Db db;
    db.open(dir.filePath(QStringLiteral("bench.db")), QLatin1String(kKey), Db::Create::IfMissing);
    Schema::createSharedTables(db);
    {
        Transaction tx(db, true);
        for (int i = 0; i < 100; ++i)
            db.exec(QStringLiteral("INSERT INTO all_MarketData (symbol, priceClose) VALUES (?, '1')"),
                    {QStringLiteral("S%1").arg(i)});
        tx.commit();
    }
    const QByteArray reply = marketStackReply(100);
    for (auto _ : state) {
        const ServiceReplies::MarketStackPrices prices = ServiceReplies::readMarketStackPrices(reply);
        Transaction tx(db, true);
        MarketDataRuns::writeMarketStackPrices(db, prices.records, TextConv::nowSql());
        tx.commit();
    }
}
BENCHMARK(BM_MarketStackReply100Records)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
