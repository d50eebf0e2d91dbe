// Every window that shows stored values and writes them back, driven as the user drives it, over each kind of edit,
// with the stored values changed by another writer while it is open or not: a record the user edited is stored whole
// as the window showed and the user edited it (letter case counting), one the user left is not written, and a newer
// stored value the save replaced is said.
#include "StoredFiguresFixture.h"

#include "app/StockFigures.h"
#include "backup/FollowedStockStore.h"

#include <QPlainTextEdit>
#include <QTextEdit>

namespace
{

enum class Edit { None, OneFieldOfARecord, LetterCaseOnly, TwoFields };

const char *nameOf(Edit e)
{
    switch (e) {
    case Edit::None:
        return "nothing edited";
    case Edit::OneFieldOfARecord:
        return "one field of a record edited";
    case Edit::LetterCaseOnly:
        return "a letter-case-only edit";
    case Edit::TwoFields:
        return "two fields edited";
    }
    return "";
}

void retypeArea(QWidget *area, const QString &value)
{
    area->setFocus();
    QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(area, value);
}

} // namespace

class WriteBack : public StoredFiguresFixture
{
protected:
    QString market(const QString &column) const
    {
        return f.db().scalarText(QStringLiteral("SELECT %1 FROM all_MarketData WHERE symbol = 'KO'").arg(column));
    }

    static inline const QStringList kMarketColumns = {"companyName", "priceClose", "priceDate", "divi_Amount",
                                                      "divi_exDividendDate"};
    static inline const QStringList kStockColumns = {"sd_symbol_resource", "sd_symbol_analyst", "sd_symbol_targetPrice",
                                                     "sd_symbol_note"};

    QStringList marketNow() const
    {
        QStringList out;
        for (const QString &c : kMarketColumns)
            out << market(c);
        return out;
    }
    QStringList stockNow() const
    {
        QStringList out;
        for (const QString &c : kStockColumns)
            out << f.stock("KO", c);
        return out;
    }

    // KO as every row starts from.
    void baseline()
    {
        f.db().exec("UPDATE all_MarketData SET companyName = 'Coca-Cola Co', priceClose = '150.25', priceDate = ?, "
                    "divi_Amount = '0.51', divi_exDividendDate = ? WHERE symbol = 'KO'",
                    {day(-18), day(-90)});
        Calc(f.db(), f.app.p_clientKey).recalculateAll();
        FollowedStockStore::writeFields(
            f.db(), "KO", {QString(), QStringLiteral("smith"), QStringLiteral("320"), QStringLiteral("buy at 40")});
    }

    // Another writer (a run's store, a set import through the data layer's writer) stores newer values of every
    // record while the window is open.
    void storedMeanwhile()
    {
        f.db().exec("UPDATE all_MarketData SET companyName = 'Coke Inc', priceClose = '400.0', priceDate = ?, "
                    "divi_Amount = '0.6', divi_exDividendDate = ? WHERE symbol = 'KO'",
                    {day(-1), day(-20)});
        FollowedStockStore::writeFields(
            f.db(), "KO",
            {QStringLiteral("Web"), QStringLiteral("Ann"), QStringLiteral("70"), QStringLiteral("from the set")});
    }

    // Every open trade of KO, of both clients, shows the stock's target and analyst beside its premium.
    void tradesAgreeWithTheStock()
    {
        for (const auto &[key, ref] :
             {std::pair{kDemoKey, QStringLiteral("KO_1")},
              std::pair{App::m_1_createClientKey(QStringLiteral("b@example.com")), QStringLiteral("KO_B")}}) {
            SCOPED_TRACE(text(ref));
            EXPECT_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), key, ref, "tl_trade_targetPrice")),
                      TextConv::toDouble(f.stock("KO", "sd_symbol_targetPrice")));
            EXPECT_EQ(TestRows::tradeValue(f.db(), key, ref, "tl_trade_analyst"), f.stock("KO", "sd_symbol_analyst"));
            EXPECT_EQ(TestRows::tradeValue(f.db(), key, ref, "tl_trade_discountPremium_asPercentOverTargetPrice"),
                      f.stock("KO", "sd_symbol_discountPremium_asPercentOverTargetPrice"));
        }
    }
};

