#include "mainwindow/WinMain.h"

#include "admin/WinAdmin.h"
#include "app/App.h"
#include "app/DatabaseDamage.h"
#include "app/Db.h"
#include "app/TextConv.h"
#include "app/UserParameters.h"
#include "app/WinMessage.h"
#include "calc/Calc.h"
#include "mainwindow/ClientSwitch.h"
#include "mainwindow/WinBannerText.h"
#include "pages/ButtonLooks.h"
#include "pages/PageMessage.h"
#include "pages/PagePart.h"
#include "pages/details/DetailsPage.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/WinMarketDataManualEntry.h"
#include "pages/mystats/MyStatsPage.h"
#include "pages/mytrades/MyTradesPage.h"
#include "pages/stocks/StocksPage.h"
#include "platform/ActionTimer.h"
#include "platform/AppLook.h"
#include "platform/DataGrid.h"
#include "platform/GridEditCommands.h"
#include "platform/Pictures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <utility>

WinMain::WinMain(QWidget *parent) : QWidget(parent), m_marketDataJobs(new MarketDataJobs(this))
{
    setObjectName(QStringLiteral("winMain"));
    // A job's stored prices and dividends reach their followed stocks' figures and the current client's rows of
    // them in the same transaction, so every page reads figures that agree at every moment of a run. The client is
    // the one the database marks selected: a switch marks it before it recalculates, in its own transaction.
    const auto selectedClient = [](const Db &db) {
        return db.scalarText(QStringLiteral("SELECT key FROM user_Clients WHERE selected = 'True' LIMIT 1"));
    };
    m_marketDataJobs->setAfterStore([selectedClient](const Db &db, const QStringList &symbols) {
        Calc(db, selectedClient(db)).refreshSymbols(symbols);
    });
    // The full recalculation a step asks for runs on its job's thread, a batch of symbols at a time.
    m_marketDataJobs->setRecalculation(
        [selectedClient](const Db &db) { return Calc(db, selectedClient(db)).everySymbol(); });
    Layout();
    CreateControls();
}

WinMain::~WinMain()
{
    // Running jobs end before the window they report to.
    delete m_marketDataJobs;
    if (m_damageCheck)
        m_damageCheck->wait();
}

void WinMain::Layout()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    setPalette(pal);
    setFont(Form::font({"System", 0}));
    setWindowTitle(QStringLiteral("Mervolin"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // The controls keep the distances of the design size, so the window has it before any is placed.
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight);
    setMaximumSize(32000, 32000);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(DesignWidth / 2, DesignHeight / 2));
}

QList<FormControl> WinMain::pagePanelControls()
{
    // clang-format off
    return {
        {.name = "winMain_PagePanel", .kind = ControlKind::PagePanel, .in = "window", .box = {0, 109, 1222, 691},
         .anchors = "LTRB", .selected = 0, .extra = {{"pages", 5}, {"transparent", true}}},
    };
    // clang-format on
}

QList<FormControl> WinMain::menuRowControls()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    const QVariantMap opaque{{"opaque", true}};
    // clang-format off
    return {
        {.name = "Title_Label_Mervolin", .kind = K::Label, .in = "window", .box = {420, 0, 245, 61}, .text = "Mervolin",
         .font = {"Arial", 46, "bold italic underline"}, .textColor = "#006400", .align = Qt::AlignHCenter},
        {.name = "MenuButton_Canvas_MarketData", .kind = K::Canvas, .in = "window", .box = {421, 73, 140, 32}},
        {.name = "Label_MarketData", .kind = K::Label, .in = "MenuButton_Canvas_MarketData", .box = {429, 73, 133, 20},
         .state = "hidden", .text = "Market Data", .font = sys, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "MenuButton_Canvas_MyTrades", .kind = K::Canvas, .in = "window", .box = {305, 73, 102, 32}},
        {.name = "Label_MyTrades", .kind = K::Label, .in = "MenuButton_Canvas_MyTrades", .box = {313, 73, 58, 20},
         .state = "hidden", .text = "My Trades", .font = sys, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "MenuButton_Canvas_MyStats", .kind = K::Canvas, .in = "window", .box = {205, 73, 88, 32}},
        {.name = "Label_MyStats", .kind = K::Label, .in = "MenuButton_Canvas_MyStats", .box = {213, 73, 58, 20},
         .state = "hidden", .text = "My Stats", .font = sys, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "MenuButton_Canvas_Details", .kind = K::Canvas, .in = "window", .box = {121, 73, 72, 32}},
        {.name = "Label_details", .kind = K::Label, .in = "MenuButton_Canvas_Details", .box = {129, 73, 40, 20},
         .state = "hidden", .text = "details", .font = sys, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "MenuButton_Canvas_Stocks", .kind = K::Canvas, .in = "window", .box = {35, 73, 74, 32}},
        {.name = "Label_stocks", .kind = K::Label, .in = "MenuButton_Canvas_Stocks", .box = {43, 73, 40, 20},
         .state = "hidden", .text = "stocks", .font = sys, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "MenuComboBox_Clients", .kind = K::ComboBox, .in = "window", .box = {573, 73, 240, 24}, .selected = -1,
         .font = sys, .tab = 7},
        {.name = "MenuButton_Canvas_Admin", .kind = K::Canvas, .in = "window", .box = {825, 76, 84, 24}},
        {.name = "Label_Menu_Clients", .kind = K::Label, .in = "MenuButton_Canvas_Admin", .box = {825, 76, 61, 13},
         .state = "hidden", .text = "Admin", .font = {"System", 12}, .textColor = "#C0C0C0", .extra = opaque},
    };
    // clang-format on
}

