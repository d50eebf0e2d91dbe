#pragma once

#include "admin/FileListGrid.h"
#include "admin/WinAdmin.h"
#include "admin/WinBackupSingleClient.h"
#include "admin/WinBackups.h"
#include "admin/WinClientFiles.h"
#include "app/UserParameters.h"
#include "platform/DataGrid.h"
#include "platform/DataGridDelegate.h"
#include "support/DialogAnswerer.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"
#include "support/WinMainFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

// A home of its own, so the documents folder starts empty for each test.
struct FreshHome {
    QTemporaryDir home;
    FreshHome() { qputenv("HOME", home.path().toUtf8()); }
};

// The program started and its main window open, with presses and keys as a user gives them.
class AdminFixture : public ::testing::Test, protected FreshHome, protected WinMainFixture
{
protected:
    void SetUp() override { open(); }
    void TearDown() override { closeAdminWindows(); }
    // Whatever the test left open closes as the user would close it.
    static void closeAdminWindows()
    {
        if (WinBackups *w = WinBackups::existing())
            w->close();
        if (WinBackupSingleClient *w = WinBackupSingleClient::existing())
            w->close();
        if (WinClientFiles *w = WinClientFiles::existing())
            w->close();
        if (WinAdmin *w = WinAdmin::existing())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The next start, after the program's end (a restore's) or before it: the windows closed, the application's
    // start on the file as it now is, and the main window opened anew. Nothing of the ended program goes on.
    void nextStart()
    {
        closeAdminWindows();
        closeWindow();
        app.Event_Opening();
        open();
    }

    // A mouse press on a drawn button, as the user gives it: once the messages that wait for the user are answered
    // (a modal one takes every press). The buttons act on the press itself.
    void press(QWidget *button)
    {
        const QPointer<QWidget> pressed(button);
        messages.waitAnswered();
        // A window that closes once its message is read may have gone meanwhile: its button is pressed no more.
        if (!pressed) {
            ADD_FAILURE() << "the button's window closed while its messages were answered";
            return;
        }
        pressNow(pressed);
    }
    // A press given at once, whatever message is open: one that reaches a window under a modal message, as no user's
    // does, for a step that refuses it all the same.
    static void pressNow(QWidget *button) { QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5)); }
    static void hover(QWidget *button, bool in)
    {
        if (in) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
            QCoreApplication::sendEvent(button, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(button, &leave);
        }
    }
    // A click on a grid row, with Ctrl to add it to the selection.
    static void clickRow(DataGrid *grid, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTableView *view = grid->view();
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, r.center());
    }

    // Every cell of a file list shows its whole text in the room its column and row give it, at the font the
    // list draws it in.
    static void expectEveryCellWhole(DataGrid *grid)
    {
        QTableView *view = grid->view();
        ASSERT_GT(grid->rowCount(), 0);
        for (int r = 0; r < view->model()->rowCount(); ++r)
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QModelIndex index = view->model()->index(r, c);
                const QString text = index.data(Qt::DisplayRole).toString();
                const QSize area = view->visualRect(index)
                                       .adjusted(DataGridDelegate::CellPadding, 0, -DataGridDelegate::CellPadding, -1)
                                       .size();
                const QFont font = DataGridDelegate::fittedFont(text, view->font(), area, true);
                EXPECT_TRUE(DataGridDelegate::showsWhole(text, font, area, true))
                    << grid->headerAt(view->horizontalHeader()->visualIndex(c)).toStdString() << ": "
                    << text.toStdString();
            }
    }

    // The row of a file window's list that stands for this file (its real name), or -1.
    template <class FileWindow> static int rowOf(FileWindow *w, const QString &realName)
    {
        for (int r = 0; r < w->DataView_FileNames->rowCount(); ++r)
            if (w->DataView_FileNames->rowData(r).toString() == realName)
                return r;
        return -1;
    }

    // A client of `trades` trades with long notes, made in one statement: a job takes a while over its file.
    QString addLargeClient(const QString &email, int trades)
    {
        const QString key = addClient(email);
        db().exec(QStringLiteral("INSERT INTO %1 (tl_trade_symbol, tl_trade_referenceNumber, tl_trade_note, "
                                 "tl_trade_shares) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < CAST(? AS INTEGER)) SELECT 'AAPL', 'T_' || i, ?, '1' FROM n")
                      .arg(DbNames::tradeLog(key)),
                  {QString::number(trades), QString(1500, QLatin1Char('n'))});
        return key;
    }

    WinAdmin *openAdmin()
    {
        press(window->MenuButton_Canvas_Admin);
        WinAdmin *admin = WinAdmin::existing();
        EXPECT_TRUE(admin);
        return admin;
    }
    WinClientFiles *openClientFiles()
    {
        press(openAdmin()->Client_CanBtn_ClientFiles);
        WinClientFiles *files = WinClientFiles::existing();
        EXPECT_TRUE(files);
        return files;
    }

    QString docs() const { return app.p_documentsFolder; }
    QStringList docFiles(const QString &extension) const
    {
        return QDir(docs()).entryList({QStringLiteral("*.") + extension}, QDir::Files, QDir::Name);
    }
    void writeDoc(const QString &name, const QByteArray &bytes = "x")
    {
        QFile f(QDir(docs()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The grid's column by caption, top to bottom.
    static QStringList column(DataGrid *grid, const QString &caption)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->cellByCaption(r, caption);
        return out;
    }
    // Presses Restore My Data and waits for where the press leads: the program's end once the notice is closed, or a
    // box saying why not.
    void restoreSelected(WinBackups *w)
    {
        const qsizetype said = boxes.size();
        const int ended = ends;
        press(w->canBtn_RestoreMyData);
        WAIT_TRUE_FOR(ends > ended || boxes.size() > said, 30000);
    }
    // The box has shown, and the user has closed it.
    void waitForBox(const QString &text)
    {
        WAIT_TRUE_FOR(boxes.contains(text), 20000);
        messages.waitAnswered();
    }
    // The Size cell a file should show: the space its file system reports allocated to it.
    QString allocated(const QString &name) const
    {
        struct stat st;
        if (::stat(QFile::encodeName(QDir(docs()).filePath(name)).constData(), &st) != 0)
            return QStringLiteral("no such file");
        return QString::number(qint64(st.st_blocks) * 512);
    }
    // Ctrl+C pressed on the window after a click on a row of its grid: what the clipboard then holds.
    static QString copiedRow(QWidget *window, DataGrid *grid, int row)
    {
        QApplication::clipboard()->setText(QStringLiteral("before"));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        clickRow(grid, row);
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }
};
