#pragma once

#include "app/ColumnSettings.h"
#include "platform/ActionTimer.h"

#include <QMap>
#include <QObject>
#include <QPointer>

class DataGrid;
class Db;

// Keeps a grid's columns in its column settings table:
// - setUp() builds the columns from the rows in position order (caption, width, showHide);
// - a column the user moves rewrites every row's position at once (where the grid keeps its
//   order; the client and followed-stock file lists keep widths only);
// - widths the user changes are saved one second after the last change, every column that was
//   resized within that second (not only the last one);
// - resetWidths() gives every column its minimum width, on screen and in the table;
// - setShowAllColumns(true) shows the minimum widths, false the stored widths; neither stores.
class ColumnMemory : public QObject
{
    Q_OBJECT
public:
    // The table must be one of ColumnSettings::tableNames() (DbError otherwise). The database
    // must outlive this object.
    ColumnMemory(DataGrid *grid, const Db &db, const QString &table, QObject *parent = nullptr);
    ~ColumnMemory() override;

    // Whether moves are stored (and the user may move columns at all). Default true.
    void setKeepsOrder(bool keeps);
    bool keepsOrder() const;
    // Milliseconds between the last resize and the save (1000).
    void setSaveDelay(int ms);
    // Adds "Reset Widths" to the grid's context menu.
    void setOffersResetWidths(bool offers);

    // Builds the grid's columns from the table; returns the number of columns.
    int setUp();
    void resetWidths();
    void setShowAllColumns(bool ticked);

    // Saves pending widths now (the window closes, the program quits).
    void savePendingWidths();
    QMap<QString, QString> pendingWidths() const { return m_pending; }

    ColumnSettings &settings() { return m_settings; }

signals:
    void widthsSaved();

private:
    void columnMoved();
    void columnResized(int column, int width);
    void applyWidths(const QStringList &widths);

    QPointer<DataGrid> m_grid;
    ColumnSettings m_settings;
    ActionTimer m_saveTimer;
    QMap<QString, QString> m_pending; // width text by caption
    bool m_keepsOrder = true;
};
