#include "platform/GridEditCommands.h"

#include "platform/DataGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace
{

const QKeySequence::StandardKey kEditKeys[] = {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                               QKeySequence::SelectAll};

bool isEditKey(QKeyEvent *key)
{
    for (QKeySequence::StandardKey k : kEditKeys)
        if (key->matches(k))
            return true;
    return false;
}

// A modifier pressed on its own (the Ctrl of Ctrl+C) is no typing.
bool isModifierOnly(QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case 0:
        return true;
    default:
        return false;
    }
}

DataGrid *enclosingGrid(QObject *object)
{
    for (QObject *o = object; o; o = o->parent())
        if (auto *grid = qobject_cast<DataGrid *>(o))
            return grid;
    return nullptr;
}

} // namespace

GridEditCommands::GridEditCommands(QWidget *window) : QObject(window), m_window(window)
{
    for (QKeySequence::StandardKey key : kEditKeys) {
        auto *shortcut = new QShortcut(key, m_window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            DataGrid *grid = target();
            if (!grid)
                return;
            if (key == QKeySequence::Copy || key == QKeySequence::Cut)
                grid->copySelectedRows(true);
            else if (key == QKeySequence::SelectAll)
                grid->selectAll();
        });
    }
    // Presses reach the grids' inner views, and a text field's claim on the keys reaches the field: both are
    // seen on their way, for this window alone.
    qApp->installEventFilter(this);
}

bool GridEditCommands::inWindow(const QWidget *widget) const
{
    return widget && widget->window() == m_window;
}

DataGrid *GridEditCommands::target() const
{
    // A grid of another window (a dialog of this one) is not this window's.
    const auto showing = [this](DataGrid *grid) { return grid->isVisible() && inWindow(grid); };
    if (m_lastPressed && showing(m_lastPressed))
        return m_lastPressed;
    for (DataGrid *grid : m_window->findChildren<DataGrid *>())
        if (showing(grid))
            return grid;
    return nullptr;
}

bool GridEditCommands::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press a widget leaves goes on to its parents: the first widget it reaches is where it landed.
        if (auto *w = qobject_cast<QWidget *>(watched);
            inWindow(w) && static_cast<QInputEvent *>(event)->timestamp() != m_pressTime) {
            m_pressTime = static_cast<QInputEvent *>(event)->timestamp();
            DataGrid *grid = enclosingGrid(w);
            m_gridPressedLast = grid != nullptr;
            if (grid)
                m_lastPressed = grid;
        }
        break;
    case QEvent::KeyPress:
        if (auto *w = qobject_cast<QWidget *>(watched); inWindow(w)) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (!isEditKey(key) && !isModifierOnly(key))
                m_gridPressedLast = false;
        }
        break;
    case QEvent::ShortcutOverride:
        // A text field claims the edit keys for itself; right after a press on a grid they are the grid's.
        if (auto *w = qobject_cast<QWidget *>(watched);
            inWindow(w) && m_gridPressedLast && isEditKey(static_cast<QKeyEvent *>(event)) && target()) {
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
