// Every window and form that shows stored values and writes them back, open while a run or an import stores newer
// values of its symbol, then saved without an edit of those values: the newer stored values stay.
#include "StoredFiguresFixture.h"

#include "pages/marketdata/WinThrottle.h"

#include <QPlainTextEdit>
#include <QTextEdit>

class SavedWithoutAnEdit : public StoredFiguresFixture
{
protected:
    QString market(const QString &column) const
    {
        return f.db().scalarText(QStringLiteral("SELECT %1 FROM all_MarketData WHERE symbol = 'KO'").arg(column));
    }
    // The manual entry window, once it shows: `typed` works in it, then the run's held reply goes and the window
    // waits for its store before Save is pressed.
    void saveAfterTheStore(const std::function<void(WinMarketDataManualEntry *)> &typed, const QString &column)
    {
        const QString before = market(column);
        whenShown<WinMarketDataManualEntry>([this, typed, column, before](WinMarketDataManualEntry *m) {
            typed(m);
            held = false;
            ASSERT_TRUE(QTest::qWaitFor([&] { return market(column) != before; }, 30000));
            stored = {market("priceClose"), market("priceDate"), market("divi_Amount"), market("divi_exDividendDate"),
                      market("divi_Frequency")};
            press(m->ManualEntry_CanBtn_Save);
        });
    }
    QStringList marketNow() const
    {
        return {market("priceClose"), market("priceDate"), market("divi_Amount"), market("divi_exDividendDate"),
                market("divi_Frequency")};
    }

    QStringList stored; // the run's values, as its store left them
};

TEST_F(SavedWithoutAnEdit, TheManualEntryWindowFromEveryPlaceKeepsWhatARunStoredMeanwhile)
{
    struct Case {
        const char *name;
        bool prices;
        std::function<void()> open; // opens the window while the run's reply is held
    };
    const std::vector<Case> cases = {
        {"Manual Entry pressed, KO typed", true,
         [&] {
             saveAfterTheStore(
                 [](WinMarketDataManualEntry *m) {
                     QTest::keyClicks(m->ManualEntry_TextField_Symbol, QStringLiteral("KO"));
                 },
                 "priceClose");
             MarketDataPage &p = marketData();
             press(p.TAB_MarketData_Canvas_Clear);
             press(p.downloads->TAB_MarketData_CanBtn_EnterPriceManually);
         }},
        {"a double click on the KO row of the Market Data grid", true,
         [&] {
             saveAfterTheStore([](WinMarketDataManualEntry *) {}, "priceClose");
             doubleClickMarketRow(QStringLiteral("KO"));
         }},
        {"Details' dividend Set on KO", false,
         [&] {
             saveAfterTheStore([](WinMarketDataManualEntry *) {}, "divi_Amount");
             DetailsPage &d = details(QStringLiteral("KO"));
             press(d.dividends->TAB_Details_Dividends_CanBtn_Dividend_Set);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        stored.clear();
        download(QStringLiteral("Alphavantage"), c.prices, {"KO"}, c.open);
        ASSERT_FALSE(stored.isEmpty()) << "the window was saved";
        EXPECT_EQ(marketNow(), stored);
    }
}

TEST_F(SavedWithoutAnEdit, DetailsInfoAndTheNoteEditorKeepATargetPriceAnImportStoredMeanwhile)
{
    for (const bool inTheEditor : {false, true}) {
        SCOPED_TRACE(inTheEditor ? "the note editor's Save" : "Info Save");
        ++round;
        DetailsPage &d = details(QStringLiteral("KO"));
        // An edit of another field, not yet saved.
        QTest::keyClicks(d.info->TAB_Details_Info_Note_TextArea, QStringLiteral(" mine"));
        const QString note = d.info->TAB_Details_Info_Note_TextArea->toPlainText();
        const QString target = QString::number(500 + round);
        followedStockSetImport(target);
        ASSERT_EQ(w->winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
        if (inTheEditor) {
            QTimer::singleShot(0, [] {
                WinDetailsInfoNote *n = WinDetailsInfoNote::existing();
                ASSERT_NE(n, nullptr);
                press(n->Note_CanBtn_Save);
            });
            press(d.info->TAB_Details_Info_Note_CanBtn_MaxMin);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            ASSERT_TRUE(d.info->TAB_Details_Info_CanBtn_Save->isEnabled());
            press(d.info->TAB_Details_Info_CanBtn_Save);
        }
        settle(*w);
        EXPECT_EQ(TextConv::toDouble(f.stock("KO", "sd_symbol_targetPrice")), TextConv::toDouble(target));
        EXPECT_EQ(f.stock("KO", "sd_symbol_note"), note.trimmed()) << "what the user changed is saved";
        EXPECT_EQ(TextConv::toDouble(d.info->TAB_Details_Info_TextField_TargetPrice->text()),
                  TextConv::toDouble(target));
    }
}

TEST_F(SavedWithoutAnEdit, ThePauseWindowWritesNothingTheUserDidNotChange)
{
    MarketDataPage &p = marketData();
    press(p.downloads->TAB_MarketData_ServiceFormat_CanBtn_Throttle);
    WinThrottle *throttle = WinThrottle::existing();
    ASSERT_TRUE(throttle);
    // A pause stored meanwhile (by hand, as another program would) outlives the window's own save delay.
    f.setSetting("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds", "2500");
    QTest::qWait(1500);
    throttle->close();
    EXPECT_EQ(f.setting("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds"), QStringLiteral("2500"));
}
