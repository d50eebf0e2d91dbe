/*
 * Carries one symbol's market data between the grid, the entry fields and the all_MarketData
 * table. openingFill() and read() produce an Entry, problem() judges one, and save() writes one
 * only after problem() finds nothing. Both save() and remove() change the tables and then refresh
 * the symbol's dependent figures through Calc before committing, so data and figures change
 * together. Symbols are trimmed before they are written or deleted, while read() looks up the
 * symbol exactly as given.
 */
#include "pages/marketdata/ManualEntryData.h"

#include "app/Db.h"
#include "app/TextConv.h"
#include "calc/Calc.h"
#include "marketdata/MarketDataCheck.h"

namespace
{

// The frequency row whose text equals `text`, letter case ignored; the empty row for any other text.
QString frequencyRow(const QString &text)
{
    // Returns the list's own spelling, so "monthly" becomes "Monthly", while a word outside the
    // list, such as "Daily", becomes the empty row.
    for (const QString &f : ManualEntryData::frequencies()) {
        if (f.compare(text, Qt::CaseInsensitive) == 0)
            return f;
    }
    return QString();
}

} // namespace

QStringList ManualEntryData::frequencies()
{
    return {QString(),
            QStringLiteral("Weekly"),
            QStringLiteral("Monthly"),
            QStringLiteral("Bi-Monthly"),
            QStringLiteral("Quarterly"),
            QStringLiteral("Semi-Annual"),
            QStringLiteral("Annual")};
}

ManualEntryData::Entry ManualEntryData::openingFill(const QStringList &captions, const QStringList &cells,
                                                    const QDate &today)
{
    Entry e;
    // Survives only when no "Price" caption exists; it is not blank, so the "0.01" fallback below
    // leaves it alone.
    e.priceClose = QStringLiteral("0.0000"); // the field's text as the form builds it
    const std::pair<const char *, QString Entry::*> fields[] = {
        {"Symbol", &Entry::symbol},
        {"Company Name", &Entry::companyName},
        {"Price", &Entry::priceClose},
        {"Price Date", &Entry::priceDate},
        {"Dividend Frequency", &Entry::frequency},
        {"Dividend Amount", &Entry::dividendAmount},
        {"Ex-Dividend Date", &Entry::dividendDate},
    };
    // With a repeated caption the rightmost column wins. value() yields an empty string past the
    // end of the cells, so an empty row clears each captioned field, the price included.
    for (int c = 0; c < captions.size(); ++c) {
        for (const auto &[caption, field] : fields) {
            if (captions.at(c).compare(QLatin1String(caption), Qt::CaseInsensitive) == 0)
                e.*field = cells.value(c);
        }
    }
    e.frequency = frequencyRow(e.frequency);
    // The blank tests come after the copying because a grid cell may itself have emptied the
    // field.
    if (e.priceDate.trimmed().isEmpty())
        e.priceDate = TextConv::sqlDate(today);
    if (e.priceClose.trimmed().isEmpty())
        e.priceClose = QStringLiteral("0.01");
    return e;
}

std::optional<ManualEntryData::Entry> ManualEntryData::read(const Db &db, const QString &symbol)
{
    Stmt s = db.prepare(QStringLiteral("SELECT symbol, companyName, priceClose, priceDate, divi_Frequency, "
                                       "divi_Amount, divi_exDividendDate FROM all_MarketData WHERE symbol = ?"));
    s.bind(1, symbol);
    if (!s.step())
        return std::nullopt;
    // Entry is filled by position: the SELECT's column order must match the order of Entry's
    // members. Result columns count from 0, whereas the bound parameter above counts from 1.
    return Entry{s.text(0), s.text(1), s.text(2), s.text(3), frequencyRow(s.text(4)), s.text(5), s.text(6)};
}