TEST_F(WriteBack, EveryWindowStoresTheRecordsTheUserEditedWholeAndNothingElse)
{
    // The manual entry window from each place that opens it.
    struct Opener {
        const char *name;
        bool typeSymbol; // opened empty: KO is typed
        std::function<void()> open;
    };
    const std::vector<Opener> openers = {
        {"Manual Entry pressed, KO typed", true,
         [&] {
             MarketDataPage &p = marketData();
             press(p.TAB_MarketData_Canvas_Clear);
             press(p.downloads->TAB_MarketData_CanBtn_EnterPriceManually);
         }},
        {"a double click on KO's Market Data row", false, [&] { doubleClickMarketRow(QStringLiteral("KO")); }},
        {"Details' dividend Set on KO", false,
         [&] { press(details(QStringLiteral("KO")).dividends->TAB_Details_Dividends_CanBtn_Dividend_Set); }},
    };
    for (const Opener &o : openers)
        for (const Edit edit : {Edit::None, Edit::OneFieldOfARecord, Edit::LetterCaseOnly, Edit::TwoFields})
            for (const bool meanwhile : {false, true}) {
                SCOPED_TRACE(std::string(o.name) + ", " + nameOf(edit) + (meanwhile ? ", stored anew meanwhile" : ""));
                baseline();
                QStringList shownAtSave;
                QStringList storedAtSave;
                bool saved = false;
                f.boxes.clear();
                whenShown<WinMarketDataManualEntry>([&](WinMarketDataManualEntry *m) {
                    if (o.typeSymbol)
                        QTest::keyClicks(m->ManualEntry_TextField_Symbol, QStringLiteral("KO"));
                    if (meanwhile)
                        storedMeanwhile();
                    switch (edit) {
                    case Edit::None:
                        break;
                    case Edit::OneFieldOfARecord: // the price date alone, as the user corrects it
                        retype(m->ManualEntry_TextField_PriceDate, day(-5));
                        break;
                    case Edit::LetterCaseOnly:
                        retype(m->ManualEntry_TextField_CompanyName, QStringLiteral("COCA-COLA CO"));
                        break;
                    case Edit::TwoFields: // the dividend amount and its ex-date
                        retype(m->ManualEntry_TextField_DividendAmount, QStringLiteral("0.7"));
                        retype(m->ManualEntry_TextField_DividendDate, day(-7));
                        break;
                    }
                    const ManualEntryData::Entry e = m->entry();
                    shownAtSave = {e.companyName.trimmed(), e.priceClose.trimmed(), e.priceDate.trimmed(),
                                   e.dividendAmount.trimmed(), e.dividendDate.trimmed()};
                    storedAtSave = marketNow();
                    press(m->ManualEntry_CanBtn_Save);
                    saved = true;
                });
                // The save has committed when the window is gone: the Stocks grid's reload is not waited for.
                o.open();
                ASSERT_TRUE(saved);

                // The records, by their columns: the company name alone, the price with its date, the dividend
                // amount with its ex-date.
                const std::vector<std::vector<int>> records = {{0}, {1, 2}, {3, 4}};
                const std::vector<int> edited = edit == Edit::OneFieldOfARecord ? std::vector<int>{1}
                                                : edit == Edit::LetterCaseOnly  ? std::vector<int>{0}
                                                : edit == Edit::TwoFields       ? std::vector<int>{2}
                                                                                : std::vector<int>{};
                QStringList expected = storedAtSave;
                for (const int r : edited)
                    for (const int c : records[size_t(r)])
                        expected[c] = shownAtSave[c];
                const QStringList now = marketNow();
                for (int c = 0; c < kMarketColumns.size(); ++c)
                    EXPECT_EQ(TextConv::isNumber(now[c]) ? QString::number(TextConv::toDouble(now[c])) : now[c],
                              TextConv::isNumber(expected[c]) ? QString::number(TextConv::toDouble(expected[c]))
                                                              : expected[c])
                        << text(kMarketColumns[c]);
                f.messages.waitAnswered();
                const bool told = !f.boxes.isEmpty();
                EXPECT_EQ(told, meanwhile && !edited.empty()) << text(f.boxes.join(QLatin1Char('\n')));
            }
}