// The separator under the menu row, the status banner over the pages, the version label.
QList<FormControl> WinMain::frameControls()
{
    using K = ControlKind;
    // clang-format off
    return {
        {.name = "MenuButtons_Rectangle_Separator", .kind = K::Rectangle, .in = "window", .box = {20, 108, 1182, 1},
         .anchors = "LTR", .fillColor = "#808080", .borderColor = "#000000"},
        // The band above the menu row, beside and over the title: no page has a control there at any window size,
        // so whatever the banner says it hides none.
        {.name = "Banner_Canvas", .kind = K::Canvas, .in = "window", .box = {10, 2, 1202, 70}, .anchors = "LTR",
         .extra = {{"plain", true}, {"transparent", true}}},
        // In the window's bottom right corner, right of the zoom sliders and below the grids, which every page
        // leaves free at any window size.
        {.name = "LabelVersion", .kind = K::Label, .in = "window", .box = {1203, 780, 18, 18}, .anchors = "RB",
         .text = "5.0", .font = {"System", 9}, .textColor = "#C0C0C0", .align = Qt::AlignRight | Qt::AlignBottom},
    };
    // clang-format on
}

void WinMain::CreateControls()
{
    checkDeclared(pagePanelControls() + menuRowControls() + frameControls());
    // The page panel first, so that every page control lies above it.
    m_form.create(pagePanelControls());
    // Pages do not overlap one another, so each page's own creation order is what sets its layering.
    stocksPage = new StocksPage(m_form, *this);
    detailsPage = new DetailsPage(m_form, *this);
    myStatsPage = new MyStatsPage(m_form, *this);
    myTradesPage = new MyTradesPage(m_form, *this);
    marketDataPage = new MarketDataPage(m_form, *this);
    m_form.create(menuRowControls());
    m_form.create(frameControls());
    findControls(m_form, this);
    banner = std::make_unique<StatusBanner>(Banner_Canvas);
    // The banner lies over the title, where no control is: a press there is the banner's own. A press or key
    // anywhere else leaves it, so its line waits until the user has read it. Its text is fitted again to a new
    // width (eventFilter).
    Banner_Canvas->installEventFilter(this);
    // The client selector's list, whose close pays a press's recalculation.
    m_clientList = MenuComboBox_Clients->view()->window();
    m_clientList->installEventFilter(this);
    LabelVersion->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMenuFaces();
    connectPages();
    connectJobs();

    FORM_ON(m_form, WinMain, winMain_PagePanel, PanelChanged);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MarketData, MouseDown);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MyTrades, MouseDown);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MyStats, MouseDown);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Details, MouseDown);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Stocks, MouseDown);
    FORM_ON(m_form, WinMain, MenuComboBox_Clients, SelectionChanged);
    FORM_ON(m_form, WinMain, MenuComboBox_Clients, MouseDown);
    FORM_ON(m_form, WinMain, MenuComboBox_Clients, KeyDown);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Admin, MouseDown);
    FORM_ON(m_form, WinMain, Banner_Canvas, Paint);
    FORM_ON(m_form, WinMain, Banner_Canvas, MouseDown);

    // Handlers connect only now: the design values set above ran none of them.
    m_form.finish();
    // The grids take no focus, so the Edit keys reach them through the window.
    new GridEditCommands(this);
}

