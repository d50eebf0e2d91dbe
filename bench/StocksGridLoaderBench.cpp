// The Stocks page's loader filling the real grid of the main window with 2,000 followed stocks:
// the query, the cell rules and the grid's rows, colours and weights, as one timer run does it.
#include "app/App.h"
#include "mainwindow/WinMain.h"
#include "pages/StocksPage.h"
#include "pages/StocksRecord.h"
#include "platform/DataGrid.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

constexpr int kStocks = 2000;

void followStocks(const Db &db)
{
    const QStringList cols = StocksRecord::columnNames();
    const QStringList marks(cols.size(), QStringLiteral("?"));
    Transaction tx(db);
    Stmt s =
        db.prepare(QStringLiteral("INSERT INTO common_StockData_plus_ClientData (") + cols.join(QStringLiteral(", ")) +
                   QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
    static const char *words[] = {"Monthly", "Quarterly", "Annual", ""};
    static const char *discount[] = {"Discounted", "Overpriced", "No Discount"};
    for (int i = 0; i < kStocks; ++i) {
        const bool held = i % 3 == 0;
        QStringList v;
        v << QStringLiteral("Newsletter %1").arg(i % 7) << QStringLiteral("Analyst %1").arg(i % 11)
          << QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')) << QStringLiteral("Company number %1 Inc").arg(i)
          << QString::number(10 + i % 300 + 0.25) << QString::number(20 + i % 250) << QStringLiteral("a note")
          << QString::fromLatin1(discount[i % 3]) << QString::number((i % 41) - 20.5)
          << QString::fromLatin1(words[i % 4]) << QStringLiteral("0.24") << QStringLiteral("0.96")
          << QString::number((i % 9) * 0.7) << QStringLiteral("0.9") << QString::number((i % 5) * 0.6);
        for (int c = 0; c < 17; ++c)
            v << (held ? QString::number(i % 100 + c * 1.5 - 10) : QString());
        v << QStringLiteral("2024-05-01");
        s.bindAll(v);
        s.exec();
    }
    tx.commit();
}

// The program opened once on 2,000 followed stocks; made in main, after the application object.
struct Program {
    Program()
    {
        app.Event_Opening();
        followStocks(app.p_db);
        window.Event_Opening();
        // The figures as the grid shows them (the opening's client switch emptied the position columns).
        app.p_db.exec(QStringLiteral("DELETE FROM common_StockData_plus_ClientData"));
        followStocks(app.p_db);
    }
    App app;
    WinMain window;
};
Program *program = nullptr;

void BM_StocksLoader_FillsTheGrid(benchmark::State &state)
{
    WinMain &w = program->window;
    for (auto _ : state)
        w.TAB_Stocks_Timer_LoadStocks_Common_Action();
    state.counters["rows"] = double(w.stocksPage->TAB_Stocks_DataView->rowCount());
}

BENCHMARK(BM_StocksLoader_FillsTheGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A private data folder and an offscreen screen: the benchmark touches nothing of the user's.
    QTemporaryDir home;
    const QByteArray h = home.path().toUtf8();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    Program p;
    program = &p;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
