/*
 * Supplies the SQL text of the calculations' statements through one compile-time table that is
 * indexed directly by statement id. Macros glue string literals together, so one list of columns
 * yields both the SET part of an update and the test that skips a row already up to date. The
 * parameter numbers are the contract with the code that binds values: a number keeps its meaning
 * across the statements built from the same macro. The texts still carry the marks {tl} and {sd}
 * where a client's table names belong, because SQL cannot bind a table name. Two static assertions
 * keep table and ids in step, which is what lets the lookup do without a search.
 */
#include "calc/CalcStatements.h"

#include <iterator>

namespace
{

// A macro and not a constant, because the compiler joins only adjacent string literals; the other
// macros and the table rely on that. The count of followed stocks spells the table name out, so a
// rename has to change it there as well.
#define SHARED "common_StockData_plus_ClientData"

// What the steps read of a trade: its own columns, the database's days held (open: up to today's
// local date, bound as ?20 rather than worked out again for every row), its symbol's row of the shared
// stock table (none: NULL), the figures stored for it and whether it is open.
#define TRADE_INPUTS                                                                                                   \
    "SELECT t.rowid, t.tl_trade_symbol, t.tl_trade_buyToOpenDate, t.tl_trade_shares, t.tl_trade_buyToOpenPrice, "      \
    "t.tl_trade_sellToClosePrice, t.tl_trade_amountInvested_initialCost, "                                             \
    "JULIANDAY(CASE WHEN t.tl_trade_sellToCloseDate = '' THEN ?20 "                                                    \
    "ELSE t.tl_trade_sellToCloseDate END) - JULIANDAY(t.tl_trade_buyToOpenDate), "                                     \
    "s.sd_symbol_lastPrice, s.sd_symbol_divi_curr_freq_Annual_inDollarsAndCents, "                                     \
    "s.sd_symbol_divi_total_ttm_inDollarsAndCents, t.tl_trade_uPL_dividendsReceived, "                                 \
    "t.tl_trade_amountInvested_netCost, t.tl_trade_uPL_cashValue, t.tl_trade_sellToCloseDate = '' "                    \
    "FROM {tl} t LEFT JOIN " SHARED " s ON s.sd_symbol_symbol = t.tl_trade_symbol "

// A trade's twelve figures (?1 to ?12, by row id ?13) and its copied price and date (?14, ?15), as
// assignments (OP " = ", SEP ", ") or as the test that each column already holds its value (" IS ", " AND ").
#define TRADE_FIGURE_TERMS(OP, SEP)                                                                                    \
    "tl_trade_uPL_dividendsReceived" OP "?1" SEP "tl_trade_amountInvested_netCost" OP "?2" SEP "tl_trade_daysHeld" OP  \
    "?3" SEP "tl_trade_uPL_cashValue" OP "?4" SEP "tl_trade_uPL_PreDividendsDollars" OP "?5" SEP                       \
    "tl_trade_uPL_PreDividendsPercent" OP "?6" SEP "tl_trade_uPL_PostDividendsDollars" OP "?7" SEP                     \
    "tl_trade_uPL_PostDividendsPercent" OP "?8" SEP "tl_trade_predicted_rev_curr_Annual" OP "?9" SEP                   \
    "tl_trade_predicted_rev_curr_Monthly" OP "?10" SEP "tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents" OP        \
    "?11" SEP "tl_trade_predicted_rev_ttm_Monthly_inDollarsAndCents" OP "?12"
// The numbers continue after the twelve figures and the row id, so a price binds to the same
// places whether or not the figures are written with it. The price-only update therefore uses ?13
// to ?15 and has no ?1 to ?12 in its text.
#define TRADE_PRICE_TERMS(OP, SEP) "tl_trade_lastPrice" OP "?14" SEP "tl_trade_priceDate" OP "?15"
// Expands to "tl_trade_uPL_dividendsReceived = ?1, tl_trade_amountInvested_netCost = ?2, ..." with
// no comma at the end. A statement that also sets the price has to put ", " between the two lists
// itself.
#define SET_TRADE_FIGURES TRADE_FIGURE_TERMS(" = ", ", ")
// Gives "tl_trade_lastPrice = ?14, tl_trade_priceDate = ?15", usable alone or after other
// assignments.
#define SET_TRADE_PRICE TRADE_PRICE_TERMS(" = ", ", ")
// The test needs IS rather than =. With = a NULL on either side makes the comparison NULL, NOT of
// that is NULL too, and WHERE drops the row, so a NULL column would never receive its first
// figure. IS answers true or false even for NULL.
#define SAME_TRADE_FIGURES TRADE_FIGURE_TERMS(" IS ", " AND ")
// Joined to the figures' test by AND inside the NOT, so one differing column is enough to write
// the row. If the twelve figures match but the price moved from 10 to 11, the whole test is false,
// NOT makes it true, and all fourteen columns are set.
#define SAME_TRADE_PRICE TRADE_PRICE_TERMS(" IS ", " AND ")
// A row whose columns already hold what an update would write is left alone: comparison takes the
// column's affinity as storing does, so "equal" means the update would store the same value.
#define BY_ROWID_UNLESS(same) " WHERE rowid = ?13 AND NOT (" same ")"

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

// The totals but the dividends received (?12) as terms of ?1 to ?17: assignments (OP " = ", SEP ", ") or
// the test that each column holds its value (" IS ", " AND "), each value written as A ?n B.
#define TOTAL_TERMS_BUT_DIVIDENDS(OP, SEP, A, B)                                                                       \
    "sd_symbol_shares_totpos_shares" OP A "?1" B SEP                                                                   \
    "sd_symbol_shares_totpos_initial_investment_inDollarsAndCents" OP A "?2" B SEP                                     \
    "sd_symbol_shares_totpos_net_investment_inDollarsAndCents" OP A "?3" B SEP                                         \
    "sd_symbol_shares_totpos_avg_start_costPosition_inDollarsAndCents" OP A "?4" B SEP                                 \
    "sd_symbol_shares_totpos_avg_start_costPerShare_inDollarsAndCents" OP A "?5" B SEP                                 \
    "sd_symbol_shares_totpos_avg_net_costPosition_inDollarsAndCents" OP A "?6" B SEP                                   \
    "sd_symbol_shares_totpos_avg_net_costPerShare_inDollarsAndCents" OP A "?7" B SEP                                   \
    "sd_symbol_shares_totpos_predicted_rev_curr_Annual" OP A "?8" B SEP                                                \
    "sd_symbol_shares_totpos_predicted_rev_curr_Monthly" OP A "?9" B SEP                                               \
    "sd_symbol_shares_totpos_predicted_rev_ttm_Annual" OP A "?10" B SEP                                                \
    "sd_symbol_shares_totpos_predicted_rev_ttm_Monthly" OP A "?11" B SEP                                               \
    "sd_symbol_shares_totpos_uPL_PreDividendsDollars" OP A "?13" B SEP                                                 \
    "sd_symbol_shares_totpos_uPL_PreDividendsPercent" OP A "?14" B SEP                                                 \
    "sd_symbol_shares_totpos_uPL_PostDividendsDollars" OP A "?15" B SEP                                                \
    "sd_symbol_shares_totpos_uPL_PostDividendsPercent" OP A "?16" B SEP "sd_symbol_shares_totpos_uPL_cashValue" OP A   \
    "?17" B
// Adds the dividends at the end of the text, yet they keep number ?12, their place in TOTALS.
// Binding goes by number, so the order in the text does not matter. With the symbol as result
// column 0 of the position queries, total n is read from column n and bound as ?n.
#define TOTAL_TERMS(OP, SEP, A, B)                                                                                     \
    TOTAL_TERMS_BUT_DIVIDENDS(OP, SEP, A, B) SEP "sd_symbol_shares_totpos_uPL_dividendsReceived" OP A "?12" B

// For a write that must leave the stored dividends alone. ?12 does not occur in it, so there is no
// dividend value to bind; the full list with ?12 left unbound would store NULL there.
#define SET_TOTALS_BUT_DIVIDENDS(A, B) TOTAL_TERMS_BUT_DIVIDENDS(" = ", ", ", A, B)
// A and B wrap each value. Two empty literals vanish and leave "= ?1", as the position table's
// update uses it; "CAST(" and " AS TEXT)" give "= CAST(?1 AS TEXT)" for the shared table. A NULL
// stays NULL through the cast.
#define SET_TOTALS(A, B) TOTAL_TERMS(" = ", ", ", A, B)
// Has to leave out the same column as its SET counterpart. If it tested ?12 as well, a difference
// in the dividends alone would cause a write that changes nothing.
#define SAME_TOTALS_BUT_DIVIDENDS(A, B) TOTAL_TERMS_BUT_DIVIDENDS(" IS ", " AND ", A, B)
// Pass the same A and B as to SET_TOTALS in the same statement, so that the test compares each
// column with the value that would be stored and not with its form before the cast.
#define SAME_TOTALS(A, B) TOTAL_TERMS(" IS ", " AND ", A, B)
// The symbol is ?18, directly after the seventeen totals, in the client's table and in the shared
// one alike; the shared update's price and date follow as ?19 and ?20. An update that touches no
// row can mean either that the symbol is absent or that its values were already equal.
#define BY_SYMBOL_UNLESS(same) " WHERE sd_symbol_symbol = ?18 AND NOT (" same ")"

// The stock-level steps' reading, of every followed stock or of one (the symbol ?1).
#define FOLLOWED_MARKET_DATA "WHERE symbol IN (SELECT sd_symbol_symbol FROM " SHARED ")"
// Narrows the followed set instead of replacing it: a symbol that has market data but is not
// followed still returns no row.
#define FOLLOWED_MARKET_DATA_OF FOLLOWED_MARKET_DATA " AND symbol = ?1"
// Reads the annual dividend and the last price from the shared row, so both must be stored before
// it runs. A dividend of 1.2 on a price of 24.0 gives 0.05 * 100 = 5 percent. SQLite returns NULL,
// not an error, for a division by zero, and arithmetic takes text such as "NaN" as 0, so such a
// price also yields NULL. The text ends without a space; the one-symbol form brings its own before
// WHERE.
#define K05_SELECT                                                                                                     \
    "SELECT sd_symbol_symbol, sd_symbol_divi_curr_freq_Annual_inDollarsAndCents / sd_symbol_lastPrice * 100 "          \
    "AS pctOverLastPrice FROM " SHARED
// The same quotient for the trailing dividends, such as 1.8 / 24.0 * 100 = 7.5. It reads the
// stored total, so the sums and the zeroing of stocks without dividends have to come first, or the
// yield rests on an outdated total.
#define K07_SELECT                                                                                                     \
    "SELECT sd_symbol_symbol, sd_symbol_divi_total_ttm_inDollarsAndCents / sd_symbol_lastPrice * 100 "                 \
    "AS pctOverLastPrice FROM " SHARED
// Covers the stocks the grouped sum cannot reach: a symbol with no dividend after the cutoff forms
// no group, gets no update, and would keep its old total. The cutoff is ?2 here but ?1 in the sum,
// and both need the same date; a dividend on that very date counts in neither. Compared as text,
// dates need one format: "20240105" sorts after "2024-06-30", because "0" sorts after "-".
#define K06_ZERO                                                                                                       \
    "UPDATE " SHARED " SET sd_symbol_divi_total_ttm_inDollarsAndCents = ?1 WHERE sd_symbol_symbol NOT IN "             \
    "(SELECT divi_symbol FROM common_DividendHistory WHERE divi_exDividendDate > ?2)"

// The column has to be a string literal, since it is pasted into the text at compile time. Unlike
// the whole-row updates, this one writes even when the value is unchanged. Steps that store two
// columns have their own text, with the symbol as ?3.
#define SET_POSITION(column) "UPDATE {sd} SET " column " = ?1 WHERE sd_symbol_symbol = ?2"
// Finds the trade by reference number, as the single-trade query does, whereas the whole-row
// updates go by row id ?13. If several rows carried the same reference number, each of them would
// be set.
#define SET_TRADE(column) "UPDATE {tl} SET " column " = ?1 WHERE tl_trade_referenceNumber = ?2"

// Pairs a text with the id it is meant for, so that the compiler can check the position of each
// entry.
struct Named {
    // Read only by the order check below; the lookup goes by position and does not consult it.
    CalcSql::Id id;
    // Points to a string literal, which lives as long as the program, so nobody has to copy or
    // free it.
    const char *text;
};

// An entry's position is its id, so a new statement goes at the same place here as in the enum.
// Where a query has a form for all rows and one for a symbol under a paired name, as K02Select and
// K02SelectSymbol, both return the same columns in the same order. The symbol's number can differ,
// though: it is ?1 in most selects, but ?2 in K06SelectSymbol and ?3 in K06ZeroSymbol, where the
// cutoff date comes first. The trade queries also need today's date as ?20; left unbound, it is
// NULL and so are an open trade's days held.
constexpr Named kStatements[] = {
    {CalcSql::TableCount, "SELECT count(name) AS count FROM sqlite_master WHERE name = ?1"},
    // A number as the database writes a stored one.
    {CalcSql::RealAsText, "SELECT CAST(?1 AS TEXT)"},
    {CalcSql::TradeLogLastRowid, "SELECT max(rowid) FROM {tl}"},
    {CalcSql::AllDividends,
     "SELECT divi_symbol, divi_amount, divi_exDividendDate FROM common_DividendHistory ORDER BY rowid"},
    {CalcSql::SymbolDividends,
     "SELECT divi_amount, divi_exDividendDate FROM common_DividendHistory WHERE divi_symbol = ?1 ORDER BY rowid"},
    {CalcSql::SymbolDividendsBySymbol,
     "SELECT divi_symbol, divi_amount, divi_exDividendDate FROM common_DividendHistory "
     "WHERE divi_symbol = ?1 ORDER BY rowid"},

    // ------------------------------------------------ stock level
    {CalcSql::K01Select,
     "SELECT sd_symbol_symbol, sd_symbol_lastPrice, sd_symbol_targetPrice FROM " SHARED " ORDER BY sd_symbol_symbol"},
    {CalcSql::K01SelectSymbol,
     "SELECT sd_symbol_symbol, sd_symbol_lastPrice, sd_symbol_targetPrice FROM " SHARED " WHERE sd_symbol_symbol = ?1"},
    {CalcSql::K01Update, "UPDATE " SHARED " SET sd_symbol_discountPremium_asWord = ?1, "
                         "sd_symbol_discountPremium_asPercentOverTargetPrice = ?2 WHERE sd_symbol_symbol = ?3"},
    {CalcSql::K02Select, "SELECT divi_Frequency, symbol FROM all_MarketData " FOLLOWED_MARKET_DATA},
    {CalcSql::K02SelectSymbol, "SELECT divi_Frequency, symbol FROM all_MarketData " FOLLOWED_MARKET_DATA_OF},
    {CalcSql::K02Update, "UPDATE " SHARED " SET sd_symbol_divi_curr_freq_asWord = ?1 WHERE sd_symbol_symbol = ?2"},
    {CalcSql::K03Select, "SELECT divi_Amount, symbol FROM all_MarketData " FOLLOWED_MARKET_DATA},
    {CalcSql::K03SelectSymbol, "SELECT divi_Amount, symbol FROM all_MarketData " FOLLOWED_MARKET_DATA_OF},
    {CalcSql::K03Update, "UPDATE " SHARED " SET sd_symbol_divi_curr_freq_Amount_inDollarsAndCents = ?1 "
                         "WHERE sd_symbol_symbol = ?2"},
    {CalcSql::K04Select, "SELECT divi_Amount, divi_Frequency, symbol FROM all_MarketData " FOLLOWED_MARKET_DATA},
    {CalcSql::K04SelectSymbol,
     "SELECT divi_Amount, divi_Frequency, symbol FROM all_MarketData " FOLLOWED_MARKET_DATA_OF},
    {CalcSql::K04Update, "UPDATE " SHARED " SET sd_symbol_divi_curr_freq_Annual_inDollarsAndCents = ?1 "
                         "WHERE sd_symbol_symbol = ?2"},
    {CalcSql::K05Select, K05_SELECT},
    {CalcSql::K05SelectSymbol, K05_SELECT " WHERE sd_symbol_symbol = ?1"},
    {CalcSql::K05Update, "UPDATE " SHARED " SET sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice = ?1 "
                         "WHERE sd_symbol_symbol = ?2"},
    {CalcSql::K06Select, "SELECT divi_symbol, sum(divi_amount) AS divi_amount FROM common_DividendHistory "
                         "WHERE divi_exDividendDate > ?1 GROUP BY divi_symbol ORDER BY divi_symbol"},
    {CalcSql::K06SelectSymbol, "SELECT divi_symbol, sum(divi_amount) AS divi_amount FROM common_DividendHistory "
                               "WHERE divi_exDividendDate > ?1 AND divi_symbol = ?2 GROUP BY divi_symbol"},
    {CalcSql::K06Update, "UPDATE " SHARED " SET sd_symbol_divi_total_ttm_inDollarsAndCents = ?1 "
                         "WHERE sd_symbol_symbol = ?2"},
    {CalcSql::K06Zero, K06_ZERO},
    // One symbol's check reads its own dividends through the history's index, not the whole history; a row
    // without a symbol stops every symbol's zero, as it does in NOT IN above.
    {CalcSql::K06ZeroSymbol, "UPDATE " SHARED " SET sd_symbol_divi_total_ttm_inDollarsAndCents = ?1 WHERE "
                             "sd_symbol_symbol = ?3 AND NOT EXISTS (SELECT 1 FROM common_DividendHistory WHERE "
                             "divi_symbol = ?3 AND divi_exDividendDate > ?2) AND NOT EXISTS (SELECT 1 FROM "
                             "common_DividendHistory WHERE divi_symbol IS NULL AND divi_exDividendDate > ?2)"},
    {CalcSql::K07Select, K07_SELECT},
    {CalcSql::K07SelectSymbol, K07_SELECT " WHERE sd_symbol_symbol = ?1"},
    {CalcSql::K07Update, "UPDATE " SHARED " SET sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice = ?1 "
                         "WHERE sd_symbol_symbol = ?2"},

    // ------------------------------------------------ per trade
    {CalcSql::OpenTradeInputs, TRADE_INPUTS "WHERE t.tl_trade_sellToCloseDate = ''"},
    {CalcSql::ClientTradeInputs, TRADE_INPUTS "ORDER BY t.rowid"},
    {CalcSql::SymbolOpenTradeInputs,
     TRADE_INPUTS "WHERE t.tl_trade_symbol = ?1 AND t.tl_trade_sellToCloseDate = '' ORDER BY t.rowid"},
    {CalcSql::SymbolTradeInputs, TRADE_INPUTS "WHERE t.tl_trade_symbol = ?1 ORDER BY t.rowid"},
    {CalcSql::TradeInputs, TRADE_INPUTS "WHERE t.tl_trade_referenceNumber = ?1"},
    {CalcSql::TradeFigures, "UPDATE {tl} SET " SET_TRADE_FIGURES BY_ROWID_UNLESS(SAME_TRADE_FIGURES)},
    {CalcSql::TradeFiguresAndPrice, "UPDATE {tl} SET " SET_TRADE_FIGURES
                                    ", " SET_TRADE_PRICE BY_ROWID_UNLESS(SAME_TRADE_FIGURES " AND " SAME_TRADE_PRICE)},
    {CalcSql::TradePrice, "UPDATE {tl} SET " SET_TRADE_PRICE BY_ROWID_UNLESS(SAME_TRADE_PRICE)},
    {CalcSql::TradeDividends,
     "UPDATE {tl} SET tl_trade_uPL_dividendsReceived = ?1" BY_ROWID_UNLESS("tl_trade_uPL_dividendsReceived IS ?1")},
    {CalcSql::TradePriceAndDividends,
     "UPDATE {tl} SET tl_trade_uPL_dividendsReceived = ?1, " SET_TRADE_PRICE BY_ROWID_UNLESS(
         "tl_trade_uPL_dividendsReceived IS ?1 AND " SAME_TRADE_PRICE)},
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
    {CalcSql::FollowedStockCount, "SELECT count(*) FROM common_StockData_plus_ClientData"},
    {CalcSql::FollowedStocks, FOLLOWED_STOCKS},
    {CalcSql::FollowedStock, FOLLOWED_STOCKS "WHERE s.sd_symbol_symbol = ?1"},
    {CalcSql::Positions, "SELECT sd_symbol_symbol, " TOTALS " FROM {sd}"},
    {CalcSql::Position, "SELECT sd_symbol_symbol, " TOTALS " FROM {sd} WHERE sd_symbol_symbol = ?1"},
    {CalcSql::PositionAllTotals, "UPDATE {sd} SET " SET_TOTALS("", "") BY_SYMBOL_UNLESS(SAME_TOTALS("", ""))},
    {CalcSql::PositionTotalsButDividends,
     "UPDATE {sd} SET " SET_TOTALS_BUT_DIVIDENDS("", "") BY_SYMBOL_UNLESS(SAME_TOTALS_BUT_DIVIDENDS("", ""))},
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
     "UPDATE " SHARED " SET sd_symbol_lastPrice = ?19, sd_symbol_priceDate = ?20, " SET_TOTALS("CAST(", " AS TEXT)")
         BY_SYMBOL_UNLESS(
             "sd_symbol_lastPrice IS ?19 AND sd_symbol_priceDate IS ?20 AND " SAME_TOTALS("CAST(", " AS TEXT)"))},
    {CalcSql::SharedTotals,
     "UPDATE " SHARED " SET " SET_TOTALS("CAST(", " AS TEXT)") BY_SYMBOL_UNLESS(SAME_TOTALS("CAST(", " AS TEXT)"))},
    // The price copy alone, ahead of the stock-level steps that read it.
    {CalcSql::SharedPrice,
     "UPDATE " SHARED " SET sd_symbol_lastPrice = ?1, sd_symbol_priceDate = ?2 "
     "WHERE sd_symbol_symbol = ?3 AND NOT (sd_symbol_lastPrice IS ?1 AND sd_symbol_priceDate IS ?2)"},
};

