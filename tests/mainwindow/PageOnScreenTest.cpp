// The page on screen while a step that writes figures ends shows them at once: what it shows equals what it shows
// when the user leaves it and opens it afresh, and what the user typed on Details and has not saved stays. Each
// step runs with every page it can end under: a job's end, a client switch and the administration window's steps
// with each of the five pages; a page's own steps on their page.
#include "StoredFiguresFixture.h"
#include "support/Wait.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace
{

const std::vector<int> kEveryPage = {StocksPage::PageIndex, DetailsPage::PageIndex, MyStatsPage::PageIndex,
                                     MyTradesPage::PageIndex, MarketDataPage::PageIndex};

const char *pageName(int page)
{
    switch (page) {
    case DetailsPage::PageIndex:
        return "Details";
    case MyStatsPage::PageIndex:
        return "My Stats";
    case MyTradesPage::PageIndex:
        return "My Trades";
    case MarketDataPage::PageIndex:
        return "Market Data";
    default:
        return "Stocks";
    }
}

class PageOnScreen : public StoredFiguresFixture
{
protected:
    struct Step {
        const char *name;
        std::vector<int> pages;            // the pages that can be on screen as it ends
        std::function<void(int page)> run; // ends with the page on screen
        bool keepsTyped = true;            // a client switch loads the page afresh, as leaving it does
    };

    void SetUp() override
    {
        StoredFiguresFixture::SetUp();
        // Details shows KO until a step chooses another symbol.
        details(QStringLiteral("KO"));
    }

    QLineEdit *shares() const { return w->detailsPage->tradeForm->TAB_Details_Ledger_Shares_TextField; }

    // Every visible label, field and grid cell of the page, in order, once the window's loads have run.
    QStringList shown(int page) const
    {
        EXPECT_TRUE(WriteLock::waitForIdleTimers(w));
        QCoreApplication::processEvents();
        QStringList texts;
        QWidget *panel = w->winMain_PagePanel->widget(page);
        for (QLabel *label : panel->findChildren<QLabel *>())
            if (label->isVisibleTo(panel))
                texts << label->objectName() + QLatin1Char('=') + label->text();
        // The fields that show stored values (Details' Info); a trade being entered is the user's, not the store's.
        for (QLineEdit *field : panel->findChildren<QLineEdit *>())
            if (field->isVisibleTo(panel) && !field->objectName().contains(QLatin1String("Ledger")))
                texts << field->objectName() + QLatin1Char('=') + field->text();
        for (QPlainTextEdit *field : panel->findChildren<QPlainTextEdit *>())
            if (field->isVisibleTo(panel))
                texts << field->objectName() + QLatin1Char('=') + field->toPlainText();
        for (DataGrid *grid : panel->findChildren<DataGrid *>())
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    texts << grid->objectName() + QLatin1Char('=') + grid->cell(r, c);
        return texts;
    }

    // The page shown as its menu button shows it; on Details the user starts a trade and does not add it yet.
    void showPage(int page)
    {
        press(menuButton(page), QPoint(10, 10));
        ASSERT_EQ(w->winMain_PagePanel->currentIndex(), page);
        if (page == DetailsPage::PageIndex)
            QTest::keyClicks(shares(), QStringLiteral("7"));
    }

    void expectThePageOnScreenShowsWhatIsStored(const std::vector<Step> &steps)
    {
        for (const Step &step : steps) {
            for (int page : step.pages) {
                SCOPED_TRACE(std::string(step.name) + ", " + pageName(page) + " on screen");
                ++round;
                const QStringList stored = snapshot();
                step.run(page);
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_TRUE(f.notices.isEmpty()) << (f.notices.isEmpty() ? "" : text(f.notices.first().text));
                f.notices.clear();
                EXPECT_TRUE(snapshot() != stored) << "the step stored nothing";
                ASSERT_EQ(w->winMain_PagePanel->currentIndex(), page);

                const QStringList onScreen = shown(page);
                if (page == DetailsPage::PageIndex && step.keepsTyped) {
                    EXPECT_EQ(shares()->text(), QStringLiteral("7")) << "what the user typed stays";
                }
                press(menuButton(page == StocksPage::PageIndex ? MarketDataPage::PageIndex : StocksPage::PageIndex),
                      QPoint(10, 10));
                press(menuButton(page), QPoint(10, 10));
                const QStringList afresh = shown(page);
                EXPECT_EQ(onScreen, afresh);
                for (qsizetype i = 0; i < std::min(onScreen.size(), afresh.size()); ++i)
                    if (onScreen[i] != afresh[i]) {
                        ADD_FAILURE() << "shown " << text(onScreen[i]) << ", afresh " << text(afresh[i]);
                        break;
                    }
            }
        }
    }

    // A download from Market Data, and the user on the page before it ends.
    Step run(const char *name, const QString &service, bool prices, const QStringList &symbols)
    {
        return {name, kEveryPage, [this, service, prices, symbols](int page) {
                    download(service, prices, symbols, [this, page] { showPage(page); });
                }};
    }
};

} // namespace

