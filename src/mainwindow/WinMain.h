#pragma once

#include "mainwindow/StatusBanner.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/PageHost.h"
#include "platform/CanvasButton.h"
#include "platform/DrawnRectangle.h"
#include "platform/FormOwner.h"
#include "platform/HandlerGuard.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QThread>
#include <QWidget>

#include <functional>
#include <memory>

class Calc;

class DetailsPage;
class MarketDataPage;
class MyStatsPage;
class MyTradesPage;
class Page;
class QPainter;
class StocksPage;

// The main window: the menu row, the page panel with its five pages, the status banner, the version label,
// and the market data jobs. It composes the pages (each its own class holding its controls, handlers and timers)
// and is their PageHost: the pages reach it only through that interface and their signals.
class WinMain : public QWidget, public FormOwner, public PageHost
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 1222;
    static constexpr int DesignHeight = 800;

    explicit WinMain(QWidget *parent = nullptr);
    ~WinMain() override;

    Form &form() { return m_form; }

    // The window's opening, run once after construction: restores the user's settings and columns, makes
    // the selected client current and arms the loaders. The page handlers act only from here on.
    void Event_Opening();
    // The full check of the database the start opened still runs beside the window.
    bool damageCheckRunning() const { return m_damageCheck && m_damageCheck->isRunning(); }

    // The backdrop picture, shared with the other windows that show it (Pictures::background6).
    static QPixmap background6();
    // The backdrop as drawn: the kept picture scaled to the window's size at the last resize.
    QPixmap backdrop() const { return m_backdrop; }

    // PageHost. Open from the opening until the program's end begins (beginEnd).
    bool isOpen() const override { return m_opened; }
    // Shows a page and loads it, also when it is the page showing (page 1 reloads the Details page).
    // Everything that shows a page goes through here.
    void setPage(int index) override;
    void showPageMarked(int index) override;
    bool runCalculations() override;
    bool recalculating() const override { return m_marketDataJobs->isRunning(MarketDataJob::Recalculation); }
    // A recalculation runs, or one is asked and starts at a later turn of the event loop (a press on the client
    // selector pays its own once its list has closed): a wait for the figures a step asked for waits for this.
    bool recalculationAsked() const { return m_recalculationOwed || recalculating(); }
    // A job's stores wait for the page's next showing of them (at most about once a second).
    bool storesWaitingToShow() const { return m_storedFigures && m_storedFigures->isActive(); }
    bool storeFigures(const std::function<QStringList()> &write) override;
    void figuresStored() override { figuresChanged(Changed::Figures); }
    // Through the one queue of messages (WinMessage): what follows runs from the event loop once the user has closed
    // it.
    void showMessageBox(const QString &text, const std::function<void()> &then = {}) override;
    void showMessageWindow(const QString &title, const QString &text, const QString &iconType,
                           const std::function<void()> &then = {}) override;
    QWidget *widget() override { return this; }
    MarketDataJobs &marketDataJobs() override { return *m_marketDataJobs; }
    // The program's end, the one way it ends (the window's close, a restore): from here on no handler, timer, loader
    // or what follows a message runs, whatever the event loop still holds; the jobs stop; then the event loop is
    // left (leaveEventLoop).
    void endProgram() override;
    // The program's end with nobody there (a signal): nothing more shows and nothing that follows a message runs
    // (WinMessage::endWithoutUser); in the open window, the pending saves are written and this window acts no more
    // (beginEnd), every other window of the program closes as its close box closes it (a window running an event
    // loop of its own first returns from it, so that what opened it ends as after that close), then this one, as the
    // user's close does: nothing asked, the jobs stopped, the end. A second signal meanwhile changes nothing. The
    // start's own loops end as their Quit does instead (EndRequest).
    static void endWithoutAsking(WinMain *window);
    // The last step of the program's end. A test's process goes on past it: a test counts it instead, and nothing
    // else of the end can be left out.
    static std::function<void()> &leaveEventLoop();

    // Menu row.
    void m_MenuButtons_ResetHighlights();
    void m_MenuButtons_Center();

    // Client selector: fills it from user_Clients and runs the client switch once for the selected client.
    void m_ComboBox_Clients_Refresh();

    // Page marks: the page last chosen from the menu row.
    bool p_MenuButton_Stocks_UnderlineTF = true;
    bool p_MenuButton_Details_UnderlineTF = false;
    bool p_MenuButton_MyStats_UnderlineTF = false;
    bool p_MenuButton_MyTrades_UnderlineTF = false;
    bool p_MenuButton_MarketData_UnderlineTF = false;

    // The status banner on Banner_Canvas.
    std::unique_ptr<StatusBanner> banner;

    // Pages, in page order.
    StocksPage *stocksPage = nullptr;
    DetailsPage *detailsPage = nullptr;
    MyStatsPage *myStatsPage = nullptr;
    MyTradesPage *myTradesPage = nullptr;
    MarketDataPage *marketDataPage = nullptr;

    // The window's own controls, in creation order.
    FORM_CONTROL(QStackedWidget, winMain_PagePanel);
    FORM_CONTROL(QLabel, Title_Label_Mervolin);
    FORM_CONTROL(CanvasButton, MenuButton_Canvas_MarketData);
    FORM_CONTROL(QLabel, Label_MarketData);
    FORM_CONTROL(CanvasButton, MenuButton_Canvas_MyTrades);
    FORM_CONTROL(QLabel, Label_MyTrades);
    FORM_CONTROL(CanvasButton, MenuButton_Canvas_MyStats);
    FORM_CONTROL(QLabel, Label_MyStats);
    FORM_CONTROL(CanvasButton, MenuButton_Canvas_Details);
    FORM_CONTROL(QLabel, Label_details);
    FORM_CONTROL(CanvasButton, MenuButton_Canvas_Stocks);
    FORM_CONTROL(QLabel, Label_stocks);
    FORM_CONTROL(QComboBox, MenuComboBox_Clients);
    FORM_CONTROL(CanvasButton, MenuButton_Canvas_Admin);
    FORM_CONTROL(QLabel, Label_Menu_Clients);
    FORM_CONTROL(DrawnRectangle, MenuButtons_Rectangle_Separator);
    FORM_CONTROL(QWidget, Banner_Canvas);
    FORM_CONTROL(QLabel, LabelVersion);

    // Page panel.
    void winMain_PagePanel_PanelChanged(int index);

    // Menu row.
    bool MenuButton_Canvas_MarketData_MouseDown(int x, int y);
    bool MenuButton_Canvas_MyTrades_MouseDown(int x, int y);
    bool MenuButton_Canvas_MyStats_MouseDown(int x, int y);
    bool MenuButton_Canvas_Details_MouseDown(int x, int y);
    bool MenuButton_Canvas_Stocks_MouseDown(int x, int y);
    void MenuComboBox_Clients_SelectionChanged(int index, const QString &item);
    bool MenuComboBox_Clients_MouseDown(int x, int y);
    bool MenuComboBox_Clients_KeyDown(int key, const QString &text);
    bool MenuButton_Canvas_Admin_MouseDown(int x, int y);

    // Status banner.
    void Banner_Canvas_Paint(QPainter &g);
    bool Banner_Canvas_MouseDown(int x, int y);

