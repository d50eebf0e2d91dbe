/*
 * Holds the first column layout of each data grid as tab-separated text and turns it into rows for
 * the settings tables. A table name leads text() to one of the constants below, split() cuts that
 * text into lines and fields, and rows() has GridColumnRow::setFields() turn each line into a
 * named row. Nothing is cached or shared: each call builds its result again from the constants.
 * The field order is fixed in three places that must change together, namely the texts,
 * setFields() and fields().
 */
#include "app/GridColumnDefaults.h"

// These names are the tables' names in the schema and also the keys text() compares with, exactly
// and with regard to case. A name spelled differently by a caller gets an empty layout, not an
// error.
const QString GridColumnDefaults::StocksTable = QStringLiteral("user_dvColumns_Stocks_Stocks");
const QString GridColumnDefaults::MarketDataTable = QStringLiteral("user_dvColumns_MarketData_MarketData");
const QString GridColumnDefaults::DetailsDividendsTable = QStringLiteral("user_dvColumns_Details_Dividends");
const QString GridColumnDefaults::DetailsLedgerTable = QStringLiteral("user_dvColumns_Details_Ledger");
const QString GridColumnDefaults::MyTradesTable = QStringLiteral("user_dvColumns_MyTrades");
const QString GridColumnDefaults::winBackupsTable = QStringLiteral("user_dvColumns_winBackups");
const QString GridColumnDefaults::winClientsTable = QStringLiteral("user_dvColumns_winClients");
const QString GridColumnDefaults::winFollowedStocksTable = QStringLiteral("user_dvColumns_winFollowedStocks");
// Left out of tables() and unknown to text(), so asking for its text or rows gives an empty
// result.
const QString GridColumnDefaults::MarketDataDividendHistoryTable =
    QStringLiteral("user_dvColumns_MarketData_DividendHistory");

