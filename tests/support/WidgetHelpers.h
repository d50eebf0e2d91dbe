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

#include "support/LeftBehind.h"

#include <QTimer>

#include <functional>

// Acts in a modal window once its showing has begun (the caller is then blocked in it): `Window::existing()`
// gives the open instance, and `act` runs once, as soon as it is visible. The wait is the test's (a window that never
// shows fails it at its end), or `scope`'s, which may end it unanswered (a second showing watched for while it lives).
template <typename Window> void whenShown(const std::function<void(Window *)> &act, QObject *scope = nullptr)
{
    auto *poll = new QTimer(scope ? scope : LeftBehind::testContext());
    poll->setObjectName(QStringLiteral("whenShown<%1>").arg(QLatin1String(Window::staticMetaObject.className())));
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        Window *w = Window::existing();
        if (!w || !w->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start(5);
}
