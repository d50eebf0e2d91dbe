#pragma once

#include <QObject>
#include <QPointer>

class DataGrid;
class QWidget;

// The Edit commands of a window whose grids never take the keyboard focus: Copy, Cut, Paste and Select All
// on their standard keys act on the grid showing, or on the one last pressed where several show. A text
// field keeps the keys for its own text while the user works in it; after a press on a grid they go to the
// grid, wherever the focus stayed. The grids are read-only: Cut copies and Paste does nothing.
class GridEditCommands : public QObject
{
    Q_OBJECT
public:
    explicit GridEditCommands(QWidget *window);

    // The grid the commands act on now; nullptr when no grid of the window shows.
    DataGrid *target() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inWindow(const QWidget *widget) const;

    QWidget *m_window;
    QPointer<DataGrid> m_lastPressed;
    quint64 m_pressTime = 0;        // of the last press seen, which its parents see again
    bool m_gridPressedLast = false; // the last press in the window was on a grid, and no key was typed since
};
