/*
 * Loads, saves and removes the stored details of one followed stock, and decides whether text in
 * an edit field differs from what was loaded. load first copies fresh market data into the stock's
 * row and then reads that row. The caller hands the loaded values back as kept, and save compares
 * them with the new text and the present row, so that a change made elsewhere in the meantime is
 * noticed. unfollow deletes the row only when the open shares of the clients add up to zero.
 */
#include "pages/details/SymbolInfoData.h"

#include "app/Db.h"
#include "app/TextConv.h"
#include "app/WriteBack.h"
#include "backup/FollowedStockStore.h"

namespace
{

// A stored price as the section shows it.
QString fourPlaces(const QString &stored)
{
    return TextConv::format(TextConv::toDouble(stored), QStringLiteral("0.0000"));
}

// A note as the note area gives it back: the area keeps no carriage return, paragraph or line separator
// (each breaks the line) and no no-break space; then trimmed.
QString comparableNote(QString note)
{
    // The pair goes first: if the lone carriage return were replaced before it, "a\r\nb" would end
    // up with two line breaks instead of one.
    note.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QChar lineBreak : {QChar(u'\r'), QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        note.replace(lineBreak, QLatin1Char('\n'));
    note.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    return note.trimmed();
}

} // namespace

// The caption "Symbol" stands for nothing chosen, in any letter case. An empty text is not that
// placeholder and counts as a chosen symbol.
bool SymbolInfoData::isNoSymbol(const QString &symbol)
{
    return symbol.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

// Without a symbol the last price is still formatted, from an empty text, whereas targetPriceText
// returns an empty text.
QString SymbolInfoData::Info::lastPriceText() const
{
    return fourPlaces(chosen ? lastPrice : QString());
}

QString SymbolInfoData::Info::targetPriceText() const
{
    if (!chosen)
        return QString();
    return fourPlaces(targetPrice);
}

QString SymbolInfoData::Info::priceDateText() const
{
    if (!chosen)
        return QStringLiteral("Price Date");
    return QStringLiteral("Price Date:  ") + priceDate;
}

// Without a symbol the result keeps its defaults and the database is not used. Otherwise
// hasMarketData and followed are set separately, as either row can exist without the other.
SymbolInfoData::Info SymbolInfoData::load(const Db &db, const QString &symbol)
{
    Info info;
    if (isNoSymbol(symbol))
        return info;
    info.chosen = true;

    // A symbol can be chosen after it was unfollowed (My Trades) or after its market data was removed:
    // then there is nothing to copy.
    Stmt market =
        db.prepare(QStringLiteral("SELECT companyName, priceClose, priceDate FROM all_MarketData WHERE symbol = ?"));
    market.bind(1, symbol);
    if (market.step()) {
        info.hasMarketData = true;
        // The texts are taken out before the reset, after which the statement no longer holds a
        // row while the write below runs. The order matches ?1 to ?4, so one list serves both the
        // check and the update.
        const QStringList copied{market.text(0), market.text(1), market.text(2), symbol};
        market.reset();
        // A row that already holds the copy is not written: each load would otherwise take the write lock, and
        // wait for another connection's transaction, to change nothing. IS compares with the column's affinity, as
        // storing converts.
        const QString differs = QStringLiteral("WHERE sd_symbol_symbol = ?4 AND NOT (sd_symbol_companyName IS ?1 AND "
                                               "sd_symbol_lastPrice IS ?2 AND sd_symbol_priceDate IS ?3)");
        // A symbol that is not followed has no row to find, so the update is skipped for it too
        // and no row is created. The UPDATE repeats the condition, so it stays correct if the row
        // changes after the check.
        if (db.scalarNumber(QStringLiteral("SELECT EXISTS (SELECT 1 FROM common_StockData_plus_ClientData ") + differs +
                                QLatin1Char(')'),
                            copied) != 0)
            db.exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_companyName = ?1, "
                                   "sd_symbol_lastPrice = ?2, sd_symbol_priceDate = ?3 ") +
                        differs,
                    copied);
    }

    // Read after the update, so that name, price and date are the ones just copied.
    Stmt row = db.prepare(
        QStringLiteral("SELECT sd_symbol_resource, sd_symbol_analyst, sd_symbol_companyName, sd_symbol_lastPrice, "
                       "sd_symbol_targetPrice, sd_symbol_note, sd_symbol_priceDate "
                       "FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol = ?"));
    row.bind(1, symbol);
    if (row.step()) {
        info.followed = true;
        info.resource = row.text(0);
        info.analyst = row.text(1);
        info.companyName = row.text(2);
        info.lastPrice = row.text(3);
        info.targetPrice = row.text(4);
        info.note = row.text(5);
        info.priceDate = row.text(6);
    }
    return info;
}

// A symbol without a row gives four empty texts, which save then compares like stored ones.
SymbolInfoData::Values SymbolInfoData::stored(const Db &db, const QString &symbol)
{
    Stmt row =
        db.prepare(QStringLiteral("SELECT sd_symbol_resource, sd_symbol_analyst, sd_symbol_targetPrice, "
                                  "sd_symbol_note FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol = ?"));
    row.bind(1, symbol);
    if (!row.step())
        return {};
    return {row.text(0), row.text(1), row.text(2), row.text(3)};
}

