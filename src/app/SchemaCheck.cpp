#include "app/SchemaCheck.h"

#include "app/Db.h"
#include "app/GridColumnDefaults.h"
#include "app/Schema.h"

namespace SchemaCheck
{

namespace
{

// The first of `wanted` that `table` lacks (column names ignore letter case, as SQLite's do), and how many
// more it lacks.
struct Missing {
    QString first;
    qsizetype more = 0;
};
Missing missingColumns(const Db &db, const QString &table, const QStringList &wanted)
{
    const QStringList present = db.columnNames(table);
    Missing out;
    for (const QString &column : wanted) {
        if (present.contains(column, Qt::CaseInsensitive))
            continue;
        if (out.first.isEmpty())
            out.first = column;
        else
            ++out.more;
    }
    return out;
}

QString lacking(const QString &what, const Missing &m)
{
    QString text = QStringLiteral("%1 has no column %2").arg(what, m.first);
    if (m.more > 0)
        text += QStringLiteral(" (and %1 more)").arg(m.more);
    return text + QLatin1Char('.');
}

// The e-mail of the client whose key this is, or empty when the list does not name it.
QString clientEmail(const Db &db, const QString &key)
{
    if (!db.tableExists(QStringLiteral("user_Clients")))
        return QString();
    return db.scalarText(QStringLiteral("SELECT email FROM user_Clients WHERE key = ?"), {key});
}

} // namespace

QString columns(const Db &db)
{
    struct Fixed {
        QString table;
        QStringList columns;
    };
    QList<Fixed> fixed = {
        {QStringLiteral("all_MarketData"), Schema::allMarketDataColumns()},
        {QStringLiteral("common_DividendHistory"), Schema::commonDividendHistoryColumns()},
        {QStringLiteral("common_StockData_plus_ClientData"), Schema::commonStockDataColumns()},
        {QStringLiteral("user_Clients"), Schema::userClientsColumns()},
        {QStringLiteral("user_Parameters"), Schema::userParametersColumns()},
    };
    for (const QString &table : GridColumnDefaults::tables())
        fixed.append({table, Schema::gridColumnsColumns()});
    for (const Fixed &f : fixed) {
        // SQLite finds a table whatever the letter case of its name, and so does this.
        if (db.columnNames(f.table).isEmpty())
            continue;
        const Missing m = missingColumns(db, f.table, f.columns);
        if (!m.first.isEmpty())
            return lacking(QStringLiteral("the table %1").arg(f.table), m);
    }

    // Every table named as a client's, listed or not: the start gives each trade table its symbol index.
    QStringList tables;
    {
        Stmt q = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (q.step())
            tables << q.text(0);
    }
    for (const QString &table : tables) {
        const QString name = table.toLower(); // "V5_…_TL" is the same table to SQLite
        const bool tradeLog = name.endsWith(QLatin1String("_tl"));
        if (!tradeLog && !name.endsWith(QLatin1String("_sd")))
            continue;
        const QString key = name.chopped(3);
        if (!DbNames::isValidClientKey(key))
            continue;
        const Missing m = missingColumns(db, table, tradeLog ? Schema::tradeLogColumns() : Schema::symbolDataColumns());
        if (m.first.isEmpty())
            continue;
        const QString email = clientEmail(db, key);
        const QString kind = tradeLog ? QStringLiteral("trade table") : QStringLiteral("position table");
        return lacking(email.isEmpty() ? QStringLiteral("the %1 %2").arg(kind, table)
                                       : QStringLiteral("the %1 of the client \"%2\"").arg(kind, email),
                       m);
    }
    return QString();
}

QString foreignObjects(const Db &db)
{
    Stmt q = db.prepare(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') "
                                       "OR (type = 'table' AND upper(sql) LIKE 'CREATE VIRTUAL TABLE%') "
                                       "ORDER BY type, name"));
    if (!q.step())
        return QString();
    const QString type = q.text(0) == QLatin1String("table") ? QStringLiteral("virtual table") : q.text(0);
    return QStringLiteral("it holds the %1 \"%2\", which this program never makes.").arg(type, q.text(1));
}

} // namespace SchemaCheck
