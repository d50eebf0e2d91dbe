/*
 * Reads followed stocks from the common stock table into records, and adds typed symbols to that
 * table. load() builds one SELECT from the page's choices, records() fetches given symbols, and
 * both fill records through readColumn(), which relies on the SELECT listing columns in
 * StocksRecord's order. addSymbols() copies names and prices from all_MarketData and reports what
 * happened to each symbol. wantsShowAll() and rowOfSymbol() only judge records already read. No
 * transaction is opened here; that is left to the caller.
 */
#include "pages/stocks/StocksData.h"

#include "app/Db.h"
#include "pages/SymbolText.h"

#include <sqlcipher/sqlite3.h>

namespace
{

const QString kTable = QStringLiteral("common_StockData_plus_ClientData");
// The cast makes SQLite compare numbers even where the total is stored as text. A NULL total is
// not above 0, so it drops the row.
const QString kHeld = QStringLiteral("CAST(sd_symbol_shares_totpos_shares AS REAL) > 0");
// Yields of 3 and 4 with a discount percentage of -20 give 4 + 20 = 24. SQLite's two-argument max
// is NULL when either yield is NULL, and NULL sorts last in descending order.
const QString kProfitPotential = QStringLiteral("max(sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice, "
                                                "sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice) + "
                                                "-1 * sd_symbol_discountPremium_asPercentOverTargetPrice");

// One term group per word, each word bound once by its number (?1, ?2, ...).
QString wordCondition(int words, bool symbolsOnly)
{
    // The groups are joined with OR, so the caller has to bracket the result before adding another
    // condition with AND.
    QStringList groups;
    for (int w = 1; w <= words; ++w) {
        if (symbolsOnly) {
            groups << QStringLiteral("sd_symbol_symbol = ?%1").arg(w);
            continue;
        }
        QStringList terms;
        // QString::arg fills only a percent sign followed by a digit, so the quoted LIKE wildcards
        // pass through unchanged.
        for (const QString &col : StocksRecord::columnNames())
            terms << QStringLiteral("%1 LIKE '%' || ?%2 || '%'").arg(col).arg(w);
        groups << QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return groups.join(QStringLiteral(" OR "));
}

// One column of a row. A number column's stored number is read as it is: the text SQLite would write out for
// it (most of a load's time) is read by nobody.
void readColumn(const Stmt &s, int c, StocksRecord &rec)
{
    // c is both the place in the SELECT and the record's column. For NULL neither branch runs, and
    // the record keeps its initial values.
    const int type = s.type(c);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        rec.numbers[c] = s.number(c);
        if (StocksRecord::keepsText(StocksRecord::Column(c)))
            rec.texts[c] = s.text(c);
    } else if (type != SQLITE_NULL) {
        const QString text = s.text(c);
        rec.numbers[c] = Stmt::textNumber(text);
        if (StocksRecord::keepsText(StocksRecord::Column(c)))
            rec.texts[c] = text;
    }
}

} // namespace

StocksData::Load StocksData::load(const Db &db, const Query &query)
{
    Load result;
    // This table is only tested for existence; the rows come from the common table. The early
    // return keeps "no totals yet" distinct from a load that found nothing.
    if (!db.tableExists(query.clientKey + QStringLiteral("_sd")))
        return result;
    result.loaded = true;

    const QStringList words = SymbolText::searchWords(query.searchText);
    QStringList conditions;
    if (!words.isEmpty())
        conditions << QLatin1Char('(') + wordCondition(int(words.size()), query.symbolsOnly) + QLatin1Char(')');
    if (!query.showAllStocks)
        conditions << kHeld;

    QString sql = QStringLiteral("SELECT ") + StocksRecord::columnNames().join(QStringLiteral(", "));
    // Added after the record's columns, so their places stay the same and the reading loop never
    // reaches it.
    if (query.sortByProfitPotential)
        sql += QStringLiteral(", ") + kProfitPotential + QStringLiteral(" AS maxYield");
    sql += QStringLiteral(" FROM ") + kTable;
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += query.sortByProfitPotential ? QStringLiteral(" ORDER BY maxYield DESC")
                                       : QStringLiteral(" ORDER BY sd_symbol_symbol");

    Stmt s = db.prepare(sql);
    // The words go in by position, matching the numbers ?1, ?2 and so on that wordCondition()
    // wrote.
    s.bindAll(words);
    while (s.step()) {
        // The reference holds only until the next emplaceBack(), which may move the list's
        // storage.
        StocksRecord &rec = result.records.emplaceBack();
        for (int c = 0; c < StocksRecord::ColumnCount; ++c)
            readColumn(s, c, rec);
    }
    return result;
}

