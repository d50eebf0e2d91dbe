#include "platform/DataGrid.h"

// Placeholder until the grid layer lands.
struct DataGrid::Impl {
    QStringList captions;
    QList<QStringList> rows;
};

DataGrid::DataGrid(QWidget *parent) : QWidget(parent), d(new Impl) {}
DataGrid::~DataGrid() { delete d; }
void DataGrid::setColumns(const QString &c, const QString &) { d->captions = c.split(QLatin1Char('\t')); }
int DataGrid::columnCount() const { return int(d->captions.size()); }
int DataGrid::rowCount() const { return int(d->rows.size()); }
void DataGrid::addRow(const QStringList &cells) { d->rows << cells; }
void DataGrid::clearRows() { d->rows.clear(); }
QString DataGrid::cell(int r, int c) const { return d->rows.value(r).value(c); }
void DataGrid::setCell(int r, int c, const QString &t)
{
    while (d->rows[r].size() <= c)
        d->rows[r] << QString();
    d->rows[r][c] = t;
}
int DataGrid::columnIndexByCaption(const QString &caption) const { return int(d->captions.indexOf(caption)); }