// What one page asks of another.
void WinMain::connectPages()
{
    StocksPage *stocks = stocksPage;
    connect(detailsPage, &DetailsPage::stocksSearchRequested, stocks,
            [stocks](const QString &symbol) { stocks->TAB_Stocks_TextField_Symbols->setText(symbol); });
    connect(detailsPage, &DetailsPage::stocksGridRepaint, stocks, [stocks] { stocks->TAB_Stocks_DataView->update(); });
    connect(detailsPage, &DetailsPage::manualEntryRequested, this, [this](const QString &symbol) {
        // In its turn, for the symbol of the press. A Save or Delete refreshed its symbol in its own transaction: the
        // page shows it, keeping what was typed.
        WinMessage::pressInTurn(detailsPage, {QStringLiteral("Manual Entry"), symbol}, [this, symbol] {
            if (WinMarketDataManualEntry::openForSymbol(app().p_db, symbol, this) != WinMarketDataManualEntry::Closed)
                figuresStored();
        });
    });
    connect(stocksPage, &StocksPage::symbolChosen, detailsPage, [this] { detailsPage->symbolChosenElsewhere(); });
    connect(myTradesPage, &MyTradesPage::symbolChosen, detailsPage, [this] { detailsPage->symbolChosenElsewhere(); });
    connect(stocksPage, &StocksPage::symbolCleared, detailsPage, [this] { detailsPage->symbolClearedOnStocks(); });
    connect(marketDataPage, &MarketDataPage::bannerMessageCleared, this, [this] { banner->clear(); });
}

// ---------------------------------------------------------------- opening

void WinMain::Event_Opening()
{
    // From here on the handlers act: the database is open and the controls are the user's.
    m_opened = true;
    // The controls open first (each grid takes the application's grid look), then the window.
    m_form.open();

    // The selected client becomes current; its switch arms the Stocks loader, which runs after the opening.
    m_ComboBox_Clients_Refresh();
    m_MenuButtons_Center();
    marketDataPage->opening();
    myTradesPage->opening();
    stocksPage->opening();
    detailsPage->opening();
    myStatsPage->opening();
    if (const std::optional<QString> pause =
            UserParameters(app().p_db).text(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds))
        m_marketDataJobs->setPauseBetweenDownloadsMs(TextConv::toDouble(*pause));

    // An empty banner stays out of the way until a job has something to say.
    banner->refresh();
    checkDatabaseDamage();
}

// The start opens a damaged database so that a backup can be restored; the user learns of it once the window shows.
// SQLite's full check reads every page of the file, so it runs on a connection of its own beside the window, which
// answers meanwhile (a write waits for it as for any reader).
void WinMain::checkDatabaseDamage()
{
    const QString path = app().databaseOpenPath();
    const QString key = app().p_dbKey;
    if (m_damageCheck)
        m_damageCheck->wait();
    m_damageCheck.reset(QThread::create([this, path, key] {
        QString damage;
        try {
            Db db;
            db.open(path, key);
            damage = DatabaseDamage::found(db);
        } catch (const std::exception &) {
            // A file that no longer opens is the next step's to name; the window's own connection is open.
            return;
        }
        if (!damage.isEmpty())
            QMetaObject::invokeMethod(
                this,
                [this, damage] {
                    showMessageWindow(QStringLiteral("Damaged database"), damage, QStringLiteral("Caution"));
                },
                Qt::QueuedConnection);
    }));
    m_damageCheck->start();
}

// ---------------------------------------------------------------- frame

QPixmap WinMain::background6()
{
    return Pictures::background6();
}

void WinMain::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (!m_backdrop.isNull() && m_backdrop.size() == size()) {
        p.drawPixmap(0, 0, m_backdrop);
        return;
    }
    const QPixmap bg = background6();
    if (!bg.isNull())
        p.drawPixmap(rect(), bg);
}

void WinMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_MenuButtons_Center();
    marketDataPage->m_TAB_MarketData_ServiceButtons_ReCenter();
    // Always from the kept picture: scaling the previous copy again would blur it step by step.
    const QPixmap bg = background6();
    m_backdrop = bg.isNull() ? QPixmap() : bg.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    update();
}

QList<Page *> WinMain::pages() const
{
    return {stocksPage, detailsPage, myStatsPage, myTradesPage, marketDataPage};
}

void WinMain::flushPendingSaves()
{
    if (!m_opened)
        return;
    // Saves still counting down happen now rather than never.
    for (Page *page : pages())
        guarded([page] { page->flushPendingSaves(); });
}

void WinMain::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program: running jobs are asked to stop and waited for, and the settings
    // still waiting for their one-second save are written first.
    m_marketDataJobs->stopAll();
    beginEnd();
    event->accept();
    endProgram();
}

