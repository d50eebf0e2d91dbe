/*
 * Turns the page's filter settings into one SQL statement on all_MarketData, and the rows it
 * returns into the texts of the grid's cells. load() maps the symbol-set text to a condition, adds
 * the search words as numbered parameters and the sort clause, and runs the lot through select(),
 * which recordsOf() and refill() share. A record is an array in column order, so one index serves
 * the SELECT list, the Column enum and the cell lookup. rows() and cellText() translate captions
 * into those indexes.
 */
#include "pages/marketdata/MarketDataGridData.h"

#include "app/Db.h"
#include "app/GridColumnDefaults.h"
#include "app/Schema.h"
#include "pages/SymbolText.h"

#include <QHash>

namespace
{

// The columns a search word is looked for in, in the order their terms are written.
const MarketDataGridData::Column kSearched[] = {
    MarketDataGridData::Symbol,
    MarketDataGridData::CompanyName,
    MarketDataGridData::PriceClose,
    MarketDataGridData::PriceDate,
    MarketDataGridData::DiviFrequency,
    MarketDataGridData::DiviAmount,
    MarketDataGridData::DiviExDividendDate,
};

// IN lists a stock once even if the other table holds several rows for its symbol, where a join
// would repeat it.
const QString kFollowed = QStringLiteral("symbol IN (SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData)");
// The CAST makes the share total compare as a number even where it is stored as text. Text with no
// leading number becomes 0 and NULL stays NULL, so neither passes > 0.
const QString kHeld = QStringLiteral("symbol IN (SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData "
                                     "WHERE CAST(sd_symbol_shares_totpos_shares AS NUMERIC) > 0)");

QString setCondition(MarketDataGridData::SymbolSet set)
{
    switch (set) {
    case MarketDataGridData::SymbolSet::MyTrackedSymbols:
        return kFollowed;
    case MarketDataGridData::SymbolSet::OpenTradesOnly:
        return kHeld;
    default:
        // EntireMarket needs no condition. None would end here too and list everything, so load()
        // and refill() return before asking.
        return QString();
    }
}

// One group of terms per word, each word bound once by its number (?1, ?2, ...).
QString searchCondition(int words, bool symbolsOnly)
{
    // Needs at least one word, since none would give "()". Two words with symbolsOnly give
    // "(symbol = ?1 OR symbol = ?2)"; without it each word yields seven LIKE terms that all reuse
    // its one number.
    const QStringList &names = MarketDataGridData::columnNames();
    QStringList groups;
    for (int w = 1; w <= words; ++w) {
        if (symbolsOnly) {
            groups << QStringLiteral("symbol = ?%1").arg(w);
            continue;
        }
        for (MarketDataGridData::Column c : kSearched)
            groups << QStringLiteral("%1 LIKE '%' || ?%2 || '%'").arg(names.at(c)).arg(w);
    }
    // AND binds tighter than OR in SQL, so without the parentheses the symbol-set condition would
    // apply to the last term alone.
    return QLatin1Char('(') + groups.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QList<MarketDataGridData::Record> select(const Db &db, const QStringList &conditions, const QString &order,
                                         const QStringList &params)
{
    // The SELECT list follows columnNames(), which is what lets result column c go straight into
    // r[c] below.
    QString sql = QStringLiteral("SELECT ") + MarketDataGridData::columnNames().join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM all_MarketData");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QLatin1Char(' ') + order;

    QList<MarketDataGridData::Record> records;
    Stmt s = db.prepare(sql);
    s.bindAll(params);
    while (s.step()) {
        MarketDataGridData::Record r;
        for (int c = 0; c < MarketDataGridData::ColumnCount; ++c)
            r[c] = s.text(c);
        records.append(std::move(r));
    }
    return records;
}

// The grid's captions (lower case) to the column each shows; "Row" maps to -1.
const QHash<QString, int> &captionColumns()
{
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        // indexOf gives -1 for a name that is not a table column, which is how "Row" gets its
        // mark.
        for (const GridColumnRow &row : GridColumnDefaults::rows(GridColumnDefaults::MarketDataTable))
            m.insert(row.headerCaption.toLower(), int(MarketDataGridData::columnNames().indexOf(row.columnName)));
        return m;
    }();
    return map;
}

// Returns the entry of the allowed list, not the caller's text: " real " comes back as "REAL", so
// the caller's spelling never enters the SQL.
QString pick(const QStringList &allowed, const QString &wanted, const QString &fallback)
{
    for (const QString &a : allowed) {
        if (a.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0)
            return a;
    }
    return fallback;
}

} // namespace

