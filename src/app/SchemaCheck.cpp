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

// The first of the program's UNIQUE columns of `table` that no unique index of the table keeps apart: without it
// the program's inserts of a row that is already there would add a second one, and an export of such rows
// would not read back whole.
QString notUnique(const Db &db, const QString &table, const QString &createSql)
{
    QStringList unique;
    Stmt indexes = db.prepare(QStringLiteral("PRAGMA index_list(%1)").arg(DbNames::quoted(table)));
    QStringList names;
    while (indexes.step())
        if (indexes.number(2) == 1 && indexes.number(4) == 0) // unique, not partial
            names << indexes.text(1);
    for (const QString &index : names) {
        Stmt info = db.prepare(QStringLiteral("PRAGMA index_info(%1)").arg(DbNames::quoted(index)));
        QStringList columns;
        while (info.step())
            columns << info.text(2).toLower();
        if (columns.size() == 1)
            unique << columns.first();
    }
    for (const QString &column : Schema::uniqueColumns(createSql))
        if (!unique.contains(column.toLower()))
            return column;
    return QString();
}

QString notKeptApart(const QString &what, const QString &column)
{
    return QStringLiteral("%1 does not keep its column %2 unique, as the program's own table does.").arg(what, column);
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
        QString sql;
    };
    QList<Fixed> fixed = {
        {QStringLiteral("all_MarketData"), Schema::allMarketDataColumns(), Schema::allMarketDataSql()},
        {QStringLiteral("common_DividendHistory"), Schema::commonDividendHistoryColumns(),
         Schema::commonDividendHistorySql()},
        {QStringLiteral("common_StockData_plus_ClientData"), Schema::commonStockDataColumns(),
         Schema::commonStockDataSql()},
        {QStringLiteral("user_Clients"), Schema::userClientsColumns(), Schema::userClientsSql()},
        {QStringLiteral("user_Parameters"), Schema::userParametersColumns(), Schema::userParametersSql()},
    };
    for (const QString &table : GridColumnDefaults::tables())
        fixed.append({table, Schema::gridColumnsColumns(), Schema::gridColumnsSql(table)});
    for (const Fixed &f : fixed) {
        // SQLite finds a table whatever the letter case of its name, and so does this.
        if (db.columnNames(f.table).isEmpty())
            continue;
        const Missing m = missingColumns(db, f.table, f.columns);
        if (!m.first.isEmpty())
            return lacking(QStringLiteral("the table %1").arg(f.table), m);
        const QString column = notUnique(db, f.table, f.sql);
        if (!column.isEmpty())
            return notKeptApart(QStringLiteral("the table %1").arg(f.table), column);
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
        const QString column =
            m.first.isEmpty() ? notUnique(db, table, tradeLog ? Schema::tradeLogSql(key) : Schema::symbolDataSql(key))
                              : QString();
        if (m.first.isEmpty() && column.isEmpty())
            continue;
        const QString email = clientEmail(db, key);
        const QString kind = tradeLog ? QStringLiteral("trade table") : QStringLiteral("position table");
        const QString what = email.isEmpty() ? QStringLiteral("the %1 %2").arg(kind, table)
                                             : QStringLiteral("the %1 of the client \"%2\"").arg(kind, email);
        if (!m.first.isEmpty())
            return lacking(what, m);
        return notKeptApart(what, column);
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
