// The status banner never takes a press meant for a control: on every page, in every state of the banner and at
// the window's design size and a larger one, a press at a control's place on the screen reaches that control and
// what is typed next lands in it. Every press and key goes through the window, as the user's do.
#include "app/Db.h"
#include "dialogs/WinCalendar.h"
#include "mainwindow/StatusBanner.h"
#include "mainwindow/WinMain.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/mystats/MyStatsPage.h"
#include "pages/mytrades/MyTradesPage.h"
#include "pages/stocks/StocksPage.h"
#include "support/LocalService.h"
#include "support/WinMainFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <atomic>
#include <thread>

namespace
{

// Alpha Vantage's quote; "HOLD" keeps its request waiting until the test lets it go.
struct HeldQuotes {
    // Set by the service when the "HOLD" request has arrived. Tests wait for it to be sure that
    // the run is in the middle of a download.
    std::atomic<bool> holding{false};
    // Stays true once set, so a later "HOLD" request is answered without waiting.
    std::atomic<bool> released{false};
    // Declared after the two flags its handler uses. Members are destroyed in reverse order, so
    // the service goes first and the handler never reads a flag that is gone.
    LocalService service{[this](const httplib::Request &req) -> LocalService::Reply {
        const std::string symbol = req.get_param_value("symbol");
        if (symbol == "HOLD") {
            holding = true;
            while (!released)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The reply repeats the symbol asked for, and the price is the same for each.
        return {200, "{\"Global Quote\": {\"01. symbol\": \"" + symbol +
                         "\", \"05. price\": \"160.8600\", \"07. latest trading day\": \"2026-12-15\"}}"};
    }};
    // Runs before the members are destroyed, so a handler still waiting for the flag can finish
    // and does not hold up the end of the service.
    ~HeldQuotes() { released = true; }
};

// A press at the control's centre, through the window: the window finds what lies under the point.
void pressAt(WinMain &w, QWidget *control)
{
    // The click goes to the window's handle and not to the widget: a click sent straight to the
    // control would reach it even with the banner on top.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, control->mapTo(&w, control->rect().center()));
}

// Keys sent to the window go to the widget that has the focus, so the text lands where the last
// press put it. The characters must be Latin-1, as each is sent as one such byte.
void typeInto(WinMain &w, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(w.windowHandle(), c.toLatin1());
}

// Tells from a form row's kind whether the user can press the control. Kinds not named here count
// as no target, so a new kind that takes presses must be added or the tests pass over it.
bool takesPresses(const FormControl &row)
{
    switch (row.kind) {
    case ControlKind::TextField:
    case ControlKind::TextArea:
    case ControlKind::CheckBox:
    case ControlKind::Slider:
    case ControlKind::ComboBox:
    case ControlKind::RadioGroup:
    case ControlKind::DataGrid:
    case ControlKind::PushButton:
        return true;
    case ControlKind::Canvas:
        // A canvas counts unless its row sets "plain" to true; a row without that entry reads as
        // false, so its canvas is taken as pressable.
        return !row.extra.value(QStringLiteral("plain")).toBool();
    default:
        return false;
    }
}

class BannerPresses : public ::testing::Test
{
protected:
    BannerPresses()
    {
        // The service's address and the settings are in place before any test opens the window.
        // The pause of 0 keeps a run from waiting between its two symbols.
        f.pointServicesAt(quotes.service.baseUrl());
        f.setSetting(QStringLiteral("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds"), QStringLiteral("0"));
        f.market(QStringLiteral("IBM"), QStringLiteral("IBM Corp"), QStringLiteral("150.00"));
        f.market(QStringLiteral("HOLD"), QStringLiteral("Held Inc"), QStringLiteral("10.00"));
        f.follow(QStringLiteral("IBM"));
        f.follow(QStringLiteral("HOLD"));
    }
    // Opens the window and makes it active, which the key presses and the focus checks depend on.
    WinMain &open()
    {
        WinMain &w = f.open();
        settle(w);
        w.activateWindow();
        // A fatal assertion can't be used in a function that returns a value, so a window that
        // stays inactive is reported here and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    // Maps a page's index to the button that opens it. An index not listed gets the My Stats
    // button, so a new page needs its own case.
    QWidget *menuButton(WinMain &w, int page)
    {
        switch (page) {
        case StocksPage::PageIndex:
            return w.MenuButton_Canvas_Stocks;
        case DetailsPage::PageIndex:
            return w.MenuButton_Canvas_Details;
        case MarketDataPage::PageIndex:
            return w.MenuButton_Canvas_MarketData;
        case MyTradesPage::PageIndex:
            return w.MenuButton_Canvas_MyTrades;
        default:
            return w.MenuButton_Canvas_MyStats;
        }
    }
    // Changes page as the user does, by a press on the menu. A failed assertion here leaves this
    // function and not the test that called it.
    void goTo(WinMain &w, int page)
    {
        // Set before the press, so that Details has a symbol to show when it loads.
        if (page == DetailsPage::PageIndex)
            f.app.p_currentSelectionSymbol = QStringLiteral("IBM");
        pressAt(w, menuButton(w, page));
        ASSERT_EQ(w.winMain_PagePanel->currentIndex(), page);
        // Runs the event loop for a moment, so that work queued by the change of page is done
        // before a test looks at the controls.
        QTest::qWait(30);
    }
    // The controls of the page on screen and of the menu row that the user can press now.
    QList<QWidget *> pressable(WinMain &w)
    {
        // The list is a snapshot: typing in Shares, for instance, opens more controls, so tests
        // call this after they have brought the page to its state.
        QList<QWidget *> found;
        QWidget *page = w.winMain_PagePanel->currentWidget();
        for (const QString &name : w.form().names()) {
            const FormControl *row = w.form().row(name);
            auto *widget = qobject_cast<QWidget *>(w.form().object(name));
            // Names without a form row or without a widget are passed over, as are controls that
            // are hidden or disabled at this moment.
            if (!row || !widget || !takesPresses(*row) || !widget->isVisibleTo(&w) || !widget->isEnabled())
                continue;
            // The menu row's controls belong to the window and are there on each page; the others
            // count when they lie inside the page on screen.
            if (row->in == QLatin1String("window") || page->isAncestorOf(widget))
                found << widget;
        }
        return found;
    }

    HeldQuotes quotes;
    WinMainFixture f;
};

// The two closing states post the same report. They differ in where the window stands when it
// comes: on the page tested, or on another one that is then left.
enum class State { Progress, ClosingHere, ClosingFollowed, Notice };

// Words for the trace of a failed check. The return after the switch serves a value outside the
// enum.
const char *stateName(State s)
{
    switch (s) {
    case State::Progress:
        return "a run's progress";
    case State::ClosingHere:
        return "the closing line of a run that ended on this page";
    case State::ClosingFollowed:
        return "a closing line followed from another page";
    case State::Notice:
        return "a service's notice";
    }
    return "";
}

} // namespace

// Goes through 2 sizes, 5 pages and 4 states, 40 combinations. In each it first asks what lies at
// each control's centre, then presses the text fields and types into them.
TEST_F(BannerPresses, EveryControlOfEveryPageTakesItsPressInEveryBannerState)
{
    WinMain &w = open();
    MarketDataJobs &jobs = w.marketDataJobs();
    // Emits the jobs' own signal without a download, so the banner gets its line at once and in a
    // known form. Both closing states take the last branch.
    const auto post = [&](State s) {
        if (s == State::Progress)
            emit jobs.reported(MarketDataJob::AlphavantagePrices,
                               MarketDataReport::progress(QStringLiteral("Loading price for IBM")));
        else if (s == State::Notice)
            emit jobs.reported(MarketDataJob::AlphavantagePrices,
                               MarketDataReport::problem(QStringLiteral("\"IBM\": Thank you for using Alpha Vantage! "
                                                                        "Please slow down.")));
        else
            emit jobs.reported(MarketDataJob::AlphavantagePrices,
                               MarketDataReport::closing(QStringLiteral("The download from Alpha Vantage ended: 1 "
                                                                        "price stored, none skipped."),
                                                         MarketDataReport::Reload::None));
    };
    const int pages[] = {StocksPage::PageIndex, DetailsPage::PageIndex, MarketDataPage::PageIndex,
                         MyTradesPage::PageIndex, MyStatsPage::PageIndex};
    for (const QSize size : {QSize(WinMain::DesignWidth, WinMain::DesignHeight), QSize(1422, 900)}) {
        w.resize(size);
        QTest::qWait(30);
        // A window can refuse or limit a size it is given; without this check the larger size
        // might not be tested at all.
        ASSERT_EQ(w.size(), size);
        for (const int page : pages) {
            for (const State state : {State::Progress, State::ClosingHere, State::ClosingFollowed, State::Notice}) {
                SCOPED_TRACE(testing::Message()
                             << size.width() << "x" << size.height() << ", page " << page << ", " << stateName(state));
                // Brings the banner to its state on this page, as the window gets there.
                const auto establish = [&] {
                    if (state == State::ClosingFollowed) {
                        // The line must be posted on some other page: Market Data, or Stocks when
                        // Market Data is itself the page tested.
                        goTo(w, page == MarketDataPage::PageIndex ? StocksPage::PageIndex : MarketDataPage::PageIndex);
                        post(state);
                        goTo(w, page);
                    } else {
                        // The menu is not pressed when the page is already on screen, so bringing
                        // the state back in the middle of a case does not load the page again.
                        if (w.winMain_PagePanel->currentIndex() != page)
                            goTo(w, page);
                        post(state);
                        ASSERT_TRUE(w.Banner_Canvas->isVisible());
                    }
                };
                // Comes before the press on Shares, so that this press, too, is made with the
                // banner in the state under test.
                establish();
                if (page == DetailsPage::PageIndex) {
                    // Shares opens the rest of the trade entry.
                    QLineEdit *shares = w.detailsPage->tradeForm->TAB_Details_Ledger_Shares_TextField;
                    pressAt(w, shares);
                    typeInto(w, QStringLiteral("7"));
                    // The press and the key may have changed the banner, so its state is brought
                    // back before the controls are measured.
                    establish();
                }
                const QList<QWidget *> controls = pressable(w);
                ASSERT_FALSE(controls.isEmpty());
                for (QWidget *control : controls) {
                    const QPoint centre = control->mapTo(&w, control->rect().center());
                    // Finds the innermost child at the point, which may be a part inside the
                    // control, such as a view's viewport; that is why a descendant is accepted as
                    // well.
                    QWidget *under = w.childAt(centre);
                    EXPECT_TRUE(under == control || control->isAncestorOf(under))
                        << control->objectName().toStdString() << " lies under "
                        << (under ? under->objectName().toStdString() : std::string("nothing"));
                }
                // A press on a text field gives it the keys typed next.
                for (QWidget *control : controls) {
                    // The typing check is for single-line fields that can be edited; other
                    // controls have had their check by position above.
                    auto *field = qobject_cast<QLineEdit *>(control);
                    if (!field || field->isReadOnly())
                        continue;
                    SCOPED_TRACE(field->objectName().toStdString());
                    // The field before this one was pressed and typed into, so the banner is put
                    // back into its state for each field.
                    establish();
                    // Bringing the state back can change the page, so a field from the list may be
                    // hidden or disabled by now.
                    if (!field->isVisible() || !field->isEnabled())
                        continue;
                    const QString before = field->text();
                    pressAt(w, field);
                    EXPECT_EQ(QApplication::focusWidget(), field);
                    // Selects the old text, so the typed "1" replaces it. The field holds exactly
                    // "1" only if both the shortcut and the key reached it.
                    QTest::keyClick(w.windowHandle(), Qt::Key_A, Qt::ControlModifier);
                    typeInto(w, QStringLiteral("1"));
                    EXPECT_EQ(field->text(), QStringLiteral("1"));
                    // Puts the old text back, so the next field is tried on the page as it was.
                    field->setText(before);
                }
            }
        }

        // The version label stands clear of every control of every page.
        const QRect label = QRect(w.LabelVersion->mapTo(&w, QPoint(0, 0)), w.LabelVersion->size());
        for (const QString &name : w.form().names()) {
            auto *widget = qobject_cast<QWidget *>(w.form().object(name));
            const FormControl *row = w.form().row(name);
            // The page panel is left out because it is the container of the pages, not a control.
            // The label itself and the banner are left out too, as is what is hidden.
            if (!widget || !row || widget == w.LabelVersion || row->kind == ControlKind::PagePanel ||
                widget == w.Banner_Canvas || !widget->isVisibleTo(widget->window()))
                continue;
            const QRect box(widget->mapTo(&w, QPoint(0, 0)), widget->size());
            EXPECT_FALSE(box.intersects(label)) << name.toStdString() << " meets the version label";
        }
    }
}

// The user enters a trade on Details while a run downloads, and presses Add when it has ended there: the
// buy price lands in its field and the trade is stored at once.
TEST_F(BannerPresses, ATradeEnteredOnDetailsDuringARunIsStoredWhenItEnds)
{
    // The trade log's table is named after this key, so the query at the end reads the demo
    // account's book.
    const QString key = App::m_1_createClientKey(App::demoAccountEmail());
    WinMain &w = open();
    // Made before the run starts, so the signal of its end can't be missed.
    QSignalSpy ended(&w.marketDataJobs(), &MarketDataJobs::jobFinished);
    goTo(w, MarketDataPage::PageIndex);
    // "HOLD" is first in the list, and the service keeps it waiting, so the run stays unfinished
    // while the trade is typed.
    ASSERT_TRUE(w.marketDataJobs().start(MarketDataJob::AlphavantagePrices, {"HOLD", "IBM"}, QStringLiteral("KEY")));
    // Waits with the event loop running, so the window goes on working while the request travels.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quotes.holding.load(); }, 30000));
    goTo(w, DetailsPage::PageIndex);

    DetailsTradeForm *form = w.detailsPage->tradeForm;
    pressAt(w, form->TAB_Details_Ledger_Shares_TextField);
    typeInto(w, QStringLiteral("3"));
    // The run says what it does next.
    emit w.marketDataJobs().reported(MarketDataJob::AlphavantagePrices,
                                     MarketDataReport::progress(QStringLiteral("Loading price for HOLD")));
    ASSERT_TRUE(w.Banner_Canvas->isVisible());
    pressAt(w, form->TAB_Details_Ledger_BuyPrice_TextField);
    typeInto(w, QStringLiteral("140"));
    // Both fields are checked, because a press caught by the banner would leave the focus in
    // Shares and make it "3140" with Buy Price empty.
    EXPECT_EQ(form->TAB_Details_Ledger_Shares_TextField->text(), QStringLiteral("3"));
    EXPECT_EQ(form->TAB_Details_Ledger_BuyPrice_TextField->text(), QStringLiteral("140"));

    // Lets the held request be answered; the run can then go on and reach its end while Details is
    // on screen.
    quotes.released = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 30000));
    ASSERT_TRUE(w.Banner_Canvas->isVisible()) << "the closing line shows on Details";
    // The banner being visible is not enough, as a progress line would show it too; this tells
    // that the line is the closing one.
    ASSERT_TRUE(w.banner->holdsClosingLine());

