// Filling and sorting a data grid of the Stocks grid's size: 2,000 rows of 34 columns.
#include "platform/DataGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

namespace
{

constexpr int Rows = 2000;
constexpr int Columns = 34;

QString captions()
{
    QStringList list;
    for (int c = 0; c < Columns; ++c)
        list << QStringLiteral("Column %1").arg(c);
    return list.join(QLatin1Char('\t'));
}

QList<QStringList> rows()
{
    QList<QStringList> all;
    all.reserve(Rows);
    for (int r = 0; r < Rows; ++r) {
        QStringList cells;
        for (int c = 0; c < Columns; ++c)
            cells << QString::number((r * 7919 + c * 104729) % 100000 / 100.0, 'f', 4);
        all << cells;
    }
    return all;
}

void prepare(DataGrid &grid)
{
    grid.resize(1182, 599);
    grid.setColumns(captions(), QString());
    for (int c = 0; c < Columns; ++c)
        grid.setColumnType(c, DataGrid::ValueType::Number);
    grid.show();
    QApplication::processEvents();
}

// The loaders' way: one bulk replacement.
void BM_SetRows(benchmark::State &state)
{
    DataGrid grid(DataGrid::RowKey::caption("Column 0"));
    prepare(grid);
    const QList<QStringList> data = rows();
    for (auto _ : state) {
        grid.setRows(data);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_SetRows)->Unit(benchmark::kMillisecond);

// Row by row with a colour and bold per figure, inside one update batch.
void BM_AddRowsWithFormatsInBatch(benchmark::State &state)
{
    DataGrid grid(DataGrid::RowKey::caption("Column 0"));
    prepare(grid);
    const QList<QStringList> data = rows();
    for (auto _ : state) {
        grid.beginUpdate();
        grid.clearRows();
        for (const QStringList &cells : data) {
            const int r = grid.addRow(cells);
            for (int c = 0; c < Columns; ++c) {
                grid.setCellTextColor(r, c, c % 2 ? Qt::red : Qt::darkGreen);
                grid.setCellBold(r, c, c == 1);
            }
        }
        grid.endUpdate();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_AddRowsWithFormatsInBatch)->Unit(benchmark::kMillisecond);

// Row by row without a batch: every row tells the view.
void BM_AddRowsUnbatched(benchmark::State &state)
{
    DataGrid grid(DataGrid::RowKey::caption("Column 0"));
    prepare(grid);
    const QList<QStringList> data = rows();
    for (auto _ : state) {
        grid.clearRows();
        for (const QStringList &cells : data)
            grid.addRow(cells);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_AddRowsUnbatched)->Unit(benchmark::kMillisecond);

void BM_SortNumberColumn(benchmark::State &state)
{
    DataGrid grid(DataGrid::RowKey::caption("Column 0"));
    prepare(grid);
    grid.setRows(rows());
    bool up = true;
    for (auto _ : state) {
        grid.sortByColumn(5, up ? Qt::AscendingOrder : Qt::DescendingOrder);
        up = !up;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SortNumberColumn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
