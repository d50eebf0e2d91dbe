#pragma once

#include "platform/DataGrid.h"

#include <QHeaderView>

// The column header of a data grid: the heading colours of the grid look, the sort column in
// its own colours with a drawn arrow, captions centred.
class DataGridHeader : public QHeaderView
{
    Q_OBJECT
public:
    DataGridHeader(const DataGrid::Look *look, QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    const DataGrid::Look *m_look;
};