void WinMain::beginEnd()
{
    if (std::exchange(m_ending, true))
        return;
    // The saves still counting down are the user's last word: they are written while the window still acts.
    flushPendingSaves();
    // Then the host is closed and nothing of this window runs: what the closes of the other windows set off here (the
    // client selector's refresh and its switch, a page load, a recalculation, a control's handler) computes and stores
    // nothing on the way out.
    m_opened = false;
    HandlerGuard::endWindow(this);
}

void WinMain::endProgram()
{
    // The host is closed: what still runs of a handler begun before (a press whose file picker returned) asks for
    // no recalculation, writes no figures and saves nothing more.
    m_opened = false;
    HandlerGuard::endProgram();
    // What still waits to be asked or done goes with the program.
    WinMessage::programEnded();
    m_marketDataJobs->stopAll();
    leaveEventLoop()();
}

void WinMain::endWithoutAsking(WinMain *window)
{
    WinMessage::endWithoutUser();
    if (window && window->isOpen()) {
        window->closeWithoutAsking();
        return;
    }
    // An end under way (a second signal) goes on to its own last step.
    if (window && window->m_ending)
        return;
    HandlerGuard::endProgram();
    leaveEventLoop()();
}

void WinMain::closeWithoutAsking()
{
    beginEnd();
    // A window running an event loop of its own (the note editor, the manual entry window, a file picker) returns
    // from it once this turn has ended; a closed file window shows the one that opened it: the next turn closes
    // what is then on screen. The messages stay to the end, nothing following them.
    constexpr int kTurns = 50;
    // A window is one with a close box: a tool window too (the calendar), no list, menu or tip.
    QList<QWidget *> others;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !WinMessage::isMessageWindow(w) &&
            (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog || w->windowType() == Qt::Tool))
            others << w;
    for (QWidget *w : std::as_const(others))
        w->close();
    if (!others.isEmpty() && ++m_closeTurns < kTurns) {
        QTimer::singleShot(0, this, [this] { closeWithoutAsking(); });
        return;
    }
    close();
}

std::function<void()> &WinMain::leaveEventLoop()
{
    static std::function<void()> leave = [] { QCoreApplication::exit(0); };
    return leave;
}

// ---------------------------------------------------------------- notices and calculations

void WinMain::showMessageBox(const QString &text, const std::function<void()> &then)
{
    WinMessage::showBox(this, text, QString(), WinMessage::IconKind::None, then);
}

void WinMain::showMessageWindow(const QString &title, const QString &text, const QString &iconType,
                                const std::function<void()> &then)
{
    WinMessage::showModal(this, title, text, iconType, then);
}

bool WinMain::guarded(const std::function<void()> &work)
{
    return HandlerGuard::run(this, work);
}

void WinMain::showFailure(const std::exception &failure)
{
    const PageMessage notice = PagePart::failureMessage(failure);
    showMessageWindow(notice.title, notice.text, notice.iconKind);
}

// Every full recalculation is asked here: the presses, the start and a client switch. It runs on a job's thread,
// its progress on the banner, and the pages follow once its last batch has committed (everyFigureRecalculated). It
// always runs: another program may have written the file since the figures were stored, and nothing the program
// could watch would tell it of every such write.
bool WinMain::runCalculations()
{
    if (!m_opened)
        return false;
    m_marketDataJobs->recalculate();
    return true;
}

bool WinMain::storeFigures(const std::function<QStringList()> &write)
{
    if (!m_opened)
        return false;
    return guarded([this, &write] {
        App &a = app();
        Transaction tx(a.p_db, true);
        const QStringList symbols = write();
        if (!symbols.isEmpty())
            Calc(a.p_db, a.p_clientKey).refreshSymbols(symbols);
        tx.commit();
        figuresChanged(Changed::Figures);
    });
}

// The Stocks grid reloads (one reload for a burst of writes), and the page on screen shows the stored figures
// again at once; the other pages load when they are shown. A Details form left showing another book's fields
// would write them back on its next Save, so a changed book loads the page afresh.
void WinMain::figuresChanged(Changed what)
{
    // A job's store announced a moment ago is shown by this refresh too (the job's end is one).
    m_storedFigures->stop();
    m_storedSymbols.clear();
    m_stocksStale = false;
    stocksPage->TAB_Stocks_Timer_LoadStocks_Common->restart();
    const int index = winMain_PagePanel->currentIndex();
    if (index < 0 || index >= pages().size() || index == Pages::Stocks)
        return;
    if (what == Changed::Book)
        loadPage(index);
    else
        guarded([this, index] { pages().at(index)->refreshFigures(); });
}

