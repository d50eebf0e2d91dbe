#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Db;

// One grid's column settings table (user_dvColumns_*): the rows in their stored order, the
// column order written back by caption, widths written by position. A column's index is its
// place from the left; the row of index i is the one whose position reads as the number i
// ("05" and the default "05 " both are index 5), since set-up creates the columns in position
// order and every move rewrites all positions.
class ColumnSettings
{
public:
    struct Column {
        QString caption;
        QString width;
        QString minimumWidth;
        QString sortType;
        QString position;
        bool shown = true; // showHide is not "Hide"
    };

    // The fixed names of the eight grid column settings tables in use.
    static QStringList tableNames();
    static bool isTableName(const QString &table);

    // Throws DbError for a name that is not one of the tables.
    ColumnSettings(const Db &db, const QString &table);
    QString table() const { return m_table; }

    // Every row, ordered by the text of position.
    QList<Column> columns() const;
    QStringList widths() const;
    QStringList minimumWidths() const;

    // Writes position "00", "01", ... for each caption in the given order (one transaction).
    void writePositions(const QStringList &captionsInOrder) const;
    // Writes width and previousWidth of the row of each index (one transaction); returns the
    // number of rows changed.
    int writeWidths(const QMap<int, QString> &widthByIndex) const;
    // Gives every column its minimum width in the table and returns those widths in order.
    QStringList resetWidths() const;

private:
    QStringList orderedColumn(const char *column) const;

    const Db &m_db;
    QString m_table;
};
