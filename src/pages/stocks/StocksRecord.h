#pragma once

#include <QString>
#include <QStringList>

#include <array>

// One followed stock as the Stocks grid reads it: every column of common_StockData_plus_ClientData as a
// number ('' and other non-numbers read as 0), and the columns the grid shows as text (the words, names,
// notes, symbol and price date) also as their stored text.
struct StocksRecord {
    // The columns in table order.
    enum Column {
        Resource,
        Analyst,
        Symbol,
        CompanyName,
        LastPrice,
        TargetPrice,
        Note,
        DiscountWord,
        DiscountPercent,
        FrequencyWord,
        FrequencyAmount,
        FrequencyAnnual,
        FrequencyAnnualYield,
        TtmTotal,
        TtmYield,
        Shares,
        InitialInvestment,
        NetInvestment,
        AvgStartCostPosition,
        AvgStartCostPerShare,
        AvgNetCostPosition,
        AvgNetCostPerShare,
        PredictedRevenueAnnual,
        PredictedRevenueMonthly,
        PredictedRevenueTtmAnnual,
        PredictedRevenueTtmMonthly,
        DividendsReceived,
        PreDividendsDollars,
        PreDividendsPercent,
        PostDividendsDollars,
        PostDividendsPercent,
        CashValue,
        PriceDate,
        ColumnCount
    };

    // The 33 column names, indexed by Column.
    static const QStringList &columnNames();
    // The seventeen position columns (Shares .. CashValue), which hold the current client's totals.
    static const QStringList &positionColumnNames();

    // Whether a loaded record holds the column's stored text: the columns the grid shows as text.
    static bool keepsText(Column c);

    const QString &text(Column c) const { return texts[c]; }
    double number(Column c) const { return numbers[c]; }
    // Sets both forms from a text, as the database would read it back.
    void set(Column c, const QString &value);

    std::array<QString, ColumnCount> texts;
    std::array<double, ColumnCount> numbers{};
};