namespace
{

// Fields: columnName, headerCaption, sortDir, sortType, showHide, position, width, previousWidth,
// minimumWidth. The captions are what the pages look their cells up by, so they stay exactly as written
// here; sortType is stored but the grids choose their sort kind from the caption.

// clang-format off
const char *const kStocks =
    "Row\tRow\tAsc\tREAL\tShow\t00\t72\t72\t72\n"
    "Resource\tResource\tAsc\tTEXT\tShow\t01\t161\t161\t161\n"
    "Analyst\tAnalyst\tAsc\tTEXT\tShow\t02\t222\t222\t222\n"
    "Symbol\tSymbol\tAsc\tTEXT\tShow\t03\t100\t100\t100\n"
    "Company_Name\tCompany Name\tAsc\tTEXT\tShow\t04\t435\t435\t435\n"
    "Last_Price\tLast Price\tAsc\tREAL\tShow\t05\t188\t188\t188\n"
    "Target_Price\tTarget Price\tAsc\tREAL\tShow\t06\t185\t185\t185\n"
    "Note\tNote\tAsc\tTEXT\tShow\t07\t347\t347\t347\n"
    "Discounted_Or_Overpriced_Word\tDiscounted or Overpriced\tAsc\tTEXT\tShow\t08\t255\t255\t255\n"
    "Discounted_Or_Overpriced_InPercent\tDiscounted or Overpriced (%)\tAsc\tREAL\tShow\t09\t229\t229\t229\n"
    "Dividend_Regular_Schedule\tDividend Regular Schedule\tAsc\tREAL\tShow\t10\t215\t215\t215\n"
    "Dividend_Regular_Amount_InDollars\tDividend Regular Amount ($)\tAsc\tREAL\tShow\t11\t215\t215\t215\n"
    "Dividend_Regular_Annual_InDollars\tDividend Regular Annual ($)\tAsc\tREAL\tShow\t12\t213\t213\t213\n"
    "Dividend_Regular_Annual_Yield_InPercent\tDividend Regular Annual Yield (%)\tAsc\tREAL\tShow\t13\t230\t230\t230\n"
    "Dividend_TTM_InDollars\tDividend TTM ($)\tAsc\tREAL\tShow\t14\t238\t238\t238\n"
    "Dividend_TTM_Yield_InPercent\tDividend TTM Yield (%)\tAsc\tREAL\tShow\t15\t301\t301\t301\n"
    "Shares\tShares\tAsc\tREAL\tShow\t16\t100\t100\t100\n"
    "Total_Investment_InDollars\tTotal Investment ($)\tAsc\tREAL\tShow\t17\t178\t178\t178\n"
    "Total_Net_Investment_InDollars\tTotal Net Investment ($)\tAsc\tREAL\tShow\t18\t202\t202\t202\n"
    "Average_Initial_Position_Cost_InDollars\tAverage Initial Position Cost ($)\tAsc\tREAL\tShow\t19\t243\t243\t243\n"
    "Average_Initial_Cost_Per_Share_InDollars\tAverage Initial Cost Per Share ($)\tAsc\tREAL\tShow\t20\t235\t235\t235\n"
    "Average_Net_Position_Cost_InDollars\tAverage Net Position Cost ($)\tAsc\tREAL\tShow\t21\t233\t233\t233\n"
    "Average_Net_Cost_Per_Share_InDollars\tAverage Net Cost Per Share ($)\tAsc\tREAL\tShow\t22\t227\t227\t227\n"
    "Predicted_Revenue_Annual_InDollars\tPredicted Revenue Annual ($)\tAsc\tREAL\tShow\t23\t239\t239\t239\n"
    "Predicted_Revenue_Monthly_Average_InDollars\tPredicted Revenue Monthly Average ($)\tAsc\tREAL\tShow\t24\t295\t295\t295\n"
    "Predicted_Revenue_Annual_TTM_InDollars\tPredicted Revenue Annual TTM ($)\tAsc\tREAL\tShow\t25\t251\t251\t251\n"
    "Predicted_Revenue_Monthly_Average_TTM_InDollars\tPredicted Revenue Monthly Average TTM ($)\tAsc\tREAL\tShow\t26\t308\t308\t308\n"
    "Dividends_Received_All_InDollars\tDividends Received All ($)\tAsc\tREAL\tShow\t27\t223\t223\t223\n"
    "Cash_Value_InDollars\tCash Value ($)\tAsc\tREAL\tShow\t28\t196\t196\t196\n"
    "ROI_Excluding_Dividends_InDollars\tROI Excluding Dividends ($)\tAsc\tREAL\tShow\t29\t270\t270\t270\n"
    "ROI_Excluding_Dividends_InPercent\tROI Excluding Dividends (%)\tAsc\tREAL\tShow\t30\t296\t296\t296\n"
    "ROI_Including_Dividends_InDollars\tROI Including Dividends ($)\tAsc\tREAL\tShow\t31\t281\t281\t281\n"
    "ROI_Including_Dividends_InPercent\tROI Including Dividends (%)\tAsc\tREAL\tShow\t32\t283\t283\t283\n"
    "Price_Date\tPrice Date\tAsc\tTEXT\tShow\t33\t240\t240\t240";

// Twelve columns, positions 00 to 11. The compiler joins the quoted lines into one string, so the
// line feed at the end of each is what separates the rows: without the one after "symbol", the
// last width and the next column name would merge into "100companyName", the two rows would become
// one of 17 fields, and rows() would drop both columns. The last line has no line feed, since
// split() would make a further row of one empty field from it.
const char *const kMarketData =
    "Row\tRow\tAsc\tREAL\tShow\t00\t72\t72\t72\n"
    "symbol\tSymbol\tAsc\tTEXT\tShow\t01\t100\t100\t100\n"
    "companyName\tCompany Name\tAsc\tTEXT\tShow\t02\t435\t435\t435\n"
    "priceClose\tPrice\tAsc\tREAL\tShow\t03\t188\t188\t188\n"
    "priceDate\tPrice Date\tAsc\tTEXT\tShow\t04\t185\t185\t185\n"
    "priceSource\tPrice Source\tAsc\tTEXT\tShow\t05\t185\t185\t185\n"
    "priceMyRefreshDate\tPrice My Refresh Date\tAsc\tTEXT\tShow\t06\t185\t185\t185\n"
    "divi_Frequency\tDividend Frequency\tAsc\tTEXT\tShow\t07\t215\t215\t215\n"
    "divi_Amount\tDividend Amount\tAsc\tREAL\tShow\t08\t215\t215\t215\n"
    "divi_exDividendDate\tEx-Dividend Date\tAsc\tTEXT\tShow\t09\t215\t215\t215\n"
    "divi_source\tDividend Source\tAsc\tTEXT\tShow\t10\t215\t215\t215\n"
    "divi_source_myRefreshDate\tDividend My Refresh Date\tAsc\tTEXT\tShow\t11\t215\t215\t215";

// Six columns, positions 00 to 05. The position is text with two digits, so that sorting it as
// text gives the same order as sorting it as a number; a "5" without its zero would sort after
// "10" in the longer layouts.
const char *const kDetailsDividends =
    "row\tRow\tAsc\tREAL\tShow\t00\t50\t50\t50\n"
    "divi_amount\tAmount\tAsc\tREAL\tShow\t01\t70\t70\t70\n"
    "divi_declarationDate\tDeclared Date\tAsc\tTEXT\tShow\t02\t131\t131\t131\n"
    "divi_exDividendDate\tEx-Dividend Date\tAsc\tTEXT\tShow\t03\t131\t131\t131\n"
    "divi_paymentDate\tPayment Date\tAsc\tTEXT\tShow\t04\t131\t131\t131\n"
    "divi_recordDate\tRecord Date\tAsc\tTEXT\tShow\t05\t131\t131\t131";

// Seventeen columns, positions 00 to 16. The captions for the returns, such as "ROI Excluding
// Dividends ($)", are the same as in the stocks and trades layouts while the column names differ,
// so a column name from one grid does not find the column in another. The reference number is
// marked Show but has 0 for all three widths, unlike every other column here.
const char *const kDetailsLedger =
    "row\tRow\tAsc\tTEXT\tShow\t00\t50\t50\t50\n"
    "symbol\tSymbol\tAsc\tTEXT\tShow\t01\t75\t75\t75\n"
    "shares\tShares\tAsc\tTEXT\tShow\t02\t100\t100\t100\n"
    "buyToOpenDate\tBuy To Open Date\tAsc\tREAL\tShow\t03\t122\t122\t122\n"
    "buyToOpenPrice\tBuy To Open Price\tAsc\tREAL\tShow\t04\t117\t117\t117\n"
    "initialCost\tInitial Cost\tAsc\tREAL\tShow\t05\t76\t76\t76\n"
    "dividendsReceived\tDividends Received\tAsc\tREAL\tShow\t06\t119\t119\t119\n"
    "netCost\tNet Cost\tAsc\tREAL\tShow\t07\t136\t136\t136\n"
    "sellToCloseDate\tSell To Close Date\tAsc\tREAL\tShow\t08\t100\t100\t100\n"
    "sellToClosePrice\tSell To Close Price\tAsc\tREAL\tShow\t09\t141\t141\t141\n"
    "daysHeld\tDays Held\tAsc\tREAL\tShow\t10\t100\t100\t100\n"
    "roiPreDividendsDollars\tROI Excluding Dividends ($)\tAsc\tREAL\tShow\t11\t158\t158\t158\n"
    "roiPreDividendsPercent\tROI Excluding Dividends (%)\tAsc\tREAL\tShow\t12\t161\t161\t161\n"
    "roiDollars\tROI Including Dividends ($)\tAsc\tREAL\tShow\t13\t100\t100\t100\n"
    "roiPercent\tROI Including Dividends (%)\tAsc\tREAL\tShow\t14\t100\t100\t100\n"
    "tradeNote\tTrade Note\tAsc\tREAL\tShow\t15\t100\t100\t100\n"
    "referenceNumber\tReference Number\tAsc\tREAL\tShow\t16\t0\t0\t0";

// Thirty-seven columns, positions 00 to 36, all 100 wide except the reference number, whose three
// widths are 0. Some captions come close to those of the stocks layout without being equal:
// "Predicted Revenue TTM Annual ($)" here is "Predicted Revenue Annual TTM ($)" there. As cells
// are looked up by caption, making the two alike means changing the lookups too.
const char *const kMyTrades =
    "Row\tRow\tAsc\tREAL\tShow\t00\t100\t100\t100\n"
    "tl_trade_resource\tResource\tAsc\tTEXT\tShow\t01\t100\t100\t100\n"
    "tl_trade_analyst\tAnalyst\tAsc\tTEXT\tShow\t02\t100\t100\t100\n"
    "tl_trade_symbol\tSymbol\tAsc\tTEXT\tShow\t03\t100\t100\t100\n"
    "tl_trade_companyName\tCompany Name\tAsc\tTEXT\tShow\t04\t100\t100\t100\n"
    "tl_trade_lastPrice\tLast Price\tAsc\tREAL\tShow\t05\t100\t100\t100\n"
    "tl_trade_targetPrice\tTarget Price\tAsc\tREAL\tShow\t06\t100\t100\t100\n"
    "tl_trade_symbol_note\tSymbol Note\tAsc\tTEXT\tShow\t07\t100\t100\t100\n"
    "tl_trade_discountPremium_asWord\tDiscounted or Overpriced\tAsc\tTEXT\tShow\t08\t100\t100\t100\n"
    "tl_trade_discountPremium_asPercentOverTargetPrice\tDiscounted or Overpriced (%)\tAsc\tREAL\tShow\t09\t100\t100\t100\n"
    "tl_trade_divi_curr_freq_asWord\tDividend Regular Schedule\tAsc\tTEXT\tShow\t10\t100\t100\t100\n"
    "tl_trade_divi_curr_freq_Amount_inDollarsAndCents\tDividend Regular Amount ($)\tAsc\tREAL\tShow\t11\t100\t100\t100\n"
    "tl_trade_divi_curr_freq_Annual_inDollarsAndCents\tDividend Regular Annual ($)\tAsc\tREAL\tShow\t12\t100\t100\t100\n"
    "tl_trade_divi_curr_freq_Annual_Yield_asPercentOverLastPrice\tDividend Regular Annual Yield (%)\tAsc\tREAL\tShow\t13\t100\t100\t100\n"
    "tl_trade_divi_ttm_Annual_inDollarsAndCents\tDividend TTM ($)\tAsc\tREAL\tShow\t14\t100\t100\t100\n"
    "tl_trade_divi_ttm_Yield_Annual_asPercentOverLastPrice\tDividend TTM Yield (%)\tAsc\tREAL\tShow\t15\t100\t100\t100\n"
    "tl_trade_amountInvested_initialCost\tInitial Cost\tAsc\tREAL\tShow\t16\t100\t100\t100\n"
    "tl_trade_shares\tShares\tAsc\tREAL\tShow\t17\t100\t100\t100\n"
    "tl_trade_amountInvested_netCost\tNet Cost\tAsc\tREAL\tShow\t18\t100\t100\t100\n"
    "tl_trade_uPL_cashValue\tCash Value\tAsc\tREAL\tShow\t19\t100\t100\t100\n"
    "tl_trade_predicted_rev_curr_Annual\tPredicted Revenue Annual ($)\tAsc\tREAL\tShow\t20\t100\t100\t100\n"
    "tl_trade_predicted_rev_curr_Monthly\tPredicted Revenue Monthly Average ($)\tAsc\tREAL\tShow\t21\t100\t100\t100\n"
    "tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents\tPredicted Revenue TTM Annual ($)\tAsc\tREAL\tShow\t22\t100\t100\t100\n"
    "tl_trade_predicted_rev_ttm_Monthly_inDollarsAndCents\tPredicted Revenue TTM Monthly Average ($)\tAsc\tREAL\tShow\t23\t100\t100\t100\n"
    "tl_trade_uPL_dividendsReceived\tDividends Received All ($)\tAsc\tREAL\tShow\t24\t100\t100\t100\n"
    "tl_trade_uPL_PreDividendsDollars\tROI Excluding Dividends ($)\tAsc\tREAL\tShow\t25\t100\t100\t100\n"
    "tl_trade_uPL_PreDividendsPercent\tROI Excluding Dividends (%)\tAsc\tREAL\tShow\t26\t100\t100\t100\n"
    "tl_trade_uPL_PostDividendsDollars\tROI Including Dividends ($)\tAsc\tREAL\tShow\t27\t100\t100\t100\n"
    "tl_trade_uPL_PostDividendsPercent\tROI Including Dividends (%)\tAsc\tREAL\tShow\t28\t100\t100\t100\n"
    "tl_trade_buyToOpenDate\tBuy To Open Date\tAsc\tTEXT\tShow\t29\t100\t100\t100\n"
    "tl_trade_buyToOpenPrice\tBuy To Open Price\tAsc\tREAL\tShow\t30\t100\t100\t100\n"
    "tl_trade_daysHeld\tDays Held\tAsc\tREAL\tShow\t31\t100\t100\t100\n"
    "tl_trade_sellToCloseDate\tSell To Close Date\tAsc\tTEXT\tShow\t32\t100\t100\t100\n"
    "tl_trade_sellToClosePrice\tSell To Close Price\tAsc\tREAL\tShow\t33\t100\t100\t100\n"
    "tl_trade_note\tTrade Note\tAsc\tTEXT\tShow\t34\t100\t100\t100\n"
    "tl_trade_priceDate\tPrice Date\tAsc\tTEXT\tShow\t35\t100\t100\t100\n"
    "tl_trade_referenceNumber\tReference Number\tAsc\tTEXT\tShow\t36\t0\t0\t0";

// One text serves the backups, clients and followed stocks tables, so an edit here changes the
// first layout of all three. A column meant for one of them alone needs a text of its own and a
// branch of its own in text().
const char *const kFileList =
    "row\tRow\tAsc\tREAL\tShow\t00\t50\t50\t50\n"
    "name\tName\tAsc\tTEXT\tShow\t01\t350\t350\t350\n"
    "size\tSize\tAsc\tTEXT\tShow\t02\t131\t131\t131\n"
    "dateModified\tDate Modified\tAsc\tTEXT\tShow\t03\t131\t131\t131\n"
    "dateCreated\tDate Created\tAsc\tTEXT\tShow\t04\t131\t131\t131\n"
    "dateAdded\tDate Added\tAsc\tTEXT\tShow\t05\t131\t131\t131";
// clang-format on

} // namespace