// Positions in this list are used as Column values, so a column added to the schema needs its enum
// entry at the same place.
const QStringList &MarketDataGridData::columnNames()
{
    static const QStringList names = Schema::allMarketDataColumns();
    return names;
}

MarketDataGridData::SymbolSet MarketDataGridData::symbolSet(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(kMyTrackedSymbols, Qt::CaseInsensitive) == 0)
        return SymbolSet::MyTrackedSymbols;
    if (t.compare(kOpenTradesOnly, Qt::CaseInsensitive) == 0)
        return SymbolSet::OpenTradesOnly;
    if (t.compare(kEntireMarket, Qt::CaseInsensitive) == 0)
        return SymbolSet::EntireMarket;
    return SymbolSet::None;
}

QString MarketDataGridData::orderClause(const Sort &sort)
{
    const Sort fallback;
    const QString column = pick(columnNames(), sort.column, columnNames().at(Symbol));
    const QString type =
        pick({QStringLiteral("TEXT"), QStringLiteral("REAL"), QStringLiteral("INTEGER"), QStringLiteral("NUMERIC")},
             sort.type, fallback.type);
    const QString dir = pick({QStringLiteral("Asc"), QStringLiteral("Desc")}, sort.dir, fallback.dir);
    return QStringLiteral("ORDER BY CAST(%1 AS %2) %3").arg(column, type, dir);
}

QList<MarketDataGridData::Record> MarketDataGridData::load(const Db &db, const Query &query)
{
    const SymbolSet set = symbolSet(query.symbolSet);
    if (set == SymbolSet::None)
        return {};
    const QStringList words = SymbolText::searchWords(query.searchText);
    QStringList conditions;
    if (!words.isEmpty())
        conditions << searchCondition(int(words.size()), query.symbolsOnly);
    // The set conditions hold no placeholders, so the words keep the numbers 1 to n in which they
    // are bound.
    if (const QString c = setCondition(set); !c.isEmpty())
        conditions << c;
    return select(db, conditions, orderClause(query.sort), words);
}

QList<MarketDataGridData::Record> MarketDataGridData::recordsOf(const Db &db, const QStringList &symbols)
{
    QList<Record> records;
    // One query per symbol, so the result follows the order asked; a symbol without a row adds
    // nothing.
    for (const QString &symbol : symbols)
        records << select(db, {QStringLiteral("symbol = ?")}, QString(), {symbol});
    return records;
}

QList<MarketDataGridData::Record> MarketDataGridData::refill(const Db &db, const QString &symbolSet)
{
    const SymbolSet set = MarketDataGridData::symbolSet(symbolSet);
    if (set == SymbolSet::None)
        return {};
    QStringList conditions;
    if (const QString c = setCondition(set); !c.isEmpty())
        conditions << c;
    QList<Record> records = select(db, conditions, QStringLiteral("ORDER BY symbol"), {});
    for (Record &r : records) {
        for (Column c : {PriceSource, PriceMyRefreshDate, DiviSource, DiviSourceMyRefreshDate})
            r[c].clear();
    }
    return records;
}

size_t MarketDataGridData::stamp(const QList<Record> &records)
{
    // Each value is mixed into the seed left by the one before, so the same rows in another order
    // give another mark.
    size_t seed = qHash(records.size());
    for (const Record &r : records)
        for (const QString &value : r)
            seed = qHashMulti(seed, value);
    return seed;
}

QString MarketDataGridData::cellText(const QString &caption, const Record &record, int row)
{
    const auto it = captionColumns().constFind(caption.toLower());
    if (it == captionColumns().constEnd())
        return QString();
    if (*it < 0)
        return QString::number(row + 1);
    return record[*it];
}

QList<QStringList> MarketDataGridData::rows(const QList<Record> &records, const QStringList &captions)
{
    // Look each caption up once, not once per cell.
    QList<int> columns;
    // -2 marks an unknown caption, keeping it apart from the -1 of "Row": the first shows an empty
    // cell, the second the row number.
    for (const QString &caption : captions)
        columns << captionColumns().value(caption.toLower(), -2);

    QList<QStringList> out;
    out.reserve(records.size());
    for (int r = 0; r < records.size(); ++r) {
        QStringList cells;
        cells.reserve(columns.size());
        for (int c : columns)
            cells << (c >= 0 ? records.at(r)[c] : c == -1 ? QString::number(r + 1) : QString());
        out.append(std::move(cells));
    }
    return out;
}
