#pragma once

#include "support/Wait.h"

#include <QCoreApplication>
#include <QRect>
#include <QTest>
#include <QWidget>

// A control's box as the user sees it in its window: window coordinates.
inline QRect windowBox(QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Resizes a shown window and waits until the resize has arrived and been laid out.
inline void resizeTo(QWidget &w, QSize size)
{
    w.resize(size);
    WAIT_EQ(w.size(), size);
    QCoreApplication::processEvents();
}

#include <QAbstractItemView>
#include <QComboBox>

// Chooses a combo box's item as a user does: opens its list and clicks the item. False when it has none.
inline bool chooseFromList(QComboBox *box, const QString &text)
{
    const int row = box->findText(text, Qt::MatchFixedString);
    if (row < 0)
        return false;
    box->showPopup();
    QAbstractItemView *view = box->view();
    if (!QTest::qWaitForWindowExposed(view->window()))
        return false;
    const QModelIndex index = view->model()->index(row, box->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    return QTest::qWaitFor([box] { return !box->view()->window()->isVisible(); }, 30000) && box->currentIndex() == row;
}

#include <QTimer>

#include <functional>

// Acts in a modal window once its showing has begun (the caller is then blocked in it): `find` gives the open
// instance, and `act` runs once, as soon as it is visible.
template <typename Window>
void whenFound(const std::function<Window *()> &find, const std::function<void(Window *)> &act)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, find, act] {
        Window *w = find();
        if (!w || !w->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start(5);
}

// The same for a window whose `Window::existing()` gives the open instance.
template <typename Window> void whenShown(const std::function<void(Window *)> &act)
{
    whenFound<Window>([] { return Window::existing(); }, act);
}