QString ManualEntryData::problem(const Entry &entry)
{
    const QString symbol = entry.symbol.trimmed();
    const QString price = entry.priceClose.trimmed();
    // The array order decides which reason is reported: with both a bad price and a bad price
    // date, the user sees the price's. Blank fields are skipped here, so a caller that needs a
    // value must test for it separately.
    const QString checks[] = {
        symbol.isEmpty() ? QString() : MarketDataCheck::symbol(symbol),
        price.isEmpty() ? QString() : MarketDataCheck::price(price),
        entry.priceDate.trimmed().isEmpty() ? QString() : MarketDataCheck::date(entry.priceDate.trimmed()),
        entry.dividendAmount.trimmed().isEmpty() ? QString()
                                                 : MarketDataCheck::dividend(entry.dividendAmount.trimmed()),
        entry.dividendDate.trimmed().isEmpty() ? QString() : MarketDataCheck::date(entry.dividendDate.trimmed()),
    };
    for (const QString &p : checks)
        if (!p.isEmpty())
            return p;
    return QString();
}

bool ManualEntryData::save(const Db &db, const Entry &entry, const QString &clientKey,
                           const std::optional<Entry> &shown)
{
    const QString symbol = entry.symbol.trimmed();
    const QString price = entry.priceClose.trimmed();
    // problem() passes blank fields, so the two required ones are tested here first.
    if (symbol.isEmpty() || price.isEmpty() || !problem(entry).isEmpty())
        return false;
    // These names pair by index with valuesOf() below and follow the column order of the INSERT
    // after the symbol; change all three together.
    const QStringList columns = {QStringLiteral("companyName"), QStringLiteral("priceClose"),
                                 QStringLiteral("priceDate"),   QStringLiteral("divi_Frequency"),
                                 QStringLiteral("divi_Amount"), QStringLiteral("divi_exDividendDate")};
    const auto valuesOf = [](const Entry &e) {
        return QStringList{e.companyName.trimmed(),    e.priceClose.trimmed(),  e.priceDate.trimmed(), e.frequency,
                           e.dividendAmount.trimmed(), e.dividendDate.trimmed()};
    };
    // Both sides of the comparison are trimmed by the same lambda, so added outer spaces do not
    // count as an edit, except in the frequency, which is compared as it stands.
    const QStringList values = valuesOf(entry);
    // The fields the user changed; all of them for a symbol the window did not show.
    const bool sameSymbol = shown && shown->symbol.trimmed() == symbol;
    const QStringList before = sameSymbol ? valuesOf(*shown) : QStringList();
    QStringList sets;
    QStringList written;
    // If only the price went from "10.00" to "10.50", sets holds "priceClose = ?" and written
    // holds "10.50"; the other five columns stay out of the UPDATE.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (!sameSymbol || values.at(i) != before.at(i)) {
            sets << columns.at(i) + QStringLiteral(" = ?");
            written << values.at(i);
        }

    // SQLite 3.15 has no upsert: insert when missing, then write the changed columns, as one change.
    Transaction tx(db);
    // Takes the full set of values, not just the changed ones, so a row that has to be created is
    // complete.
    db.insertUnlessStored(
        QStringLiteral("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate, "
                       "divi_Frequency, divi_Amount, divi_exDividendDate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        QStringList{symbol} + values);
    // With no changed column the SET list would be empty and the SQL invalid. The symbol is bound
    // last because its placeholder follows those of the columns; only fixed column names enter the
    // SQL text.
    if (!sets.isEmpty())
        db.exec(QStringLiteral("UPDATE all_MarketData SET %1 WHERE symbol = ?").arg(sets.join(QStringLiteral(", "))),
                written + QStringList{symbol});
    // Runs before the commit so the refreshed figures belong to the same transaction, and runs
    // even when no column changed.
    Calc(db, clientKey).refreshSymbols({symbol});
    tx.commit();
    return true;
}

void ManualEntryData::remove(const Db &db, const QString &symbol, const QString &clientKey)
{
    // Trimmed once, so both deletes and the refresh work on the same key.
    const QString s = symbol.trimmed();
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM all_MarketData WHERE symbol = ?"), {s});
    db.exec(QStringLiteral("DELETE FROM common_DividendHistory WHERE divi_symbol = ?"), {s});
    // Must follow the deletes, so that the refresh works from tables that no longer hold the
    // symbol's price or dividends.
    Calc(db, clientKey).refreshSymbols({s});
    tx.commit();
}

QString ManualEntryData::deleteQuestion(const QString &symbol)
{
    return QStringLiteral("Delete symbol and dividends for \n") + symbol.trimmed();
}