signals:
    // After each run of the client switch, for the client now current.
    void clientSwitched(const QString &email);
    // After each page load.
    void pageLoaded(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QList<FormControl> pagePanelControls();
    static QList<FormControl> menuRowControls();
    static QList<FormControl> frameControls();
    void Layout();
    void CreateControls();
    void connectJobs();
    // Shows a job's report on the banner in its kind's look and takes the steps it asks for.
    void marketDataJobReported(MarketDataJob job, const MarketDataReport &report);
    void connectPages();
    void keepClearOfTheBanner(QWidget *notice);
    void checkDatabaseDamage();
    std::unique_ptr<QThread> m_damageCheck; // the full check of the database the start opened
    QPointer<QWidget> m_intradayNotice;     // the import's notice that does not wait
    void setMenuFaces();
    bool guarded(const std::function<void()> &work);
    // What a write changed: figures of the book on screen (the page shows them again and keeps what the user
    // typed), or the book itself (another client: the page loads afresh).
    enum class Changed { Figures, Book };
    // Every write of stored figures ends here, whoever made it.
    void figuresChanged(Changed what);
    // The client whose book the pages show, and the count of its replacements then: any other is a change of
    // client.
    QString m_bookKey;
    int m_bookReplaced = -1;
    // A job's stores during a run: the page on screen shows the symbols they stored at most about once a second.
    QTimer *m_storedFigures = nullptr;
    QSet<QString> m_storedSymbols;
    // A press on the client selector owes one recalculation, paid by the pick in the list it opens or, without one,
    // when the list closes: one press and one pick, one recalculation.
    bool m_pressRefreshing = false;
    bool m_recalculationOwed = false;
    QPointer<QWidget> m_clientList; // the selector's list, watched for its close
    void payOwedRecalculation();
    bool m_stocksStale = false; // the hidden Stocks grid missed stores, and loads when shown
    void symbolsStored();
    void showFailure(const std::exception &failure);
    void loadPage(int index);
    QList<Page *> pages() const;
    void flushPendingSaves();
    // The first step of the program's end, however it ends (the window's close, a signal): the saves still waiting
    // are written, then the host is closed and nothing of this window runs any more (HandlerGuard::endWindow), so
    // that the end stores only what the user left pending.
    void beginEnd();
    bool m_ending = false;
    // The open window's part of endWithoutAsking, a turn of the event loop at a time.
    void closeWithoutAsking();
    int m_closeTurns = 0;

    // A handler or timer of any window that fails shows its notice here, as long as the window lives.
    HandlerGuard m_handlerGuard{[this](QWidget *, const std::exception &failure) { showFailure(failure); }};
    Form m_form{this, QSize(DesignWidth, DesignHeight)};
    QPixmap m_backdrop;
    bool m_opened = false;
    MarketDataJobs *m_marketDataJobs = nullptr;
};