// A job's stores of a moment, shown at most about once a second during a run at a cost of what they changed: the
// page on screen shows the rows and figures of these symbols again in place; a hidden Stocks grid loads when shown.
void WinMain::symbolsStored()
{
    const QStringList symbols(m_storedSymbols.cbegin(), m_storedSymbols.cend());
    m_storedSymbols.clear();
    if (symbols.isEmpty() || !m_opened)
        return;
    const int index = winMain_PagePanel->currentIndex();
    if (index != Pages::Stocks)
        m_stocksStale = true;
    if (index >= 0 && index < pages().size())
        guarded([this, index, &symbols] { pages().at(index)->refreshSymbols(symbols); });
}

// ---------------------------------------------------------------- pages

void WinMain::setPage(int index)
{
    // The panel reports a change of page only; the page showing is loaded here.
    if (winMain_PagePanel->currentIndex() != index)
        winMain_PagePanel->setCurrentIndex(index);
    else
        loadPage(index);
}

void WinMain::winMain_PagePanel_PanelChanged(int index)
{
    // The Stocks grid missed a run's stores while hidden.
    if (index == Pages::Stocks && m_stocksStale) {
        m_stocksStale = false;
        stocksPage->restartLoader(10);
    }
    loadPage(index);
}

void WinMain::loadPage(int index)
{
    if (!m_opened)
        return;
    if (index >= 0 && index < pages().size())
        guarded([this, index] { pages().at(index)->loadPage(); });
    emit pageLoaded(index);
}

// ---------------------------------------------------------------- menu row

void WinMain::setMenuFaces()
{
    const ButtonLooks::MenuLook &l = ButtonLooks::menu();
    const QColor white(0xFF, 0xFF, 0xFF);
    const int normal = l.p_MenuButton_Caption_FontSize_Normal_NoHover;
    const int hover = l.p_MenuButton_Caption_FontSize_Normal_Hover;
    struct Page {
        CanvasButton *button;
        const char *caption;
        bool marked;
        int shift; // Market Data's longer caption starts further right
    };
    const QList<Page> pages = {
        {MenuButton_Canvas_Stocks, "Stocks", p_MenuButton_Stocks_UnderlineTF, 0},
        {MenuButton_Canvas_Details, "Details", p_MenuButton_Details_UnderlineTF, 0},
        {MenuButton_Canvas_MyStats, "My Stats", p_MenuButton_MyStats_UnderlineTF, 0},
        {MenuButton_Canvas_MyTrades, "My Trades", p_MenuButton_MyTrades_UnderlineTF, 0},
        {MenuButton_Canvas_MarketData, "Market Data", p_MenuButton_MarketData_UnderlineTF, 8},
    };
    for (const Page &p : pages) {
        CanvasButton *b = p.button;
        const bool wide = p.shift != 0;
        const QPoint idle(l.p_MenuButton_Caption_X_Offset_NoBold + p.shift, l.p_MenuButton_Caption_Y_NoBold_Offset);
        const QPoint hovered(l.p_MenuButton_Caption_X_Offset_Bold + p.shift, l.p_MenuButton_Caption_Y_Bold_Offset);
        const int markedX = wide ? l.p_MenuButton_Caption_X_Offset_Bold + 8 : idle.x();
        const int markedHoverX = wide ? l.p_MenuButton_Caption_X_Offset_Bold + 8 : hovered.x();
        b->setCaption(QString::fromLatin1(p.caption));
        b->setFontName(l.p_CanBtn_FontName);
        b->setCornerArc(l.p_MenuButton_arcSize);
        b->setFollowsFocus(false);
        b->setFace(CanvasButton::State::Normal,
                   {l.p_MenuButton_Background_Color_NoHover, white, normal, false, false, idle});
        b->setFace(CanvasButton::State::Hover,
                   {l.p_MenuButton_Background_Color_Hover, white, hover, true, false, hovered});
        b->setFace(CanvasButton::State::Marked,
                   {l.p_MenuButton_Background_Color_NoHover, white, hover, false, true, QPoint(markedX, idle.y())});
        b->setFace(CanvasButton::State::MarkedHover, {l.p_MenuButton_Background_Color_Hover, white, hover, true, true,
                                                      QPoint(markedHoverX, hovered.y())});
        b->setMarked(p.marked);
    }
    CanvasButton *admin = MenuButton_Canvas_Admin;
    const int w = admin->width();
    const int h = admin->height();
    const CanvasButton::Face idle{l.p_MenuButton_Background_Color_NoHover, white, normal, false, false,
                                  QPoint(int(w / 7.0), int(h * 0.8))};
    const CanvasButton::Face hovered{
        l.p_MenuButton_Background_Color_Hover, white, hover, true, false, QPoint(7, int(h * 0.8))};
    admin->setCaption(QStringLiteral("Admin"));
    admin->setFontName(l.p_CanBtn_FontName);
    admin->setCornerArc(l.p_MenuButton_arcSize);
    admin->setFollowsFocus(false);
    // The Admin button never carries a page mark.
    admin->setFace(CanvasButton::State::Normal, idle);
    admin->setFace(CanvasButton::State::Marked, idle);
    admin->setFace(CanvasButton::State::Hover, hovered);
    admin->setFace(CanvasButton::State::MarkedHover, hovered);
}

