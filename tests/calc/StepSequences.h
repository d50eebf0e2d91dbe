#pragma once

#include <QString>
#include <QStringList>

// The single steps in the orders their callers run them, for Calc and for the reference calculations.

// What the trade form runs after saving a trade: steps 03 to 12 one by one.
template <class C>
void runTradeFormSteps(C &calc, const QString &symbol, const QString &buyDate, const QString &sellDate, double shares,
                       const QString &ref)
{
    calc.m_client_calc_referenceNumber_03_dividendsReceived(symbol, buyDate, sellDate, shares, ref);
    calc.m_client_calc_referenceNumber_04_netCost(ref);
    calc.m_client_calc_referenceNumber_05_daysHeld(ref);
    calc.m_client_calc_referenceNumber_06_uPL_CashValue(ref);
    calc.m_client_calc_referenceNumber_07_uPL_PreDividendsDollars(ref);
    calc.m_client_calc_referenceNumber_08_uPL_PreDividendsPercentOverLastPrice(ref);
    calc.m_client_calc_referenceNumber_09_uPL_PostDividendsDollars(ref);
    calc.m_client_calc_referenceNumber_10_uPL_PostDividendsPercentOverLastPrice(ref);
    calc.m_client_calc_referenceNumber_11_predicted_rev_curr_AnnualAndMonthly(ref);
    calc.m_client_calc_referenceNumber_12_predicted_rev_ttm_AnnualAndMonthly(ref);
}

// The per-symbol steps one by one in the driver's order (without its price copy and step 17).
template <class C> void runSymbolStepsOneByOne(C &calc, const QStringList &symbols)
{
    for (const QString &s : symbols) {
        calc.m_client_calc_symbol_01_totpos_shares(s);
        calc.m_client_calc_symbol_02_totpos_initial_investment(s);
        calc.m_client_calc_symbol_04_totpos_avg_start_costPosition(s);
        calc.m_client_calc_symbol_05_totpos_avg_start_costPerShare(s);
        calc.m_client_calc_symbol_06_totpos_predicted_rev_curr_AnnualAndMonthly(s);
        calc.m_client_calc_symbol_07_totpos_predicted_rev_ttm_AnnualAndMonthly(s);
    }
    calc.m_client_calc_symbol_08_totpos_allSymbols_dividendsReceived();
    for (const QString &s : symbols) {
        calc.m_client_calc_symbol_09_totpos_netInvestment(s);
        calc.m_client_calc_symbol_10_totpos_net_costPosition(s);
        calc.m_client_calc_symbol_11_totpos_net_costPerShare(s);
        calc.m_client_calc_symbol_12_totpos_uPL_cashValue(s);
        calc.m_client_calc_symbol_13_totpos_uPL_PreDividendsDollars(s);
        calc.m_client_calc_symbol_14_totpos_uPL_PreDividendsPercent(s);
        calc.m_client_calc_symbol_15_totpos_uPL_PostDividendsDollars(s);
        calc.m_client_calc_symbol_16_totpos_uPL_PostDividendsPercent(s);
    }
}