TEST_F(WriteBack, InfoSaveAndTheNoteEditorStoreTheFieldsTheUserEditedExactly)
{
    for (const bool inTheEditor : {false, true})
        for (const Edit edit : {Edit::None, Edit::OneFieldOfARecord, Edit::LetterCaseOnly, Edit::TwoFields})
            for (const bool meanwhile : {false, true}) {
                SCOPED_TRACE(std::string(inTheEditor ? "the note editor" : "Info Save") + ", " + nameOf(edit) +
                             (meanwhile ? ", stored anew meanwhile" : ""));
                baseline();
                DetailsPage &d = details(QStringLiteral("KO"));
                DetailsInfoSection &info = *d.info;
                ASSERT_EQ(info.TAB_Details_Info_TextField_Analyst->text(), QStringLiteral("smith"));
                ASSERT_EQ(info.TAB_Details_Info_Note_TextArea->toPlainText(), QStringLiteral("buy at 40"));
                if (meanwhile)
                    storedMeanwhile();
                const QStringList storedAtSave = stockNow();
                // What each field holds at the save, by column; empty: left as shown.
                QStringList typed(4);
                switch (edit) {
                case Edit::None:
                    break;
                case Edit::OneFieldOfARecord:
                    retype(info.TAB_Details_Info_TextField_TargetPrice, QStringLiteral("77"));
                    typed[2] = QStringLiteral("77");
                    break;
                case Edit::LetterCaseOnly:
                    // The note in upper case; Info Save is on only with another change, so the analyst's case goes
                    // with a typed resource there, as a user does it.
                    if (inTheEditor) {
                        typed[3] = QStringLiteral("BUY AT 40");
                    } else {
                        retype(info.TAB_Details_Info_TextField_Analyst, QStringLiteral("Smith"));
                        retype(info.TAB_Details_Info_TextField_Resource, QStringLiteral("Blog"));
                        typed[1] = QStringLiteral("Smith");
                        typed[0] = QStringLiteral("Blog");
                    }
                    break;
                case Edit::TwoFields:
                    retype(info.TAB_Details_Info_TextField_Resource, QStringLiteral("Blog"));
                    retype(info.TAB_Details_Info_TextField_TargetPrice, QStringLiteral("77"));
                    typed[0] = QStringLiteral("Blog");
                    typed[2] = QStringLiteral("77");
                    break;
                }
                if (inTheEditor) {
                    const QString note = typed[3];
                    QTimer::singleShot(0, [note] {
                        WinDetailsInfoNote *n = WinDetailsInfoNote::existing();
                        ASSERT_NE(n, nullptr);
                        if (!note.isEmpty())
                            retypeArea(n->Note_TextArea, note);
                        press(n->Note_CanBtn_Save);
                    });
                    press(info.TAB_Details_Info_Note_CanBtn_MaxMin);
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                } else {
                    press(info.TAB_Details_Info_CanBtn_Save);
                }

                const QStringList now = stockNow();
                bool anyEdited = false;
                for (int c = 0; c < 4; ++c) {
                    const QString expected = typed[c].isEmpty() ? storedAtSave[c] : typed[c];
                    anyEdited = anyEdited || !typed[c].isEmpty();
                    if (c == 2)
                        EXPECT_EQ(TextConv::toDouble(now[c]), TextConv::toDouble(expected)) << text(kStockColumns[c]);
                    else
                        EXPECT_EQ(now[c], expected) << text(kStockColumns[c]);
                }
                EXPECT_EQ(!f.boxes.isEmpty(), meanwhile && anyEdited) << text(f.boxes.join(QLatin1Char('\n')));
                f.boxes.clear();
                if (anyEdited)
                    tradesAgreeWithTheStock();
                // A save loads the section again: it shows what is stored.
                if (inTheEditor || anyEdited) {
                    EXPECT_EQ(info.TAB_Details_Info_TextField_Analyst->text(), now[1]);
                    EXPECT_EQ(info.TAB_Details_Info_Note_TextArea->toPlainText(), now[3]);
                }
            }
}

