/*
 * Runs the web downloads and the file import against a local HTTP service and a test database, and
 * checks what happens when they overlap, are cleared, are stopped or get a new pause. The tests
 * start work through the fixture's jobs object, wait for its end, and then read the reports, the
 * list of finished jobs and the stored rows. The service's handlers run on threads of their own,
 * so what they share with a test is atomic or under a mutex. Several tests hold a request open to
 * act at a known moment of the run.
 */
#include "JobsFixture.h"

#include "app/AppConfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>

#include <atomic>

namespace
{

// The price is written as 2.5 and read back by the tests as "2.50", the form in which it is
// stored.
const char *kQuote =
    "{\n\"01. symbol\": \"%s\",\n\"05. price\": \"2.5\",\n\"07. latest trading day\": \"2024-01-05\"\n}";

std::string quote(const std::string &symbol)
{
    // The fixed text takes about 80 characters, which leaves ample room for a symbol; snprintf
    // would cut a longer one short and still end the string.
    char buf[256];
    std::snprintf(buf, sizeof buf, kQuote, symbol.c_str());
    return buf;
}

// A service that keeps its first request waiting until the test lets it go.
class HeldService
{
public:
    HeldService()
        : service([this](const httplib::Request &req) -> LocalService::Reply {
              // The increment and the comparison are one atomic step, so exactly one request sees
              // 1 and waits; later ones are answered at once.
              if (++m_requests == 1)
                  while (!m_released)
                      std::this_thread::sleep_for(std::chrono::milliseconds(2));
              return {200, quote(req.get_param_value("symbol"))};
          })
    {
    }
    // Runs before the members are destroyed. Without it, a test that leaves early through a failed
    // ASSERT would have the handler loop on while the service is being taken down.
    ~HeldService() { release(); }
    void release() { m_released = true; }
    // Tells that the first request has arrived; it stays true after release().
    bool waiting() const { return m_requests >= 1; }

    std::atomic<int> m_requests{0};
    std::atomic<bool> m_released{false};
    // Declared last, so that it is built after the counter and the flag its handler uses, and
    // destroyed before them.
    LocalService service;
};

} // namespace

class MarketDataJobsFrame : public JobsFixture
{
};

TEST_F(MarketDataJobsFrame, OneWebDownloadAtATimeWhileTheImportMayRun)
{
    HeldService held;
    useService(held.service);
    addSymbols({"AAA"});
    ASSERT_TRUE(jobs.start(MarketDataJob::AlphavantagePrices, {"AAA"}));
    // Waiting for the request to arrive makes sure the job is in the middle of a download;
    // otherwise the request count checked below could still be 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.waiting(); }, 30000));

    EXPECT_TRUE(jobs.webJobRunning());
    EXPECT_TRUE(jobs.isRunning(MarketDataJob::AlphavantagePrices));
    // The list includes the running job itself: a second start of the same kind is refused like
    // that of another web job, and no request goes out for it.
    for (MarketDataJob other :
         {MarketDataJob::AlphavantagePrices, MarketDataJob::TiingoPrices, MarketDataJob::MarketStackPrices,
          MarketDataJob::AlphavantageDividends, MarketDataJob::MarketStackDividends})
        EXPECT_FALSE(jobs.start(other, {"AAA"})) << int(other);
    EXPECT_EQ(held.service.requestCount(), 1);

    // The import starts and ends while the download waits.
    ASSERT_TRUE(
        jobs.start(MarketDataJob::MetaStockImport, {QStringLiteral(MERVOLIN_FIXTURES "/marketdata/metastock_cr.txt")}));
    waitForEnd();
    // The import is the one entry here, which shows that the download is still open while the
    // import has begun, written its rows and ended.
    EXPECT_EQ(finished, QList<MarketDataJob>{MarketDataJob::MetaStockImport});
    EXPECT_EQ(market("CRO", "priceClose"), "5.50");

    held.release();
    waitForEnd(1);
    EXPECT_FALSE(jobs.webJobRunning());
    EXPECT_EQ(market("AAA", "priceClose"), "2.50");
    // After the end the next download starts.
    run(MarketDataJob::TiingoPrices, {});
    // A run with no symbols still starts, ends and is listed as finished.
    EXPECT_EQ(finished.last(), MarketDataJob::TiingoPrices);
}

TEST_F(MarketDataJobsFrame, ClearingTheSymbolsStopsTheRunAfterTheSymbolInHand)
{
    HeldService held;
    useService(held.service);
    addSymbols({"AAA", "BBB", "CCC"});
    ASSERT_TRUE(jobs.start(MarketDataJob::AlphavantagePrices, {"AAA", "BBB", "CCC"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.waiting(); }, 30000));
    // The list has to be cleared before the release, or the job could go on to BBB first. The
    // reply in hand is still stored, so the three symbols split into 1 stored and 2 not
    // downloaded.
    jobs.clearSymbols();
    held.release();
    waitForEnd();

    EXPECT_EQ(held.service.requestCount(), 1);
    EXPECT_EQ(market("AAA", "priceClose"), "2.50");
    EXPECT_EQ(banners(), (QStringList{"Loading price for AAA", "The download from Alpha Vantage stopped: the list was "
                                                               "cleared. 1 price stored, none skipped; 2 not "
                                                               "downloaded."}))
        << "stopped by the user, with what it did not get to";
}

