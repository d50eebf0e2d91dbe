// After any one step that changes what a stored figure depends on (a price, a dividend, a frequency, a target,
// a trade, the client, a start), every stored figure of the current client and of the followed stocks is what
// a full recalculation stores: the steps run through the window on one small book, against a local stand-in
// for the three services.
#include "StoredFiguresFixture.h"

namespace
{

// The values of two snapshot rows that differ: "column=before -> after".
QString differences(const QString &before, const QString &after)
{
    const QStringList a = before.split(QStringLiteral(" | ")), b = after.split(QStringLiteral(" | "));
    QStringList out{a.value(0).section(QLatin1Char('/'), 0, 0)};
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            out << a.value(i) + QStringLiteral(" -> ") + b.value(i).section(QLatin1Char('='), 1);
    return out.join(QStringLiteral("; "));
}

class StoredFigures : public StoredFiguresFixture
{
};

} // namespace

TEST_F(StoredFigures, AfterEveryStepAFullRecalculationChangesNothing)
{
    struct Step {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"a start",
         [&] {
             f.closeWindow();
             w = &f.open();
             settle(*w);
         }},
        {"Alpha Vantage prices",
         [&] {
             download("Alphavantage", true, {"KO", "ZED"});
         }},
        {"Tiingo prices", [&] { download("Tiingo", true, {"ZED"}); }},
        {"MarketStack prices",
         [&] {
             download("MarketStack", true, {"AAPL", "KO", "ZED"});
         }},
        {"Alpha Vantage dividends", [&] { download("Alphavantage", false, {"ZED"}); }},
        {"MarketStack dividends", [&] { download("MarketStack", false, {"KO"}); }},
        {"a MetaStock import", [&] { metaStockImport(); }},
        {"manual entry Save",
         [&] {
             manualEntry([](WinMarketDataManualEntry *m) {
                 QTest::keyClicks(m->ManualEntry_TextField_Symbol, QStringLiteral("KO"));
                 retype(m->ManualEntry_TextField_PriceClose, QStringLiteral("110"));
                 retype(m->ManualEntry_TextField_DividendAmount, QStringLiteral("0.6"));
                 press(m->ManualEntry_CanBtn_Save);
             });
             // The typed symbol filled the form from its stored row: only what the user changed is new.
             EXPECT_EQ(f.db().scalarText("SELECT companyName || '|' || divi_Frequency || '|' || priceClose || '|' || "
                                         "divi_Amount FROM all_MarketData WHERE symbol = 'KO'"),
                       "Coca-Cola Co|Quarterly|110|0.6");
             EXPECT_EQ(f.stock("KO", "sd_symbol_discountPremium_asWord"), "Discounted");
         }},
        {"manual entry Delete",
         [&] {
             manualEntry([](WinMarketDataManualEntry *m) {
                 QTest::keyClicks(m->ManualEntry_TextField_Symbol, QStringLiteral("AAPL"));
                 DialogAnswerer confirm(QStringLiteral("Delete"));
                 press(m->ManualEntry_CanBtn_Delete);
             });
         }},
        {"Info Save",
         [&] {
             DetailsPage &d = details("KO");
             retype(d.info->TAB_Details_Info_TextField_TargetPrice, QStringLiteral("90"));
             press(d.info->TAB_Details_Info_CanBtn_Save);
         }},
        {"the note editor's Save", [&] { noteSave(details("KO"), QStringLiteral("130")); }},
        {"Use Dividend", [&] { useDividend(details("ZED")); }},
        {"a frequency Set", [&] { setFrequency(details("ZED"), QStringLiteral("Quarterly")); }},
        {"trade Add",
         [&] {
             DetailsPage &d = details("KO");
             QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_Shares_TextField, QStringLiteral("3"));
             QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_BuyPrice_TextField, QStringLiteral("105"));
             press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
         }},
        {"trade Duplicate",
         [&] {
             DetailsPage &d = details("ZED");
             pressTrade(d, QStringLiteral("ZED_1"));
             press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
         }},
        {"trade Update",
         [&] {
             DetailsPage &d = details("ZED");
             pressTrade(d, QStringLiteral("ZED_1"));
             retype(d.tradeForm->TAB_Details_Ledger_Shares_TextField, QStringLiteral("25"));
             press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate);
         }},
        {"trade Delete",
         [&] {
             DetailsPage &d = details("ZED");
             pressTrade(d, latestTrade());
             press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeDelete);
         }},
        {"a followed stock set import", [&] { followedStockSetImport(QStringLiteral("175")); }},
        {"a client switch",
         [&] {
             ASSERT_TRUE(chooseFromList(w->MenuComboBox_Clients, QStringLiteral("b@example.com")));
             settle(*w);
             ASSERT_EQ(f.app.p_clientEmail, QStringLiteral("b@example.com"));
         }},
        {"a client file import",
         [&] {
             // The current client's own file, written when its trade held 4 shares.
             clientFileImport(QStringLiteral("b@example.com"), QStringLiteral("KO_B"), QStringLiteral("4"));
         }},
        {"a start on the other client",
         [&] {
             f.closeWindow();
             w = &f.open();
             settle(*w);
         }},
    };

    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const QStringList before = snapshot();
        step.run();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(f.notices.isEmpty()) << (f.notices.isEmpty() ? "" : text(f.notices.first().text));
        f.notices.clear();
        const QStringList after = snapshot();
        if (QByteArray(step.name) != "a start" && QByteArray(step.name) != "a start on the other client") {
            EXPECT_TRUE(after != before) << "the step changed nothing";
        }
        Calc(f.db(), f.app.p_clientKey).recalculateAll();
        const QStringList again = snapshot();
        ASSERT_EQ(again.size(), after.size());
        for (qsizetype i = 0; i < after.size(); ++i)
            if (again[i] != after[i])
                ADD_FAILURE() << "the recalculation changed " << text(differences(after[i], again[i]));
    }
}