// Takes the fields by place, not by name, so a list in another order is accepted and fills the
// wrong members. The contents are not checked either: a width that is no number is stored as it
// stands.
bool GridColumnRow::setFields(const QStringList &f)
{
    // Tested before the first assignment, so a row is either filled whole or left as it was; 8 or
    // 10 fields change nothing.
    if (f.size() != fieldCount)
        return false;
    // Values stay text throughout, so a position such as "05" keeps its leading zero on the way
    // through setFields() and fields().
    columnName = f.at(0);
    headerCaption = f.at(1);
    sortDir = f.at(2);
    sortType = f.at(3);
    showHide = f.at(4);
    position = f.at(5);
    width = f.at(6);
    previousWidth = f.at(7);
    minimumWidth = f.at(8);
    return true;
}

QStringList GridColumnRow::fields() const
{
    // The reverse of setFields(): passing this list to another row makes the two compare equal. A
    // field added to the struct has to be added here, in setFields() and to fieldCount, or
    // setFields() refuses the list.
    return {columnName, headerCaption, sortDir, sortType, showHide, position, width, previousWidth, minimumWidth};
}

// Each name listed here has a branch in text(), so none of them yields an empty layout. A new grid
// needs both: the name here and its branch there.
QStringList GridColumnDefaults::tables()
{
    return {StocksTable,   MarketDataTable, DetailsDividendsTable, DetailsLedgerTable,
            MyTradesTable, winBackupsTable, winClientsTable,       winFollowedStocksTable};
}

