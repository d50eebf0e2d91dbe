#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

// A click where the user clicks: at a point of the screen, taken by whatever window the window system shows there
// (the one on top), as the user's click is. A window under another, or one a modal window blocks, does not get it.
inline void clickAtScreen(const QPoint &global)
{
    QWindow *there = QGuiApplication::topLevelAt(global);
    if (!there) {
        ADD_FAILURE() << "no window at " << global.x() << "," << global.y();
        return;
    }
    QTest::mouseClick(there, Qt::LeftButton, {}, there->mapFromGlobal(global));
}

// A click on the middle of a control, where the user sees it on the screen.
inline void clickWhereShown(QWidget *control)
{
    clickAtScreen(control->mapToGlobal(control->rect().center()));
}