void WinMain::m_MenuButtons_ResetHighlights()
{
    p_MenuButton_Stocks_UnderlineTF = false;
    p_MenuButton_Details_UnderlineTF = false;
    p_MenuButton_MyStats_UnderlineTF = false;
    p_MenuButton_MyTrades_UnderlineTF = false;
    p_MenuButton_MarketData_UnderlineTF = false;
    for (CanvasButton *b : {MenuButton_Canvas_Stocks, MenuButton_Canvas_Details, MenuButton_Canvas_MyStats,
                            MenuButton_Canvas_MyTrades, MenuButton_Canvas_MarketData}) {
        b->setMarked(false);
        b->update();
    }
}

void WinMain::m_MenuButtons_Center()
{
    constexpr int gap = 12;
    const QList<QWidget *> row = {MenuButton_Canvas_Stocks,   MenuButton_Canvas_Details,    MenuButton_Canvas_MyStats,
                                  MenuButton_Canvas_MyTrades, MenuButton_Canvas_MarketData, MenuComboBox_Clients,
                                  MenuButton_Canvas_Admin};
    int total = gap * int(row.size() - 1);
    for (QWidget *w : row)
        total += w->width();
    const int width = this->width();
    int left = int((width - total) / 2.0);
    for (int i = 0; i < row.size(); ++i) {
        if (i > 0)
            left = row[i - 1]->x() + row[i - 1]->width() + gap;
        row[i]->move(left, row[i]->y());
    }
    Title_Label_Mervolin->move(int((width - Title_Label_Mervolin->width()) / 2.0), Title_Label_Mervolin->y());
    const QWidget *stocks = MenuButton_Canvas_Stocks;
    MenuButtons_Rectangle_Separator->setGeometry(int(stocks->x() - 0.75 * stocks->width()),
                                                 MenuButtons_Rectangle_Separator->y(),
                                                 int(stocks->width() + total + 0.3 * MenuButton_Canvas_Admin->width()),
                                                 MenuButtons_Rectangle_Separator->height());
}

void WinMain::showPageMarked(int index)
{
    struct Mark {
        CanvasButton *button;
        bool &mark;
    };
    const QList<Mark> marks = {{MenuButton_Canvas_Stocks, p_MenuButton_Stocks_UnderlineTF},
                               {MenuButton_Canvas_Details, p_MenuButton_Details_UnderlineTF},
                               {MenuButton_Canvas_MyStats, p_MenuButton_MyStats_UnderlineTF},
                               {MenuButton_Canvas_MyTrades, p_MenuButton_MyTrades_UnderlineTF},
                               {MenuButton_Canvas_MarketData, p_MenuButton_MarketData_UnderlineTF}};
    m_MenuButtons_ResetHighlights();
    if (index >= 0 && index < marks.size()) {
        marks[index].mark = true;
        marks[index].button->setMarked(true);
    }
    setPage(index);
}

// The page buttons draw their faces themselves (setMenuFaces) and follow the mouse themselves.
bool WinMain::MenuButton_Canvas_Stocks_MouseDown(int, int)
{
    // The Stocks page has no load of its own: its button reloads the grid.
    stocksPage->restartLoader(10);
    showPageMarked(StocksPage::PageIndex);
    return false;
}

bool WinMain::MenuButton_Canvas_Details_MouseDown(int, int)
{
    showPageMarked(DetailsPage::PageIndex);
    return false;
}

bool WinMain::MenuButton_Canvas_MyStats_MouseDown(int, int)
{
    // The page's load runs the sections, also when the page is showing: one press, one run (and one message
    // when the figures cannot be read).
    showPageMarked(MyStatsPage::PageIndex);
    return false;
}

bool WinMain::MenuButton_Canvas_MyTrades_MouseDown(int, int)
{
    showPageMarked(MyTradesPage::PageIndex);
    return false;
}

bool WinMain::MenuButton_Canvas_MarketData_MouseDown(int, int)
{
    showPageMarked(MarketDataPage::PageIndex);
    return false;
}