// Works through the four fields by one table. Without kept, each field is written as given. With
// kept, WriteBack judges each field: Keep leaves the column out, and Replace writes it but also
// records it for the notice that is returned.
QString SymbolInfoData::save(const Db &db, const QString &symbol, const Values &values,
                             const std::optional<Values> &kept)
{
    struct Column {
        Field field;
        const char *name; // as a notice names it
        QString Values::*value;
        std::optional<QString> FollowedStockStore::Fields::*written;
    };
    // Each line ties a field to its member in Values and in the store's Fields. A new field needs
    // its line here, or save passes over it.
    static const Column columns[] = {
        {Field::Resource, "resource", &Values::resource, &FollowedStockStore::Fields::resource},
        {Field::Analyst, "analyst", &Values::analyst, &FollowedStockStore::Fields::analyst},
        {Field::TargetPrice, "target price", &Values::targetPrice, &FollowedStockStore::Fields::targetPrice},
        {Field::Note, "note", &Values::note, &FollowedStockStore::Fields::note},
    };

    // Opened before the stored values are read, so that the comparison and the write belong to one
    // transaction.
    Transaction tx(db);
    const Values now = stored(db, symbol);
    FollowedStockStore::Fields fields;
    QList<WriteBack::Record> replaced;
    for (const Column &c : columns) {
        const QString value = (values.*c.value).trimmed();
        if (kept) {
            const bool note = c.field == Field::Note;
            // The second and third values are the ones compared, a note in its comparable form;
            // the fourth and fifth are the kept and present texts as they are.
            const WriteBack::Field f{QLatin1String(c.name),
                                     note ? comparableNote((*kept).*c.value) : (*kept).*c.value,
                                     note ? comparableNote(value) : value,
                                     (*kept).*c.value,
                                     now.*c.value,
                                     c.field == Field::TargetPrice ? WriteBack::Compare::Price
                                                                   : WriteBack::Compare::Exact};
            const WriteBack::Verdict verdict = WriteBack::verdict({f});
            if (verdict == WriteBack::Verdict::Keep)
                continue;
            if (verdict == WriteBack::Verdict::Replace)
                replaced << WriteBack::Record{f};
        }
        // Assigning marks the column as one to write; a column skipped above stays unset.
        fields.*c.written = value;
    }
    FollowedStockStore::writeFields(db, symbol, fields);
    // An exception before this point leaves the transaction uncommitted, and no notice is returned
    // for it.
    tx.commit();
    return WriteBack::replacedNotice(symbol, replaced);
}

// Prepares both sides as save does, with notes in comparable form and the target price under the
// Price rule, so the two agree on how a field is compared.
bool SymbolInfoData::isEdited(Field field, const QString &fieldText, const QString &kept)
{
    const bool note = field == Field::Note;
    return WriteBack::isEdited({QString(), note ? comparableNote(kept) : kept,
                                note ? comparableNote(fieldText) : fieldText, QString(), QString(),
                                field == Field::TargetPrice ? WriteBack::Compare::Price : WriteBack::Compare::Exact});
}

// Text fields ignore letter case and outer spaces here: "growth " against a kept "Growth" is no
// change.
bool SymbolInfoData::isChanged(Field field, const QString &fieldText, const QString &kept)
{
    // Both sides alike, so that the values a load puts into the fields never count as changed.
    switch (field) {
    case Field::Resource:
    case Field::Analyst:
        return fieldText.trimmed().compare(kept.trimmed(), Qt::CaseInsensitive) != 0;
    case Field::Note:
        return comparableNote(fieldText).compare(comparableNote(kept), Qt::CaseInsensitive) != 0;
    case Field::TargetPrice:
        // As numbers; the load shows the kept price rounded to four places, and that text is the kept price too.
        return isEdited(field, fieldText, kept);
    }
    // Reached only by a value outside the four fields, since each case above returns.
    return false;
}

// Adds up the shares of trades with an empty sell date over the trade logs of the listed clients.
double SymbolInfoData::openSharesAllClients(const Db &db, const QString &symbol)
{
    // The keys are collected first, so the client query has run to its end before the trade logs
    // are read.
    QStringList keys;
    Stmt clients = db.prepare(QStringLiteral("SELECT key FROM user_Clients"));
    while (clients.step())
        keys << clients.text(0);

    double sum = 0.0;
    for (const QString &key : keys) {
        // The key becomes part of a table name in the SQL text, so an invalid one is passed over,
        // as is a client without a trade log. One such client does not stop the sum for the
        // others.
        if (!DbNames::isValidClientKey(key) || !db.tableExists(key + QStringLiteral("_tl")))
            continue;
        sum += db.scalarNumber(QStringLiteral("SELECT IFNULL(SUM(tl_trade_shares), 0) FROM %1 "
                                              "WHERE tl_trade_symbol = ? AND tl_trade_sellToCloseDate = ''")
                                   .arg(DbNames::tradeLog(key)),
                               {symbol});
    }
    return sum;
}

// Has three outcomes: 12.5 gives false, 0 gives true and -3 gives no value, which the caller must
// handle apart from false.
std::optional<bool> SymbolInfoData::unfollowEnabled(double openShares)
{
    if (openShares > 0)
        return false;
    if (openShares == 0)
        return true;
    return std::nullopt;
}

// True means the delete was committed, even if the symbol had no row. False means nothing was
// deleted.
bool SymbolInfoData::unfollow(const Db &db, const QString &symbol)
{
    if (isNoSymbol(symbol))
        return false;
    // The share count and the delete share this transaction, so the decision and its result belong
    // together.
    Transaction tx(db);
    // Any open position, whatever the sign of its shares, keeps the stock followed.
    if (openSharesAllClients(db, symbol) != 0)
        return false;
    db.exec(QStringLiteral("DELETE FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol = ?"), {symbol});
    tx.commit();
    return true;
}
