#include "app/SchemaCheck.h"

#include "app/Db.h"
#include "app/GridColumnDefaults.h"
#include "app/Schema.h"

#include <QHash>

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

// SQLite's affinity of a declared type: what a value stored in the column becomes, which the program's reads and
// files rely on ('12.50' kept as 12.5 in a REAL column, '' kept as text).
QString affinity(const QString &declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return QStringLiteral("INTEGER");
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return QStringLiteral("TEXT");
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return QStringLiteral("BLOB");
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

struct ColumnRules {
    QString affinity;
    bool notNull = false;
    QString defaultValue;
    bool unique = false; // a unique index of this column alone keeps its values apart
};

// Each column of the table as its declaration and its single-column unique indexes (binary, not partial) rule it.
// A unique index over several columns, or over one with another collation, is named in `otherUnique`.
QHash<QString, ColumnRules> columnRules(const Db &db, const QString &table, QString *otherUnique)
{
    QHash<QString, ColumnRules> rules;
    {
        Stmt info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(DbNames::quoted(table)));
        while (info.step())
            rules.insert(info.text(1).toLower(), {affinity(info.text(2)), info.number(3) != 0,
                                                  info.isNull(4) ? QStringLiteral("NULL") : info.text(4), false});
    }
    QStringList names;
    {
        Stmt indexes = db.prepare(QStringLiteral("PRAGMA index_list(%1)").arg(DbNames::quoted(table)));
        while (indexes.step())
            if (indexes.number(2) == 1)
                names << indexes.text(1) + QLatin1Char('\n') + (indexes.number(4) == 0 ? "" : "partial");
    }
    for (const QString &entry : names) {
        const QString index = entry.section(QLatin1Char('\n'), 0, 0);
        const bool partial = !entry.section(QLatin1Char('\n'), 1).isEmpty();
        Stmt info = db.prepare(QStringLiteral("PRAGMA index_xinfo(%1)").arg(DbNames::quoted(index)));
        QStringList columns;
        bool binary = true;
        while (info.step())
            if (info.number(5) == 1) { // a key column, not the row id
                columns << info.text(2).toLower();
                binary = binary && info.text(4).compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0;
            }
        if (columns.size() == 1 && binary && !partial && rules.contains(columns.first()))
            rules[columns.first()].unique = true;
        else if (otherUnique && otherUnique->isEmpty())
            *otherUnique = columns.join(QStringLiteral(", "));
    }
    return rules;
}

// Whether the table's statement holds the word outside quoted names and texts (a CHECK or a COLLATE the program's
// own statement never has).
bool holdsWord(const QString &sql, const QString &word)
{
    QString plain;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            plain += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        }
        plain += quote.isNull() ? c.toUpper() : QLatin1Char(' ');
    }
    for (qsizetype at = plain.indexOf(word); at >= 0; at = plain.indexOf(word, at + 1)) {
        const bool startsWord =
            at == 0 || !(plain.at(at - 1).isLetterOrNumber() || plain.at(at - 1) == QLatin1Char('_'));
        const qsizetype end = at + word.size();
        const bool endsWord =
            end >= plain.size() || !(plain.at(end).isLetterOrNumber() || plain.at(end) == QLatin1Char('_'));
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// How the table rules one of the program's columns otherwise than the program's own table: its type's affinity,
// NOT NULL, its default, UNIQUE (missing or added), a CHECK or a collation. Without the program's rules an export
// of the rows it holds would not read back whole, and the program's own writes would meet rules it does not
// know. Empty when it rules them alike.
QString otherRules(const Db &db, const QString &table, const QString &createSql, const QStringList &wanted)
{
    Db reference;
    reference.open(QStringLiteral(":memory:"));
    reference.execScript(createSql);
    const QString referenceTable =
        reference.scalarText(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    const QHash<QString, ColumnRules> own = columnRules(reference, referenceTable, nullptr);
    QString otherUnique;
    const QHash<QString, ColumnRules> found = columnRules(db, table, &otherUnique);
    // One rule at a time over every column, the one an export leans on most first.
    for (const QString &name : wanted) {
        const ColumnRules a = own.value(name.toLower());
        const ColumnRules b = found.value(name.toLower());
        if (a.unique != b.unique)
            return a.unique ? QStringLiteral("it does not keep its column %1 unique, as the program's own table does")
                                  .arg(name)
                            : QStringLiteral("it keeps its column %1 unique, which the program's own table does not")
                                  .arg(name);
    }
    for (const QString &name : wanted) {
        const ColumnRules a = own.value(name.toLower());
        const ColumnRules b = found.value(name.toLower());
        if (a.notNull != b.notNull)
            return a.notNull ? QStringLiteral("its column %1 takes NULL, which the program's own refuses (NOT NULL)")
                                   .arg(name)
                             : QStringLiteral("its column %1 refuses NULL (NOT NULL), which the program's own takes")
                                   .arg(name);
    }
    for (const QString &name : wanted) {
        const ColumnRules a = own.value(name.toLower());
        const ColumnRules b = found.value(name.toLower());
        if (a.affinity != b.affinity)
            return QStringLiteral("its column %1 takes values as %2, where the program's takes them as %3")
                .arg(name, b.affinity, a.affinity);
        if (a.defaultValue != b.defaultValue)
            return QStringLiteral("its column %1 has the default %2, where the program's has %3")
                .arg(name, b.defaultValue, a.defaultValue);
    }
    if (!otherUnique.isEmpty())
        return QStringLiteral("it keeps %1 unique in a way the program's own table does not").arg(otherUnique);
    const QString sql =
        db.scalarText(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
    for (const char *word : {"CHECK", "COLLATE"})
        if (holdsWord(sql, QLatin1String(word)))
            return QStringLiteral("it holds a %1 rule, which the program's own table does not")
                .arg(QLatin1String(word));
    return QString();
}

QString ruledOtherwise(const QString &what, const QString &how)
{
    return QStringLiteral("%1 is not the program's own: %2.").arg(what, how);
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
        const QString how = otherRules(db, f.table, f.sql, f.columns);
        if (!how.isEmpty())
            return ruledOtherwise(QStringLiteral("the table %1").arg(f.table), how);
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
        const QStringList wanted = tradeLog ? Schema::tradeLogColumns() : Schema::symbolDataColumns();
        const Missing m = missingColumns(db, table, wanted);
        const QString how =
            m.first.isEmpty()
                ? otherRules(db, table, tradeLog ? Schema::tradeLogSql(key) : Schema::symbolDataSql(key), wanted)
                : QString();
        if (m.first.isEmpty() && how.isEmpty())
            continue;
        const QString email = clientEmail(db, key);
        const QString kind = tradeLog ? QStringLiteral("trade table") : QStringLiteral("position table");
        const QString what = email.isEmpty() ? QStringLiteral("the %1 %2").arg(kind, table)
                                             : QStringLiteral("the %1 of the client \"%2\"").arg(kind, email);
        if (!m.first.isEmpty())
            return lacking(what, m);
        return ruledOtherwise(what, how);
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
