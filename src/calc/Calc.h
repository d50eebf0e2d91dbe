#pragma once

#include "app/Db.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The stored figures of the followed stocks, of a client's open trades and of its positions.
//
// Three drivers recompute them: m_TAB_Stocks_Calculate_00_Main (per followed stock, no client),
// m_client_calc_referenceNumber_00_AllReferenceNumbers (per open trade of the client) and
// m_client_calc_symbol_00_allSymbols (per symbol of the client's positions, copied into the shared
// stock table). The client drivers read what they need once, apply the steps in memory (CalcSteps)
// and write each trade's and each symbol's figures with one update. A single step reads its trade's
// or symbol's row, applies the step and writes its own columns, as the trade form needs them.
//
// Each driver call runs as one transaction: a failing statement rolls the whole run back and the
// DbError reaches the caller. A step called on its own runs in a small transaction of its own;
// inside a caller's transaction every call nests as a savepoint.
//
// Every figure is stored as text bound to its statement, so column affinity keeps what the text
// says: a number lands as a number, "NaN" and '' as text. What a column then holds is worked out in
// memory (SqlValue), so a later step reads exactly what it would read back.
//
// The object keeps its prepared statements for reuse; destroy it before the database it was given.
class Calc : public QObject
{
    Q_OBJECT
public:
    // clientKey may be empty (or invalid) for the stock-level driver alone; the client drivers then
    // find no tables and do nothing, and a client step throws DbError.
    Calc(const Db &db, const QString &clientKey, QObject *parent = nullptr);
    ~Calc() override;

    QString clientKey() const { return m_clientKey; }

    // Payments a year of a dividend frequency word ("Weekly" 52 ... "Annual" 1), letter case ignored,
    // not trimmed; 0 for any other text.
    static int paymentsPerYear(const QString &word);

    // Stock level: discount or premium, current dividend, trailing-twelve-month dividends and yields
    // of every followed stock.
    void m_TAB_Stocks_Calculate_00_Main();
    void m_TAB_Stocks_Calculate_01_DiscountPremium();
    // Step 01 for one followed stock, as a save of its target price needs it.
    void discountPremiumOf(const QString &symbol);
    void m_TAB_Stocks_Calculate_02_currFreqAsWord();
    void m_TAB_Stocks_Calculate_03_currFreqAmountInDollarsAndCents();
    void m_TAB_Stocks_Calculate_04_currFreqAmountAnnual();
    void m_TAB_Stocks_Calculate_05_currFreqAnnualYield();
    void m_TAB_Stocks_Calculate_06_total_ttm_inDollarsAndCents();
    void m_TAB_Stocks_Calculate_07_total_ttm_YieldAsPercent();

    // The full recalculation, in one transaction: the market prices copied into the followed stocks, the
    // stock-level steps on them, then the client's run, which reads what they stored. The client's run writes
    // each trade once: the per-symbol driver's price copy first, then the per-trade steps on the copied prices,
    // then the per-symbol steps.
    // What one run stores, a second leaves as it is.
    void recalculateAll();
    // The same limited to the symbols whose market data or trades changed: their prices copied, their
    // stock-level steps, then the client's run for their rows (the whole client for an empty symbol, which
    // shares its step 08 sum with every such trade). Without a client (an empty key), the stock part alone,
    // as a market data job stores it.
    void refreshSymbols(const QStringList &symbols);
    // Every symbol whose rows the full recalculation writes: the followed stocks, the client's positions and its
    // trades' symbols (empty for a trade without one, which asks for the whole client). Their refresh, in batches
    // of any size, stores what recalculateAll() stores.
    QStringList everySymbol();
    // refreshSymbols for one symbol: what a trade's add, update or delete changes.
    void recalculateSymbol(const QString &symbol);

