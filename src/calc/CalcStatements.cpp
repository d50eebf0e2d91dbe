#include "calc/CalcStatements.h"

#include <iterator>

namespace
{

#define SHARED "common_StockData_plus_ClientData"

// What the steps read of a trade: its own columns, the database's days held (open: up to today's
// local date), its symbol's row of the shared stock table (none: NULL), the figures stored for it and
// whether it is open.
#define TRADE_INPUTS                                                                                                   \
    "SELECT t.rowid, t.tl_trade_symbol, t.tl_trade_buyToOpenDate, t.tl_trade_shares, t.tl_trade_buyToOpenPrice, "      \
    "t.tl_trade_sellToClosePrice, t.tl_trade_amountInvested_initialCost, "                                             \
    "JULIANDAY(CASE WHEN t.tl_trade_sellToCloseDate = '' THEN DATE('now', 'localtime') "                               \
    "ELSE t.tl_trade_sellToCloseDate END) - JULIANDAY(t.tl_trade_buyToOpenDate), "                                     \
    "s.sd_symbol_lastPrice, s.sd_symbol_divi_curr_freq_Annual_inDollarsAndCents, "                                     \
    "s.sd_symbol_divi_total_ttm_inDollarsAndCents, t.tl_trade_uPL_dividendsReceived, "                                 \
    "t.tl_trade_amountInvested_netCost, t.tl_trade_uPL_cashValue, t.tl_trade_sellToCloseDate = '' "                    \
    "FROM {tl} t LEFT JOIN " SHARED " s ON s.sd_symbol_symbol = t.tl_trade_symbol "

// A trade's twelve figures (?1 to ?12, by row id ?13) and its copied price and date (?14, ?15).
#define SET_TRADE_FIGURES                                                                                              \
    "tl_trade_uPL_dividendsReceived = ?1, tl_trade_amountInvested_netCost = ?2, tl_trade_daysHeld = ?3, "              \
    "tl_trade_uPL_cashValue = ?4, tl_trade_uPL_PreDividendsDollars = ?5, tl_trade_uPL_PreDividendsPercent = ?6, "      \
    "tl_trade_uPL_PostDividendsDollars = ?7, tl_trade_uPL_PostDividendsPercent = ?8, "                                 \
    "tl_trade_predicted_rev_curr_Annual = ?9, tl_trade_predicted_rev_curr_Monthly = ?10, "                             \
    "tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents = ?11, "                                                      \
    "tl_trade_predicted_rev_ttm_Monthly_inDollarsAndCents = ?12"
#define SET_TRADE_PRICE "tl_trade_lastPrice = ?14, tl_trade_priceDate = ?15"
#define BY_ROWID " WHERE rowid = ?13"

// A followed stock, its market data row (none: NULL) and the shared figures the steps read.
#define FOLLOWED_STOCKS                                                                                                \
    "SELECT s.sd_symbol_symbol, m.rowid IS NOT NULL, m.priceClose, m.priceDate, s.sd_symbol_lastPrice, "               \
    "s.sd_symbol_divi_curr_freq_Annual_inDollarsAndCents, s.sd_symbol_divi_total_ttm_inDollarsAndCents "               \
    "FROM " SHARED " s LEFT JOIN all_MarketData m ON m.symbol = s.sd_symbol_symbol "

// The seventeen position totals, in the order of both tables.
#define TOTALS                                                                                                         \
    "sd_symbol_shares_totpos_shares, sd_symbol_shares_totpos_initial_investment_inDollarsAndCents, "                   \
    "sd_symbol_shares_totpos_net_investment_inDollarsAndCents, "                                                       \
    "sd_symbol_shares_totpos_avg_start_costPosition_inDollarsAndCents, "                                               \
    "sd_symbol_shares_totpos_avg_start_costPerShare_inDollarsAndCents, "                                               \
    "sd_symbol_shares_totpos_avg_net_costPosition_inDollarsAndCents, "                                                 \
    "sd_symbol_shares_totpos_avg_net_costPerShare_inDollarsAndCents, "                                                 \
    "sd_symbol_shares_totpos_predicted_rev_curr_Annual, "                                                              \
    "sd_symbol_shares_totpos_predicted_rev_curr_Monthly, sd_symbol_shares_totpos_predicted_rev_ttm_Annual, "           \
    "sd_symbol_shares_totpos_predicted_rev_ttm_Monthly, sd_symbol_shares_totpos_uPL_dividendsReceived, "               \
    "sd_symbol_shares_totpos_uPL_PreDividendsDollars, sd_symbol_shares_totpos_uPL_PreDividendsPercent, "               \
    "sd_symbol_shares_totpos_uPL_PostDividendsDollars, sd_symbol_shares_totpos_uPL_PostDividendsPercent, "             \
    "sd_symbol_shares_totpos_uPL_cashValue"

// The totals but the dividends received as assignments of ?1 to ?17 (?12 is the dividends received).
#define SET_TOTALS_BUT_DIVIDENDS(A, B)                                                                                 \
    "sd_symbol_shares_totpos_shares = " A "?1" B ", "                                                                  \
    "sd_symbol_shares_totpos_initial_investment_inDollarsAndCents = " A "?2" B ", "                                    \
    "sd_symbol_shares_totpos_net_investment_inDollarsAndCents = " A "?3" B ", "                                        \
    "sd_symbol_shares_totpos_avg_start_costPosition_inDollarsAndCents = " A "?4" B ", "                                \
    "sd_symbol_shares_totpos_avg_start_costPerShare_inDollarsAndCents = " A "?5" B ", "                                \
    "sd_symbol_shares_totpos_avg_net_costPosition_inDollarsAndCents = " A "?6" B ", "                                  \
    "sd_symbol_shares_totpos_avg_net_costPerShare_inDollarsAndCents = " A "?7" B ", "                                  \
    "sd_symbol_shares_totpos_predicted_rev_curr_Annual = " A "?8" B ", "                                               \
    "sd_symbol_shares_totpos_predicted_rev_curr_Monthly = " A "?9" B ", "                                              \
    "sd_symbol_shares_totpos_predicted_rev_ttm_Annual = " A "?10" B ", "                                               \
    "sd_symbol_shares_totpos_predicted_rev_ttm_Monthly = " A "?11" B ", "                                              \
    "sd_symbol_shares_totpos_uPL_PreDividendsDollars = " A "?13" B ", "                                                \
    "sd_symbol_shares_totpos_uPL_PreDividendsPercent = " A "?14" B ", "                                                \
    "sd_symbol_shares_totpos_uPL_PostDividendsDollars = " A "?15" B ", "                                               \
    "sd_symbol_shares_totpos_uPL_PostDividendsPercent = " A "?16" B ", "                                               \
    "sd_symbol_shares_totpos_uPL_cashValue = " A "?17" B

#define SET_TOTALS(A, B) SET_TOTALS_BUT_DIVIDENDS(A, B) ", sd_symbol_shares_totpos_uPL_dividendsReceived = " A "?12" B

#define SET_POSITION(column) "UPDATE {sd} SET " column " = ?1 WHERE sd_symbol_symbol = ?2"
#define SET_TRADE(column) "UPDATE {tl} SET " column " = ?1 WHERE tl_trade_referenceNumber = ?2"

struct Named {
    CalcSql::Id id;
    const char *text;
};

constexpr Named kStatements[] = {
    {CalcSql::TableCount, "SELECT count(name) AS count FROM sqlite_master WHERE name = ?1"},
    // A number as the database writes a stored one.
    {CalcSql::RealAsText, "SELECT CAST(?1 AS TEXT)"},
    {CalcSql::AllDividends,
     "SELECT divi_symbol, divi_amount, divi_exDividendDate FROM common_DividendHistory ORDER BY rowid"},
    {CalcSql::SymbolDividends,
     "SELECT divi_amount, divi_exDividendDate FROM common_DividendHistory WHERE divi_symbol = ?1 ORDER BY rowid"},

    // ------------------------------------------------ stock level
    {CalcSql::K01Select,
     "SELECT sd_symbol_symbol, sd_symbol_lastPrice, sd_symbol_targetPrice FROM " SHARED " ORDER BY sd_symbol_symbol"},
    {CalcSql::K01Update, "UPDATE " SHARED " SET sd_symbol_discountPremium_asWord = ?1, "
                         "sd_symbol_discountPremium_asPercentOverTargetPrice = ?2 WHERE sd_symbol_symbol = ?3"},
    {CalcSql::K02Select, "SELECT divi_Frequency, symbol FROM all_MarketData "
                         "WHERE symbol IN (SELECT sd_symbol_symbol FROM " SHARED ")"},
    {CalcSql::K02Update, "UPDATE " SHARED " SET sd_symbol_divi_curr_freq_asWord = ?1 WHERE sd_symbol_symbol = ?2"},
    {CalcSql::K03Select, "SELECT divi_Amount, symbol FROM all_MarketData "
                         "WHERE symbol IN (SELECT sd_symbol_symbol FROM " SHARED ")"},
    {CalcSql::K03Update, "UPDATE " SHARED " SET sd_symbol_divi_curr_freq_Amount_inDollarsAndCents = ?1 "
                         "WHERE sd_symbol_symbol = ?2"},
    {CalcSql::K04Select, "SELECT divi_Amount, divi_Frequency, symbol FROM all_MarketData "
                         "WHERE symbol IN (SELECT sd_symbol_symbol FROM " SHARED ")"},
    {CalcSql::K04Update, "UPDATE " SHARED " SET sd_symbol_divi_curr_freq_Annual_inDollarsAndCents = ?1 "
                         "WHERE sd_symbol_symbol = ?2"},
    {CalcSql::K05Select, "SELECT sd_symbol_symbol, "
                         "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents / sd_symbol_lastPrice * 100 "
                         "AS pctOverLastPrice FROM " SHARED},
    {CalcSql::K05Update, "UPDATE " SHARED " SET sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice = ?1 "
                         "WHERE sd_symbol_symbol = ?2"},
    {CalcSql::K06Select, "SELECT divi_symbol, sum(divi_amount) AS divi_amount FROM common_DividendHistory "
                         "WHERE divi_exDividendDate > ?1 GROUP BY divi_symbol ORDER BY divi_symbol"},
    {CalcSql::K06Update, "UPDATE " SHARED " SET sd_symbol_divi_total_ttm_inDollarsAndCents = ?1 "
                         "WHERE sd_symbol_symbol = ?2"},
    {CalcSql::K06Zero, "UPDATE " SHARED " SET sd_symbol_divi_total_ttm_inDollarsAndCents = ?1 "
                       "WHERE sd_symbol_symbol NOT IN "
                       "(SELECT divi_symbol FROM common_DividendHistory WHERE divi_exDividendDate > ?2)"},
    {CalcSql::K07Select, "SELECT sd_symbol_symbol, "
                         "sd_symbol_divi_total_ttm_inDollarsAndCents / sd_symbol_lastPrice * 100 "
                         "AS pctOverLastPrice FROM " SHARED},
    {CalcSql::K07Update, "UPDATE " SHARED " SET sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice = ?1 "
                         "WHERE sd_symbol_symbol = ?2"},

    // ------------------------------------------------ per trade
    {CalcSql::OpenTradeInputs, TRADE_INPUTS "WHERE t.tl_trade_sellToCloseDate = ''"},
    {CalcSql::ClientTradeInputs, TRADE_INPUTS "ORDER BY t.rowid"},
    {CalcSql::SymbolOpenTradeInputs,
     TRADE_INPUTS "WHERE t.tl_trade_symbol = ?1 AND t.tl_trade_sellToCloseDate = '' ORDER BY t.rowid"},
    {CalcSql::TradeInputs, TRADE_INPUTS "WHERE t.tl_trade_referenceNumber = ?1"},
    {CalcSql::TradeFigures, "UPDATE {tl} SET " SET_TRADE_FIGURES BY_ROWID},
    {CalcSql::TradeFiguresAndPrice, "UPDATE {tl} SET " SET_TRADE_FIGURES ", " SET_TRADE_PRICE BY_ROWID},
    {CalcSql::TradePrice, "UPDATE {tl} SET " SET_TRADE_PRICE BY_ROWID},
    {CalcSql::TradeDividends, "UPDATE {tl} SET tl_trade_uPL_dividendsReceived = ?1" BY_ROWID},
    {CalcSql::TradePriceAndDividends, "UPDATE {tl} SET tl_trade_uPL_dividendsReceived = ?1, " SET_TRADE_PRICE BY_ROWID},
    {CalcSql::T03Update, SET_TRADE("tl_trade_uPL_dividendsReceived")},
    {CalcSql::T04Update, SET_TRADE("tl_trade_amountInvested_netCost")},
    {CalcSql::T05Update, SET_TRADE("tl_trade_daysHeld")},
    {CalcSql::T06Update, SET_TRADE("tl_trade_uPL_cashValue")},
    {CalcSql::T07Update, SET_TRADE("tl_trade_uPL_PreDividendsDollars")},
    {CalcSql::T08Update, SET_TRADE("tl_trade_uPL_PreDividendsPercent")},
    {CalcSql::T09Update, SET_TRADE("tl_trade_uPL_PostDividendsDollars")},
    {CalcSql::T10Update, SET_TRADE("tl_trade_uPL_PostDividendsPercent")},
    {CalcSql::T11Update, "UPDATE {tl} SET tl_trade_predicted_rev_curr_Annual = ?1, "
                         "tl_trade_predicted_rev_curr_Monthly = ?2 WHERE tl_trade_referenceNumber = ?3"},
    {CalcSql::T12Update, "UPDATE {tl} SET tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents = ?1, "
                         "tl_trade_predicted_rev_ttm_Monthly_inDollarsAndCents = ?2 "
                         "WHERE tl_trade_referenceNumber = ?3"},

    // ------------------------------------------------ per symbol
    {CalcSql::FollowedStocks, FOLLOWED_STOCKS},
    {CalcSql::FollowedStock, FOLLOWED_STOCKS "WHERE s.sd_symbol_symbol = ?1"},
    {CalcSql::Positions, "SELECT sd_symbol_symbol, " TOTALS " FROM {sd}"},
    {CalcSql::Position, "SELECT sd_symbol_symbol, " TOTALS " FROM {sd} WHERE sd_symbol_symbol = ?1"},
    {CalcSql::PositionAllTotals, "UPDATE {sd} SET " SET_TOTALS("", "") " WHERE sd_symbol_symbol = ?18"},
    {CalcSql::PositionTotalsButDividends,
     "UPDATE {sd} SET " SET_TOTALS_BUT_DIVIDENDS("", "") " WHERE sd_symbol_symbol = ?18"},
    {CalcSql::S01Update, SET_POSITION("sd_symbol_shares_totpos_shares")},
    {CalcSql::S02Update, SET_POSITION("sd_symbol_shares_totpos_initial_investment_inDollarsAndCents")},
    {CalcSql::S04Update, SET_POSITION("sd_symbol_shares_totpos_avg_start_costPosition_inDollarsAndCents")},
    {CalcSql::S05Update, SET_POSITION("sd_symbol_shares_totpos_avg_start_costPerShare_inDollarsAndCents")},
    {CalcSql::S06Update, "UPDATE {sd} SET sd_symbol_shares_totpos_predicted_rev_curr_Annual = ?1, "
                         "sd_symbol_shares_totpos_predicted_rev_curr_Monthly = ?2 WHERE sd_symbol_symbol = ?3"},
    {CalcSql::S07Update, "UPDATE {sd} SET sd_symbol_shares_totpos_predicted_rev_ttm_Annual = ?1, "
                         "sd_symbol_shares_totpos_predicted_rev_ttm_Monthly = ?2 WHERE sd_symbol_symbol = ?3"},
    {CalcSql::S08Update, SET_POSITION("sd_symbol_shares_totpos_uPL_dividendsReceived")},
    {CalcSql::S09Update, SET_POSITION("sd_symbol_shares_totpos_net_investment_inDollarsAndCents")},
    {CalcSql::S10Update, SET_POSITION("sd_symbol_shares_totpos_avg_net_costPosition_inDollarsAndCents")},
    {CalcSql::S11Update, SET_POSITION("sd_symbol_shares_totpos_avg_net_costPerShare_inDollarsAndCents")},
    {CalcSql::S12Update, SET_POSITION("sd_symbol_shares_totpos_uPL_cashValue")},
    {CalcSql::S13Update, SET_POSITION("sd_symbol_shares_totpos_uPL_PreDividendsDollars")},
    {CalcSql::S14Update, SET_POSITION("sd_symbol_shares_totpos_uPL_PreDividendsPercent")},
    {CalcSql::S15Update, SET_POSITION("sd_symbol_shares_totpos_uPL_PostDividendsDollars")},
    {CalcSql::S16Update, SET_POSITION("sd_symbol_shares_totpos_uPL_PostDividendsPercent")},
    // The copy of the totals: each bound value is written as the database writes it as text, so the
    // shared row shows what a query of the position row reads. ?19 / ?20: the copied price and date.
    {CalcSql::SharedPriceAndTotals,
     "UPDATE " SHARED " SET sd_symbol_lastPrice = ?19, sd_symbol_priceDate = ?20, " SET_TOTALS(
         "CAST(", " AS TEXT)") " WHERE sd_symbol_symbol = ?18"},
    {CalcSql::SharedTotals, "UPDATE " SHARED " SET " SET_TOTALS("CAST(", " AS TEXT)") " WHERE sd_symbol_symbol = ?18"},
};

static_assert(std::size(kStatements) == CalcSql::Count, "one text per statement");

constexpr bool inOrder()
{
    for (int i = 0; i < CalcSql::Count; ++i)
        if (kStatements[i].id != i)
            return false;
    return true;
}
static_assert(inOrder(), "the table follows the order of CalcSql::Id");

} // namespace

const char *CalcSql::text(Id id)
{
    return kStatements[id].text;
}
