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

// A download press's run ends with its closing line, without the full recalculation (its stores refresh what they
// store): each service's prices and dividends reach the figures of the symbols it stored, and every stored figure
// is then what a full recalculation stores.
TEST_F(StoredFigures, ADownloadPressRefreshesWhatItStoresWithoutAFullRecalculation)
{
    struct Case {
        const char *service;
        bool prices;
        QStringList symbols;
        // A stored figure of the symbol downloaded, as the user reads it: the trade's cash value at the new price,
        // or the followed stock's trailing-twelve-month dividends.
        const char *trade;
        std::function<double(int)> cashValue;
        const char *dividendOf;
    };
    const std::vector<Case> cases = {
        {"Alphavantage", true, {"KO"}, "KO_1", [](int r) { return 10 * (400.0 + r); }, nullptr},
        {"Tiingo", true, {"ZED"}, "ZED_1", [](int r) { return 10 * (21.5 + r); }, nullptr},
        {"MarketStack", true, {"KO", "ZED"}, "KO_1", [](int r) { return 10 * (410.0 + r); }, nullptr},
        {"Alphavantage", false, {"ZED"}, nullptr, {}, "ZED"},
        {"MarketStack", false, {"KO"}, nullptr, {}, "KO"},
    };
    int recalculations = 0;
    bool recalculatingShown = false;
    QObject::connect(&w->marketDataJobs(), &MarketDataJobs::reported, w, [&](MarketDataJob, const MarketDataReport &r) {
        recalculations += r.recalculated ? 1 : 0;
        recalculatingShown = recalculatingShown || r.text.startsWith(QStringLiteral("Recalculating"));
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.service) + (c.prices ? " prices" : " dividends"));
        ++round;
        recalculations = 0;
        recalculatingShown = false;
        const QStringList before = snapshot();
        download(QLatin1String(c.service), c.prices, c.symbols);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(recalculations, 0);
        EXPECT_FALSE(recalculatingShown);
        if (c.trade) {
            EXPECT_DOUBLE_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), kDemoKey, QLatin1String(c.trade),
                                                                     "tl_trade_uPL_cashValue")),
                             c.cashValue(round));
        } else {
            // The dividend downloaded counts in the stock's trailing-twelve-month total.
            const QString symbol = QLatin1String(c.dividendOf);
            const bool marketStack = c.service == std::string("MarketStack");
            EXPECT_DOUBLE_EQ(f.db().scalarNumber("SELECT divi_amount FROM common_DividendHistory WHERE divi_symbol = ? "
                                                 "AND divi_exDividendDate = ?",
                                                 {symbol, day(marketStack ? -10 : -20)}),
                             0.01 * round + (marketStack ? 0.55 : 0.25));
            EXPECT_NEAR(TextConv::toDouble(f.stock(symbol, "sd_symbol_divi_total_ttm_inDollarsAndCents")),
                        f.db().scalarNumber("SELECT sum(divi_amount) FROM common_DividendHistory WHERE divi_symbol = ? "
                                            "AND divi_exDividendDate > ?",
                                            {symbol, day(-360)}),
                        0.005);
        }
        const QStringList after = snapshot();
        EXPECT_NE(after, before) << "the run changed nothing";
        Calc(f.db(), f.app.p_clientKey).recalculateAll();
        EXPECT_EQ(snapshot(), after) << "a stored figure was not current after the run";
    }
}