TEST_F(PageOnScreen, APriceRunEnds)
{
    expectThePageOnScreenShowsWhatIsStored({
        run("Alpha Vantage prices", QStringLiteral("Alphavantage"), true, {"KO", "ZED"}),
        run("Tiingo prices", QStringLiteral("Tiingo"), true, {"ZED"}),
        run("MarketStack prices", QStringLiteral("MarketStack"), true, {"AAPL", "KO", "ZED"}),
    });
}

TEST_F(PageOnScreen, ADividendRunOrAMetaStockImportEnds)
{
    expectThePageOnScreenShowsWhatIsStored({
        run("Alpha Vantage dividends", QStringLiteral("Alphavantage"), false, {"ZED", "KO"}),
        run("MarketStack dividends", QStringLiteral("MarketStack"), false, {"KO"}),
        {"a MetaStock import", kEveryPage,
         [&](int page) {
             showPage(page);
             metaStockImport();
         }},
    });
}

TEST_F(PageOnScreen, AClientSwitchOrAnImportOfTheAdministrationWindowEnds)
{
    const auto current = [&] { return f.app.p_clientEmail; };
    expectThePageOnScreenShowsWhatIsStored({
        {"a client switch", kEveryPage,
         [&](int page) {
             showPage(page);
             const QString other =
                 current() == App::demoAccountEmail() ? QStringLiteral("b@example.com") : App::demoAccountEmail();
             ASSERT_TRUE(chooseFromList(w->MenuComboBox_Clients, other));
             settle(*w);
             ASSERT_EQ(current(), other);
         },
         false},
        // The current client's book replaced is a change of client too.
        {"a client file import", kEveryPage,
         [&](int page) {
             showPage(page);
             const bool demo = current() == App::demoAccountEmail();
             clientFileImport(current(), demo ? QStringLiteral("KO_1") : QStringLiteral("KO_B"),
                              QString::number(10 + round));
         },
         false},
        {"a followed stock set import", kEveryPage,
         [&](int page) {
             showPage(page);
             followedStockSetImport(QString::number(300 + 10 * round));
         }},
    });
}

TEST_F(PageOnScreen, AStepOfThePageItselfEnds)
{
    const int kDetails = DetailsPage::PageIndex;
    f.market("NEWX", "New Corp", "55", day(-1));
    f.db().exec("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) VALUES "
                "('ZED', '0.08', ?)",
                {day(-60)});
    // Details' own steps leave the page on screen; Use Dividend and a frequency Set keep a trade being entered.
    const auto onDetails = [&](const QString &symbol, const std::function<void(DetailsPage &)> &act,
                               bool typing = false) {
        return [this, symbol, act, typing](int) {
            DetailsPage &d = details(symbol);
            if (typing)
                QTest::keyClicks(shares(), QStringLiteral("7"));
            act(d);
        };
    };
    expectThePageOnScreenShowsWhatIsStored({
        {"manual entry Save",
         {MarketDataPage::PageIndex},
         [&](int) {
             manualEntry([&](WinMarketDataManualEntry *m) {
                 QTest::keyClicks(m->ManualEntry_TextField_Symbol, QStringLiteral("KO"));
                 retype(m->ManualEntry_TextField_PriceClose, QString::number(110 + round));
                 press(m->ManualEntry_CanBtn_Save);
             });
         }},
        {"manual entry Delete",
         {MarketDataPage::PageIndex},
         [&](int) {
             manualEntry([](WinMarketDataManualEntry *m) {
                 QTest::keyClicks(m->ManualEntry_TextField_Symbol, QStringLiteral("AAPL"));
                 DialogAnswerer confirm(QStringLiteral("Delete"));
                 press(m->ManualEntry_CanBtn_Delete);
             });
         }},
        {"Stocks Add",
         {StocksPage::PageIndex},
         [&](int) {
             press(w->MenuButton_Canvas_Stocks);
             w->stocksPage->TAB_Stocks_TextField_Symbols->setFocus();
             QTest::keyClicks(w->stocksPage->TAB_Stocks_TextField_Symbols, QStringLiteral("NEWX"));
             press(w->stocksPage->TAB_Stocks_CanBtn_Add);
         }},
        {"Info Save",
         {kDetails},
         onDetails(QStringLiteral("KO"),
                   [&](DetailsPage &d) {
                       retype(d.info->TAB_Details_Info_TextField_TargetPrice, QStringLiteral("90"));
                       press(d.info->TAB_Details_Info_CanBtn_Save);
                   }),
         false},
        {"the note editor's Save",
         {kDetails},
         onDetails(QStringLiteral("KO"), [&](DetailsPage &d) { noteSave(d, QStringLiteral("130")); }),
         false},
        {"Use Dividend",
         {kDetails},
         onDetails(
             QStringLiteral("ZED"), [&](DetailsPage &d) { useDividend(d); }, true)},
        {"a frequency Set",
         {kDetails},
         onDetails(
             QStringLiteral("ZED"), [&](DetailsPage &d) { setFrequency(d, QStringLiteral("Quarterly")); }, true)},
        {"trade Add",
         {kDetails},
         onDetails(QStringLiteral("KO"),
                   [&](DetailsPage &d) {
                       QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_Shares_TextField, QStringLiteral("3"));
                       QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_BuyPrice_TextField, QStringLiteral("105"));
                       press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
                   }),
         false},
        {"trade Duplicate",
         {kDetails},
         onDetails(QStringLiteral("ZED"),
                   [&](DetailsPage &d) {
                       pressTrade(d, QStringLiteral("ZED_1"));
                       press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
                   }),
         false},
        {"trade Update",
         {kDetails},
         onDetails(QStringLiteral("ZED"),
                   [&](DetailsPage &d) {
                       pressTrade(d, QStringLiteral("ZED_1"));
                       retype(d.tradeForm->TAB_Details_Ledger_Shares_TextField, QStringLiteral("25"));
                       press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate);
                   }),
         false},
        {"trade Delete",
         {kDetails},
         onDetails(QStringLiteral("ZED"),
                   [&](DetailsPage &d) {
                       pressTrade(d, latestTrade());
                       press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeDelete);
                   }),
         false},
        {"no longer following a stock",
         {StocksPage::PageIndex},
         [&](int) {
             // A stock nobody holds: the Stocks search lists it, a double click shows it on Details.
             press(w->MenuButton_Canvas_Stocks);
             QTest::keyClicks(w->stocksPage->TAB_Stocks_TextField_Symbols, QStringLiteral("NEWX"));
             settle(*w);
             DataGrid *grid = w->stocksPage->TAB_Stocks_DataView;
             ASSERT_EQ(grid->rowCount(), 1);
             QTableView *v = grid->view();
             const QPoint at = v->visualRect(v->model()->index(0, 1)).center();
             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
             ASSERT_EQ(w->winMain_PagePanel->currentIndex(), kDetails);
             DetailsPage &d = *w->detailsPage;
             WAIT_TRUE(d.info->TAB_Details_Info_CanBtn_Delete->isEnabled());
             press(d.info->TAB_Details_Info_CanBtn_Delete);
         }},
    });
}

