#include "app/App.h"
#include "app/WinMessage.h"
#include "mainwindow/WinMain.h"
#include "support/LeftBehind.h"
#include "support/ModalWatchdog.h"
#include "support/PrivateHome.h"
#include "support/ProgramHoldsFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cstdlib>

// Test databases sync every change to disk (hundreds of syncs for one start-up), so on a machine busy
// writing, a test that takes a fraction of a second can take minutes and hit its time limit. Temporary
// folders go to memory where the system offers it, which makes a sync cost nothing.
static void useMemoryForTemporaryFolders()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QStorageInfo storage(shm);
    if (storage.isValid() && storage.isReady() && !storage.isReadOnly() &&
        storage.bytesAvailable() > 1024LL * 1024 * 1024 && QFileInfo(shm).isWritable())
        setenv("TMPDIR", QFile::encodeName(shm).constData(), 1);
}

// Every main window a test shows is watched to its end, where the program's lock on its file is asked of another
// process (ProgramHoldsFile), its connection still open: every window test asks it of whatever it did, and a new one
// cannot leave it out.
class WindowEnds : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_shown.contains(watched))
            if (auto *window = qobject_cast<WinMain *>(watched)) {
                m_shown.append(window);
                QObject::connect(window, &QObject::destroyed, this, [this](QObject *gone) {
                    m_shown.removeAll(gone);
                    if (const App *app = App::instance())
                        ProgramHoldsFile::expectHeldAtTheEnd(*app);
                });
            }
        return false;
    }

private:
    QList<QObject *> m_shown;
};

// A modal window of the program a press opens (an import's choices, a file picker, Manual Entry, the note editor) waits
// its turn as a question does: one that comes up over a message still on screen skipped the queue. Watched over every
// test, so a window added later is held to it too. Plain dialogs a test makes itself are its own.
class WindowsInTurn : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (!dialog || !dialog->isModal() || qobject_cast<QMessageBox *>(dialog) ||
            qobject_cast<WinMessage *>(dialog) ||
            QLatin1String(dialog->metaObject()->className()) == QLatin1String("QDialog"))
            return false;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != dialog && w->isVisible() && (qobject_cast<WinMessage *>(w) || qobject_cast<QMessageBox *>(w)))
                ADD_FAILURE() << dialog->metaObject()->className() << " \"" << dialog->windowTitle().toStdString()
                              << "\" opened over the open message \"" << w->windowTitle().toStdString()
                              << "\" instead of waiting its turn";
        return false;
    }
};

// Every test process runs with its own empty HOME, so nothing touches the real one.
int main(int argc, char **argv)
{
    useMemoryForTemporaryFolders();
    QTemporaryDir home;
    usePrivateHome(home);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    WindowEnds windowEnds;
    application.installEventFilter(&windowEnds);
    WindowsInTurn windowsInTurn;
    application.installEventFilter(&windowsInTurn);
    ModalWatchdog watchdog;
    // Last, so that it sees each test's end before the result is printed: what it finds fails that test.
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftBehind);
    return RUN_ALL_TESTS();
}
