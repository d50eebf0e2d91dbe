#pragma once

#include <QStringList>
#include <QWidget>

// Data grid on a QTableView with our own model. "Column index" always means the visual
// position in the user's current order; captions find columns wherever the user moved them.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Tab-separated captions and comma-separated widths (width 0 keeps the data but takes no room).
    void setColumns(const QString &tabSeparatedCaptions, const QString &commaSeparatedWidths);
    int columnCount() const;
    int rowCount() const;
    void addRow(const QStringList &cells);
    void clearRows();
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    int columnIndexByCaption(const QString &caption) const; // -1 when missing

signals:
    void cellPressed(int row, int column);
    void cellDoubleClicked(int row, int column);

private:
    struct Impl;
    Impl *d;
};
