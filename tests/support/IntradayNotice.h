#pragma once

#include "app/WinMessage.h"
#include "mainwindow/WinMain.h"
#include "marketdata/MarketDataJobs.h"
#include "support/MessageCatcher.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// The MetaStock import's notice about an intraday file, a message that does not wait, on screen: an import of such a
// file (written into `folder`) run to its end. From then on `messages` leaves the message windows open for the test to
// close, as the user sees them.
inline QPointer<WinMessage> intradayNotice(MessageCatcher &messages, WinMain &window, const QString &folder)
{
    messages.leaveWindowsOpen();
    const QString intraday = QDir(folder).filePath(QStringLiteral("intraday.txt"));
    QFile file(intraday);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("A,D,1,2,3,4,5\nA,D,1,2,3,4,5\nA,D,1,2,3,4,5\n");
    file.close();
    MarketDataJobs &jobs = window.marketDataJobs();
    EXPECT_TRUE(jobs.start(MarketDataJob::MetaStockImport, {intraday}, QString()));
    EXPECT_TRUE(QTest::qWaitFor([] { return WinMessage::current() != nullptr; }, 30000));
    QPointer<WinMessage> notice = WinMessage::current();
    EXPECT_TRUE(notice && notice->windowTitle() == QStringLiteral("Unable to read this file."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !jobs.isRunning(MarketDataJob::MetaStockImport); }, 30000));
    return notice;
}

// A click on a message's OK as the window system brings it: a window that a modal one blocks takes none.
inline void clickOk(WinMessage *message)
{
    QTest::mouseClick(message->windowHandle(), Qt::LeftButton, {},
                      message->OK_Button->mapTo(message, message->OK_Button->rect().center()));
}
