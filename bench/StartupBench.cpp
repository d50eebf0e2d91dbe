// The program itself on a book of 10,000 or 100,000 open trades (500 followed stocks with 10 dividends
// each, a fifth as many closed trades of the selected client), each size beside the other:
// - the start to the Stocks rows painted: the application's opening (database, schema, settings, column
//   defaults), the main window's opening with the client's recalculation, the Stocks loader's first run
//   and its paint. The My Trades filter is stored as "Open" (0) or "All" (2): the hidden page must not
//   load before the Stocks grid. Goals: under 1 s at 10,000 trades, under 5 s at 100,000.
// - the start and a visit of all five pages, each until its grids are filled: the memory then (rss_mb)
//   and the most the process held since the start (peak_mb). Goal: under 300 MB at 100,000 trades.
// - the My Trades page's first showing after the start, from the press on its menu button to its rows
//   painted, its filter on "Open" or "All". Goal: under 300 ms at 10,000 trades.
// - a trade's Add, Update or Delete pressed on the Details page, from the press to both grids reloaded (the
//   Details trades grid and the Stocks grid) and painted, beside its floor: the same work without the event
//   loop (the store with its recalculation, then the two grids' loads called one after the other).
//   The Stocks loader's one-second countdown is not waited for (see below). Goal: under 50 ms.
// - a start after a crash (a log beside the file) beside the same start without one (below).

#include "BenchData.h"

#include "app/App.h"
#include "app/Startup.h"
#include "app/TextConv.h"
#include "app/UserParameters.h"
#include "calc/Calc.h"
#include "mainwindow/WinMain.h"
#include "pages/PageHost.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/details/DetailsTradesGrid.h"
#include "pages/details/TradeEntryData.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/mytrades/MyTradesPage.h"
#include "pages/stocks/StocksPage.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace
{

// The book in the program's database of the folders the environment names, the book's client selected.
void writeBook(int openTrades, int clients = 3)
{
    App app;
    app.Event_Opening();
    BenchData::Scale scale;
    scale.openTrades = openTrades;
    scale.closedTrades = openTrades / 5;
    scale.otherClients = clients - 1;
    const QString key = BenchData::generate(app.p_db, scale).mainClientKey;
    // Figures stored as a start stores them, so that every timed start finds a book as the user left it.
    Calc(app.p_db, key).recalculateAll();
}

// A data folder of its own with the book.
struct Install {
    Install(int openTrades, int clients)
    {
        use();
        writeBook(openTrades, clients);
    }
    void use() const
    {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", data.filePath(QStringLiteral("config")).toUtf8());
    }
    QTemporaryDir data;
};

Install &install(int openTrades, int clients = 3)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Install>> installs;
    std::unique_ptr<Install> &i = installs[{openTrades, clients}];
    if (!i)
        i = std::make_unique<Install>(openTrades, clients);
    i->use();
    return *i;
}

