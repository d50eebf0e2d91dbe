#include "platform/ColumnMemory.h"

#include "app/Db.h"
#include "platform/DataGrid.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace
{
const QString ResetWidths = QStringLiteral("Reset Widths");
}

ColumnMemory::ColumnMemory(DataGrid *grid, const Db &db, const QString &table, QObject *parent)
    : QObject(parent), m_grid(grid), m_settings(db, table), m_saveTimer(1000)
{
    connect(grid, &DataGrid::columnMoved, this, &ColumnMemory::columnMoved);
    connect(grid, &DataGrid::columnResized, this, &ColumnMemory::columnResized);
    // From the event loop a database error cannot reach a caller: it is reported, the widths
    // stay on screen, and the next start shows the stored ones.
    const auto saveFromLoop = [this] {
        try {
            savePendingWidths();
        } catch (const DbError &e) {
            qWarning("Column widths of %s not saved: %s", qPrintable(m_settings.table()), e.what());
        }
    };
    connect(&m_saveTimer, &ActionTimer::action, this, saveFromLoop);
    // A width changed just before quitting is still kept.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, saveFromLoop);
}

ColumnMemory::~ColumnMemory() = default;

void ColumnMemory::setKeepsOrder(bool keeps)
{
    m_keepsOrder = keeps;
    if (m_grid)
        m_grid->setColumnsMovable(keeps);
}

bool ColumnMemory::keepsOrder() const
{
    return m_keepsOrder;
}

void ColumnMemory::setSaveDelay(int ms)
{
    m_saveTimer.setPeriod(ms);
}

void ColumnMemory::setOffersResetWidths(bool offers)
{
    if (!m_grid)
        return;
    disconnect(m_grid, &DataGrid::contextMenuRequested, this, nullptr);
    if (!offers)
        return;
    connect(m_grid, &DataGrid::contextMenuRequested, this, [this](QMenu *menu, int, int) {
        QAction *reset = menu->addAction(ResetWidths);
        connect(reset, &QAction::triggered, this, &ColumnMemory::resetWidths);
    });
}

int ColumnMemory::setUp()
{
    if (!m_grid)
        return 0;
    const QList<ColumnSettings::Column> columns = m_settings.columns();
    QStringList captions, widths;
    for (const ColumnSettings::Column &c : columns) {
        captions << c.caption;
        widths << c.width;
    }
    m_pending.clear();
    m_saveTimer.stop();
    m_grid->setColumns(captions.join(QLatin1Char('\t')), widths.join(QLatin1Char(',')));
    for (int i = 0; i < columns.size(); ++i)
        if (!columns[i].shown)
            m_grid->setColumnVisible(i, false);
    m_grid->setColumnsMovable(m_keepsOrder);
    return int(columns.size());
}

void ColumnMemory::columnMoved()
{
    if (!m_grid || !m_keepsOrder)
        return;
    m_settings.writePositions(m_grid->captions());
}

void ColumnMemory::columnResized(int column, int width)
{
    if (!m_grid)
        return;
    const QString caption = m_grid->headerAt(column);
    if (caption.isEmpty())
        return;
    m_pending.insert(caption, QString::number(width));
    m_saveTimer.restart();
}

void ColumnMemory::savePendingWidths()
{
    m_saveTimer.stop();
    if (m_pending.isEmpty() || !m_grid)
        return;
    // The row of a column is found by the column's place now: a move within the second has
    // already rewritten the positions.
    QMap<int, QString> byIndex;
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        const int index = m_grid->columnIndexByCaption(it.key());
        if (index >= 0)
            byIndex.insert(index, it.value());
    }
    m_pending.clear();
    m_settings.writeWidths(byIndex);
    emit widthsSaved();
}

void ColumnMemory::applyWidths(const QStringList &widths)
{
    if (!m_grid)
        return;
    // Columns without a row keep their width.
    QStringList all;
    for (int i = 0; i < m_grid->columnCount(); ++i)
        all << (i < widths.size() ? widths[i] : QString::number(m_grid->columnWidth(i)));
    m_grid->setColumnWidths(all.join(QLatin1Char(',')));
}

void ColumnMemory::resetWidths()
{
    // Widths still waiting would overwrite the reset a moment later.
    m_pending.clear();
    m_saveTimer.stop();
    applyWidths(m_settings.resetWidths());
}

void ColumnMemory::setShowAllColumns(bool ticked)
{
    // Store what the user did before the stored widths come back on screen.
    savePendingWidths();
    applyWidths(ticked ? m_settings.minimumWidths() : m_settings.widths());
}
