/*
 * Reads and rewrites the column layout of one grid in its settings table. The constructor accepts
 * only a known table name, which every statement then quotes into its SQL. Reads return rows in
 * position order; moves find a row by its caption, width changes by its position read as a number.
 * The writers commit once, after their last update. The Db is held by reference and must outlive
 * the object.
 */
#include "app/ColumnSettings.h"

#include "app/Db.h"
#include "app/GridColumnDefaults.h"

QStringList ColumnSettings::tableNames()
{
    return GridColumnDefaults::tables();
}

bool ColumnSettings::isTableName(const QString &table)
{
    return tableNames().contains(table);
}

ColumnSettings::ColumnSettings(const Db &db, const QString &table) : m_db(db), m_table(table)
{
    if (!isTableName(table))
        throw DbError(QStringLiteral("not a grid column settings table: ") + table);
}

QList<ColumnSettings::Column> ColumnSettings::columns() const
{
    QList<Column> list;
    Stmt q =
        m_db.prepare(QStringLiteral("SELECT headerCaption, width, minimumWidth, sortType, position, showHide FROM ") +
                     DbNames::quoted(m_table) + QStringLiteral(" ORDER BY position"));
    while (q.step()) {
        Column c;
        c.caption = q.text(0);
        c.width = q.text(1);
        c.minimumWidth = q.text(2);
        c.sortType = q.text(3);
        c.position = q.text(4);
        // Only "Hide" hides a column, whatever its letter case or surrounding blanks; any other
        // text, an empty one included, leaves it shown.
        c.shown = q.text(5).trimmed().compare(QLatin1String("Hide"), Qt::CaseInsensitive) != 0;
        list << c;
    }
    return list;
}

// The column name goes into the SQL unquoted, so callers pass fixed literals, never outside text.
QStringList ColumnSettings::orderedColumn(const char *column) const
{
    QStringList list;
    Stmt q = m_db.prepare(QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM ") +
                          DbNames::quoted(m_table) + QStringLiteral(" ORDER BY position"));
    while (q.step())
        list << q.text(0);
    return list;
}

QStringList ColumnSettings::widths() const
{
    return orderedColumn("width");
}

QStringList ColumnSettings::minimumWidths() const
{
    return orderedColumn("minimumWidth");
}

void ColumnSettings::writePositions(const QStringList &captionsInOrder) const
{
    Transaction t(m_db);
    // A caption left out keeps its old position, which may then equal a rewritten one, so callers
    // should pass every caption.
    Stmt u = m_db.prepare(QStringLiteral("UPDATE ") + DbNames::quoted(m_table) +
                          QStringLiteral(" SET position = ?1 WHERE headerCaption = ?2"));
    for (int i = 0; i < captionsInOrder.size(); ++i) {
        // Padded because positions sort as text: 5 is stored as "05" and comes before "10", where
        // a bare "5" would come after it. Two digits keep this order up to index 99.
        u.bind(1, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))).bind(2, captionsInOrder[i]);
        u.exec();
    }
    t.commit();
}

int ColumnSettings::writeWidths(const QMap<int, QString> &widthByIndex) const
{
    if (widthByIndex.isEmpty())
        return 0;
    int changed = 0;
    Transaction t(m_db);
    // position read as a number: "05", "05 " and "5" are all index 5.
    Stmt u = m_db.prepare(QStringLiteral("UPDATE ") + DbNames::quoted(m_table) +
                          QStringLiteral(" SET width = ?1, previousWidth = ?1"
                                         " WHERE CAST(position AS INTEGER) = CAST(?2 AS INTEGER)"));
    for (auto it = widthByIndex.begin(); it != widthByIndex.end(); ++it) {
        if (it.key() < 0)
            continue;
        u.bind(1, it.value()).bind(2, QString::number(it.key()));
        changed += u.exec();
    }
    t.commit();
    return changed;
}

QStringList ColumnSettings::resetWidths() const
{
    // The place in this list serves as the index, so positions must run from 0 without gaps: the
    // third width goes to the row whose position reads as 2.
    const QStringList minimum = minimumWidths();
    QMap<int, QString> byIndex;
    for (int i = 0; i < minimum.size(); ++i)
        byIndex.insert(i, minimum[i]);
    writeWidths(byIndex);
    return minimum;
}