// A line of /proc/self/status ("VmRSS", "VmHWM"), in MB.
double statusMb(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double residentMb()
{
    return statusMb("VmRSS");
}

// Lets the event loop run until done() holds (at most a minute), then once more for the paints it asked for.
void runUntil(const std::function<bool()> &done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

// The program opened on the installed book, its Stocks rows painted.
struct Program {
    App app;
    WinMain window;
    bool opened = false;

    Program()
    {
        opened = Startup::open(app, [this] {
            window.Event_Opening();
            window.show();
        });
        if (opened)
            runUntil([this] { return window.stocksPage->TAB_Stocks_DataView->rowCount() > 0; });
    }
    ~Program() { window.close(); }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // No page has a load waiting.
    bool settled() const
    {
        for (const ActionTimer *t : {window.stocksPage->TAB_Stocks_Timer_LoadStocks_Common,
                                     window.detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks,
                                     window.myTradesPage->TAB_MyTrades_Timer_LoadMyTrades,
                                     window.marketDataPage->TAB_MarketData_Timer_LoadStocks})
            if (t->isRunning())
                return false;
        return true;
    }
    // The first Stocks row's symbol chosen, as a press on the row chooses it.
    void chooseFirstSymbol() { window.stocksPage->TAB_Stocks_DataView_CellPressed(0, 0, 0, 0); }
};

// The book of the benchmark's first argument, its My Trades filter stored as the second.
void installWithFilter(const benchmark::State &state)
{
    install(int(state.range(0)));
    App app;
    app.Event_Opening();
    UserParameters(app.p_db).write(Param::TAB_MyTrades_RadioGroupOpenClosedAll, QString::number(state.range(1)));
}

// 10,000 and 100,000 trades, My Trades' filter on "Open" (0) and on "All" (2); three starts each.
void bothSizesBothFilters(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"trades", "filter"});
    for (const int trades : {10000, 100000})
        for (const int filter : {0, 2})
            b->Args({trades, filter});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

void BM_StartToStocksRowsPainted(benchmark::State &state)
{
    installWithFilter(state);
    qint64 rows = 0;
    double rss = 0;
    for (auto _ : state) {
        // The rows are on screen once the paint they asked for is done.
        auto program = std::make_unique<Program>();
        if (!program->opened) {
            state.SkipWithError("the start failed");
            return;
        }
        rows = program->window.stocksPage->TAB_Stocks_DataView->rowCount();
        state.PauseTiming();
        rss = residentMb();
        program.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["rss_mb"] = rss;
}

BENCHMARK(BM_StartToStocksRowsPainted)->Apply(bothSizesBothFilters);

// One start to the Stocks rows painted, timed, and its close, not timed; false, with the benchmark told, where the
// start failed.
bool startAndClose(benchmark::State &state)
{
    auto program = std::make_unique<Program>();
    if (!program->opened) {
        state.SkipWithError("the start failed");
        return false;
    }
    state.PauseTiming();
    program.reset();
    state.ResumeTiming();
    return true;
}

// The start to the Stocks rows painted on a book of 3 or 500 clients (the selected one with 1,000 open trades, each
// other with 50 trades): the start checks every client's row and tables. Goal: under 0.5 s at 500 clients.
void BM_StartAtManyClients(benchmark::State &state)
{
    install(1000, int(state.range(0)));
    for (auto _ : state)
        if (!startAndClose(state))
            return;
    state.counters["clients"] = double(state.range(0));
}

BENCHMARK(BM_StartAtManyClients)
    ->ArgName("clients")
    ->Arg(3)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A start after a crash: a write-ahead log left beside the database file, which the start copies with the file and
// checks on that copy before it opens the file (argument 1), beside the same start with no log (0, its floor), at
// 100,000 and 600,000 open trades. Goal: under 2 s at both sizes.
void BM_StartAfterACrash(benchmark::State &state)
{
    install(int(state.range(0)));
    QString file;
    {
        App app;
        app.Event_Opening();
        file = app.p_db_file;
    }
    const bool logLeft = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        // No connection is open: the log a crash would have left.
        if (logLeft) {
            QFile log(file + QStringLiteral("-wal"));
            if (!log.open(QIODevice::WriteOnly)) {
                state.SkipWithError("the log could not be written");
                return;
            }
        }
        state.ResumeTiming();
        if (!startAndClose(state))
            return;
    }
    state.counters["database_MB"] = double(QFileInfo(file).size()) / 1e6;
}

BENCHMARK(BM_StartAfterACrash)
    ->ArgNames({"trades", "log"})
    ->ArgsProduct({{100000, 600000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The start of a file from before the trade log's symbol index, which the start makes (it reads every trade), to
// the Stocks rows painted, on a book of four clients: after a crash (argument 1: a write-ahead log left beside the
// file, the start's steps checked on a copy first) and after a clean close (0). The most the process held since
// each start began (peak_mb). Goal: the index made once, so that after a crash the start takes no longer than after a
// clean close but for the copy and the reading of its trades, and holds no more at its peak.
void BM_StartOfAFileFromBeforeTheSymbolIndex(benchmark::State &state)
{
    install(int(state.range(0)), 4);
    QString file;
    QString key;
    QStringList clients;
    {
        App app;
        app.Event_Opening();
        file = app.p_db_file;
        key = app.p_dbKey;
        Stmt q = app.p_db.prepare(QStringLiteral("SELECT key FROM user_Clients"));
        while (q.step())
            clients << q.text(0);
    }
    const bool logLeft = state.range(1) != 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Db db;
            db.open(file, key);
            for (const QString &client : std::as_const(clients))
                db.execScript(QStringLiteral("DROP INDEX IF EXISTS %1")
                                  .arg(DbNames::quoted(client + QStringLiteral("_tl_symbol"))));
        }
        if (logLeft) {
            QFile log(file + QStringLiteral("-wal"));
            if (!log.open(QIODevice::WriteOnly)) {
                state.SkipWithError("the log could not be written");
                return;
            }
        }
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        state.ResumeTiming();
        auto program = std::make_unique<Program>();
        if (!program->opened) {
            state.SkipWithError("the start failed");
            return;
        }
        state.PauseTiming();
        peak = statusMb("VmHWM");
        program.reset();
        state.ResumeTiming();
    }
    state.counters["peak_mb"] = peak;
    state.counters["database_MB"] = double(QFileInfo(file).size()) / 1e6;
}

BENCHMARK(BM_StartOfAFileFromBeforeTheSymbolIndex)
    ->ArgNames({"trades", "log"})
    ->ArgsProduct({{600000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_StartAndFivePages(benchmark::State &state)
{
    installWithFilter(state);
    // The peak counts from here: the book's writing above is no part of the program's use.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    double rss = 0;
    double peak = 0;
    for (auto _ : state) {
        auto program = std::make_unique<Program>();
        if (!program->opened) {
            state.SkipWithError("the start failed");
            return;
        }
        program->chooseFirstSymbol();
        for (int page : {Pages::Details, Pages::MyStats, Pages::MyTrades, Pages::MarketData, Pages::Stocks}) {
            program->window.showPageMarked(page);
            runUntil([&program] { return program->settled(); });
        }
        state.PauseTiming();
        rss = residentMb();
        peak = statusMb("VmHWM");
        program.reset();
        state.ResumeTiming();
    }
    state.counters["rss_mb"] = rss;
    state.counters["peak_mb"] = peak;
}

void BM_MyTradesFirstShown(benchmark::State &state)
{
    installWithFilter(state);
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>();
        if (!program->opened) {
            state.SkipWithError("the start failed");
            return;
        }
        runUntil([&program] { return program->settled(); });
        DataGrid *grid = program->window.myTradesPage->TAB_MyTrades_DataView;
        state.ResumeTiming();
        program->window.showPageMarked(Pages::MyTrades);
        runUntil([&program, grid] { return grid->rowCount() > 0 && program->settled(); });
        state.PauseTiming();
        rows = grid->rowCount();
        program.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_MyTradesFirstShown)->Apply(bothSizesBothFilters);

// The program on the Details page of the first Stocks row's symbol, the trade form filled for an Add.
struct DetailsProgram : Program {
    DetailsProgram()
    {
        if (!opened)
            return;
        chooseFirstSymbol();
        window.showPageMarked(Pages::Details);
        runUntil([this] { return settled(); });
    }
    DetailsTradeForm &form() { return *window.detailsPage->tradeForm; }
    void fillForm()
    {
        form().TAB_Details_Ledger_Shares_TextField->setText(QStringLiteral("25"));
        form().TAB_Details_Ledger_BuyPrice_TextField->setText(QStringLiteral("41.5"));
    }
    TradeEntryData::Form addedTrade() const
    {
        return {QStringLiteral("25"), TextConv::todaySql(), QStringLiteral("41.5"), QString(), QString(), QString()};
    }
    QString lastReference() const
    {
        return app.p_db.scalarText(QStringLiteral("SELECT tl_trade_referenceNumber FROM %1 ORDER BY rowid DESC LIMIT 1")
                                       .arg(DbNames::tradeLog(app.p_clientKey)));
    }
    // Stores a trade as the data layer does, lets the grids settle and loads the trade into the form, as a
    // press on its row does.
    void storeTradeAndLoadIt()
    {
        {
            Calc calc(app.p_db, app.p_clientKey);
            TradeEntryData::Shown shown;
            shown.symbol = app.p_currentSelectionSymbol;
            TradeEntryData::add(app.p_db, calc, shown, addedTrade());
        }
        runUntil([this] { return settled(); });
        form().loadTrade(lastReference());
    }
    // Removes the trade stored last, as the data layer does, and lets the grids settle.
    void removeLastTrade()
    {
        Calc calc(app.p_db, app.p_clientKey);
        TradeEntryData::remove(app.p_db, calc, lastReference());
        runUntil([this] { return settled(); });
    }
};

// Kept for the benchmarks of one size, and closed before the application object goes. One program at a
// time: the pages reach the application object the latest program made.
std::map<int, std::unique_ptr<DetailsProgram>> detailsPrograms;

DetailsProgram &detailsProgram(int openTrades)
{
    auto found = detailsPrograms.find(openTrades);
    if (found == detailsPrograms.end()) {
        detailsPrograms.clear();
        install(openTrades);
        found = detailsPrograms.emplace(openTrades, std::make_unique<DetailsProgram>()).first;
    }
    return *found->second;
}

enum class Press { Add, Update, Delete };

// Before the press: the form filled for an Add; a stored trade loaded into the form for an Update (its
// shares changed) or a Delete.
void prepare(DetailsProgram &p, Press press)
{
    if (press == Press::Add) {
        p.fillForm();
        return;
    }
    p.storeTradeAndLoadIt();
    if (press == Press::Update)
        p.form().TAB_Details_Ledger_Shares_TextField->setText(QStringLiteral("30"));
}

// After it: the book as it was.
void restore(DetailsProgram &p, Press press)
{
    if (press == Press::Delete)
        runUntil([&p] { return p.settled(); });
    else
        p.removeLastTrade();
}

template <Press press> void BM_TradePressToGridsReloaded(benchmark::State &state)
{
    DetailsProgram &p = detailsProgram(int(state.range(0)));
    if (!p.opened) {
        state.SkipWithError("the start failed");
        return;
    }
    DetailsTradeForm &form = p.form();
    CanvasButton *button = press == Press::Add      ? form.TAB_Details_Ledger_CanBtn_TradeAddOrDup
                           : press == Press::Update ? form.TAB_Details_Ledger_CanBtn_TradeUpdate
                                                    : form.TAB_Details_Ledger_CanBtn_TradeDelete;
    ActionTimer *stocksLoader = p.window.stocksPage->TAB_Stocks_Timer_LoadStocks_Common;
    ActionTimer *tradesLoader = p.window.detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks;
    int stocksLoads = 0;
    int tradesLoads = 0;
    const QMetaObject::Connection a =
        QObject::connect(stocksLoader, &ActionTimer::action, [&stocksLoads] { ++stocksLoads; });
    const QMetaObject::Connection b =
        QObject::connect(tradesLoader, &ActionTimer::action, [&tradesLoads] { ++tradesLoads; });
    for (auto _ : state) {
        state.PauseTiming();
        prepare(p, press);
        if (!button->isEnabled()) {
            state.SkipWithError("the button is not enabled");
            break;
        }
        stocksLoads = tradesLoads = 0;
        state.ResumeTiming();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        runUntil([&] { return tradesLoads > 0 && !tradesLoader->isRunning(); });
        // The Stocks loader counts down its one second after the first reload before it runs again, and the
        // Stocks page lies hidden behind the Details page: that wait is nobody's. It runs now instead.
        if (stocksLoads == 0 && stocksLoader->isRunning()) {
            stocksLoader->stop();
            emit stocksLoader->action();
        }
        runUntil([&] { return stocksLoads > 0; });
        state.PauseTiming();
        restore(p, press);
        state.ResumeTiming();
    }
    QObject::disconnect(a);
    QObject::disconnect(b);
}

// The floor: what the press sets going, called directly.
template <Press press> void BM_TradeFloor(benchmark::State &state)
{
    DetailsProgram &p = detailsProgram(int(state.range(0)));
    if (!p.opened) {
        state.SkipWithError("the start failed");
        return;
    }
    TradeEntryData::Shown shown;
    shown.symbol = p.app.p_currentSelectionSymbol;
    TradeEntryData::Form changed = p.addedTrade();
    changed.shares = QStringLiteral("30");
    for (auto _ : state) {
        state.PauseTiming();
        if (press != Press::Add)
            p.storeTradeAndLoadIt();
        const QString ref = p.lastReference();
        state.ResumeTiming();
        {
            Calc calc(p.app.p_db, p.app.p_clientKey);
            if (press == Press::Add)
                TradeEntryData::add(p.app.p_db, calc, shown, p.addedTrade());
            else if (press == Press::Update)
                TradeEntryData::update(p.app.p_db, calc, ref, changed, QString());
            else
                TradeEntryData::remove(p.app.p_db, calc, ref);
        }
        emit p.window.detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->action();
        emit p.window.stocksPage->TAB_Stocks_Timer_LoadStocks_Common->action();
        state.PauseTiming();
        restore(p, press);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_StartAndFivePages)
    ->ArgNames({"trades", "filter"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
// One size after the other: a program of one size is closed before the other starts.
#define TRADE_PRESS_BENCHMARKS(trades)                                                                                 \
    BENCHMARK(BM_TradePressToGridsReloaded<Press::Add>)->Arg(trades)->Unit(benchmark::kMillisecond)->UseRealTime();    \
    BENCHMARK(BM_TradeFloor<Press::Add>)->Arg(trades)->Unit(benchmark::kMillisecond)->UseRealTime();                   \
    BENCHMARK(BM_TradePressToGridsReloaded<Press::Update>)->Arg(trades)->Unit(benchmark::kMillisecond)->UseRealTime(); \
    BENCHMARK(BM_TradeFloor<Press::Update>)->Arg(trades)->Unit(benchmark::kMillisecond)->UseRealTime();                \
    BENCHMARK(BM_TradePressToGridsReloaded<Press::Delete>)->Arg(trades)->Unit(benchmark::kMillisecond)->UseRealTime(); \
    BENCHMARK(BM_TradeFloor<Press::Delete>)->Arg(trades)->Unit(benchmark::kMillisecond)->UseRealTime()
TRADE_PRESS_BENCHMARKS(10000);
TRADE_PRESS_BENCHMARKS(100000);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    // "--install <trades> [My Trades filter]": only writes the book into the program's own folders (XDG_DATA_HOME and
    // XDG_CONFIG_HOME as set), for timing a launch of the program itself.
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--install") == 0) {
        writeBook(std::atoi(argv[2]));
        if (argc == 4) {
            App app;
            app.Event_Opening();
            UserParameters(app.p_db).write(Param::TAB_MyTrades_RadioGroupOpenClosedAll, QString::fromLatin1(argv[3]));
        }
        return 0;
    }
    // The documents folder each start makes and narrows is a private one, never the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    detailsPrograms.clear();
    benchmark::Shutdown();
    return 0;
}
