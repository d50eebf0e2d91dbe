/*
 * Drives the dividend panel, its history grid and the report card through the real window. Most
 * tests write a portfolio, open Details for a symbol, press buttons or rows with the mouse, and
 * then compare label texts, grid cells and database rows. A change made here has to show in
 * several places at once, so the tests follow it from the market data through the recalculated
 * stock row to the panel, the card and the Stocks page. Dates are counted from the current day,
 * and text that arrives later is waited for.
 */
#include "DetailsWindowFixture.h"
#include "DividendPortfolio.h"

#include "pages/details/DetailsDividendPanel.h"
#include "pages/details/DetailsReportCard.h"
#include "pages/details/DetailsTradesGrid.h"
#include "pages/marketdata/WinMarketDataManualEntry.h"
#include "pages/stocks/StocksPage.h"
#include "platform/LabelLook.h"
#include "support/Recalculation.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

namespace
{

using namespace DividendPortfolio;

const QColor kGreen(0x00, 0xC0, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
// The text colour expected of the panel's labels and the card's shares heading once no symbol is
// chosen.
const QColor kGrey(0xD6, 0xD6, 0xD6);
const QColor kBlue(0x00, 0x96, 0xFF);

QColor colourOf(const QLabel *l)
{
    // Reads the colour from the palette's text role, so no painting or pixel sampling is involved.
    return l->palette().color(QPalette::WindowText);
}

// The accessors look the widgets up at each call and store no pointers; a test that calls
// restart() fetches its grid again afterwards.
class DetailsDividends : public DetailsWindowFixture
{
protected:
    DetailsDividendPanel &panel() { return *details().dividends; }
    DetailsReportCard &card() { return *details().reportCard; }

    // The portfolio around today as the downloads leave it, seen once on the Details page (which repairs the
    // undashed dates) and recalculated, as after any later recalculation.
    void writePortfolio()
    {
        // Dates are relative to today so that ages such as 1, 92 or 365 days stay the same
        // whenever the tests run.
        const QDate today = QDate::currentDate();
        writeMarket(db(), today);
        writeTrades(db(), kClientA, kClientB, today);
        openDetailsOf("QP");
        // A failed ASSERT leaves only this helper, not the test that called it, which then goes on
        // to its own checks.
        ASSERT_TRUE(recalculateAfterHandWrites(window()));
        // Ends on the Stocks page, so a test opens Details itself before it reads the panel or the
        // card.
        window().setPage(Pages::Stocks);
    }

    // As the user does: a press on the symbol's Stocks row, then on the Details menu button.
    void openDetailsOf(const QString &symbol)
    {
        // The symbol is stored first because setPage() is told only the page; the page has to find
        // the symbol already in place when it loads.
        app().p_currentSelectionSymbol = symbol;
        window().setPage(DetailsPage::PageIndex);
    }

    // The point is in viewport coordinates, which is why pressHistoryRow() clicks the viewport and
    // not the view. Rows count from 0 with the newest dividend first.
    QPoint rowCentre(int row)
    {
        QTableView *view = panel().TAB_Details_Dividend_History_DataView->view();
        return view->visualRect(view->model()->index(row, 0)).center();
    }

    void pressHistoryRow(int row)
    {
        QTableView *view = panel().TAB_Details_Dividend_History_DataView->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(row));
    }

    // Reads the stored text for QP alone. The column name is put into the SQL because a name
    // cannot be bound.
    QString market(const char *column)
    {
        return db().scalarText(QStringLiteral("SELECT %1 FROM all_MarketData WHERE symbol = 'QP'").arg(column));
    }

    // The layout table is looked up by caption, so a column is found whatever position it has been
    // moved to.
    QString historyColumn(const QString &caption, const char *column)
    {
        return db().scalarText(
            QStringLiteral("SELECT %1 FROM user_dvColumns_Details_Dividends WHERE headerCaption = ?").arg(column),
            {caption});
    }

    // Message windows, as (title, text, icon), in the order they were shown from the last catchMessages() on, once
    // each has been answered.
    void catchMessages() { messages.notices.clear(); }
    QList<QStringList> caughtMessages()
    {
        // Waiting comes before the copy: a list taken while a window is still open could be
        // incomplete.
        messages.waitAnswered();
        QList<QStringList> out;
        for (const MessageCatcher::Notice &n : std::as_const(messages.notices))
            out.append({n.title, n.text, n.icon});
        return out;
    }
};

TEST_F(DetailsDividends, QuarterlyPayerShowsItsPanelHistoryAndCard)
{
    writePortfolio();
    openDetailsOf("QP");
    DetailsDividendPanel &p = panel();
    // The figures hang together: four quarters of 0.30 make 1.20 a year, which is 4 % of the price
    // of 30, and the 1.05 of the past twelve months is 3.5 %. The potential profit of 14 % equals
    // the 10 % discount plus the 4 % yield.
    const QList<std::tuple<QLabel *, QString, QColor>> expected = {
        {p.TAB_Details_Dividend_Title_Label_Frequency_Word, "Quarterly", kGreen},
        {p.TAB_Details_Dividend_Label_Current_Amount, "0.3000", kGreen},
        {p.TAB_Details_Dividend_Label_TTM_Amount, "1.0500", kGreen},
        {p.TAB_Details_Dividend_Label_TTM_Yield_Percent, "3.5000 %", kGreen},
        {p.TAB_Details_Dividend_Label_Current_Annual_Amount, "1.2000", kGreen},
        {p.TAB_Details_Dividend_Label_Current_Annual_Yield_Percent, "4.0000 %", kGreen},
        {p.TAB_Details_Label_DiscountedOverpricedWord, "Discounted", kGreen},
        {p.TAB_Details_Label_DiscountedOverpricedPercent, "10.0000 %", kGreen},
        {p.TAB_Details_Label_PotentialPercentProfitLabel, "Potential Profit", kGreen},
        {p.TAB_Details_Label_PotentialPercentProfitData, "14.0000 %", kGreen},
    };
    for (const auto &[label, text, colour] : expected) {
        EXPECT_EQ(label->text(), text) << label->objectName().toStdString();
        EXPECT_EQ(colourOf(label), colour) << label->objectName().toStdString();
        EXPECT_TRUE(label->font().bold()) << label->objectName().toStdString();
    }

    DataGrid *grid = p.TAB_Details_Dividend_History_DataView;
    // Later checks read row 5, so the test stops here if rows are missing.
    ASSERT_EQ(grid->rowCount(), 6);
    // The grid leaves amounts with their own number of decimals, 0.30 or 0.0625, whereas the panel
    // shows four.
    EXPECT_EQ(grid->cellByCaption(0, "Amount"), "0.30");
    EXPECT_EQ(grid->cellByCaption(0, "Ex-Dividend Date"), dashed(QDate::currentDate().addDays(-1)));
    EXPECT_EQ(grid->cellByCaption(2, "Ex-Dividend Date"), dashed(QDate::currentDate().addDays(-183)));
    EXPECT_EQ(grid->cellByCaption(5, "Row"), "6");
    EXPECT_EQ(grid->cellByCaption(5, "Amount"), "0.0625");

    // 15 open shares for 460 (client B's and the closed trade left out).
    DetailsReportCard &c = card();
    // From the 15 shares follow 15 x 1.20 = 18.00 for the regular dividend, 15 x 1.05 = 15.75 for
    // the past twelve months and 15 x 30 = 450.00 for the cash value.
    EXPECT_EQ(c.TAB_Details_Label_SharesData->text(), "15.00");
    EXPECT_EQ(colourOf(c.TAB_Details_Label_SharesLabel), kBlue);
    EXPECT_EQ(c.TAB_Details_Label_PurchasePriceData->text(), "460.00");
    EXPECT_EQ(c.TAB_Details_Label_Est_Regular_DividendData->text(), "18.00");
    EXPECT_EQ(c.TAB_Details_Label_Est_ttm_DividendData->text(), "15.75");
    EXPECT_EQ(c.TAB_Details_Label_CashValueData->text(), "450.00");
    EXPECT_TRUE(c.TAB_Details_Label_CashValueLabel->font().bold());

    // Set and Max need just a symbol; Use Dividend also needs a pressed history row, so it is
    // still off.
    EXPECT_TRUE(p.TAB_Details_Dividends_CanBtn_Dividend_Set->isEnabled());
    EXPECT_TRUE(p.TAB_Details_Dividends_CanBtn_MaxMin->isEnabled());
    EXPECT_FALSE(p.TAB_Details_Dividends_CanBtn_SetDividend->isEnabled());
}

TEST_F(DetailsDividends, UseDividendFromAPressedRowReachesPanelCardAndStocks)
{
    writePortfolio();
    openDetailsOf("QP");
    CanvasButton *use = panel().TAB_Details_Dividends_CanBtn_SetDividend;

    // A press on the disabled button changes nothing.
    QTest::mouseClick(use, Qt::LeftButton);
    EXPECT_EQ(market("divi_Amount"), "0.30");

    // Row 4 is the fifth newest dividend, and pressing it is what switches the button on.
    pressHistoryRow(4); // 0.125 on the cut-off
    ASSERT_TRUE(use->isEnabled());
    QTest::mouseClick(use, Qt::LeftButton);

    // The row's amount and date are now the stored ones. With the frequency still quarterly, the
    // yearly amount becomes 4 x 0.125 = 0.50.
    EXPECT_EQ(market("divi_Amount"), "0.125");
    EXPECT_EQ(market("divi_exDividendDate"), dashed(QDate::currentDate().addDays(-365)));
    EXPECT_EQ(market("divi_Frequency"), "Quarterly");
    EXPECT_EQ(market("divi_source"), "Tiingo");
    EXPECT_EQ(panel().TAB_Details_Dividend_Label_Current_Amount->text(), "0.1250");
    EXPECT_EQ(panel().TAB_Details_Dividend_Label_Current_Annual_Amount->text(), "0.5000");
    // The button goes off after use, so another use needs a new press on a row.
    EXPECT_FALSE(use->isEnabled());
    // 15 shares at 0.50 a year.
    EXPECT_EQ(card().TAB_Details_Label_Est_Regular_DividendData->text(), "7.50");
    // Compared as numbers, so the number of decimals in the stored text does not matter.
    EXPECT_EQ(stock("QP", "sd_symbol_divi_curr_freq_Amount_inDollarsAndCents").toDouble(), 0.125);
    EXPECT_EQ(stock("QP", "sd_symbol_shares_totpos_predicted_rev_curr_Annual").toDouble(), 7.5);

    window().setPage(0);
    StocksPage &s = *window().stocksPage;
    // The Stocks rows may arrive after the page is shown, so the search below must not start on an
    // empty grid.
    WAIT_TRUE_FOR(s.TAB_Stocks_DataView->rowCount() > 0, 30000);
    DataGrid *g = s.TAB_Stocks_DataView;
    // The row is searched by symbol because its place among the stocks is not assumed. It stays at
    // -1 if QP is missing, and the ASSERT then stops the test before cellByCaption() gets that
    // index.
    int qp = -1;
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->cellByCaption(r, "Symbol") == "QP")
            qp = r;
    ASSERT_GE(qp, 0);
    EXPECT_EQ(g->cellByCaption(qp, "Dividend Regular Amount ($)"), "0.1250");
    EXPECT_EQ(g->cellByCaption(qp, "Dividend Regular Annual ($)"), "0.5000");
}

