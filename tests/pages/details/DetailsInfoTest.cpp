// The Details page's header and Info section as the user works with them: loading, change marks,
// Save, Cancel, keys, unfollowing, the note editor and the drawn buttons' looks.
#include "DetailsWindowFixture.h"

#include "app/Db.h"
#include "app/TextConv.h"
#include "backup/FollowedStockStore.h"
#include "calc/Calc.h"
#include "marketdata/MarketDataCheck.h"
#include "pages/stocks/StocksPage.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/FontMap.h"
#include "support/LeftBehind.h"
#include "support/Wait.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

namespace
{

const QColor kNeutral(0xD4, 0xD4, 0xD4);
const QColor kWarning(0xFF, 0xFF, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kDisabled(0x80, 0x80, 0x80);

QColor captionColor(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

QColor background(const QWidget *field)
{
    return field->palette().color(QPalette::Base);
}

// The fill a drawn button shows now, a few pixels in from its left edge.
QColor fillOf(QWidget *button)
{
    return button->grab().toImage().pixelColor(3, button->height() / 2);
}

class DetailsInfo : public DetailsWindowFixture
{
protected:
    void SetUp() override
    {
        DetailsWindowFixture::SetUp();
        marketData("ABC", "O'Brien Corp", "101.23456", "2024-05-03");
        follow("ABC", {"sd_symbol_resource", "Blog", "sd_symbol_analyst", "Ann", "sd_symbol_targetPrice", "12.5",
                       "sd_symbol_note", "first line\nsecond"});
    }

    // The four captions' marks, Resource to Note, as "-" (neutral) or "M" (marked).
    QString marks()
    {
        QString m;
        for (const QLabel *l : {d().info->TAB_Details_Info_Label_Resource, d().info->TAB_Details_Info_Label_Analyst,
                                d().info->TAB_Details_Info_Label_TargetPrice, d().info->TAB_Details_Info_Label_Note}) {
            const QColor c = captionColor(l);
            m += c == kNeutral ? QLatin1Char('-') : c == kWarning ? QLatin1Char('M') : QLatin1Char('?');
        }
        return m;
    }

    bool saveAndCancelEnabled()
    {
        const bool save = d().info->TAB_Details_Info_CanBtn_Save->isEnabled();
        EXPECT_EQ(d().info->TAB_Details_Info_CanBtn_Cancel->isEnabled(), save);
        EXPECT_EQ(d().info->p_TAB_Details_Info_CanBtn_Save_EnabledTF, save);
        return save;
    }

    DetailsPage &d() { return details(); }
};

} // namespace

TEST_F(DetailsInfo, LoadShowsTheStoredNotesAndCopiesTheMarketData)
{
    showDetails("ABC", "O'Brien Corp");
    EXPECT_EQ(d().info->TAB_Details_Info_TextField_Resource->text(), "Blog");
    EXPECT_EQ(d().info->TAB_Details_Info_TextField_Analyst->text(), "Ann");
    EXPECT_EQ(d().info->TAB_Details_Info_TextField_TargetPrice->text(), "12.5000");
    EXPECT_EQ(d().info->TAB_Details_Info_Note_TextArea->toPlainText(), "first line\nsecond");
    EXPECT_EQ(d().info->TAB_Details_Info_Label_LastPriceData->text(), "101.2346");
    EXPECT_EQ(d().info->TAB_Details_Label_PriceDateData->text(), "Price Date:  2024-05-03");
    // Kept as stored, not as shown.
    EXPECT_EQ(d().info->p_TAB_Details_Info_Original_3_TargetPrice, "12.5");
    EXPECT_EQ(d().info->p_TAB_Details_Info_Original_4_Note, "first line\nsecond");
    EXPECT_EQ(marks(), "----");
    EXPECT_FALSE(saveAndCancelEnabled());
    for (QWidget *f : std::initializer_list<QWidget *>{
             d().info->TAB_Details_Info_TextField_Resource, d().info->TAB_Details_Info_TextField_Analyst,
             d().info->TAB_Details_Info_TextField_TargetPrice, d().info->TAB_Details_Info_Note_TextArea}) {
        EXPECT_TRUE(f->isEnabled()) << f->objectName().toStdString();
        EXPECT_EQ(background(f), kWhite) << f->objectName().toStdString();
    }
    // The market data went into the followed stock, apostrophe and all.
    EXPECT_EQ(stock("ABC", "sd_symbol_companyName"), "O'Brien Corp");
    EXPECT_EQ(stock("ABC", "sd_symbol_priceDate"), "2024-05-03");
    EXPECT_EQ(d().info->TAB_Details_Info_Note_CanBtn_MaxMin->isEnabled(), true);
    EXPECT_EQ(d().info->TAB_Details_Info_CanBtn_Delete->caption(), "Delete ABC");
}

TEST_F(DetailsInfo, WithNoSymbolChosenTheSectionEmptiesAndKeepsItsMarks)
{
    showDetails("ABC");
    d().info->TAB_Details_Info_TextField_Analyst->setText("Bob");
    ASSERT_EQ(marks(), "-M--");
    db().exec("UPDATE common_StockData_plus_ClientData SET sd_symbol_note = 'unchanged'");

    showDetails("symbol", "Company Name"); // the placeholder in any letter case
    for (QWidget *f : std::initializer_list<QWidget *>{
             d().info->TAB_Details_Info_TextField_Resource, d().info->TAB_Details_Info_TextField_Analyst,
             d().info->TAB_Details_Info_TextField_TargetPrice, d().info->TAB_Details_Info_Note_TextArea}) {
        EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
        EXPECT_EQ(background(f), kDisabled) << f->objectName().toStdString();
    }
    EXPECT_TRUE(d().info->TAB_Details_Info_TextField_Analyst->text().isEmpty());
    EXPECT_TRUE(d().info->TAB_Details_Info_Note_TextArea->toPlainText().isEmpty());
    EXPECT_EQ(d().info->TAB_Details_Info_Label_LastPriceData->text(), "0.0000");
    EXPECT_EQ(d().info->TAB_Details_Label_PriceDateData->text(), "Price Date");
    // Marks, buttons and kept values stay as they were; nothing was written.
    EXPECT_EQ(marks(), "-M--");
    EXPECT_TRUE(saveAndCancelEnabled());
    EXPECT_EQ(d().info->p_TAB_Details_Info_Original_2_Analyst, "Ann");
    EXPECT_EQ(stock("ABC", "sd_symbol_note"), "unchanged");
    // The note's Max button opens nothing; every Info button shows the disabled look.
    EXPECT_FALSE(d().info->TAB_Details_Info_Note_CanBtn_MaxMin->isEnabled());
    EXPECT_EQ(d().info->TAB_Details_Info_CanBtn_Delete->caption(), "Delete symbol");
    for (CanvasButton *b : {d().info->TAB_Details_Info_CanBtn_Save, d().info->TAB_Details_Info_CanBtn_Cancel,
                            d().info->TAB_Details_Info_CanBtn_Delete, d().info->TAB_Details_Info_Note_CanBtn_MaxMin})
        EXPECT_EQ(b->state(), CanvasButton::State::Disabled) << b->objectName().toStdString();
}

TEST_F(DetailsInfo, ASymbolWithoutMarketDataOrNoLongerFollowedStillLoads)
{
    follow("NOMD", {"sd_symbol_resource", "kept", "sd_symbol_lastPrice", "7"});
    showDetails("NOMD");
    EXPECT_EQ(d().info->TAB_Details_Info_TextField_Resource->text(), "kept");
    EXPECT_EQ(d().info->TAB_Details_Info_Label_LastPriceData->text(), "7.0000");
    EXPECT_EQ(stock("NOMD", "sd_symbol_lastPrice"), "7.0"); // nothing copied over it

    marketData("GONE", "Gone Inc", "3", "2024-01-02");
    showDetails("GONE"); // chosen from My Trades after it was unfollowed
    EXPECT_TRUE(d().info->TAB_Details_Info_TextField_Resource->text().isEmpty());
    EXPECT_EQ(d().info->TAB_Details_Info_TextField_TargetPrice->text(), "0.0000");
    EXPECT_EQ(d().info->TAB_Details_Label_PriceDateData->text(), "Price Date:  ");
    EXPECT_EQ(marks(), "----");
    EXPECT_EQ(count("common_StockData_plus_ClientData", "sd_symbol_symbol = 'GONE'"), 0);
}

// Each caption marks its field while it differs from the stored value; Save and Cancel follow the marks.
TEST_F(DetailsInfo, ChangeMarksAndTheEnablingRule)
{
    follow("TGT", {"sd_symbol_resource", " Padded ", "sd_symbol_targetPrice", "12.0000"});
    showDetails("TGT");
    ASSERT_EQ(d().info->TAB_Details_Info_TextField_TargetPrice->text(), "12.0000");
    EXPECT_EQ(marks(), "----"); // a resource stored with blanks counts as unchanged

    struct Case {
        QLineEdit *field;
        const char *text;
        const char *marks;
    };
    QLineEdit *resource = d().info->TAB_Details_Info_TextField_Resource;
    QLineEdit *target = d().info->TAB_Details_Info_TextField_TargetPrice;
    const Case cases[] = {
        {resource, "Paddedx", "M---"}, {resource, " Padded ", "----"}, // reverting clears the mark
        {resource, "PADDED", "----"},                                  // letter case does not count
        {target, "12", "----"},                                        // 12 against a stored 12.0000
        {target, "12.00", "----"},     {target, "12.5", "--M-"},       {target, "", "--M-"}, {target, "12", "----"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        c.field->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(marks(), QString::fromUtf8(c.marks));
        EXPECT_EQ(saveAndCancelEnabled(), QString::fromUtf8(c.marks) != "----");
    }
    EXPECT_EQ(captionColor(d().info->TAB_Details_Info_Label_TargetPrice), kNeutral);
    resource->setText("other");
    EXPECT_EQ(captionColor(d().info->TAB_Details_Info_Label_Resource), kWarning);
    d().info->TAB_Details_Info_Note_TextArea->setPlainText("a note");
    EXPECT_EQ(marks(), "M--M");

    // An emptied target price against a stored empty one is no change either.
    follow("NOTGT");
    showDetails("NOTGT");
    target->setText("");
    EXPECT_EQ(marks(), "----");
    EXPECT_FALSE(saveAndCancelEnabled());
}

// An Append import puts its divider between line feeds into every note, an empty one too. Such notes, and other
// values stored with what the fields show otherwise, load unmarked: the stock chosen on Stocks takes a trade.
TEST_F(DetailsInfo, StoredValuesTheFieldsShowOtherwiseLoadUnmarkedAndLeaveTheTradeFormUsable)
{
    follow("DEF",
           {"sd_symbol_analyst", " Bo ", "sd_symbol_targetPrice", "20.123456", "sd_symbol_note", "a\r\nb\u00a0"});
    follow("GHI");
    FollowedStockStore::Choices append;
    append.notes = FollowedStockStore::AppendNotes;
    {
        Transaction t(db());
        FollowedStockStore::write(db(), FollowedStockStore::records(db()), append);
        t.commit();
    }
    ASSERT_EQ(stock("GHI", "sd_symbol_note"), "\n" + FollowedStockStore::Divider + "\n");

    StocksPage *stocks = window().stocksPage;
    DataGrid *list = stocks->TAB_Stocks_DataView;
    QLineEdit *shares = d().tradeForm->TAB_Details_Ledger_Shares_TextField;
    for (const QString symbol : {"ABC", "DEF", "GHI"}) {
        SCOPED_TRACE(symbol.toStdString());
        window().setPage(StocksPage::PageIndex);
        stocks->restartLoader();
        WAIT_TRUE(!stocks->TAB_Stocks_Timer_LoadStocks_Common->isRunning());
        int row = 0;
        while (row < list->rowCount() && list->cellByCaption(row, "Symbol") != symbol)
            ++row;
        ASSERT_LT(row, list->rowCount());
        QTableView *v = list->view();
        const int column = list->header()->logicalIndex(list->columnIndexByCaption("Symbol"));
        const QPoint at = v->visualRect(v->model()->index(row, column)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(window().winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
        EXPECT_EQ(marks(), "----");
        EXPECT_FALSE(saveAndCancelEnabled());

        QTest::keyClicks(shares, "10");
        QCoreApplication::processEvents(); // a form held closed takes the typed shares away here
        EXPECT_EQ(shares->text(), "10");
        QTest::keyClicks(d().tradeForm->TAB_Details_Ledger_BuyPrice_TextField, "12.5");
        ASSERT_TRUE(d().tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup->isEnabled());
        QTest::mouseClick(d().tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(count(DbNames::tradeLog(kClientA), "tl_trade_symbol = ? AND tl_trade_shares = 10", {symbol}), 1);
    }
}

TEST_F(DetailsInfo, SaveStoresTheTrimmedValuesInTheStockAndEveryClientsOpenTrades)
{
    const QStringList base = {"tl_trade_symbol",      "ABC",     "tl_trade_resource",    "old",
                              "tl_trade_analyst",     "old",     "tl_trade_targetPrice", "1",
                              "tl_trade_symbol_note", "old note"};
    trade(kClientA, base + QStringList{"tl_trade_referenceNumber", "open-a"});
    trade(kClientA, base + QStringList{"tl_trade_referenceNumber", "closed-a", "tl_trade_sellToCloseDate", "2024-02-01",
                                       "tl_trade_sellToClosePrice", "5"});
    trade(kClientB, base + QStringList{"tl_trade_referenceNumber", "open-b"});
    showDetails("ABC");

    d().info->TAB_Details_Info_TextField_Resource->setText("  Joe's \"letter\"  ");
    d().info->TAB_Details_Info_TextField_Analyst->setText("O'Neil");
    d().info->TAB_Details_Info_TextField_TargetPrice->setText("15.25 ");
    d().info->TAB_Details_Info_Note_TextArea->setPlainText("  it's '; DROP TABLE x; --\ninner  \n");
    ASSERT_TRUE(saveAndCancelEnabled());
    QTest::mouseClick(d().info->TAB_Details_Info_CanBtn_Save, Qt::LeftButton);

    EXPECT_EQ(stock("ABC", "sd_symbol_resource"), "Joe's \"letter\"");
    EXPECT_EQ(stock("ABC", "sd_symbol_analyst"), "O'Neil");
    EXPECT_EQ(stock("ABC", "sd_symbol_targetPrice"), "15.25");
    EXPECT_EQ(stock("ABC", "sd_symbol_note"), "it's '; DROP TABLE x; --\ninner");
    for (const auto &[key, ref] : {std::pair{kClientA, "open-a"}, std::pair{kClientB, "open-b"}}) {
        EXPECT_EQ(tradeValue(key, ref, "tl_trade_resource"), "Joe's \"letter\"") << ref;
        EXPECT_EQ(tradeValue(key, ref, "tl_trade_analyst"), "O'Neil") << ref;
        EXPECT_EQ(tradeValue(key, ref, "tl_trade_targetPrice"), "15.25") << ref;
        EXPECT_EQ(tradeValue(key, ref, "tl_trade_symbol_note"), "old note") << ref; // the note stays the trade's
    }
    EXPECT_EQ(tradeValue(kClientA, "closed-a", "tl_trade_resource"), "old");
    EXPECT_EQ(tradeValue(kClientA, "closed-a", "tl_trade_targetPrice"), "1.0");

    // The section shows what is stored, unmarked; the Stocks search holds the symbol.
    EXPECT_EQ(d().info->TAB_Details_Info_TextField_TargetPrice->text(), "15.2500");
    EXPECT_EQ(d().info->TAB_Details_Info_TextField_Resource->text(), "Joe's \"letter\"");
    EXPECT_EQ(marks(), "----");
    EXPECT_FALSE(saveAndCancelEnabled());
    EXPECT_EQ(window().stocksPage->TAB_Stocks_TextField_Symbols->text(), "ABC");
    EXPECT_EQ(window().winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
}

// A saved target price is the stored discount at once, in the followed stock's row the Stocks grid lists, in the
// trades already open beside the target they copy, and in the trade added next, without a Clear in between.
TEST_F(DetailsInfo, ASavedTargetPriceIsTheStoredDiscountAtOnceAndTheNextTradeCopiesIt)
{
    marketData("DIS", "Disc Co", "160", "2024-05-03");
    follow("DIS", {"sd_symbol_lastPrice", "160", "sd_symbol_targetPrice", "100"});
    trade(kClientA, {"tl_trade_referenceNumber", "open-dis", "tl_trade_symbol", "DIS", "tl_trade_shares", "5",
                     "tl_trade_discountPremium_asWord", "Overpriced",
                     "tl_trade_discountPremium_asPercentOverTargetPrice", "37.5"});
    Calc(db(), QString()).m_TAB_Stocks_Calculate_00_Main(); // as the last recalculation left it
    ASSERT_EQ(stock("DIS", "sd_symbol_discountPremium_asWord"), "Overpriced");
    showDetails("DIS");

    QLineEdit *target = d().info->TAB_Details_Info_TextField_TargetPrice;
    target->selectAll();
    QTest::keyClicks(target, "320");
    ASSERT_TRUE(saveAndCancelEnabled());
    QTest::mouseClick(d().info->TAB_Details_Info_CanBtn_Save, Qt::LeftButton);

    EXPECT_EQ(stock("DIS", "sd_symbol_targetPrice"), "320.0");
    EXPECT_EQ(stock("DIS", "sd_symbol_discountPremium_asWord"), "Discounted");
    EXPECT_EQ(TextConv::toDouble(stock("DIS", "sd_symbol_discountPremium_asPercentOverTargetPrice")), -100);
    EXPECT_EQ(d().dividends->TAB_Details_Label_DiscountedOverpricedWord->text(), "Discounted");
    EXPECT_EQ(tradeValue(kClientA, "open-dis", "tl_trade_discountPremium_asWord"), "Discounted");
    EXPECT_EQ(TextConv::toDouble(tradeValue(kClientA, "open-dis", "tl_trade_discountPremium_asPercentOverTargetPrice")),
              -100);

    // The Stocks grid, searched for the symbol by the save, lists the stored word.
    StocksPage *stocks = window().stocksPage;
    WAIT_TRUE(!stocks->TAB_Stocks_Timer_LoadStocks_Common->isRunning());
    DataGrid *grid = stocks->TAB_Stocks_DataView;
    int row = 0;
    while (row < grid->rowCount() && grid->cellByCaption(row, "Symbol") != "DIS")
        ++row;
    ASSERT_LT(row, grid->rowCount());
    EXPECT_EQ(grid->cellByCaption(row, "Discounted or Overpriced"), "Discounted");

    // A trade added now copies the stored figures.
    QTest::keyClicks(d().tradeForm->TAB_Details_Ledger_Shares_TextField, "10");
    QTest::keyClicks(d().tradeForm->TAB_Details_Ledger_BuyPrice_TextField, "150");
    ASSERT_TRUE(d().tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup->isEnabled());
    QTest::mouseClick(d().tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup, Qt::LeftButton, {}, QPoint(5, 5));
    const QString added = db().scalarText("SELECT tl_trade_referenceNumber FROM " + DbNames::tradeLog(kClientA) +
                                          " WHERE tl_trade_referenceNumber <> 'open-dis'");
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(tradeValue(kClientA, added, "tl_trade_discountPremium_asWord"), "Discounted");
    EXPECT_EQ(TextConv::toDouble(tradeValue(kClientA, added, "tl_trade_discountPremium_asPercentOverTargetPrice")),
              -100);
}

TEST_F(DetailsInfo, CancelRestoresTheStoredValues)
{
    showDetails("ABC");
    d().info->TAB_Details_Info_TextField_Resource->setText("typed");
    d().info->TAB_Details_Info_TextField_TargetPrice->setText("99");
    d().info->TAB_Details_Info_Note_TextArea->setPlainText("typed note");
    ASSERT_EQ(marks(), "M-MM");

    // Return on the focused Cancel restores the fields without loading the page again.
    d().info->TAB_Details_Info_TextField_Resource->setText("typed");
    EXPECT_TRUE(d().info->TAB_Details_Info_CanBtn_Cancel_KeyDown(Qt::Key_Return, "\r"));
    EXPECT_EQ(d().info->TAB_Details_Info_TextField_Resource->text(), "Blog");
    EXPECT_EQ(d().info->TAB_Details_Info_TextField_TargetPrice->text(), "12.5"); // the kept text, not reformatted
    EXPECT_EQ(d().info->TAB_Details_Info_Note_TextArea->toPlainText(), "first line\nsecond");
    EXPECT_EQ(marks(), "----");
    EXPECT_FALSE(saveAndCancelEnabled());

    // A press also reloads the page from the database; nothing was stored.
    d().info->TAB_Details_Info_TextField_Analyst->setText("typed");
    QTest::mouseClick(d().info->TAB_Details_Info_CanBtn_Cancel, Qt::LeftButton);
    EXPECT_EQ(d().info->TAB_Details_Info_TextField_Analyst->text(), "Ann");
    EXPECT_EQ(d().info->TAB_Details_Info_TextField_TargetPrice->text(), "12.5000");
    EXPECT_EQ(stock("ABC", "sd_symbol_analyst"), "Ann");
    EXPECT_EQ(marks(), "----");
}

TEST_F(DetailsInfo, KeysOfTheFieldsAndOfCancel)
{
    showDetails("ABC");
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QLineEdit *resource = d().info->TAB_Details_Info_TextField_Resource;
    QLineEdit *analyst = d().info->TAB_Details_Info_TextField_Analyst;
    QLineEdit *target = d().info->TAB_Details_Info_TextField_TargetPrice;

    struct Case {
        QWidget *from;
        Qt::Key key;
        QWidget *to;
    };
    const Case cases[] = {
        {resource, Qt::Key_Down, analyst},
        {resource, Qt::Key_Up, resource},
        {analyst, Qt::Key_Down, target},
        {analyst, Qt::Key_Up, resource},
        {target, Qt::Key_Down, d().info->TAB_Details_Info_Note_TextArea},
        {target, Qt::Key_Up, analyst},
        {target, Qt::Key_Escape, target},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from->objectName().toStdString() + " key " + std::to_string(c.key));
        c.from->setFocus();
        WAIT_TRUE(c.from->hasFocus());
        QTest::keyClick(c.from, c.key);
        EXPECT_TRUE(c.to->hasFocus());
    }
    // Keys the handlers leave alone reach the field.
    resource->setFocus();
    WAIT_TRUE(resource->hasFocus());
    resource->setText("ab");
    resource->end(false);
    QTest::keyClick(resource, Qt::Key_Left);
    EXPECT_EQ(resource->cursorPosition(), 1);
    EXPECT_FALSE(d().info->TAB_Details_Info_CanBtn_Cancel_KeyDown(Qt::Key_A, "a"));
    EXPECT_TRUE(d().info->TAB_Details_Info_CanBtn_Cancel_KeyDown(Qt::Key_Escape, QString()));
    EXPECT_FALSE(d().info->TAB_Details_Info_CanBtn_Save_KeyDown(Qt::Key_Return, "\r"));
}

// While the section holds unsaved edits the trade form stays closed: text typed into Shares and a row
// selected in the trades grid go again.
TEST_F(DetailsInfo, UnsavedEditsHoldTheTradeFormClosed)
{
    trade(kClientA, {"tl_trade_symbol", "ABC", "tl_trade_shares", "10", "tl_trade_referenceNumber", "r1"});
    showDetails("ABC");
    ASSERT_EQ(details().tradesGrid->TAB_Details_Ledger_DataView->rowCount(), 1);
    QLineEdit *shares = d().tradeForm->TAB_Details_Ledger_Shares_TextField;
    DataGrid *grid = d().tradesGrid->TAB_Details_Ledger_DataView;

    shares->setText("10");
    grid->selectRow(0);
    d().info->TAB_Details_Info_TextField_Analyst->setText("edited");
    EXPECT_TRUE(shares->text().isEmpty()); // at once, where Save becomes enabled
    EXPECT_EQ(grid->selectedRow(), -1);

    shares->setText("5");
    grid->selectRow(0);
    WAIT_TRUE(shares->text().isEmpty());
    WAIT_EQ(grid->selectedRow(), -1);

    // Without unsaved edits both stay.
    d().info->TAB_Details_Info_TextField_Analyst->setText("Ann");
    ASSERT_FALSE(saveAndCancelEnabled());
    shares->setText("5");
    grid->selectRow(0);
    QTest::qWait(20);
    EXPECT_EQ(shares->text(), "5");
    EXPECT_EQ(grid->selectedRow(), 0);
}

TEST_F(DetailsInfo, UnfollowRemovesOnlyTheFollowedStockAndIsRefusedWhileAnyClientHoldsIt)
{
    trade(kClientA, {"tl_trade_symbol", "ABC", "tl_trade_shares", "10", "tl_trade_referenceNumber", "closed-a",
                     "tl_trade_sellToCloseDate", "2024-03-01", "tl_trade_sellToClosePrice", "20"});
    // Another client's open trade of half a share keeps the stock followed.
    trade(kClientB, {"tl_trade_symbol", "ABC", "tl_trade_shares", "0.5", "tl_trade_referenceNumber", "open-b"});
    showDetails("ABC", "O'Brien Corp");
    CanvasButton *del = d().info->TAB_Details_Info_CanBtn_Delete;
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(d().info->TAB_Details_Info_CanBtn_Delete_MouseDown(5, 5));
    EXPECT_EQ(count("common_StockData_plus_ClientData", "sd_symbol_symbol = 'ABC'"), 1);

    // Closed now (a sell date), so nobody holds it: no confirmation, the stock goes.
    db().exec(QStringLiteral("UPDATE %1 SET tl_trade_sellToCloseDate = '2024-04-01'").arg(DbNames::tradeLog(kClientB)));
    loadTrades();
    ASSERT_TRUE(del->isEnabled());
    ASSERT_EQ(del->state(), CanvasButton::State::Normal);
    QTest::mouseClick(del, Qt::LeftButton);

    EXPECT_EQ(count("common_StockData_plus_ClientData", "sd_symbol_symbol = 'ABC'"), 0);
    EXPECT_EQ(count("all_MarketData", "symbol = 'ABC'"), 1);
    EXPECT_EQ(count(DbNames::tradeLog(kClientA), "tl_trade_symbol = 'ABC'"), 1);
    EXPECT_EQ(count(DbNames::tradeLog(kClientB), "tl_trade_symbol = 'ABC'"), 1);
    EXPECT_EQ(app().p_currentSelectionSymbol, "Symbol");
    EXPECT_EQ(app().p_currentSelectionCompany, "Company Name");
    EXPECT_EQ(window().winMain_PagePanel->currentIndex(), 0);
    EXPECT_TRUE(window().MenuButton_Canvas_Stocks->isMarked());
    EXPECT_FALSE(window().MenuButton_Canvas_Details->isMarked());
    EXPECT_TRUE(window().stocksPage->TAB_Stocks_Timer_LoadStocks_Common->isRunning());
    EXPECT_EQ(del->caption(), "Delete Symbol");
    EXPECT_EQ(del->state(), CanvasButton::State::Disabled);
}

TEST_F(DetailsInfo, UnfollowIsRefusedWhenAnOpenTradeAppearedSinceTheGridLoaded)
{
    showDetails("ABC");
    ASSERT_TRUE(d().info->TAB_Details_Info_CanBtn_Delete->isEnabled());
    trade(kClientA, {"tl_trade_symbol", "ABC", "tl_trade_shares", "3", "tl_trade_referenceNumber", "new"});
    QTest::mouseClick(d().info->TAB_Details_Info_CanBtn_Delete, Qt::LeftButton);
    EXPECT_EQ(count("common_StockData_plus_ClientData", "sd_symbol_symbol = 'ABC'"), 1);
    EXPECT_EQ(app().p_currentSelectionSymbol, "ABC");
    EXPECT_FALSE(d().info->TAB_Details_Info_CanBtn_Delete->isEnabled());
}

// The Max button beside the note opens the note editor on the field's text, edits not yet saved included;
// the editor's Save brings the text back, stores the section and points the Stocks search at the symbol.
TEST_F(DetailsInfo, NoteEditorOpensOnTheFieldAndSavesThroughTheSection)
{
    app().p_db.exec(
        "UPDATE user_Parameters SET parameterSetting = '20' WHERE parameterName = 'Note_TextArea_FontSize'");
    showDetails("ABC");
    d().info->TAB_Details_Info_TextField_Analyst->setText("Unsaved analyst");
    d().info->TAB_Details_Info_Note_TextArea->setPlainText("unsaved note");

    QString seen;
    int fontSize = 0;
    QTimer::singleShot(0, LeftBehind::testContext(), [&] {
        WinDetailsInfoNote *w = WinDetailsInfoNote::existing();
        ASSERT_NE(w, nullptr);
        seen = w->Note_TextArea->toPlainText();
        fontSize = w->Note_TextArea->font().pixelSize();
        w->Note_TextArea->setPlainText("edited in the editor");
        QTest::mouseClick(w->Note_CanBtn_Save, Qt::LeftButton);
    });
    QTest::mouseClick(d().info->TAB_Details_Info_Note_CanBtn_MaxMin, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(seen, "unsaved note");
    EXPECT_EQ(fontSize, 20);                                                     // the editor's own stored size
    EXPECT_EQ(d().info->TAB_Details_Info_Note_TextArea->font().pixelSize(), 17); // the page's note keeps its size
    EXPECT_EQ(WinDetailsInfoNote::existing(), nullptr);
    EXPECT_EQ(stock("ABC", "sd_symbol_note"), "edited in the editor");
    EXPECT_EQ(stock("ABC", "sd_symbol_analyst"), "Unsaved analyst"); // the section is stored as it stands
    EXPECT_EQ(d().info->TAB_Details_Info_Note_TextArea->toPlainText(), "edited in the editor");
    EXPECT_EQ(marks(), "----");
    EXPECT_EQ(window().stocksPage->TAB_Stocks_TextField_Symbols->text(), "ABC");
}

// The note editor's Save stores the target price typed on the page too: the stored discount and the dividend
// panel's analysis follow it at once.
TEST_F(DetailsInfo, TheNoteEditorsSaveOfANewTargetPriceShowsAndStoresItsDiscount)
{
    marketData("DIS", "Disc Co", "160", "2024-05-03");
    follow("DIS", {"sd_symbol_lastPrice", "160", "sd_symbol_targetPrice", "100"});
    Calc(db(), QString()).m_TAB_Stocks_Calculate_00_Main();
    app().p_currentSelectionSymbol = "DIS";
    QTest::mouseClick(window().MenuButton_Canvas_Details, Qt::LeftButton, {}, QPoint(20, 16));
    ASSERT_EQ(d().dividends->TAB_Details_Label_DiscountedOverpricedWord->text(), "Overpriced");

    QLineEdit *target = d().info->TAB_Details_Info_TextField_TargetPrice;
    target->selectAll();
    QTest::keyClicks(target, "320");
    QTimer::singleShot(0, [] {
        WinDetailsInfoNote *w = WinDetailsInfoNote::existing();
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->Note_CanBtn_Save, Qt::LeftButton);
    });
    QTest::mouseClick(d().info->TAB_Details_Info_Note_CanBtn_MaxMin, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(stock("DIS", "sd_symbol_discountPremium_asWord"), "Discounted");
    EXPECT_EQ(d().dividends->TAB_Details_Label_DiscountedOverpricedWord->text(), "Discounted");
    EXPECT_EQ(d().dividends->TAB_Details_Label_DiscountedOverpricedPercent->text(), "100.0000 %");
}

TEST_F(DetailsInfo, WithNoSymbolChosenTheNoteEditorDoesNotOpen)
{
    showDetails("Symbol", "Company Name");
    bool opened = false;
    QTimer::singleShot(0, LeftBehind::testContext(), [&] {
        if (WinDetailsInfoNote *w = WinDetailsInfoNote::existing()) {
            opened = true;
            w->close();
        }
    });
    EXPECT_FALSE(d().info->TAB_Details_Info_Note_CanBtn_MaxMin_MouseDown(5, 5));
    QTest::mouseClick(d().info->TAB_Details_Info_Note_CanBtn_MaxMin, Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_FALSE(opened);
}

// The drawn buttons' looks: what each state shows, and that painting leaves every state as it was.
TEST_F(DetailsInfo, DrawnButtonsShowTheirLooks)
{
    showDetails("ABC");
    CanvasButton *save = d().info->TAB_Details_Info_CanBtn_Save;
    CanvasButton *max = d().info->TAB_Details_Info_Note_CanBtn_MaxMin;
    const QColor blue(0x00, 0x96, 0xFF), grey(0xD4, 0xD4, 0xD4);

    EXPECT_EQ(fillOf(save), grey); // nothing to save
    d().info->TAB_Details_Info_TextField_Resource->setText("edited");
    EXPECT_EQ(fillOf(save), blue);
    save->setHover(true);
    EXPECT_EQ(fillOf(save), blue); // hover changes the caption only
    EXPECT_EQ(save->currentFace().pixelSize, 30);
    EXPECT_TRUE(save->currentFace().bold);
    EXPECT_EQ(save->currentFace().captionAt, QPoint(17, 27));
    save->setHover(false);
    EXPECT_EQ(save->currentFace().captionAt, QPoint(21, 26));

    // The menu-style Max button changes its fill with hover.
    EXPECT_EQ(fillOf(max), QColor(0x00, 0x7A, 0xE0));
    max->setHover(true);
    EXPECT_EQ(fillOf(max), QColor(0x68, 0xC3, 0xFD));
    EXPECT_EQ(max->currentFace().pixelSize, 14);
    max->setHover(false);
    EXPECT_EQ(max->currentFace().captionAt, QPoint(7, 12));

    // Painting changes nothing: a symbol dropped behind the page's back disables nothing until the page
    // loads again.
    app().p_currentSelectionSymbol = QStringLiteral("Symbol");
    for (int i = 0; i < 3; ++i)
        window().grab();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(max->isEnabled());

    // Without a symbol every Info button is grey whatever its state or hover.
    showDetails("Symbol", "Company Name");
    save->setHover(true);
    for (CanvasButton *b :
         {save, d().info->TAB_Details_Info_CanBtn_Cancel, d().info->TAB_Details_Info_CanBtn_Delete, max})
        EXPECT_EQ(fillOf(b), grey) << b->objectName().toStdString();
}

TEST_F(DetailsInfo, DeleteCaptionSizeFollowsTheSymbolsLength)
{
    struct Case {
        const char *symbol;
        int size, hoverSize;
        QPoint at, hoverAt;
    };
    const Case cases[] = {
        {"A", 24, 31, {25, 26}, {6, 29}},    {"AB", 22, 26, {15, 25}, {5, 26}},   {"ABC", 22, 24, {9, 25}, {3, 26}},
        {"ABCD", 19, 21, {10, 24}, {4, 24}}, {"ABCDE", 18, 18, {5, 26}, {4, 27}},
    };
    CanvasButton *del = d().info->TAB_Details_Info_CanBtn_Delete;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.symbol);
        showDetails(QString::fromLatin1(c.symbol));
        EXPECT_EQ(del->caption(), QStringLiteral("Delete ") + c.symbol);
        const CanvasButton::Face plain = del->face(CanvasButton::State::Normal);
        const CanvasButton::Face hover = del->face(CanvasButton::State::Hover);
        EXPECT_EQ(plain.pixelSize, c.size);
        EXPECT_EQ(plain.captionAt, c.at);
        EXPECT_FALSE(plain.bold);
        EXPECT_EQ(hover.pixelSize, c.hoverSize);
        EXPECT_EQ(hover.captionAt, c.hoverAt);
        EXPECT_TRUE(hover.bold);
        EXPECT_EQ(del->face(CanvasButton::State::Disabled).captionAt, c.at);
    }
}

// Every symbol the program takes shows whole in the header at its size; the company name starts after it.
TEST_F(DetailsInfo, HeaderShowsEverySymbolWhole)
{
    QFont font = FontMap::font(QStringLiteral("Helvetica"), 36);
    font.setBold(true);
    const QFontMetrics fm(font);
    QWidget *symbolCanvas = d().info->TAB_Details_Canvas_Symbol;
    QWidget *companyCanvas = d().info->TAB_Details_Canvas_Company;
    showDetails("ABC", "Company");
    const QRect design = symbolCanvas->geometry();
    const int companyRight = companyCanvas->geometry().right();
    for (const QString &symbol : {QStringLiteral("GOOGL"), QStringLiteral("AWORD1"), QStringLiteral("BRK-B.WS"),
                                  QString(MarketDataCheck::kMaxSymbolLength, QLatin1Char('W')), QStringLiteral("KO")}) {
        SCOPED_TRACE(symbol.toStdString());
        showDetails(symbol, QString(60, QLatin1Char('W')));
        const int needed = 20 + fm.horizontalAdvance(symbol);
        EXPECT_LE(needed, symbolCanvas->width());
        EXPECT_GE(symbolCanvas->width(), design.width());
        EXPECT_EQ(symbolCanvas->geometry().topLeft(), design.topLeft());
        EXPECT_GT(companyCanvas->geometry().left(), symbolCanvas->geometry().right()) << "no overlap";
        EXPECT_EQ(companyCanvas->geometry().right(), companyRight);
        // The symbol's last letter is drawn, on its one line.
        const QImage drawn = symbolCanvas->grab().toImage();
        bool lastLetter = false;
        for (int x = needed - 8; x < needed && !lastLetter; ++x)
            for (int y = 0; y < 50 && !lastLetter; ++y)
                lastLetter = drawn.pixelColor(x, y) == kNeutral;
        EXPECT_TRUE(lastLetter);
    }
    EXPECT_EQ(symbolCanvas->geometry(), design) << "a short symbol takes the design width again";
}

TEST_F(DetailsInfo, HeaderDrawsTheChosenSymbolAndCompany)
{
    showDetails("ABC", QString(60, QLatin1Char('W')));
    const QImage symbol = d().info->TAB_Details_Canvas_Symbol->grab().toImage();
    const QImage company = d().info->TAB_Details_Canvas_Company->grab().toImage();
    auto hasNeutralText = [](const QImage &img, int fromX, int toX) {
        for (int x = fromX; x < toX && x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (img.pixelColor(x, y) == kNeutral)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasNeutralText(symbol, 20, 80));
    EXPECT_FALSE(hasNeutralText(symbol, 0, 18)); // the text starts at x 20
    // A long company name is cut to the canvas with an ellipsis: the last pixels stay clear.
    EXPECT_TRUE(hasNeutralText(company, 20, 200));
    EXPECT_FALSE(hasNeutralText(company, company.width() - 2, company.width()));
}
