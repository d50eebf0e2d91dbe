// Mervolin run as its main() runs it (ProgramRun), in a process of its own, with a user's presses once its window is
// open, for a test that signals it while what was pressed waits on the screen:
//
//   pressed_program manual-entry   the Market Data page's Enter Price Manually: its window, which runs a loop of its
//   own pressed_program file-picker    the Market Data page's Download Price with the MetaStock files of the disk
//   chosen:
//                                  the file picker, which runs a loop of its own
//   pressed_program question       the Market Data page's Download Price with Alphavantage chosen: its question
//
// The book needs a followed stock. Once the window or the question shows, prints "Holding: <its class> <its name>
// \"<its title>\"" on the error output.
#include "app/WinMessage.h"
#include "mainwindow/ProgramRun.h"
#include "mainwindow/WinMain.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>

namespace
{

WinMain *openWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<WinMain *>(w); window && window->isVisible() && window->isOpen())
            return window;
    return nullptr;
}

// What waits on the screen over the main window: a window of its own or a question.
QWidget *holding(WinMain *window)
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && WinMessage::isMessageWindow(w))
            return w;
    return nullptr;
}

// From the event loop, not from inside the timer's turn: a timer does not come again while its turn runs, and a window
// the press opens runs its loop inside the press.
void press(QWidget *button)
{
    QTimer::singleShot(0, button, [button] { QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5)); });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const char *what = argc == 2 ? argv[1] : "";
    const bool manualEntry = std::strcmp(what, "manual-entry") == 0;
    const char *service = std::strcmp(what, "file-picker") == 0 ? "EODData MetaStock ASCII Format (Load From Disk)"
                          : std::strcmp(what, "question") == 0  ? "Alphavantage"
                                                                : nullptr;
    if (!manualEntry && !service) {
        std::fprintf(stderr, "usage: %s manual-entry | file-picker | question\n", argv[0]);
        return 2;
    }

    // The user's steps, each once what it needs shows; the timer goes on inside the loop a pressed window runs.
    int step = 0;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        WinMain *window = openWindow();
        if (!window)
            return;
        MarketDataPage *page = window->marketDataPage;
        switch (step) {
        case 0:
            press(window->MenuButton_Canvas_MarketData);
            ++step;
            return;
        case 1: {
            if (page->TAB_MarketData_Timer_LoadStocks->isRunning() ||
                page->TAB_MarketData_DataView_Market->rowCount() == 0)
                return;
            if (service) {
                QComboBox *services = page->servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat;
                services->setCurrentIndex(services->findText(QString::fromLatin1(service)));
                press(page->downloads->TAB_MarketData_CanBtn_LoadDownloadPrice);
            } else {
                press(page->downloads->TAB_MarketData_CanBtn_EnterPriceManually);
            }
            ++step;
            return;
        }
        default:
            if (QWidget *shown = holding(window)) {
                user.stop();
                std::fprintf(stderr, "Holding: %s %s \"%s\"\n", shown->metaObject()->className(),
                             qPrintable(shown->objectName()), qPrintable(shown->windowTitle()));
                std::fflush(stderr);
            }
        }
    });
    user.start();
    return ProgramRun::run(application);
}