TEST_F(DetailsDividends, MaxMinAtTheDesignWindowAndATallerOne)
{
    writePortfolio();
    // The rectangles below hold for this window size, so it is set before the page opens.
    window().resize(1222, 800);
    openDetailsOf("QP");
    CanvasButton *maxMin = panel().TAB_Details_Dividends_CanBtn_MaxMin;
    DataGrid *grid = panel().TAB_Details_Dividend_History_DataView;
    CanvasButton *use = panel().TAB_Details_Dividends_CanBtn_SetDividend;
    // Widgets may have different parents, so their places are translated to window coordinates
    // before they are compared.
    auto inWindow = [&](QWidget *w) { return QRect(w->mapTo(&window(), QPoint(0, 0)), w->size()); };

    QTest::mouseClick(maxMin, Qt::LeftButton);
    EXPECT_EQ(maxMin->caption(), "Min");
    // Enlarged, the buttons sit directly on the grid: 120 + 16 = 136 is its top. Use Dividend ends
    // flush with its right edge, 1005 + 95 = 400 + 700.
    EXPECT_EQ(inWindow(maxMin), QRect(400, 120, 39, 16));
    EXPECT_EQ(inWindow(grid), QRect(400, 136, 700, 591));
    EXPECT_EQ(inWindow(use), QRect(1005, 120, 95, 16));
    // The press moves the button from y 304 up to y 120, away from where it was clicked, so it
    // must not keep its hover look.
    EXPECT_FALSE(maxMin->isHover());

    window().resize(1222, 1000);
    // The extra 200 pixels of window height all go to the enlarged grid, 591 + 200 = 791. The new
    // layout may follow the resize with a delay, hence the wait.
    WAIT_EQ(inWindow(grid), QRect(400, 136, 700, 791));

    QTest::mouseClick(maxMin, Qt::LeftButton);
    EXPECT_EQ(maxMin->caption(), "Max");
    EXPECT_EQ(inWindow(maxMin), QRect(400, 304, 39, 16));
    // Restored, the grid is 122 high in the tall window as well as in the design window: its size
    // no longer follows the window.
    EXPECT_EQ(inWindow(grid), QRect(400, 320, 407, 122));
    EXPECT_EQ(inWindow(use), QRect(712, 304, 95, 16));
    window().resize(1222, 800);
    WAIT_EQ(inWindow(grid), QRect(400, 320, 407, 122));
}

