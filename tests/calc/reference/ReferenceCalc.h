#pragma once

#include "app/Db.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <vector>

// The calculations as they ran before the client drivers worked in memory: one statement per figure.
// Kept as they were, as the oracle of the comparison test: the drivers and single steps of Calc must
// leave the database exactly as these do.
class ReferenceCalc : public QObject
{
    Q_OBJECT
public:
    // clientKey may be empty (or invalid) for the stock-level driver alone; the client drivers then
    // find no tables and do nothing, and a client step throws DbError.
    ReferenceCalc(const Db &db, const QString &clientKey, QObject *parent = nullptr);
    ~ReferenceCalc() override;

    QString clientKey() const { return m_clientKey; }

    // Stock level: discount or premium, current dividend, trailing-twelve-month dividends and yields
    // of every followed stock.
    void m_TAB_Stocks_Calculate_00_Main();
    void m_TAB_Stocks_Calculate_01_DiscountPremium();
    void m_TAB_Stocks_Calculate_02_currFreqAsWord();
    void m_TAB_Stocks_Calculate_03_currFreqAmountInDollarsAndCents();
    void m_TAB_Stocks_Calculate_04_currFreqAmountAnnual();
    void m_TAB_Stocks_Calculate_05_currFreqAnnualYield();
    void m_TAB_Stocks_Calculate_06_total_ttm_inDollarsAndCents();
    void m_TAB_Stocks_Calculate_07_total_ttm_YieldAsPercent();

    // The full recalculation as the drivers give it: the per-symbol driver (its price copy), the stock-level
    // driver on the copied prices, the per-trade driver, the per-symbol driver again.
    void recalculateAll();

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
    class Lookups;
    friend class Scope;
    friend class Lookups;

    Stmt &stmt(int slot);
    const QString &tradeLog() const;
    const QString &symbolData() const;
    bool clientTableExists(const QString &suffix);
    int tradeSlot(int slot, const QString &referenceNumber) const;
    const QString &tradeKey(const QString &referenceNumber) const;
    void predictedRevenue(int select, int update, const QString &referenceNumber);
    void positionPredictedRevenue(int perShareSlot, int annualSlot, int monthlySlot, const QString &symbol);
    void storeForTrade(int update, const QString &referenceNumber, const QString &value);
    template <size_t N>
    std::array<double, N> tradeNumbers(int select, const QString &referenceNumber, const int (&columns)[N]);
    template <class RowOf> void storeRows(Stmt &query, int update, RowOf rowOf);
    void copyLatestPrice(const QString &symbol);
    void resetStatements();
    void endRun();

    const Db &m_db;
    QString m_clientKey;
    QString m_tl; // quoted table names, empty for an invalid key
    QString m_sd;
    int m_depth = 0;
    // Inside a client driver: temporary lookups that keep each per-trade and per-symbol query off a
    // full table scan (a copy of the dividend history indexed by symbol; the trade log's rows by symbol).
    bool m_dividendLookup = false;
    bool m_tradeLookup = false;
    // Inside a client driver: today's local date, taken once for the run; in the per-trade driver also
    // the trade being worked on, which its steps find by row id.
    QString m_today;
    QString m_rowidReference;
    QString m_rowid;
    std::vector<std::unique_ptr<Stmt>> m_stmts;
};
