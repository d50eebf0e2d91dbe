#include "AdminFixture.h"

#include "pages/marketdata/WinMarketDataManualEntry.h"
#include "platform/WorkerThread.h"

#include <QApplication>
#include <QTimer>

// The program's end with nobody there to answer (a signal, WinMain::endWithoutAsking), whatever window is open when it
// comes: every other window closes as its close box closes it, one that runs an event loop of its own returning from
// it first, then the main window as the user's close ends the program; nothing is told or asked, and no job runs on
// once the program's last step has waited for them.
class EndWithoutUserTest : public AdminFixture
{
protected:
    // The windows of the program on screen but the main one and the messages.
    QStringList otherWindows() const
    {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible() && !WinMessage::isMessageWindow(w) &&
                (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                out << w->objectName();
        return out;
    }
};

TEST_F(EndWithoutUserTest, EveryWindowClosesAsItsCloseBoxClosesItAndNothingIsAskedOrTold)
{
    for (const QString &email :
         {QStringLiteral("ann@example.com"), QStringLiteral("bob@example.com"), QStringLiteral("cy@example.com")})
        addLargeClient(email, 3000);
    market(QStringLiteral("KO"), QStringLiteral("Coca-Cola"), QStringLiteral("60"));
    const struct {
        const char *open;
        // Opens the windows and has the end come while they are open.
        std::function<void()> endWhileOpen;
    } cases[] = {
        {"the administration window and the client files window exporting every client",
         [this] {
             WinClientFiles *files = openClientFiles();
             press(files->canBtn_ExportAllClients);
             ASSERT_TRUE(WorkerThread::anyRunning());
             WinMain::endWithoutAsking(window.get());
         }},
        {"the manual entry window, which runs an event loop of its own",
         [this] {
             QTimer::singleShot(0, window.get(), [this] { WinMain::endWithoutAsking(window.get()); });
             EXPECT_EQ(WinMarketDataManualEntry::openForSymbol(db(), QStringLiteral("KO"), window.get()),
                       WinMarketDataManualEntry::Closed);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.open);
        boxes.clear();
        notices.clear();
        c.endWhileOpen();
        WAIT_EQ(ends, 1);
        EXPECT_EQ(otherWindows(), QStringList());
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->isOpen());
        // The program's last step before its data closes.
        WorkerThread::stopAndWaitForAll();
        EXPECT_FALSE(WorkerThread::anyRunning());
        EXPECT_FALSE(window->marketDataJobs().isRunning(MarketDataJob::Recalculation));
        ASSERT_TRUE(messages.waitAnswered());
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(notices.isEmpty()) << notices.first().text.toStdString();
        // The next start, the window closed already.
        ends = 0;
        closeAdminWindows();
        window.reset();
        app.Event_Opening();
        open();
    }
}