// The trades grid enlarged over the panel hides the history grid and its two buttons with it: at their places
// lies the enlarged trades grid. Restored, the history grid comes back with its buttons, which act again.
TEST_F(DetailsDividends, TheHistoryButtonsHideWithTheirGridWhileTheTradesGridIsEnlarged)
{
    writePortfolio();
    openDetailsOf("QP");
    DataGrid *history = panel().TAB_Details_Dividend_History_DataView;
    CanvasButton *maxMin = panel().TAB_Details_Dividends_CanBtn_MaxMin;
    CanvasButton *use = panel().TAB_Details_Dividends_CanBtn_SetDividend;
    // The row is pressed before the grid is hidden, so that the end of the test can tell whether
    // the choice outlives hiding and showing.
    pressHistoryRow(4); // 0.125 on the cut-off
    ASSERT_TRUE(use->isEnabled());
    DataGrid *trades = details().tradesGrid->TAB_Details_Ledger_DataView;
    CanvasButton *tradesMax = details().tradesGrid->TAB_Details_Ledger_CanBtn_MaxMin;
    const auto centre = [&](QWidget *w) { return w->mapTo(&window(), w->rect().center()); };
    // The centres are taken while the buttons are still visible, since these same points are
    // probed after they are hidden.
    const QList<QPoint> places = {centre(maxMin), centre(use)};

    QTest::mouseClick(tradesMax, Qt::LeftButton);
    ASSERT_EQ(tradesMax->caption(), "Min");
    // The list type is spelled out because the pointers have different widget types, from which
    // the compiler could not deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{history, maxMin, use})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    for (const QPoint &p : places) {
        // childAt() returns the innermost visible child, which may be a part of the trades grid
        // and not the grid itself, so descendants count too. It is null where no child lies.
        QWidget *hit = window().childAt(p);
        EXPECT_TRUE(hit && (hit == trades || trades->isAncestorOf(hit)))
            << (hit ? hit->objectName().toStdString() : "");
    }

    QTest::mouseClick(tradesMax, Qt::LeftButton);
    ASSERT_EQ(tradesMax->caption(), "Max");
    for (QWidget *w : std::initializer_list<QWidget *>{history, maxMin, use})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(window().childAt(places[0]), maxMin);
    EXPECT_EQ(window().childAt(places[1]), use);
    // No row is pressed again here: the amount of the row chosen before the trades grid was
    // enlarged is still the one written.
    QTest::mouseClick(use, Qt::LeftButton);
    EXPECT_EQ(market("divi_Amount"), "0.125");
    QTest::mouseClick(maxMin, Qt::LeftButton);
    EXPECT_EQ(maxMin->caption(), "Min");
}