    pressAt(w, form->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
    EXPECT_TRUE(w.Banner_Canvas->isVisible()) << "a press on a control leaves the closing line";
    // Joins three columns into one text, so a single comparison checks the symbol, the shares and
    // the price. The numbers typed as 3 and 140 come back as reals, hence the ".0".
    EXPECT_EQ(
        f.db().scalarText("SELECT tl_trade_symbol || ' ' || tl_trade_shares || ' ' || tl_trade_buyToOpenPrice FROM " +
                          DbNames::tradeLog(key)),
        "IBM 3.0 140.0");
}

// In no state, on no page and at neither size does the banner's drawn rectangle meet a control the user can press
// now, nor an open date window: it stands where no page has a control.
TEST_F(BannerPresses, TheBannerMeetsNoControlNorAnOpenDateWindowInAnyState)
{
    WinMain &w = open();
    MarketDataJobs &jobs = w.marketDataJobs();
    // Grows to 40 entries, "SYMBOL0" to "SYMBOL39", far more than one banner can show, to test
    // that the drawn text is kept inside it.
    QString longLine = QStringLiteral("The download from Alpha Vantage ended: no prices stored, 40 skipped: ");
    for (int i = 0; i < 40; ++i)
        longLine += QStringLiteral("\"SYMBOL%1\": the reply held no price for this symbol; ").arg(i);
    // Each row holds a ready report, and the same one is emitted each time the state is brought
    // back.
    const struct {
        const char *name;
        MarketDataReport report;
        bool followed; // posted on another page, then this page shown
    } states[] = {
        {"a run's progress", MarketDataReport::progress(QStringLiteral("Loading price for IBM")), false},
        {"a closing line",
         MarketDataReport::closing(QStringLiteral("The download from Alpha Vantage ended: 1 price "
                                                  "stored, none skipped."),
                                   MarketDataReport::Reload::None),
         false},
        {"a closing line left on another page",
         MarketDataReport::closing(QStringLiteral("The download ended."), MarketDataReport::Reload::None), true},
        {"a service's notice",
         MarketDataReport::problem(QStringLiteral("\"IBM\": Thank you for using Alpha Vantage! "
                                                  "Please slow down.")),
         false},
        {"a closing line too long for the banner", MarketDataReport::closing(longLine, MarketDataReport::Reload::None),
         false},
    };
    const int pages[] = {StocksPage::PageIndex, DetailsPage::PageIndex, MarketDataPage::PageIndex,
                         MyTradesPage::PageIndex, MyStatsPage::PageIndex};
    for (const QSize size : {QSize(WinMain::DesignWidth, WinMain::DesignHeight), QSize(1422, 900)}) {
        w.resize(size);
        QTest::qWait(30);
        for (const int page : pages) {
            for (const auto &state : states) {
                SCOPED_TRACE(testing::Message()
                             << size.width() << "x" << size.height() << ", page " << page << ", " << state.name);
                // Brings the banner to its state as in the test of the presses: a followed line is
                // posted on another page, and then the page tested is opened.
                const auto establish = [&] {
                    if (state.followed)
                        goTo(w, page == MarketDataPage::PageIndex ? StocksPage::PageIndex : MarketDataPage::PageIndex);
                    else if (w.winMain_PagePanel->currentIndex() != page)
                        goTo(w, page);
                    emit jobs.reported(MarketDataJob::AlphavantagePrices, state.report);
                    if (state.followed)
                        goTo(w, page);
                    // Handles the events that are waiting, so positions and sizes are read after
                    // the banner has taken its place.
                    QCoreApplication::processEvents();
                };
                establish();
                if (page == DetailsPage::PageIndex) {
                    // Shares opens the rest of the trade entry, and the Buy Date field its calendar.
                    pressAt(w, w.detailsPage->tradeForm->TAB_Details_Ledger_Shares_TextField);
                    typeInto(w, QStringLiteral("7"));
                    pressAt(w, w.detailsPage->tradeForm->TAB_Details_Ledger_BuyDate_TextField);
                    // The calendar may not exist yet when the wait begins, so the pointer is
                    // tested before its visibility.
                    ASSERT_TRUE(QTest::qWaitFor(
                        [] { return WinCalendar::existing() && WinCalendar::existing()->isVisible(); }, 30000));
                    // Repeats the report with the calendar asked for, so the banner's place is
                    // judged in that situation too.
                    establish();
                }
                // A closing line stays through the change of page.
                ASSERT_TRUE(w.Banner_Canvas->isVisible());
                // This rectangle and each control's are in window coordinates. Rectangles that
                // stand edge to edge share no pixel and do not count as meeting.
                const QRect banner(w.Banner_Canvas->mapTo(&w, QPoint(0, 0)), w.Banner_Canvas->size());
                const QList<QWidget *> controls = pressable(w);
                ASSERT_FALSE(controls.isEmpty());
                for (QWidget *control : controls) {
                    const QRect box(control->mapTo(&w, QPoint(0, 0)), control->size());
                    EXPECT_FALSE(banner.intersects(box)) << control->objectName().toStdString();
                }
                // The text drawn stays inside the banner.
                EXPECT_TRUE(QRect(QPoint(0, 0), w.Banner_Canvas->size()).contains(w.banner->textRect()));
                // Bringing the state back may have hidden the calendar, since a change of page
                // presses the main window; it is compared where it is still open.
                if (WinCalendar *calendar = WinCalendar::existing(); calendar && calendar->isVisible()) {
                    // The calendar is a window of its own, so both rectangles are taken in screen
                    // coordinates, with the calendar's frame included.
                    const QRect onScreen(w.Banner_Canvas->mapToGlobal(QPoint(0, 0)), w.Banner_Canvas->size());
                    EXPECT_FALSE(onScreen.intersects(calendar->frameGeometry())) << "the calendar";
                    // Closed here so that the next state begins without a date window from this
                    // one.
                    calendar->close();
                }
            }
        }
    }
}

// During a run on Details, what the user types into Buy Price stays on screen through the next progress lines: the
// field's pixels are the same before and after each.
TEST_F(BannerPresses, WhatIsTypedIntoBuyPriceStaysVisibleThroughTheNextProgressLines)
{
    WinMain &w = open();
    goTo(w, MarketDataPage::PageIndex);
    // A real run is started and held at its first symbol, so no report of its own end comes
    // between the pictures.
    ASSERT_TRUE(w.marketDataJobs().start(MarketDataJob::AlphavantagePrices, {"HOLD", "IBM"}, QStringLiteral("KEY")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return quotes.holding.load(); }, 30000));
    goTo(w, DetailsPage::PageIndex);
    DetailsTradeForm *form = w.detailsPage->tradeForm;
    pressAt(w, form->TAB_Details_Ledger_Shares_TextField);
    typeInto(w, QStringLiteral("3"));
    pressAt(w, form->TAB_Details_Ledger_BuyPrice_TextField);
    typeInto(w, QStringLiteral("140"));
    QLineEdit *field = form->TAB_Details_Ledger_BuyPrice_TextField;
    // The field's place in the window, used for each picture, so that the same pixels are
    // compared.
    const QRect place(field->mapTo(&w, QPoint(0, 0)), field->size());
    // Lets the typed text be handled and painted before the first picture, which the later ones
    // must equal.
    QCoreApplication::processEvents();
    // Grabs from the window and not from the field, so anything drawn over the field is in the
    // picture too.
    const QImage before = w.grab(place).toImage();
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // The number makes each line differ from the one before, so the banner has new text to
        // show each time.
        emit w.marketDataJobs().reported(
            MarketDataJob::AlphavantagePrices,
            MarketDataReport::progress(QStringLiteral("Loading price for HOLD %1").arg(i)));
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.Banner_Canvas->isVisible());
        // The pixels are compared as well as the text, because a field can hold "140" while
        // something covers it on screen.
        EXPECT_EQ(w.grab(place).toImage(), before);
        EXPECT_EQ(field->text(), QStringLiteral("140"));
    }
    // Lets the waiting request be answered before the fixture is taken down.
    quotes.released = true;
}