QString GridColumnDefaults::text(const QString &table)
{
    // Stays null when no branch matches, which is how a table without defaults is told apart at
    // the end.
    const char *raw = nullptr;
    if (table == StocksTable)
        raw = kStocks;
    else if (table == MarketDataTable)
        raw = kMarketData;
    else if (table == DetailsDividendsTable)
        raw = kDetailsDividends;
    else if (table == DetailsLedgerTable)
        raw = kDetailsLedger;
    else if (table == MyTradesTable)
        raw = kMyTrades;
    else if (table == winBackupsTable || table == winClientsTable || table == winFollowedStocksTable)
        raw = kFileList; // the three file lists share one layout
    // The null string returned for an unknown table counts as empty, so split() makes no rows of
    // it and rows() returns an empty list.
    return raw ? QString::fromUtf8(raw) : QString();
}

// The rows come out in the order of the lines in the text; nothing sorts them by position. They
// are in position order because the constants are written that way, so a column moved in a
// constant needs both its line and its number changed, along with the numbers of the columns it
// passes.
QList<GridColumnRow> GridColumnDefaults::rows(const QString &table)
{
    QList<GridColumnRow> result;
    for (const QStringList &fields : split(text(table))) {
        GridColumnRow row;
        // A line with a wrong number of fields is left out without a message, so a slip in a
        // constant shows only as a missing column. The position numbers of the other rows stay as
        // written, with a gap where the dropped one was.
        if (row.setFields(fields))
            result.append(row);
    }
    return result;
}

// "a\tb\nc\td" gives two rows, [a, b] and [c, d]. Rows may differ in length here; a caller that
// needs nine fields has to check, as rows() does through setFields().
QList<QStringList> GridColumnDefaults::split(const QString &text)
{
    QList<QStringList> result;
    // Splitting an empty string gives one empty piece, not none, so without this return an empty
    // text would become one row with one empty field.
    if (text.isEmpty())
        return result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    result.reserve(lines.size());
    // Empty pieces are kept, so two tabs in a row give an empty field and the fields after it keep
    // their places.
    for (const QString &line : lines)
        result.append(line.split(QLatin1Char('\t')));
    return result;
}