// A 26 % yield and a position in the millions show whole in the panel's and the report card's figures: a text
// too wide for its box at the design size takes a smaller size.
TEST_F(DetailsDividends, LargeFiguresShowWholeInTheirBoxes)
{
    const QDate today = QDate::currentDate();
    // Four quarters of 6.50 are 26.00 a year, which is 26 % of the price of 100.
    db().exec(QStringLiteral("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate, divi_Frequency, "
                             "divi_Amount, divi_exDividendDate, divi_source) VALUES ('BIG', 'Big Payer', '100', ?, "
                             "'Quarterly', '6.50', ?, 'Tiingo')"),
              {dashed(today), dashed(today.addDays(-1))});
    TestRows::follow(db(), QStringLiteral("BIG"), {QStringLiteral("sd_symbol_targetPrice"), QStringLiteral("9999")});
    // Four payments about a quarter apart, the oldest 274 days back, so they fall within the past
    // twelve months.
    for (int days : {1, 92, 183, 274})
        dividend(db(), QStringLiteral("BIG"), QStringLiteral("6.50"), dashed(today.addDays(-days)));
    DividendPortfolio::trade(db(), kClientA, 1, QStringLiteral("BIG"), QStringLiteral("99999"), QStringLiteral("99.99"),
                             dashed(today.addDays(-500)), QStringLiteral("999999.99"));
    db().exec(QStringLiteral("INSERT INTO %1 (sd_symbol_symbol) VALUES ('BIG')").arg(DbNames::symbolData(kClientA)));
    // The rows above were written by hand, so the figures derived from them must be calculated
    // before the page shows them.
    ASSERT_TRUE(recalculateAfterHandWrites(window()));
    openDetailsOf("BIG");

    DetailsDividendPanel &p = panel();
    // Guards the size checks: without this wide text in the label, they would say nothing about
    // shrinking.
    ASSERT_EQ(p.TAB_Details_Dividend_Label_Current_Annual_Yield_Percent->text(), "26.0000 %");
    const QList<QLabel *> figures = {p.TAB_Details_Dividend_Label_Current_Amount,
                                     p.TAB_Details_Dividend_Label_TTM_Amount,
                                     p.TAB_Details_Dividend_Label_TTM_Yield_Percent,
                                     p.TAB_Details_Dividend_Label_Current_Annual_Amount,
                                     p.TAB_Details_Dividend_Label_Current_Annual_Yield_Percent,
                                     p.TAB_Details_Label_DiscountedOverpricedPercent,
                                     p.TAB_Details_Label_PotentialPercentProfitData,
                                     card().TAB_Details_Label_SharesData,
                                     card().TAB_Details_Label_MyCostPerShareData,
                                     card().TAB_Details_Label_PurchasePriceData,
                                     card().TAB_Details_Label_Est_Regular_DividendData,
                                     card().TAB_Details_Label_Est_ttm_DividendData,
                                     card().TAB_Details_Label_DividendsReceivedData,
                                     card().TAB_Details_Label_uROIDollarsData,
                                     card().TAB_Details_Label_uROIPercentData,
                                     card().TAB_Details_Label_CashValueData};
    for (const QLabel *l : figures)
        EXPECT_TRUE(LabelLook::textFits(l)) << l->objectName().toStdString() << ": " << l->text().toStdString();
    // The design size here is 15 pixels. The nine characters of "26.0000 %" need less, while a
    // shorter text in the same panel keeps it, so labels shrink one by one and not together.
    EXPECT_LT(p.TAB_Details_Dividend_Label_Current_Annual_Yield_Percent->font().pixelSize(), 15);
    EXPECT_EQ(p.TAB_Details_Dividend_Label_Current_Amount->font().pixelSize(), 15); // "6.5000" fits as designed

    // A symbol with short figures gets the design sizes back.
    openDetailsOf("QP");
    // The smaller size does not stick to the label: "4.0000 %" for QP is back at 15 pixels.
    EXPECT_EQ(p.TAB_Details_Dividend_Label_Current_Annual_Yield_Percent->font().pixelSize(), 15);
    EXPECT_EQ(card().TAB_Details_Label_SharesData->font().pixelSize(), 17);
}

