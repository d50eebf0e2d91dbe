// Filling and sorting a data grid of the Stocks grid's size (2,000 rows of 34 columns), and a store into a sorted grid
// of My Trades' size.
#include "platform/DataGrid.h"
#include "platform/GridRows.h"

#include "BenchData.h"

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

// A store of a few symbols into a page of many trades, as a run's batch reaches My Trades: 2,500 of 100,000 rows get
// new prices. Sorted by the price column (argument 2), the grid must put the changed rows in their places; sorted by
// the symbol (1), none moves; unsorted (-1: the floor, in the same run) it only replaces their cells.
void storeIntoTrades(benchmark::State &state, int sortedBy)
{
    const int rows = BenchData::sized(100000, 2000);
    const int changed = rows / 40;
    DataGrid grid(DataGrid::RowKey::caption("Reference"));
    grid.resize(1182, 599);
    grid.setColumns(QStringLiteral("Reference\tSymbol\tPrice"), QString());
    grid.setColumnType(2, DataGrid::ValueType::Number);
    grid.show();
    GridRows made = grid.newRows();
    const auto cell = [](const QString &text) { return GridCell{text, QColor(), QColor(), false}; };
    for (int r = 0; r < rows; ++r)
        made.append({cell(QStringLiteral("R%1").arg(r, 6, 10, QLatin1Char('0'))),
                     cell(QStringLiteral("S%1").arg(r % 2000, 4, 10, QLatin1Char('0'))),
                     cell(QString::number((r * 7919) % 100000 / 100.0, 'f', 2))});
    grid.setCells(std::move(made));
    if (sortedBy >= 0)
        grid.sortByColumn(sortedBy, Qt::DescendingOrder);
    QApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        ++round;
        // The trades of the first symbols: every 2,000th row from each.
        grid.replaceRows([&](const QString &key, int row) -> std::optional<QList<GridCell>> {
            const int number = key.mid(1).toInt();
            if (number % 2000 >= changed * 2000 / rows)
                return std::nullopt;
            return QList<GridCell>{cell(key), cell(grid.cellByCaption(row, "Symbol")),
                                   cell(QString::number((number * 31 + round * 977) % 100000 / 100.0, 'f', 2))};
        });
        QApplication::processEvents();
    }
    state.counters["rows"] = rows;
    state.counters["changed"] = changed;
}

void BM_StoreIntoSortedTrades(benchmark::State &state)
{
    storeIntoTrades(state, int(state.range(0)));
}
BENCHMARK(BM_StoreIntoSortedTrades)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(BenchData::minTime(2.0));

void BM_StoreIntoUnsortedTradesFloor(benchmark::State &state)
{
    storeIntoTrades(state, -1);
}
BENCHMARK(BM_StoreIntoUnsortedTradesFloor)->Unit(benchmark::kMillisecond)->MinTime(BenchData::minTime(2.0));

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
