#pragma once

#include "platform/DataGrid.h"

#include <QTableView>

// The table view inside a data grid: paints the empty rows below the last row when the look
// asks for it and hands the copy key to the grid.
class DataGridView : public QTableView
{
    Q_OBJECT
public:
    DataGridView(const DataGrid::Look *look, QWidget *parent = nullptr);

signals:
    void copyRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    const DataGrid::Look *m_look;
};