TEST_F(DetailsDividends, SetEditsTheSymbolsMarketDataAndASaveReachesPanelAndCard)
{
    writePortfolio();
    openDetailsOf("QP");
    const QDate today = QDate::currentDate();
    CanvasButton *set = panel().TAB_Details_Dividends_CanBtn_Dividend_Set;

    QStringList shown;
    // The handler is registered before the press on Set, which opens the window. It copies the
    // fields into "shown", to be compared once the press has returned, and then types and saves.
    whenShown<WinMarketDataManualEntry>([&shown](WinMarketDataManualEntry *m) {
        shown = QStringList{m->ManualEntry_TextField_Symbol->text(),
                            m->ManualEntry_TextField_CompanyName->text(),
                            m->ManualEntry_TextField_PriceClose->text(),
                            m->ManualEntry_TextField_PriceDate->text(),
                            m->ManualEntry_ComboBox_DividendFrequency->currentText(),
                            m->ManualEntry_TextField_DividendAmount->text(),
                            m->ManualEntry_TextField_DividendDate->text()};
        // Selecting the old text first makes the typing replace it; otherwise 0.5 would be added
        // to the existing 0.30.
        m->ManualEntry_TextField_DividendAmount->selectAll();
        QTest::keyClicks(m->ManualEntry_TextField_DividendAmount, QStringLiteral("0.5"));
        QTest::mouseClick(m->ManualEntry_CanBtn_Save, Qt::LeftButton, {}, QPoint(5, 5));
    });
    QTest::mouseClick(set, Qt::LeftButton);
    // The fields offer the stored texts, "30" and "0.30", and not the four decimals of the panel.
    EXPECT_EQ(shown, (QStringList{"QP", "Quarterly Payer Inc", "30", dashed(today), "Quarterly", "0.30",
                                  dashed(today.addDays(-1))}));
    // The amount is stored as it was typed, without padding.
    EXPECT_EQ(market("divi_Amount"), "0.5");
    // Recalculated and reloaded: 0.50 a quarter is 2.00 a year, 30.00 for the 15 open shares.
    EXPECT_EQ(panel().TAB_Details_Dividend_Label_Current_Amount->text(), "0.5000");
    EXPECT_EQ(panel().TAB_Details_Dividend_Label_Current_Annual_Amount->text(), "2.0000");
    EXPECT_EQ(card().TAB_Details_Label_Est_Regular_DividendData->text(), "30.00");
    EXPECT_EQ(stock("QP", "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents").toDouble(), 2.0);

    // Close writes nothing, whatever was typed.
    whenShown<WinMarketDataManualEntry>([](WinMarketDataManualEntry *m) {
        m->ManualEntry_TextField_DividendAmount->selectAll();
        QTest::keyClicks(m->ManualEntry_TextField_DividendAmount, QStringLiteral("9"));
        QTest::mouseClick(m->ManualEntry_CanBtn_Close, Qt::LeftButton, {}, QPoint(5, 5));
    });
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_EQ(market("divi_Amount"), "0.5");
    EXPECT_EQ(panel().TAB_Details_Dividend_Label_Current_Amount->text(), "0.5000");

    // A followed stock without market data: nothing crashes, and the window offers its symbol to fill in.
    follow(QStringLiteral("ZZ"));
    openDetailsOf("ZZ");
    // A followed stock without dividends has its own wording, different from the "Frequency" shown
    // when no symbol is chosen.
    EXPECT_EQ(panel().TAB_Details_Dividend_Title_Label_Frequency_Word->text(), "No Dividends");
    EXPECT_EQ(card().TAB_Details_Label_SharesData->text(), "0.00");
    whenShown<WinMarketDataManualEntry>([&shown](WinMarketDataManualEntry *m) {
        shown = QStringList{m->ManualEntry_TextField_Symbol->text(), m->ManualEntry_TextField_CompanyName->text(),
                            m->ManualEntry_TextField_DividendAmount->text()};
        QTest::mouseClick(m->ManualEntry_CanBtn_Close, Qt::LeftButton, {}, QPoint(5, 5));
    });
    QTest::mouseClick(set, Qt::LeftButton);
    // Only the symbol is filled in; company and amount stay empty because there is no row to read
    // them from.
    EXPECT_EQ(shown, (QStringList{"ZZ", "", ""}));
    // Opening and closing the window must not create a market data row.
    EXPECT_EQ(count("all_MarketData", "symbol = 'ZZ'"), 0);
}

