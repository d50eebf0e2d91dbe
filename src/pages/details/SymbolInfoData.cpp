#include "pages/details/SymbolInfoData.h"

#include "app/Db.h"
#include "app/TextConv.h"
#include "calc/Calc.h"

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
    note.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QChar lineBreak : {QChar(u'\r'), QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        note.replace(lineBreak, QLatin1Char('\n'));
    note.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    return note.trimmed();
}

} // namespace

bool SymbolInfoData::isNoSymbol(const QString &symbol)
{
    return symbol.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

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
        const QStringList copied{market.text(0), market.text(1), market.text(2), symbol};
        market.reset();
        // A row that already holds the copy is not written: each load would otherwise commit a write of its own.
        // IS compares with the column's affinity, as storing converts.
        db.exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_companyName = ?1, "
                               "sd_symbol_lastPrice = ?2, sd_symbol_priceDate = ?3 WHERE sd_symbol_symbol = ?4 "
                               "AND NOT (sd_symbol_companyName IS ?1 AND sd_symbol_lastPrice IS ?2 "
                               "AND sd_symbol_priceDate IS ?3)"),
                copied);
    }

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

void SymbolInfoData::save(const Db &db, const QString &clientKey, const QString &symbol, const Values &values,
                          const std::optional<Values> &kept)
{
    struct Column {
        Field field;
        QString stock;  // the followed stock's column
        QString trades; // the open trades' column, when they copy it
        QString value;
        QString kept;
    };
    const QList<Column> columns = {
        {Field::Resource, QStringLiteral("sd_symbol_resource"), QStringLiteral("tl_trade_resource"),
         values.resource.trimmed(), kept ? kept->resource : QString()},
        {Field::Analyst, QStringLiteral("sd_symbol_analyst"), QStringLiteral("tl_trade_analyst"),
         values.analyst.trimmed(), kept ? kept->analyst : QString()},
        {Field::TargetPrice, QStringLiteral("sd_symbol_targetPrice"), QStringLiteral("tl_trade_targetPrice"),
         values.targetPrice.trimmed(), kept ? kept->targetPrice : QString()},
        {Field::Note, QStringLiteral("sd_symbol_note"), QString(), values.note.trimmed(),
         kept ? kept->note : QString()},
    };
    QStringList stockSets, stockValues, tradeSets, tradeValues;
    for (const Column &c : columns) {
        if (kept && !isChanged(c.field, c.value, c.kept))
            continue;
        stockSets << c.stock + QStringLiteral(" = ?");
        stockValues << c.value;
        if (!c.trades.isEmpty()) {
            tradeSets << c.trades + QStringLiteral(" = ?");
            tradeValues << c.value;
        }
    }

    Transaction tx(db);
    if (!stockSets.isEmpty())
        db.exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET %1 WHERE sd_symbol_symbol = ?")
                    .arg(stockSets.join(QStringLiteral(", "))),
                stockValues + QStringList{symbol});
    if (!tradeSets.isEmpty())
        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE tl_trade_symbol = ? AND tl_trade_sellToCloseDate = ''")
                    .arg(DbNames::tradeLog(clientKey), tradeSets.join(QStringLiteral(", "))),
                tradeValues + QStringList{symbol});
    // The stored discount or premium follows the new target price in the same transaction, so the Stocks grid
    // and a trade added next show what the page shows.
    Calc(db, QString()).discountPremiumOf(symbol);
    tx.commit();
}

bool SymbolInfoData::isChanged(Field field, const QString &fieldText, const QString &kept)
{
    // Both sides alike, so that the values a load puts into the fields never count as changed.
    switch (field) {
    case Field::Resource:
    case Field::Analyst:
        return fieldText.trimmed().compare(kept.trimmed(), Qt::CaseInsensitive) != 0;
    case Field::Note:
        return comparableNote(fieldText).compare(comparableNote(kept), Qt::CaseInsensitive) != 0;
    case Field::TargetPrice: {
        // The load shows the kept price rounded to four places: that text is the kept price too.
        const QString text = fieldText.trimmed();
        return TextConv::toDouble(text) != TextConv::toDouble(kept) && text != fourPlaces(kept);
    }
    }
    return false;
}

double SymbolInfoData::openSharesAllClients(const Db &db, const QString &symbol)
{
    QStringList keys;
    Stmt clients = db.prepare(QStringLiteral("SELECT key FROM user_Clients"));
    while (clients.step())
        keys << clients.text(0);

    double sum = 0.0;
    for (const QString &key : keys) {
        if (!DbNames::isValidClientKey(key) || !db.tableExists(key + QStringLiteral("_tl")))
            continue;
        sum += db.scalarNumber(QStringLiteral("SELECT IFNULL(SUM(tl_trade_shares), 0) FROM %1 "
                                              "WHERE tl_trade_symbol = ? AND tl_trade_sellToCloseDate = ''")
                                   .arg(DbNames::tradeLog(key)),
                               {symbol});
    }
    return sum;
}

std::optional<bool> SymbolInfoData::unfollowEnabled(double openShares)
{
    if (openShares > 0)
        return false;
    if (openShares == 0)
        return true;
    return std::nullopt;
}

bool SymbolInfoData::unfollow(const Db &db, const QString &symbol)
{
    if (isNoSymbol(symbol))
        return false;
    Transaction tx(db);
    // Any open position, whatever the sign of its shares, keeps the stock followed.
    if (openSharesAllClients(db, symbol) != 0)
        return false;
    db.exec(QStringLiteral("DELETE FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol = ?"), {symbol});
    tx.commit();
    return true;
}