// Hides this window and shows the administration window; a client it creates or deletes refills the selector.
bool WinMain::MenuButton_Canvas_Admin_MouseDown(int, int)
{
    WinAdmin *admin = WinAdmin::open(*this);
    connect(admin, &WinAdmin::clientsChanged, this, &WinMain::m_ComboBox_Clients_Refresh, Qt::UniqueConnection);
    return false;
}

// ---------------------------------------------------------------- client selector

void WinMain::m_ComboBox_Clients_Refresh()
{
    if (!m_opened)
        return;
    const ClientSwitch::Refresh r = ClientSwitch::refresh(app());
    {
        // Refilling the list is not a pick: the switch below runs once, for the selected client.
        const QSignalBlocker block(MenuComboBox_Clients);
        MenuComboBox_Clients->clear();
        MenuComboBox_Clients->addItems(r.emails);
        MenuComboBox_Clients->setCurrentIndex(int(r.emails.indexOf(r.selected.email)));
    }
    MenuComboBox_Clients_SelectionChanged(MenuComboBox_Clients->currentIndex(), r.selected.email);
}

void WinMain::MenuComboBox_Clients_SelectionChanged(int, const QString &item)
{
    if (!m_opened)
        return;
    stocksPage->clientSwitching();
    guarded([this, &item] {
        const ClientSwitch::Result r = ClientSwitch::switchTo(app(), item);
        if (!r.fellBack)
            return;
        // The picked client is gone: the list shows the clients left, the demo account now current.
        const ClientSwitch::Refresh again = ClientSwitch::refresh(app());
        const QSignalBlocker block(MenuComboBox_Clients);
        MenuComboBox_Clients->clear();
        MenuComboBox_Clients->addItems(again.emails);
        MenuComboBox_Clients->setCurrentIndex(int(again.emails.indexOf(r.client.email)));
    });
    stocksPage->clientSwitched();
    // The selector refilled on the book the page shows (after an import of other clients, say) keeps what the user
    // typed on the page. Any other client, however it became current (a pick, a client created or deleted, its
    // book replaced by an import), loads the page afresh: nothing typed for one book is written to another.
    const App &a = app();
    const bool sameBook = a.p_clientKey == m_bookKey && a.p_clientBookReplaced == m_bookReplaced;
    m_bookKey = a.p_clientKey;
    m_bookReplaced = a.p_clientBookReplaced;
    figuresChanged(sameBook ? Changed::Figures : Changed::Book);
    if (m_pressRefreshing) {
        m_recalculationOwed = true;
    } else {
        m_recalculationOwed = false;
        runCalculations();
    }
    emit clientSwitched(app().p_clientEmail);
}

bool WinMain::MenuComboBox_Clients_MouseDown(int, int)
{
    // The list opens with the clients as they are now; the refresh switches to the selected one again, and its
    // recalculation waits for the list: a pick there runs the press's one recalculation.
    m_pressRefreshing = true;
    guarded([this] { m_ComboBox_Clients_Refresh(); });
    m_pressRefreshing = false;
    // The list opens after this handler; where it did not, nothing will close it.
    QTimer::singleShot(0, this, [this] {
        if (!m_clientList || !m_clientList->isVisible())
            payOwedRecalculation();
    });
    return false;
}

void WinMain::payOwedRecalculation()
{
    if (!std::exchange(m_recalculationOwed, false))
        return;
    runCalculations();
}

// A client is chosen only from the list: every typed key stops here.
bool WinMain::MenuComboBox_Clients_KeyDown(int, const QString &)
{
    return true;
}

// ---------------------------------------------------------------- banner

void WinMain::Banner_Canvas_Paint(QPainter &g)
{
    banner->paint(g);
}

// A press on the banner dismisses its message; a message the band could not show whole opens in a window of its
// own at the same press, where the user reads, selects and copies all of it. A running job's next word shows on
// the banner again.
bool WinMain::Banner_Canvas_MouseDown(int, int)
{
    const QString text = banner->p_Banner_Canvas_Message;
    const bool whole = banner->showsWhole();
    banner->clear();
    if (!whole)
        WinBannerText::showText(this, text);
    return true;
}

bool WinMain::eventFilter(QObject *watched, QEvent *event)
{
    // The list hides before its pick is taken up: the next turn of the event loop knows whether one came.
    if (watched == m_clientList && (event->type() == QEvent::Hide || event->type() == QEvent::HideToParent))
        QTimer::singleShot(0, this, [this] { payOwedRecalculation(); });
    if (watched == Banner_Canvas && event->type() == QEvent::Resize && banner &&
        static_cast<QResizeEvent *>(event)->size().width() != static_cast<QResizeEvent *>(event)->oldSize().width())
        banner->refresh();
    return QWidget::eventFilter(watched, event);
}