TEST_F(DetailsDividends, NoSymbolResetsThePanelKeepsItBoldAndTouchesNoHistory)
{
    writePortfolio();
    openDetailsOf("QP");
    // Stored by a download after the last load: still undashed, and one without an amount.
    dividend(db(), QStringLiteral("QP"), QStringLiteral("0.5"), QStringLiteral("20240105"));
    dividend(db(), QStringLiteral("QP"), QStringLiteral(""), QStringLiteral("2024-02-05"));
    // Clears what was shown while the portfolio was set up, so the list compared at the end starts
    // from here.
    catchMessages();

    // The text "Symbol" stands for no selection.
    openDetailsOf("Symbol");
    DetailsDividendPanel &p = panel();
    // These are the exact resting texts. The potential profit rests at "0.0000" without a percent
    // sign, unlike the yields and the discount.
    const QList<std::pair<QLabel *, QString>> reset = {
        {p.TAB_Details_Dividend_Title_Label_Frequency_Word, "Frequency"},
        {p.TAB_Details_Dividend_Label_Current_Amount, "0.0000"},
        {p.TAB_Details_Dividend_Label_TTM_Word, "TTM"},
        {p.TAB_Details_Dividend_Label_TTM_Amount, "0.0000"},
        {p.TAB_Details_Dividend_Label_TTM_Yield_Word, "Yield"},
        {p.TAB_Details_Dividend_Label_TTM_Yield_Percent, "0.0000 %"},
        {p.TAB_Details_Dividend_Label_Current_Annual_Word, "Annual"},
        {p.TAB_Details_Dividend_Label_Current_Annual_Amount, "0.0000"},
        {p.TAB_Details_Dividend_Label_Current_Annual_Yield_Word, "Yield"},
        {p.TAB_Details_Dividend_Label_Current_Annual_Yield_Percent, "0.0000 %"},
        {p.TAB_Details_Label_DiscountedOverpricedWord, "Discounted/Overpriced"},
        {p.TAB_Details_Label_DiscountedOverpricedPercent, "0.0000 %"},
        {p.TAB_Details_Label_PotentialPercentProfitLabel, "Potential Profit"},
        {p.TAB_Details_Label_PotentialPercentProfitData, "0.0000"},
    };
    for (const auto &[label, text] : reset) {
        EXPECT_EQ(label->text(), text) << label->objectName().toStdString();
        EXPECT_EQ(colourOf(label), kGrey) << label->objectName().toStdString();
        // Once an analysis made them bold they stay so.
        EXPECT_TRUE(label->font().bold()) << label->objectName().toStdString();
    }
    EXPECT_EQ(card().TAB_Details_Label_SharesData->text(), "0.00");
    EXPECT_EQ(card().TAB_Details_Label_uROIPercentData->text(), "0.00 %");
    EXPECT_EQ(colourOf(card().TAB_Details_Label_SharesLabel), kGrey);
    EXPECT_TRUE(card().TAB_Details_Label_SharesLabel->font().bold());

    EXPECT_EQ(p.TAB_Details_Dividend_History_DataView->rowCount(), 0);
    // Opening a symbol repairs undashed dates, so a date still without dashes shows that the page
    // left the history alone when no symbol was chosen.
    EXPECT_EQ(count("common_DividendHistory", "divi_exDividendDate = '20240105'"), 1);
    // One of the two empty amounts was added above, the other was already in the portfolio;
    // neither has been removed.
    EXPECT_EQ(count("common_DividendHistory", "divi_amount = ''"), 2);

    // The three buttons are off: a press on the grid enables nothing, a press on Set opens nothing.
    EXPECT_FALSE(p.TAB_Details_Dividends_CanBtn_Dividend_Set->isEnabled());
    EXPECT_FALSE(p.TAB_Details_Dividends_CanBtn_MaxMin->isEnabled());
    // The grid is empty, so there is no row for rowCentre() to find and a fixed point is pressed.
    QTest::mouseClick(p.TAB_Details_Dividend_History_DataView->view()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(p.TAB_Details_Dividends_CanBtn_SetDividend->isEnabled());
    QTest::mouseClick(p.TAB_Details_Dividends_CanBtn_Dividend_Set, Qt::LeftButton);
    EXPECT_EQ(WinMarketDataManualEntry::existing(), nullptr);
    QTest::mouseClick(p.TAB_Details_Dividends_CanBtn_MaxMin, Qt::LeftButton);
    // The caption would have changed to "Min" had the press on the disabled button enlarged the
    // grid.
    EXPECT_EQ(p.TAB_Details_Dividends_CanBtn_MaxMin->caption(), "Max");

    // The two headings explain their figures with or without a symbol.
    QTest::mouseClick(p.TAB_Details_Label_Dividend_TrailingTwelveMonths, Qt::LeftButton);
    QTest::mouseClick(p.TAB_Details_Label_Dividend_CurrentYield, Qt::LeftButton);
    // The whole list is compared, so it also shows that neither loading the page nor pressing the
    // disabled buttons raised a message.
    EXPECT_EQ(caughtMessages(),
              (QList<QStringList>{{"TTM Info", "This includes all dividends for the past twelve months.", "Note"},
                                  {"Regular Dividends", "This includes regular dividends only.", "Note"}}));
}

TEST_F(DetailsDividends, MovedAndResizedHistoryColumnsComeBackAndKeepTheirCells)
{
    writePortfolio();
    openDetailsOf("QP");
    QHeaderView *header = panel().TAB_Details_Dividend_History_DataView->view()->horizontalHeader();

    // The user drags "Amount" to the far right: every row's position is rewritten at once.
    header->moveSection(1, 5);
    EXPECT_EQ(historyColumn("Row", "position"), "00");
    EXPECT_EQ(historyColumn("Declared Date", "position"), "01");
    EXPECT_EQ(historyColumn("Record Date", "position"), "04");
    EXPECT_EQ(historyColumn("Amount", "position"), "05");
    // ... and widens the ex-dividend dates, now third: stored a second later.
    header->resizeSection(header->logicalIndex(2), 160);
    WAIT_EQ_FOR(historyColumn("Ex-Dividend Date", "width"), QString("160"), 30000);
    EXPECT_EQ(historyColumn("Ex-Dividend Date", "previousWidth"), "160");
    EXPECT_EQ(historyColumn("Amount", "width"), "70");

    // From here on the layout can come only from what was stored, and the widgets are fetched
    // anew.
    restart();
    openDetailsOf("QP");
    DataGrid *grid = panel().TAB_Details_Dividend_History_DataView;
    EXPECT_EQ(grid->captions(),
              (QStringList{"Row", "Declared Date", "Ex-Dividend Date", "Payment Date", "Record Date", "Amount"}));
    // Widths are listed in the order on screen, so the widened third column shows as 160 and the
    // moved Amount stands last with 70.
    EXPECT_EQ(grid->columnWidths(), "50,131,160,131,131,70");
    // Every cell stands under its own caption.
    EXPECT_EQ(grid->cellByCaption(0, "Row"), "1");
    EXPECT_EQ(grid->cellByCaption(0, "Amount"), "0.30");
    EXPECT_EQ(grid->cellByCaption(0, "Declared Date"), dashed(QDate::currentDate().addDays(-30)));
    EXPECT_EQ(grid->cellByCaption(0, "Payment Date"), dashed(QDate::currentDate().addDays(20)));

    // Use Dividend finds the amount and the date by caption.
    pressHistoryRow(1);
    QTest::mouseClick(panel().TAB_Details_Dividends_CanBtn_SetDividend, Qt::LeftButton);
    EXPECT_EQ(market("divi_Amount"), "0.25");
    EXPECT_EQ(market("divi_exDividendDate"), dashed(QDate::currentDate().addDays(-92)));

    // "Reset Widths" from the grid's menu: the minimum widths, in the moved order, on screen and stored.
    grid = panel().TAB_Details_Dividend_History_DataView;
    QStringList offered;
    // The executor takes the place of a user at the menu: it notes the entries and returns the
    // last one as the choice. An empty menu gives null, since constLast() needs at least one
    // element.
    grid->setMenuExecutor([&offered](QMenu *menu, const QPoint &) -> QAction * {
        for (QAction *a : menu->actions())
            offered << a->text();
        return menu->actions().isEmpty() ? nullptr : menu->actions().constLast();
    });
    grid->openContextMenu(QPoint(10, 10));
    EXPECT_EQ(offered, QStringList{"Reset Widths"});
    // Only the widened column changes, from 160 back to 131; the others already had their minimum
    // width, and Amount stays last.
    EXPECT_EQ(grid->columnWidths(), "50,131,131,131,131,70");
    // Read without a wait, unlike the width dragged above: a reset has to be stored by the time
    // the menu call returns.
    EXPECT_EQ(historyColumn("Ex-Dividend Date", "width"), "131");
    EXPECT_EQ(historyColumn("Ex-Dividend Date", "previousWidth"), "131");
}

} // namespace

