/*
 * Turns the trade form into rows of one client's trade log and keeps the figures derived from them
 * in step. Add, update and remove share one path: check the input, open a transaction, change the
 * row, bring the symbol's position row in line, recalculate the symbol and commit. The order
 * matters, because the recalculation has to meet the changed trade and the settled position row.
 * The client key is taken from the Calc object, so the tables written and the figures recalculated
 * belong to the same client. Exceptions thrown on the way come back as a Failed result.
 */
#include "pages/details/TradeEntryData.h"

#include "app/DatabaseDamage.h"
#include "app/Db.h"
#include "app/TextConv.h"
#include "calc/Calc.h"

#include <QDateTime>

#include <exception>

namespace
{

// Called from the catch blocks. The Transaction is declared inside the try, so it has already been
// destroyed, uncommitted, when this text is put together.
TradeEntryData::Result failed(const QString &what, const std::exception &e)
{
    TradeEntryData::Result r;
    r.status = TradeEntryData::Status::Failed;
    r.message = PageMessage{QStringLiteral("Database Error"), what + QLatin1Char('\n') + DatabaseDamage::described(e),
                            QStringLiteral("Stop")};
    return r;
}

TradeEntryData::Result done(const QString &referenceNumber)
{
    TradeEntryData::Result r;
    r.status = TradeEntryData::Status::Done;
    r.referenceNumber = referenceNumber;
    return r;
}

// Used before a transaction is opened, so a refusal has nothing to undo.
TradeEntryData::Result refused(const PageMessage &message)
{
    TradeEntryData::Result r;
    r.status = TradeEntryData::Status::Refused;
    r.message = message;
    return r;
}

// Steps 03 to 12 for a closed trade. An open trade's figures are left to its symbol's recalculation, which
// works out every open trade of the symbol and writes each once; a closed trade it leaves as it is.
void recalculateClosedTrade(Calc &calc, const QString &symbol, const QString &buyDate, const QString &sellDate,
                            double shares, const QString &ref)
{
    // An empty text is what marks a trade as open. Both callers pass the date trimmed, so a field
    // of blanks counts as open too.
    if (sellDate.isEmpty())
        return;
    // Steps 04 to 12 are handed nothing but the reference number, so the trade's row must be in
    // the log, with its new values, before this runs; add and update both write it first. Keep the
    // steps in the order of their numbers.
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

// What the per-trade and per-symbol drivers store, for the one symbol a trade change touches.
void recalculateSymbol(Calc &calc, const QString &symbol)
{
    calc.recalculateSymbol(symbol);
}

int openTradeCount(const Db &db, const QString &tradeLog, const QString &symbol)
{
    // Open means a sell date equal to the empty text, which is why add and update trim the date
    // before storing it. The table name is put in with arg because SQL cannot bind a name; the
    // symbol is bound.
    return int(db.scalarNumber(QStringLiteral("SELECT count(*) FROM %1 WHERE tl_trade_symbol = ? "
                                              "AND tl_trade_sellToCloseDate = ''")
                                   .arg(tradeLog),
                               {symbol}));
}

// The position totals table holds a row exactly for the symbols with an open trade.
void syncPositionRow(const Db &db, const QString &clientKey, const QString &symbol)
{
    // The count is taken after the trade was written, within the same transaction, so it includes
    // the change. When an update gives the symbol's one open trade a sell date, the count falls to
    // 0 and the row goes; when the sell date is cleared again, the count is 1 and the row is put
    // back.
    const QString symbolData = DbNames::symbolData(clientKey);
    if (openTradeCount(db, DbNames::tradeLog(clientKey), symbol) == 0)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE sd_symbol_symbol = ?").arg(symbolData), {symbol});
    else
        db.insertUnlessStored(QStringLiteral("INSERT INTO %1 (sd_symbol_symbol) VALUES (?)").arg(symbolData), {symbol});
}

// A stored figure as the shortest text that reads back to it; empty where nothing is stored.
QString storedNumber(const Stmt &s, int column)
{
    // The tests for NULL and blank come first, so a figure that was never stored shows as an empty
    // field and not as a number.
    return s.isNull(column) || s.text(column).trimmed().isEmpty() ? QString() : TextConv::fromDouble(s.number(column));
}

// The stored symbol of a trade; nothing when the trade is not there.
std::optional<QString> tradeSymbol(const Db &db, const QString &tradeLog, const QString &ref)
{
    Stmt s =
        db.prepare(QStringLiteral("SELECT tl_trade_symbol FROM %1 WHERE tl_trade_referenceNumber = ?").arg(tradeLog));
    // Parameters are counted from 1, the result columns read below from 0.
    s.bind(1, ref);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

} // namespace

std::optional<PageMessage> TradeEntryData::validate(const Form &form)
{
    // Trimmed once here, so a sell date of blanks is treated as none by both the price test and
    // the order test.
    const QString sellDate = form.sellDate.trimmed();
    if (!sellDate.isEmpty() && form.sellPrice.trimmed().isEmpty())
        return PageMessage{QStringLiteral("Actions Required"),
                           QStringLiteral("Sell Price cannot be empty when Sell Date is set.\n"
                                          "Clear Sell Date / Sell Price fields or enter both."),
                           QStringLiteral("Caution")};
    // A trade of no shares is no trade: empty shares stored a cost of 0 and left the form unable to load it.
    if (!(TextConv::toDouble(form.shares.trimmed()) > 0))
        return PageMessage{QStringLiteral("Actions Required"), QStringLiteral("Shares must be greater than 0."),
                           QStringLiteral("Caution")};
    // Asking for "not above 0" rather than "0 or less" also refuses a NaN, since each ordered
    // comparison with a NaN is false.
    if (!(TextConv::toDouble(form.buyPrice.trimmed()) > 0))
        return PageMessage{QStringLiteral("Actions Required"), QStringLiteral("Buy Price must be greater than 0."),
                           QStringLiteral("Caution")};
    // A date that does not parse is refused, so the order check below never passes for want of a date.
    for (const QString &date : {form.buyDate, form.sellDate})
        if (!date.trimmed().isEmpty() && !TextConv::parseSqlDate(date).isValid())
            return PageMessage{QStringLiteral("Date Error"), QStringLiteral("This is an incorrect date ") + date,
                               QStringLiteral("Stop")};
    if (!sellDate.isEmpty()) {
        const QDate buy = TextConv::parseSqlDate(form.buyDate);
        const QDate sell = TextConv::parseSqlDate(sellDate);
        // The comparison is strict, so buying and selling on the same day passes: with a buy date
        // of 2024-03-05, a sell date of 2024-03-05 is accepted and 2024-03-04 is refused.
        if (buy.isValid() && sell < buy)
            return PageMessage{QStringLiteral("Date Error"), QStringLiteral("Sell Date cannot be before Buy Date."),
                               QStringLiteral("Stop")};
    }
    return std::nullopt;
}

QString TradeEntryData::referenceNumber(const QString &symbol, const QString &clientKey, qint64 secondsSince1970)
{
    // Symbol "ABC", client key "K" and second 1700000000 give "ABC_K_1700000000". The number is
    // not tested for being free here; add does that.
    return symbol + QLatin1Char('_') + clientKey + QLatin1Char('_') + QString::number(secondsSince1970);
}

QString TradeEntryData::initialCost(const Form &form)
{
    // Shares of 10.5 at a price of 20 make a cost of 210. Add and update both store the cost from
    // here, so it follows the shares and the price whenever either is edited.
    return TextConv::fromDouble(TextConv::toDouble(form.shares.trimmed()) *
                                TextConv::toDouble(form.buyPrice.trimmed()));
}

TradeEntryData::Result TradeEntryData::add(const Db &db, Calc &calc, const Shown &shown, const Form &form)
{
    // The clock is read only here; the overload below takes the moment as an argument, so its
    // numbering can be repeated with a chosen time.
    return add(db, calc, shown, form, QDateTime::currentSecsSinceEpoch());
}

TradeEntryData::Result TradeEntryData::add(const Db &db, Calc &calc, const Shown &shown, const Form &form,
                                           qint64 secondsSince1970)
{
    const QString symbol = shown.symbol.trimmed();
    // The empty braces give a default Result, whose status is Ignored and which carries no
    // message. The placeholder "Symbol" in any letter case counts as no choice.
    if (symbol.isEmpty() || symbol.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return {};
    if (const auto message = validate(form))
        return refused(*message);

    try {
        const QString clientKey = calc.clientKey();
        const QString tradeLog = DbNames::tradeLog(clientKey);
        // Opened before the search for a free reference number, so that the search and the insert
        // that uses its result belong to one transaction.
        Transaction tx(db);

        // Two trades of the symbol made within one second take consecutive seconds, never the same number.
        qint64 seconds = secondsSince1970;
        QString ref = referenceNumber(symbol, clientKey, seconds);
        const QString taken =
            QStringLiteral("SELECT count(*) FROM %1 WHERE tl_trade_referenceNumber = ?").arg(tradeLog);
        // Ends at the first second not in use: with 1700000000 and 1700000001 taken, the trade
        // gets 1700000002. The stored number can therefore lie ahead of the moment passed in.
        while (db.scalarNumber(taken, {ref}) > 0)
            ref = referenceNumber(symbol, clientKey, ++seconds);

        // Shown carries no price date, so it is read here. The insert below selects from a one-row
        // table left joined to the followed stock, so the trade is stored even when the symbol is
        // not followed, with empty texts for the eight copied figures. Its values must keep the
        // order of the first sixteen question marks; the symbol comes once more at the end, for
        // the join.
        const QString priceDate =
            db.scalarText(QStringLiteral("SELECT priceDate FROM all_MarketData WHERE symbol = ?"), {symbol}).trimmed();

        // The discount and dividend figures come from the followed stock as stored, not from the labels
        // (which may hold placeholders and rounded, unsigned texts).
        db.exec(QStringLiteral(
                    "INSERT INTO %1 (tl_trade_resource, tl_trade_analyst, tl_trade_symbol, tl_trade_symbol_note, "
                    "tl_trade_companyName, tl_trade_lastPrice, tl_trade_targetPrice, tl_trade_note, "
                    "tl_trade_shares, tl_trade_amountInvested_initialCost, tl_trade_buyToOpenDate, "
                    "tl_trade_buyToOpenPrice, tl_trade_sellToCloseDate, tl_trade_sellToClosePrice, "
                    "tl_trade_priceDate, tl_trade_referenceNumber, "
                    "tl_trade_discountPremium_asWord, tl_trade_discountPremium_asPercentOverTargetPrice, "
                    "tl_trade_divi_curr_freq_asWord, tl_trade_divi_curr_freq_Amount_inDollarsAndCents, "
                    "tl_trade_divi_curr_freq_Annual_inDollarsAndCents, "
                    "tl_trade_divi_curr_freq_Annual_Yield_asPercentOverLastPrice, "
                    "tl_trade_divi_ttm_Annual_inDollarsAndCents, "
                    "tl_trade_divi_ttm_Yield_Annual_asPercentOverLastPrice) "
                    "SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "IFNULL(s.sd_symbol_discountPremium_asWord, ''), "
                    "IFNULL(s.sd_symbol_discountPremium_asPercentOverTargetPrice, ''), "
                    "IFNULL(s.sd_symbol_divi_curr_freq_asWord, ''), "
                    "IFNULL(s.sd_symbol_divi_curr_freq_Amount_inDollarsAndCents, ''), "
                    "IFNULL(s.sd_symbol_divi_curr_freq_Annual_inDollarsAndCents, ''), "
                    "IFNULL(s.sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice, ''), "
                    "IFNULL(s.sd_symbol_divi_total_ttm_inDollarsAndCents, ''), "
                    "IFNULL(s.sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice, '') "
                    "FROM (SELECT 1) AS one "
                    "LEFT JOIN common_StockData_plus_ClientData AS s ON s.sd_symbol_symbol = ?")
                    .arg(tradeLog),
                {shown.resource.trimmed(), shown.analyst.trimmed(), symbol, shown.symbolNote.trimmed(),
                 shown.company.trimmed(), shown.lastPrice.trimmed(), shown.targetPrice.trimmed(), form.note.trimmed(),
                 form.shares.trimmed(), initialCost(form), form.buyDate.trimmed(), form.buyPrice.trimmed(),
                 form.sellDate.trimmed(), form.sellPrice.trimmed(), priceDate, ref, symbol});

        recalculateClosedTrade(calc, symbol, form.buyDate.trimmed(), form.sellDate.trimmed(),
                               TextConv::toDouble(form.shares.trimmed()), ref);
        // A copy of a closed trade opens no position: a row without an open trade would take NaN averages.
        syncPositionRow(db, clientKey, symbol);
        // Must follow syncPositionRow, so that the averages are worked out with the position row
        // already added or removed.
        recalculateSymbol(calc, symbol);
        // Committed only after the recalculation, so an exception in a calculation step also takes
        // back the inserted trade.
        tx.commit();

        // Hands back the number really used, which the loop above may have moved on.
        return done(ref);
    } catch (const std::exception &e) {
        return failed(QStringLiteral("The trade could not be added."), e);
    }
}

TradeEntryData::Result TradeEntryData::update(const Db &db, Calc &calc, const QString &loadedReferenceNumber,
                                              const Form &form, const QString &symbolNote)
{
    if (loadedReferenceNumber.isEmpty())
        return {};
    if (const auto message = validate(form))
        return refused(*message);

    try {
        const QString clientKey = calc.clientKey();
        const QString tradeLog = DbNames::tradeLog(clientKey);
        Transaction tx(db);
        // The symbol comes from the stored trade, not from the page, so the recalculation reaches
        // the right symbol even if another one has been chosen since the trade was loaded.
        const auto symbol = tradeSymbol(db, tradeLog, loadedReferenceNumber);
        // Leaves without a commit, which loses nothing, as the transaction has only read so far.
        if (!symbol)
            return {};

        // Only what the form can edit is written, with the cost derived from it. The symbol,
        // company, analyst, target price and the discount and dividend figures copied by add are
        // not among these columns.
        db.exec(QStringLiteral("UPDATE %1 SET tl_trade_symbol_note = ?, tl_trade_shares = ?, "
                               "tl_trade_buyToOpenDate = ?, tl_trade_buyToOpenPrice = ?, "
                               "tl_trade_amountInvested_initialCost = ?, tl_trade_sellToCloseDate = ?, "
                               "tl_trade_sellToClosePrice = ?, tl_trade_note = ? "
                               "WHERE tl_trade_referenceNumber = ?")
                    .arg(tradeLog),
                {symbolNote.trimmed(), form.shares.trimmed(), form.buyDate.trimmed(), form.buyPrice.trimmed(),
                 initialCost(form), form.sellDate.trimmed(), form.sellPrice.trimmed(), form.note.trimmed(),
                 loadedReferenceNumber});

        // Does nothing when the sell date was cleared: the trade is open again and gets its
        // figures from recalculateSymbol below.
        recalculateClosedTrade(calc, *symbol, form.buyDate.trimmed(), form.sellDate.trimmed(),
                               TextConv::toDouble(form.shares.trimmed()), loadedReferenceNumber);
        syncPositionRow(db, clientKey, *symbol);
        recalculateSymbol(calc, *symbol);
        tx.commit();

        return done(loadedReferenceNumber);
    } catch (const std::exception &e) {
        return failed(QStringLiteral("The trade could not be updated."), e);
    }
}

TradeEntryData::Result TradeEntryData::remove(const Db &db, Calc &calc, const QString &loadedReferenceNumber)
{
    if (loadedReferenceNumber.isEmpty())
        return {};

    try {
        const QString clientKey = calc.clientKey();
        const QString tradeLog = DbNames::tradeLog(clientKey);
        Transaction tx(db);
        // Has to be read before the delete, because the symbol is known only from the row about to
        // go and each later step needs it.
        const auto symbol = tradeSymbol(db, tradeLog, loadedReferenceNumber);
        if (!symbol)
            return {};

        db.exec(QStringLiteral("DELETE FROM %1 WHERE tl_trade_referenceNumber = ?").arg(tradeLog),
                {loadedReferenceNumber});
        // Only removal can be called for here, since deleting a trade never opens a position. If
        // two open trades were stored and one is deleted, the count is 1 and the position row
        // stays for the recalculation to refresh.
        if (openTradeCount(db, tradeLog, *symbol) == 0)
            db.exec(QStringLiteral("DELETE FROM %1 WHERE sd_symbol_symbol = ?").arg(DbNames::symbolData(clientKey)),
                    {*symbol});
        // The totals are recomputed without the trade, so the Stocks page stops counting it at once.
        recalculateSymbol(calc, *symbol);
        // Comes after the recalculation because it copies the symbol's totals onward; run earlier,
        // it would pass on totals that still include the deleted trade.
        calc.m_client_calc_symbol_17_totpos_updateCommonStockData17Columns(*symbol);
        tx.commit();

        return done(loadedReferenceNumber);
    } catch (const std::exception &e) {
        return failed(QStringLiteral("The trade could not be deleted."), e);
    }
}

std::optional<TradeEntryData::Form> TradeEntryData::loadForm(const Db &db, const QString &clientKey,
                                                             const QString &referenceNumber)
{
    Stmt s = db.prepare(QStringLiteral("SELECT tl_trade_shares, tl_trade_buyToOpenDate, tl_trade_buyToOpenPrice, "
                                       "tl_trade_sellToCloseDate, tl_trade_sellToClosePrice, tl_trade_note "
                                       "FROM %1 WHERE tl_trade_referenceNumber = ?")
                            .arg(DbNames::tradeLog(clientKey)));
    // The column numbers used below follow the order of the SELECT list, so a column added or
    // moved there means changing them as well.
    s.bind(1, referenceNumber);
    if (!s.step())
        return std::nullopt;

    // The stored figures in full, not the grid's rounded texts: Update without a change writes them back as
    // they were.
    Form form;
    form.shares = storedNumber(s, 0);
    form.buyDate = s.text(1);
    // Only the form gets today's date; the row keeps its empty one until the form is written back
    // by update.
    if (form.buyDate.isEmpty())
        form.buyDate = TextConv::todaySql();
    form.buyPrice = storedNumber(s, 2);
    form.sellDate = s.text(3);
    // Without a sell date the trade is open, so the sell price field stays empty whatever the row
    // holds in that column.
    if (!form.sellDate.trimmed().isEmpty())
        form.sellPrice = storedNumber(s, 4);
    form.note = s.text(5);
    return form;
}