// One Clear leaves every figure where a second leaves it, also after a dividend download that the first Clear
// is the first to see (the trades read the stock-level figures the same run stores).
TEST_F(StoredFigures, ASecondClearChangesNothingAfterAFirst)
{
    f.db().exec("UPDATE all_MarketData SET divi_Amount = '0.25', priceClose = '400' WHERE symbol = 'ZED'");
    f.db().exec("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) VALUES "
                "('ZED', '0.25', ?)",
                {day(-5)});
    // Written by hand: a change that refreshed nothing.
    int recalculations = 0;
    QObject::connect(&w->marketDataJobs(), &MarketDataJobs::reported, w,
                     [&](MarketDataJob, const MarketDataReport &r) { recalculations += r.recalculated ? 1 : 0; });
    press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
    settle(*w);
    EXPECT_EQ(recalculations, 1);
    const QStringList first = snapshot();
    EXPECT_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), kDemoKey, "ZED_1", "tl_trade_predicted_rev_curr_Annual")),
              30);
    // Nothing changed since: the second stores what the first did.
    press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
    settle(*w);
    EXPECT_EQ(recalculations, 2);
    EXPECT_EQ(snapshot(), first);
    Calc(f.db(), f.app.p_clientKey).recalculateAll();
    EXPECT_EQ(snapshot(), first);
}

// The full recalculation of a download's press runs on its job's thread before the first request, its progress on
// the banner: a figure gone stale (a trade's days held after a change of day) is current after a run that did not
// download its symbol.
TEST_F(StoredFigures, ADownloadPressRecalculatesEveryFigureOnTheJobsThread)
{
    for (const bool prices : {true, false}) {
        SCOPED_TRACE(prices ? "prices" : "dividends");
        f.db().exec("UPDATE " + DbNames::tradeLog(kDemoKey) +
                    " SET tl_trade_daysHeld = '1' WHERE tl_trade_referenceNumber = 'ZED_1'");
        QStringList banners;
        const QMetaObject::Connection watch =
            QObject::connect(&w->marketDataJobs(), &MarketDataJobs::reported, w,
                             [&](MarketDataJob, const MarketDataReport &r) { banners << r.text; });
        download("Alphavantage", prices, {"KO"});
        QObject::disconnect(watch);
        EXPECT_TRUE(banners.contains(QStringLiteral("Recalculating the figures"))) << text(banners.join('|'));
        const QString daysHeld = f.db().scalarText("SELECT tl_trade_daysHeld FROM " + DbNames::tradeLog(kDemoKey) +
                                                   " WHERE tl_trade_referenceNumber = 'ZED_1'");
        EXPECT_NE(daysHeld, "1");
        const QStringList after = snapshot();
        Calc(f.db(), f.app.p_clientKey).recalculateAll();
        EXPECT_EQ(snapshot(), after) << "every figure was current";
    }
}