// Mid-run, after the store of one symbol and before the next: every stored row of the book is what a full
// recalculation would leave (the client's trades and positions of the stored symbol follow its price in the same
// transaction), and the page on screen shows them, as it does when opened afresh.
TEST_F(PageOnScreen, AStoreMidRunShowsOnEveryPageAndEveryStoredRowAgrees)
{
    for (int page : kEveryPage) {
        SCOPED_TRACE(pageName(page));
        ++round;
        const QString before =
            f.db().scalarText(QStringLiteral("SELECT priceClose FROM all_MarketData WHERE symbol = 'KO'"));
        // KO's store announced to the window, which shows it with the stores of that second.
        bool koAnnounced = false;
        const QMetaObject::Connection announced =
            QObject::connect(&w->marketDataJobs(), &MarketDataJobs::reported, w,
                             [&](MarketDataJob, const MarketDataReport &r) { koAnnounced |= r.stored.contains("KO"); });
        download(QStringLiteral("Alphavantage"), true, {"KO", "ZED"}, [&] {
            heldZed = true;
            showPage(page);
            held = false;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return f.db().scalarText(QStringLiteral("SELECT priceClose FROM all_MarketData WHERE symbol = "
                                                            "'KO'")) != before;
                },
                30000));
            // The page shows the stores of a second at once.
            ASSERT_TRUE(QTest::qWaitFor([&] { return koAnnounced && !w->storesWaitingToShow(); }, 30000));
            ASSERT_TRUE(w->marketDataJobs().webJobRunning()) << "ZED's reply is still held";

            const QStringList stored = snapshot();
            {
                Transaction recalculation(f.db(), true);
                Calc(f.db(), f.app.p_clientKey).recalculateAll();
                const QStringList recalculated = snapshot();
                EXPECT_TRUE(recalculated == stored) << "a full recalculation changed stored figures mid-run";
                for (qsizetype i = 0; i < std::min(stored.size(), recalculated.size()); ++i)
                    if (stored[i] != recalculated[i]) {
                        ADD_FAILURE() << "stored " << text(stored[i]) << "\nrecalculated " << text(recalculated[i]);
                        break;
                    }
                // Rolled back: only the run writes.
            }
            const QStringList onScreen = shown(page);
            if (page == DetailsPage::PageIndex) {
                EXPECT_EQ(shares()->text(), QStringLiteral("7")) << "what the user typed stays";
            }
            press(menuButton(page == StocksPage::PageIndex ? MarketDataPage::PageIndex : StocksPage::PageIndex),
                  QPoint(10, 10));
            press(menuButton(page), QPoint(10, 10));
            EXPECT_EQ(onScreen, shown(page));
            heldZed = false;
        });
        QObject::disconnect(announced);
    }
}