// Use Dividend writes the dividend and the figures that follow from it together: when the figures cannot be
// written, the dividend is not either, and the panel keeps showing what is stored.
TEST_F(DetailsDividends, UseDividendWhoseFiguresCannotBeWrittenLeavesTheDividendAsItWas)
{
    writePortfolio();
    openDetailsOf("QP");
    CanvasButton *use = panel().TAB_Details_Dividends_CanBtn_SetDividend;
    pressHistoryRow(4);
    ASSERT_TRUE(use->isEnabled());
    // Messages are collected from just before the press, so the count below belongs to it alone.
    catchMessages();
    // The trigger makes updates of the stock table fail while all_MarketData stays writable. In
    // SQLite, ABORT undoes just the failing statement, so a dividend written earlier would remain
    // unless the whole transaction is rolled back.
    App::instance()->p_db.execScript(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON common_StockData_plus_ClientData BEGIN "
                       "SELECT RAISE(ABORT, 'refused'); END"));
    QTest::mouseClick(use, Qt::LeftButton);
    // Dropped right after the press, so the refusal covers nothing but the writes that the press
    // causes.
    App::instance()->p_db.execScript(QStringLiteral("DROP TRIGGER refuse"));
    const QList<QStringList> said = caughtMessages();
    // One message is expected for the whole failure, and the ASSERT protects the access to the
    // first entry.
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].value(0), QStringLiteral("Database Error"));

    // The market data, the stock row and the panel must agree on the old 0.30; a mixture would
    // mean that half of the change was kept.
    EXPECT_EQ(market("divi_Amount"), "0.30");
    EXPECT_EQ(stock("QP", "sd_symbol_divi_curr_freq_Amount_inDollarsAndCents").toDouble(), 0.3);
    EXPECT_EQ(panel().TAB_Details_Dividend_Label_Current_Amount->text(), "0.3000");
}