// A followed stock set import through the administration window, with open trades of the symbol in the current
// client and another and an unsaved edit on Details: every trade takes the imported target and analyst beside the
// premium of that target, and the typed edit is still there when the user comes back, saved on with a notice.
TEST_F(WriteBack, ASetImportReachesEveryClientsTradesAndKeepsWhatTheUserTyped)
{
    const QString other = App::m_1_createClientKey(QStringLiteral("b@example.com"));
    DetailsPage &d = details(QStringLiteral("KO"));
    DetailsInfoSection &info = *d.info;
    retype(info.TAB_Details_Info_TextField_Analyst, QStringLiteral("Zed"));
    retype(info.TAB_Details_Info_TextField_TargetPrice, QStringLiteral("80"));
    press(info.TAB_Details_Info_CanBtn_Save);
    ASSERT_EQ(TestRows::tradeValue(f.db(), other, "KO_B", "tl_trade_analyst"), QStringLiteral("Zed"));
    retype(info.TAB_Details_Info_TextField_Resource, QStringLiteral("Blog")); // typed, not saved

    followedStockSetImport(QStringLiteral("70"), true,
                           FollowedStockSet::Record{"Web", "Ann O'Lyst", "KO", "70", "from file"});

    const StockFigures::DiscountPremium premium =
        StockFigures::discountPremium(TextConv::toDouble(f.stock("KO", "sd_symbol_lastPrice")), 70);
    ASSERT_EQ(premium.word, QStringLiteral("Overpriced"));
    for (const auto &[key, ref] :
         {std::pair{kDemoKey, QStringLiteral("KO_1")}, std::pair{other, QStringLiteral("KO_B")}}) {
        SCOPED_TRACE(text(ref));
        EXPECT_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), key, ref, "tl_trade_targetPrice")), 70);
        EXPECT_EQ(TestRows::tradeValue(f.db(), key, ref, "tl_trade_analyst"), QStringLiteral("Ann O'Lyst"));
        EXPECT_EQ(TestRows::tradeValue(f.db(), key, ref, "tl_trade_resource"), QStringLiteral("Web"));
        EXPECT_EQ(TestRows::tradeValue(f.db(), key, ref, "tl_trade_discountPremium_asWord"), premium.word);
        EXPECT_EQ(TextConv::toDouble(
                      TestRows::tradeValue(f.db(), key, ref, "tl_trade_discountPremium_asPercentOverTargetPrice")),
                  TextConv::toDouble(premium.percent));
    }

    // Back on Details: the typed resource stays, marked, over the imported analyst and target.
    ASSERT_EQ(w->winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
    EXPECT_EQ(info.TAB_Details_Info_TextField_Resource->text(), QStringLiteral("Blog"));
    EXPECT_EQ(info.TAB_Details_Info_TextField_Analyst->text(), QStringLiteral("Ann O'Lyst"));
    EXPECT_EQ(info.TAB_Details_Info_TextField_TargetPrice->text(), QStringLiteral("70.0000"));
    EXPECT_TRUE(info.TAB_Details_Info_CanBtn_Save->isEnabled());

    // My Trades lists the trade's target beside the premium of that target.
    press(w->MenuButton_Canvas_MyTrades);
    MyTradesPage &trades = *w->myTradesPage;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !trades.TAB_MyTrades_Timer_LoadMyTrades->isRunning(); }, 30000));
    DataGrid *grid = trades.TAB_MyTrades_DataView;
    int row = -1;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->cellByCaption(r, QStringLiteral("Reference Number")) == QStringLiteral("KO_1"))
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(grid->cellByCaption(row, QStringLiteral("Target Price")), QStringLiteral("70.0000"));
    EXPECT_EQ(grid->cellByCaption(row, QStringLiteral("Discounted or Overpriced")), premium.word);

    // The page shown again keeps the typed resource; its Save stores it and says what it replaced.
    press(w->MenuButton_Canvas_Details);
    EXPECT_EQ(info.TAB_Details_Info_TextField_Resource->text(), QStringLiteral("Blog"));
    press(info.TAB_Details_Info_CanBtn_Save);
    EXPECT_EQ(f.stock("KO", "sd_symbol_resource"), QStringLiteral("Blog"));
    EXPECT_EQ(f.stock("KO", "sd_symbol_analyst"), QStringLiteral("Ann O'Lyst"));
    EXPECT_EQ(TextConv::toDouble(f.stock("KO", "sd_symbol_targetPrice")), 70);
    EXPECT_EQ(TestRows::tradeValue(f.db(), other, "KO_B", "tl_trade_resource"), QStringLiteral("Blog"));
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_TRUE(f.boxes.at(0).contains(QStringLiteral("KO's resource was stored anew"))) << text(f.boxes.at(0));
    EXPECT_TRUE(f.boxes.at(0).contains(QStringLiteral("Web"))) << text(f.boxes.at(0));
}

// Another symbol chosen while the Info fields hold unsaved typing: the typing goes, and the user is told.
TEST_F(WriteBack, AnotherSymbolChosenSaysWhatTypedWasDiscarded)
{
    DetailsPage &d = details(QStringLiteral("KO"));
    retype(d.info->TAB_Details_Info_TextField_Resource, QStringLiteral("Blog"));
    retype(d.info->TAB_Details_Info_TextField_Analyst, QStringLiteral("Zed"));
    details(QStringLiteral("ZED"));
    EXPECT_EQ(f.boxes, QStringList{QStringLiteral("The resource, analyst typed for KO and not saved were discarded.")});
    EXPECT_EQ(f.stock("KO", "sd_symbol_resource"), QString());
    f.boxes.clear();
    details(QStringLiteral("KO"));
    EXPECT_TRUE(f.boxes.isEmpty()) << text(f.boxes.join(QLatin1Char('\n')));
}
