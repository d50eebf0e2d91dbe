#pragma once

#include "app/SqlValue.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <vector>

// The per-trade and per-symbol steps as arithmetic on values in memory. Each step reads the values a
// statement of its own would read (a stored figure as the column holds it, see SqlValue) and leaves
// the text it stores and the value the column then holds, so the next step sees what it would read
// back. The drivers and the single steps of Calc load the values, apply the steps and write them.
namespace CalcSteps
{

// A dividend of the history, as its sum in a statement takes it.
struct Dividend {
    double amount; // SQLite's reading of divi_amount
    QByteArray exDate;
};

// A sum as SQL's sum() forms it over rows in order: NULL (no row) reads as 0.
struct Sum {
    double value = 0;
    bool any = false;
    void add(double v)
    {
        value += v;
        any = true;
    }
    double number() const { return any ? value : 0.0; }
};

// The per-share dividends of a symbol with an ex-dividend date strictly between the two dates
// (compared as text); dividends in the order of the history.
Sum dividendsBetween(const std::vector<Dividend> &symbolDividends, const QByteArray &after, const QByteArray &before);

// The figures a per-trade step stores, in the order of the trade's one update.
enum TradeFigure {
    DividendsReceived,
    NetCost,
    DaysHeld,
    CashValue,
    PreDividendsDollars,
    PreDividendsPercent,
    PostDividendsDollars,
    PostDividendsPercent,
    CurrAnnual,
    CurrMonthly,
    TtmAnnual,
    TtmMonthly,
    TradeFigureCount
};

// The texts a trade's steps store: made by the first step that stores one, let go once they are written, so
// that a large book's trades do not all hold twelve texts at once.
class FigureTexts
{
public:
    QString &operator[](int i)
    {
        if (!m_texts)
            m_texts = std::make_unique<std::array<QString, TradeFigureCount>>();
        return (*m_texts)[size_t(i)];
    }
    const QString &operator[](int i) const
    {
        static const QString none;
        return m_texts ? (*m_texts)[size_t(i)] : none;
    }
    void clear() { m_texts.reset(); }

private:
    std::unique_ptr<std::array<QString, TradeFigureCount>> m_texts;
};

struct Trade {
    qint64 rowid = 0;
    QString symbol; // NULL reads as ''
    bool symbolIsNull = false;
    bool open = false;
    QString buyDate;
    SqlValue shares;
    SqlValue buyPrice;
    SqlValue sellPrice;
    SqlValue initialCost;
    QString daysHeld; // the database's own text of the days held
    // The symbol's row of the shared stock table (no row: NULL).
    SqlValue lastPrice;
    SqlValue currAnnual;
    SqlValue ttmAnnual;
    // The stored figures later steps read: as loaded, then as each step stores them.
    SqlValue dividendsReceived;
    SqlValue netCost;
    SqlValue cashValue;
    // The text each step stores.
    FigureTexts figures;
};

// Steps 03 to 12. Step 03 takes the per-share dividend sum as the database writes it ('' for none).
void tradeStep03(Trade &t, const QString &perShareSumText, double shares);
void tradeStep04(Trade &t);
void tradeStep05(Trade &t);
void tradeStep06(Trade &t);
void tradeStep07(Trade &t);
void tradeStep08(Trade &t);
void tradeStep09(Trade &t);
void tradeStep10(Trade &t);
void tradeStep11(Trade &t);
void tradeStep12(Trade &t);

// The seventeen position totals in the order of both tables.
enum Total {
    Shares,
    InitialInvestment,
    NetInvestment,
    AvgStartCostPosition,
    AvgStartCostPerShare,
    AvgNetCostPosition,
    AvgNetCostPerShare,
    PredCurrAnnual,
    PredCurrMonthly,
    PredTtmAnnual,
    PredTtmMonthly,
    TotalDividendsReceived,
    PreDollars,
    PrePercent,
    PostDollars,
    PostPercent,
    TotalCashValue,
    TotalCount
};

struct Position {
    // Over the symbol's open trades, in row order.
    double openTrades = 0;
    Sum shares;
    Sum initialCost;
    Sum netCost;
    QString sharesText;     // sum of the shares as the database writes it ('' for none)
    QString currAnnualText; // the shared row's figures as text ('' without a row)
    QString ttmAnnualText;
    SqlValue lastPrice;                      // the shared row's last price, after the price copy
    std::array<SqlValue, TotalCount> totals; // the position row as stored
};

// Steps 01 to 16 but 08, whose sum the driver forms over every open trade.
void symbolStep01(Position &p);
void symbolStep02(Position &p);
void symbolStep04(Position &p);
void symbolStep05(Position &p);
void symbolStep06(Position &p);
void symbolStep07(Position &p);
void symbolStep08(Position &p, const Sum &dividendsReceived);
void symbolStep09(Position &p);
void symbolStep10(Position &p);
void symbolStep11(Position &p);
void symbolStep12(Position &p);
void symbolStep13(Position &p);
void symbolStep14(Position &p);
void symbolStep15(Position &p);
void symbolStep16(Position &p);

} // namespace CalcSteps