QList<StocksRecord> StocksData::records(const Db &db, const QStringList &symbols)
{
    // The result follows the order of the symbols given, not the grid's.
    QList<StocksRecord> found;
    Stmt s = db.prepare(QStringLiteral("SELECT ") + StocksRecord::columnNames().join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM ") + kTable + QStringLiteral(" WHERE sd_symbol_symbol = ?"));
    for (const QString &symbol : symbols) {
        s.bind(1, symbol);
        while (s.step()) {
            StocksRecord &rec = found.emplaceBack();
            for (int c = 0; c < StocksRecord::ColumnCount; ++c)
                readColumn(s, c, rec);
        }
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        s.reset();
    }
    return found;
}

bool StocksData::wantsShowAll(const Load &load, const QString &searchFieldText)
{
    return load.loaded && load.records.isEmpty() && searchFieldText.trimmed().isEmpty();
}

int StocksData::rowOfSymbol(const QList<StocksRecord> &records, const QString &currentSymbol)
{
    // The placeholder means that no symbol is chosen.
    if (QString::compare(currentSymbol, QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return -1;
    int found = -1;
    for (int i = 0; i < records.size(); ++i) {
        if (QString::compare(records.at(i).text(StocksRecord::Symbol), currentSymbol, Qt::CaseInsensitive) == 0)
            found = i;
    }
    return found;
}

StocksData::AddResult StocksData::addSymbols(const Db &db, const QString &typedText)
{
    AddResult result;
    const QStringList typed = SymbolText::symbols(typedText);
    if (typed.isEmpty())
        return result;

    Stmt marketCount = db.prepare(QStringLiteral("SELECT count(symbol) FROM all_MarketData WHERE symbol = ?"));
    Stmt followedCount = db.prepare(QStringLiteral(
        "SELECT count(sd_symbol_symbol) FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol = ?"));
    Stmt insert = db.prepare(QStringLiteral(
        "INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol, sd_symbol_companyName, sd_symbol_lastPrice) "
        "SELECT symbol, companyName, priceClose FROM all_MarketData WHERE symbol = ?"));
    Stmt market = db.prepare(QStringLiteral("SELECT companyName, priceClose FROM all_MarketData WHERE symbol = ?"));
    Stmt refresh = db.prepare(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_companyName = ?, "
                                             "sd_symbol_lastPrice = ? WHERE sd_symbol_symbol = ?"));

    // Leaves the statement reset, ready to be bound for the next symbol.
    auto count = [](Stmt &s, const QString &symbol) {
        s.bind(1, symbol);
        const qint64 n = s.step() ? s.integer(0) : 0;
        s.reset();
        return n;
    };

    for (const QString &symbol : typed) {
        // The symbol is not skipped after the message: if unfollowed, the insert below selects no
        // row and adds nothing; if followed, its stored name and price stay.
        if (count(marketCount, symbol) == 0)
            result.messages << symbol + QStringLiteral(" not found in Market Data.");
        if (count(followedCount, symbol) == 0) {
            insert.bind(1, symbol);
            if (insert.exec() > 0)
                result.added << symbol;
            continue;
        }
        market.bind(1, symbol);
        if (market.step()) {
            // Both values are taken before reset() ends the row they are read from.
            const QString company = market.text(0);
            const QString price = market.text(1);
            market.reset();
            refresh.bind(1, company).bind(2, price).bind(3, symbol);
            refresh.exec();
            result.refreshed << symbol;
        } else {
            market.reset();
        }
    }
    return result;
}