TEST_F(MarketDataJobsFrame, StoppingEndsAWaitingJobAtOnceAndQuietly)
{
    // The reply does not come, so the job sits in its request until stopAll() ends it.
    LocalService silent(LocalService::Reply::hanging());
    useService(silent, 30000);
    ASSERT_TRUE(jobs.start(MarketDataJob::MarketStackPrices, {"AAA", "BBB"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.requestCount() == 1; }, 30000));
    // Marks where the reports stood before the stop, so that the loop below looks at later ones
    // alone.
    const qsizetype posted = updates.size();

    jobs.stopAll();

    EXPECT_FALSE(jobs.isRunning(MarketDataJob::MarketStackPrices));
    // Delivers what the job had already queued for this thread, so that a late failure report
    // would be in the list before it is searched.
    QCoreApplication::processEvents();
    for (qsizetype i = posted; i < updates.size(); ++i)
        EXPECT_FALSE(updates[i].report.reload == Reload::Grids) << "a stop is no failure";
    EXPECT_TRUE(banners().filter(QStringLiteral("stopped")).isEmpty());
    // The jobs can start again afterwards.
    LocalService service(LocalService::Reply(200, "{}"));
    useService(service);
    // "{}" holds no price; the point is that a request is sent again after a stop.
    run(MarketDataJob::MarketStackPrices, {"AAA"});
    EXPECT_EQ(service.requestCount(), 1);
}

// The import stores a file in batches of symbols, each committed on its own: a stop leaves the file's first
// batches whole and nothing of the batch in hand.
TEST_F(MarketDataJobsFrame, AStoppedImportLeavesWholeBatchesOfItsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    {
        // The inner block closes the file, and so writes out its buffer, before the import opens
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 20000; ++i)
            f.write(QStringLiteral("S%1,20240105,1,2,0.5,1.5,100\n").arg(i).toLatin1());
    }
    MarketDataSettings s;
    s.databasePath = tdb.path();
    s.databaseKey = QStringLiteral("test-key-0123456");
    // The symbols of the store in hand, and of every store that reached the end of its commit.
    std::atomic<int> inHand{0};
    std::atomic<int> committed{0};
    // The two hooks work as a pair: this one notes the size of the batch, and storeHeld moves it
    // to the total. exchange(0) empties the note, so a batch is added once, and one stopped before
    // its commit is not added at all.
    s.insideStore = [&](const QStringList &symbols) { inHand = int(symbols.size()); };
    s.storeHeld = [&](qint64) { committed += inHand.exchange(0); };
    jobs.setSettings(s);
    ASSERT_TRUE(jobs.start(MarketDataJob::MetaStockImport, {path}));
    // Waits for the first banner so that the stop falls into running work; the second condition
    // ends the wait if the import is over before a banner is seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !banners().isEmpty() || !jobs.isRunning(MarketDataJob::MetaStockImport); },
                                30000));
    jobs.stopAll();

    const int rows = TestRows::count(tdb.db, QStringLiteral("all_MarketData"));
    EXPECT_EQ(rows, committed.load()) << "the stored rows are the committed batches, whole";
    EXPECT_LT(rows, 20000) << "the stop came before the end of the file";
    // Symbols have one row each and are stored in file order, so n rows must be S0 to S(n-1): 50
    // rows would end at S49. The cast compares numbers, since as text "9" sorts after "10". An
    // empty table has no maximum to compare.
    if (rows > 0) {
        EXPECT_EQ(tdb.db.scalarNumber("SELECT max(CAST(substr(symbol, 2) AS INTEGER)) FROM all_MarketData"), rows - 1);
    }
}

TEST_F(MarketDataJobsFrame, TheServiceAddressesComeFromTheSettingsFile)
{
    LocalService service([](const httplib::Request &req) -> LocalService::Reply {
        return {200, quote(req.get_param_value("symbol"))};
    });
    // As a user behind a mirror would write it.
    AppConfig::ensureDefaults();
    {
        // The block ends before the run because QSettings writes its values to the file at the
        // latest when it is destroyed.
        QSettings conf(AppConfig::filePath(), QSettings::IniFormat);
        // The address ends in a slash on purpose: the target checked below starts with a single
        // one.
        conf.setValue(QStringLiteral("services/alphavantage"), service.baseUrl() + QStringLiteral("/"));
    }
    MarketDataSettings s;
    s.databasePath = tdb.path();
    s.databaseKey = QStringLiteral("test-key-0123456");
    s.progressPauseMs = 0;
    jobs.setSettings(s);
    addSymbols({"AAA"});

    run(MarketDataJob::AlphavantagePrices, {"AAA"});

    EXPECT_EQ(service.targets(), QStringList{"/query?function=GLOBAL_QUOTE&symbol=AAA&apikey=KEY123"});
    EXPECT_EQ(market("AAA", "priceClose"), "2.50");
}

TEST_F(MarketDataJobsFrame, ThePauseIsReadAtEachPause)
{
    // Filled on the service's thread under the mutex, and read without it after run() has
    // returned, when no request is open.
    std::vector<qint64> arrivals;
    std::mutex m;
    QElapsedTimer clock;
    clock.start();
    LocalService service([&](const httplib::Request &req) -> LocalService::Reply {
        std::lock_guard<std::mutex> lock(m);
        arrivals.push_back(clock.elapsed());
        // The first pause is 0 and the second request raises it, so the wait before the third must
        // be 300 ms or more: with B arriving at 20, C may not arrive before 320. The setter is
        // called here from the service's thread while the job runs, so it has to allow that.
        if (arrivals.size() == 2)
            jobs.setPauseBetweenDownloadsMs(300); // read at the pause after this request
        return {200, quote(req.get_param_value("symbol"))};
    });
    useService(service);
    jobs.setPauseBetweenDownloadsMs(0);
    EXPECT_EQ(jobs.pauseBetweenDownloadsMs(), 0);

    run(MarketDataJob::AlphavantagePrices, {"A", "B", "C"});

    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_GE(arrivals[2] - arrivals[1], 300);
    EXPECT_EQ(jobs.pauseBetweenDownloadsMs(), 300);
}