// A notice shown beside the banner stands below it (above it when the screen has no room below), so the banner's
// text stays readable.
void WinMain::keepClearOfTheBanner(QWidget *notice)
{
    if (!Banner_Canvas->isVisible())
        return;
    const QRect banner(Banner_Canvas->mapToGlobal(QPoint(0, 0)), Banner_Canvas->size());
    QRect frame = notice->frameGeometry();
    if (!frame.intersects(banner))
        return;
    const QScreen *screen = notice->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    constexpr int kGap = 8;
    frame.moveTop(banner.bottom() + kGap);
    if (room.isValid() && frame.bottom() > room.bottom())
        frame.moveBottom(banner.top() - kGap);
    notice->move(frame.topLeft());
}

// ---------------------------------------------------------------- job threads

void WinMain::connectJobs()
{
    m_storedFigures = new QTimer(this);
    m_storedFigures->setSingleShot(true);
    m_storedFigures->setInterval(1000);
    connect(m_storedFigures, &QTimer::timeout, this, [this] { guarded([this] { symbolsStored(); }); });
    connect(m_marketDataJobs, &MarketDataJobs::reported, this, &WinMain::marketDataJobReported);
    // A recalculation that ended leaves no progress of its own on the banner: the closing line it covered shows
    // again; a failure's line, or another job's word, stays.
    connect(m_marketDataJobs, &MarketDataJobs::jobFinished, this, [this](MarketDataJob job) {
        if (job != MarketDataJob::Recalculation)
            return;
        banner->passed();
        stocksPage->recalculationEnded();
    });
}

namespace
{

const QString kIntradayTitle = QStringLiteral("Unable to read this file.");
const QString kIntradayText = QStringLiteral("This appears to be an intraday file.  \n\nPlease switch to 8 "
                                             "columns with company names or \n\n7 columns without company "
                                             "names.");
constexpr int kIntradayFontSize = 20;

} // namespace

void WinMain::marketDataJobReported(MarketDataJob job, const MarketDataReport &report)
{
    using Kind = MarketDataReport::Kind;
    switch (report.kind) {
    case Kind::Progress:
        // The recalculation's progress passes: a run's closing line under it stays the banner's word.
        if (job == MarketDataJob::Recalculation)
            banner->showPassing(report.text);
        else
            banner->show(report.text, StatusBanner::Look::Progress);
        break;
    case Kind::Problem:
        banner->show(report.text, StatusBanner::Look::Problem);
        break;
    case Kind::Closing:
        banner->show(report.text, StatusBanner::Look::Closing);
        break;
    case Kind::Reshow:
        banner->refresh();
        break;
    case Kind::Steps:
        break;
    }
    switch (report.reload) {
    case MarketDataReport::Reload::Grids:
        marketDataPage->reload();
        // A hidden Stocks grid loads when shown.
        if (winMain_PagePanel->currentIndex() == Pages::Stocks)
            stocksPage->restartLoader();
        else
            m_stocksStale = true;
        break;
    case MarketDataReport::Reload::MarketData:
        marketDataPage->reload(1000);
        break;
    case MarketDataReport::Reload::None:
        break;
    }
    if (report.notice == MarketDataReport::Notice::IntradayFile) {
        // Shown without waiting: the import goes on with its end. A message open now keeps the screen until the
        // user has closed it; the notice follows.
        WinMessage::showWithoutWaiting(this, kIntradayTitle, kIntradayText, QStringLiteral("Stop"), kIntradayFontSize,
                                       [this](WinMessage *notice) {
                                           m_intradayNotice = notice;
                                           keepClearOfTheBanner(notice);
                                       });
    }
    // The notices never cover the banner's text.
    for (QWidget *notice :
         {static_cast<QWidget *>(m_intradayNotice), static_cast<QWidget *>(WinBannerText::existing())})
        if (notice && notice->isVisible())
            keepClearOfTheBanner(notice);
    // A store committed during the run: its symbols' figures are current in the database. The page shows them
    // with the stores of the next second.
    if (!report.stored.isEmpty() && m_opened) {
        for (const QString &symbol : report.stored)
            m_storedSymbols.insert(symbol);
        if (!m_storedFigures->isActive())
            m_storedFigures->start();
    }
    // The job recalculated every symbol: the pages show their figures again once.
    if (report.recalculated && m_opened)
        figuresChanged(Changed::Figures);
    // No store follows a run's closing line: what its last stores changed shows at once.
    if (report.kind == Kind::Closing && m_storedFigures->isActive()) {
        m_storedFigures->stop();
        guarded([this] { symbolsStored(); });
    }
}
