// Not a timing: the benchmark database (500 followed stocks, 10 dividends each, 1,000 and 10,000
// open trades) recalculated by the statement-per-figure calculations the client drivers replaced
// (tests/calc/reference) and by Calc, dumped and compared value for value after each phase: the
// drivers one by one, the stock-level driver, then new prices and the recalculation as one run.
// Exits non-zero on the first difference, so `make bench` stops there.

#include "BenchData.h"

#include "ReferenceCalc.h"
#include "TableDump.h"
#include "app/Db.h"
#include "app/TextConv.h"
#include "calc/Calc.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

void movePrices(const Db &db)
{
    db.exec(QStringLiteral("UPDATE all_MarketData SET priceClose = priceClose + 0.01"));
}

bool same(const Db &now, const Db &before, const char *phase, int trades)
{
    const QStringList a = tableDump(now);
    const QStringList b = tableDump(before);
    std::printf("  %6d open trades, after %-45s %s (%lld rows)\n", trades, phase, a == b ? "identical" : "DIFFERENT",
                static_cast<long long>(a.size()));
    if (a != b)
        std::printf("%s\n", qPrintable(dumpDifferences(a, b, 10)));
    return a == b;
}

bool compare(int openTrades)
{
    QTemporaryDir dir;
    const QString key = QStringLiteral("bench-key-0123456");
    const QString nowPath = dir.filePath(QStringLiteral("now.db"));
    const QString beforePath = dir.filePath(QStringLiteral("before.db"));
    QString client;
    {
        Db db;
        db.open(nowPath, key, Db::Create::IfMissing);
        BenchData::Scale scale;
        scale.openTrades = openTrades;
        scale.closedTrades = openTrades / 5;
        client = BenchData::generate(db, scale).mainClientKey;
    }
    QFile::copy(nowPath, beforePath);
    Db now;
    Db before;
    now.open(nowPath, key, Db::Create::IfMissing);
    before.open(beforePath, key, Db::Create::IfMissing);
    Calc calc(now, client);
    ReferenceCalc reference(before, client);

    calc.m_client_calc_referenceNumber_00_AllReferenceNumbers();
    reference.m_client_calc_referenceNumber_00_AllReferenceNumbers();
    if (!same(now, before, "the per-trade driver", openTrades))
        return false;
    calc.m_client_calc_symbol_00_allSymbols();
    reference.m_client_calc_symbol_00_allSymbols();
    if (!same(now, before, "the per-symbol driver", openTrades))
        return false;
    calc.m_TAB_Stocks_Calculate_00_Main();
    reference.m_TAB_Stocks_Calculate_00_Main();
    if (!same(now, before, "the stock-level driver", openTrades))
        return false;
    movePrices(now);
    movePrices(before);
    calc.recalculateAll();
    reference.recalculateAll();
    return same(now, before, "new prices and the recalculation as one run", openTrades);
}

} // namespace

int main()
{
    std::printf("The benchmark database, recalculated before and now:\n");
    // Both sides read today's date: a run across midnight is run again.
    for (int trades : {1000, 10000}) {
        for (int attempt = 0;; ++attempt) {
            const QString today = TextConv::todaySql();
            const bool ok = compare(trades);
            if (TextConv::todaySql() != today && attempt == 0)
                continue;
            if (!ok)
                return 1;
            break;
        }
    }
    return 0;
}