// The array takes its size from its entries, so a forgotten or surplus text changes that size and
// stops the build here. The order check alone would not notice an extra entry at the end, as it
// looks no further than Count.
static_assert(std::size(kStatements) == CalcSql::Count, "one text per statement");

// Finds what the size check cannot: two entries swapped. With T03Update and T04Update exchanged
// the count would still be right, but a trade's dividends would be written into its net cost
// column.
constexpr bool inOrder()
{
    // Count doubles as the number of ids, which works because the ids run from 0 without gaps and
    // Count comes last.
    for (int i = 0; i < CalcSql::Count; ++i)
        if (kStatements[i].id != i)
            return false;
    // Reached only when each entry stands at the index equal to its id.
    return true;
}
// Evaluated by the compiler, so a misplaced entry fails the build and costs nothing at run time.
static_assert(inOrder(), "the table follows the order of CalcSql::Id");

} // namespace

// Returns the text as written in the table, so {tl} and {sd} must be replaced by the quoted table
// names before the statement is prepared. The pointer stays valid for the whole run and the caller
// does not own it.
const char *CalcSql::text(Id id)
{
    // A plain array access, correct because of the two assertions above. It does no range check:
    // the id has to be a real statement, below Count, since Count itself would index one past the
    // last entry.
    return kStatements[id].text;
}