    // Per trade: steps 03 to 12 for every open trade of the client.
    void m_client_calc_referenceNumber_00_AllReferenceNumbers();
    // sellDate empty: the trade is open and the dividend window ends today (local date).
    void m_client_calc_referenceNumber_03_dividendsReceived(const QString &symbol, const QString &buyDate,
                                                            const QString &sellDate, double shares,
                                                            const QString &referenceNumber);
    void m_client_calc_referenceNumber_04_netCost(const QString &referenceNumber);
    void m_client_calc_referenceNumber_05_daysHeld(const QString &referenceNumber);
    void m_client_calc_referenceNumber_06_uPL_CashValue(const QString &referenceNumber);
    void m_client_calc_referenceNumber_07_uPL_PreDividendsDollars(const QString &referenceNumber);
    void m_client_calc_referenceNumber_08_uPL_PreDividendsPercentOverLastPrice(const QString &referenceNumber);
    void m_client_calc_referenceNumber_09_uPL_PostDividendsDollars(const QString &referenceNumber);
    void m_client_calc_referenceNumber_10_uPL_PostDividendsPercentOverLastPrice(const QString &referenceNumber);
    void m_client_calc_referenceNumber_11_predicted_rev_curr_AnnualAndMonthly(const QString &referenceNumber);
    void m_client_calc_referenceNumber_12_predicted_rev_ttm_AnnualAndMonthly(const QString &referenceNumber);

    // Per symbol: for every followed stock the latest price is copied in and steps 01, 02, 04 to 07
    // run; then step 08 once; then 09 to 17 for every followed stock.
    void m_client_calc_symbol_00_allSymbols();
    void m_client_calc_symbol_01_totpos_shares(const QString &symbol);
    void m_client_calc_symbol_02_totpos_initial_investment(const QString &symbol);
    void m_client_calc_symbol_04_totpos_avg_start_costPosition(const QString &symbol);
    void m_client_calc_symbol_05_totpos_avg_start_costPerShare(const QString &symbol);
    void m_client_calc_symbol_06_totpos_predicted_rev_curr_AnnualAndMonthly(const QString &symbol);
    void m_client_calc_symbol_07_totpos_predicted_rev_ttm_AnnualAndMonthly(const QString &symbol);
    void m_client_calc_symbol_08_totpos_allSymbols_dividendsReceived();
    void m_client_calc_symbol_09_totpos_netInvestment(const QString &symbol);
    void m_client_calc_symbol_10_totpos_net_costPosition(const QString &symbol);
    void m_client_calc_symbol_11_totpos_net_costPerShare(const QString &symbol);
    void m_client_calc_symbol_12_totpos_uPL_cashValue(const QString &symbol);
    void m_client_calc_symbol_13_totpos_uPL_PreDividendsDollars(const QString &symbol);
    void m_client_calc_symbol_14_totpos_uPL_PreDividendsPercent(const QString &symbol);
    void m_client_calc_symbol_15_totpos_uPL_PostDividendsDollars(const QString &symbol);
    void m_client_calc_symbol_16_totpos_uPL_PostDividendsPercent(const QString &symbol);
    // Copies the symbol's seventeen totals into the shared stock table.
    void m_client_calc_symbol_17_totpos_updateCommonStockData17Columns(const QString &symbol);

private:
    class Scope;
    friend class Scope;

    Stmt &stmt(int id);
    bool clientTableExists(const QString &suffix);
    // Room to reserve for the client's trades, read in full.
    size_t expectedTradeCount();
    // A number as the database writes a stored one as text.
    QString databaseText(double value);
    void repairDividendDates();
    // The stock-level steps; symbol: only its row (nullptr: every followed stock). repairDates: the history's
    // eight-digit dates are repaired first (a caller that repaired them already passes false).
    void stockLevel(const QString *symbol, bool repairDates);
    Stmt &stockQuery(int all, int one, const QString *symbol);
    void discountPremium(const QString *symbol);
    void currFreqAsWord(const QString *symbol);
    void currFreqAmount(const QString *symbol);
    void currFreqAnnual(const QString *symbol);
    void currFreqAnnualYield(const QString *symbol);
    void totalTtm(const QString *symbol, bool repairDates);
    void totalTtmYield(const QString *symbol);
    // The market prices copied into the followed stocks (or the one); false when none is followed.
    bool copyPrices(const QString *symbol);
    void resetStatements();
    // symbol: only its rows (nullptr: the whole client).
    // repairDates: the history's eight-digit dates are repaired first (a caller that repaired them already
    // passes false).
    void runClient(bool perTrade, bool perSymbol, const QString *symbol = nullptr, bool repairDates = true);

    template <class Step> void tradeStep(const QString &referenceNumber, Step step, int update, int figure, int count);
    template <class Step> void symbolStep(const QString &symbol, Step step, int update, int total, int count);

    const Db &m_db;
    QString m_clientKey;
    QString m_tl; // quoted table names, empty for an invalid key
    QString m_sd;
    int m_depth = 0;
    std::vector<std::unique_ptr<Stmt>> m_stmts;
};
