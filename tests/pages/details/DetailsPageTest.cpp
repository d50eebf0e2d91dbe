/*
 * Checks the state in which the Details page is built: places, texts, fonts, colours, enabled
 * flags, input masks, stacking and keyboard order. Most tests build a DetailsWindow, which shows a
 * WinMain on this page, and then read the controls through the page's sections; windowBox() gives
 * their places in window coordinates. The report card test needs real figures instead, so it fills
 * a database through WinMainFixture before opening the window. The last test never shows its
 * window and counts handler calls. Each test builds its own window, so none depends on what
 * another changed.
 */
#include "pages/details/DetailsPage.h"
#include "mainwindow/WinMain.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"
#include "support/Portfolio.h"
#include "support/TestSupport.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"
#include "support/WinMainFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QValidator>

#include <algorithm>

namespace
{

// The window with the Details page showing, as the user sees it at the design size.
struct DetailsWindow {
    // Shows the window first, then turns to the page and lets the waiting events run, so that
    // layout and visibility are settled before a test reads them.
    DetailsWindow()
    {
        w.show();
        w.winMain_PagePanel->setCurrentIndex(DetailsPage::PageIndex);
        QCoreApplication::processEvents();
    }
    // Must stay declared before d: members are initialised in this order, and d is bound to a page
    // that w owns.
    WinMain w;
    DetailsPage &d = *w.detailsPage;
};

// The page's keyboard order: each named control once, in the order the focus chain visits them.
QStringList focusChain(WinMain &w, QWidget *page)
{
    // The focus chain is a ring through the whole window, so the walk starts behind the page and
    // ends when it comes back to it. Whether a control is enabled is not asked, so disabled fields
    // are listed as well.
    QStringList seen;
    QWidget *cur = page->nextInFocusChain();
    // The count only bounds the walk, in case the chain never leads back to the page.
    for (int i = 0; i < 5000 && cur != page; ++i, cur = cur->nextInFocusChain()) {
        // Passes over widgets that Tab does not stop at and those that lie outside the page.
        if (!(cur->focusPolicy() & Qt::TabFocus) || !page->isAncestorOf(cur))
            continue;
        QWidget *named = cur;
        // A control may be made of inner widgets that take the focus themselves. Climbing to the
        // nearest name the form knows credits the stop to the control.
        while (named && !w.form().contains(named->objectName()))
            named = named->parentWidget();
        // A control with several inner stops is listed once, at its first.
        if (named && !seen.contains(named->objectName()))
            seen << named->objectName();
    }
    return seen;
}

// Reads the palette's Base role, the colour an input field paints behind its text; no pixels are
// looked at.
QColor background(QWidget *w)
{
    return w->palette().color(QPalette::Base);
}

} // namespace

// Every control of the page's tables is built, lies at its box in the window and shows unless the table hides
// it; a label's text has room at the font it got: nothing is missing, misplaced or cut.
TEST(DetailsPage, EveryControlIsPlacedAndShowsWhole)
{
    DetailsWindow f;
    int checked = 0;
    // The page's own table supplies name, box and state, so a control added to it is checked here
    // without a change to the test.
    for (const FormControl &r : DetailsPage::controls()) {
        const std::string name = r.name.toStdString();
        QWidget *c = f.w.findChild<QWidget *>(r.name);
        // The pointer is used right below, so a missing control has to end the test here.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(windowBox(c), r.box) << name;
        EXPECT_EQ(c->isVisible(), !r.state.contains(QLatin1String("hidden"))) << name;
        // Wrapped labels are left out because their text may run over several lines, and a
        // one-line width says nothing about them.
        if (auto *l = qobject_cast<QLabel *>(c); l && l->isVisible() && !l->wordWrap()) {
            const QFontMetrics m(l->font());
            EXPECT_LE(m.horizontalAdvance(l->text()), r.box.width()) << name;
            // Measures the ink of the letters, not the font's full line height, so a box lower
            // than a line still passes if the glyphs fit in it.
            EXPECT_LE(m.tightBoundingRect(l->text()).height(), r.box.height()) << name;
        }
        ++checked;
    }
    // With an empty table the loop would run no check at all and the test would pass.
    EXPECT_GT(checked, 0);
}

TEST(DetailsPage, InfoSectionAndHeaderAtDesignSize)
{
    DetailsWindow f;
    DetailsPage &d = f.d;

    struct Row {
        QWidget *control;
        bool enabled;
    };
    // Save, Cancel and Delete start disabled, while the inputs and the note's Max button can be
    // used at once.
    const QList<Row> rows = {
        {d.info->TAB_Details_Info_TextField_Resource, true},
        {d.info->TAB_Details_Info_TextField_Analyst, true},
        {d.info->TAB_Details_Info_TextField_TargetPrice, true},
        {d.info->TAB_Details_Info_Note_TextArea, true},
        {d.info->TAB_Details_Info_Note_CanBtn_MaxMin, true},
        {d.info->TAB_Details_Info_CanBtn_Save, false},
        {d.info->TAB_Details_Info_CanBtn_Cancel, false},
        {d.info->TAB_Details_Info_CanBtn_Delete, false},
        {d.info->TAB_Details_Canvas_Symbol, true},
        {d.info->TAB_Details_Canvas_Company, true},
        {d.info->TAB_Details_Label_PriceDateData, true},
    };
    for (const Row &r : rows) {
        const std::string name = r.control->objectName().toStdString();
        EXPECT_EQ(r.control->isEnabled(), r.enabled) << name;
        EXPECT_TRUE(r.control->isVisible()) << name;
    }
    // The inputs lie in the frame; the drawn buttons belong to the page itself.
    EXPECT_EQ(d.info->TAB_Details_Info_TextField_Resource->parentWidget(), d.info->Rectangle_Save_Cancel_Delete);
    // A child of the page is placed in the page's coordinates and is not clipped by the frame,
    // although it is drawn within the frame's area.
    EXPECT_EQ(d.info->TAB_Details_Info_CanBtn_Save->parentWidget(), f.w.form().page(DetailsPage::PageIndex));
    EXPECT_EQ(d.info->Rectangle_Save_Cancel_Delete->cornerSize(), 16);
    EXPECT_EQ(d.info->Rectangle_Save_Cancel_Delete->borderThickness(), 1);
    EXPECT_EQ(d.info->Rectangle_Save_Cancel_Delete->fillColor().alpha(), 0); // the backdrop shows through

    // All three single-line inputs start empty and share one look.
    for (QLineEdit *field : {d.info->TAB_Details_Info_TextField_Resource, d.info->TAB_Details_Info_TextField_Analyst,
                             d.info->TAB_Details_Info_TextField_TargetPrice}) {
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_EQ(background(field), QColor(0xEB, 0xEB, 0xEB));
        EXPECT_EQ(field->font().pixelSize(), 17);
    }
    EXPECT_TRUE(d.info->TAB_Details_Info_Note_TextArea->toPlainText().isEmpty());
    // The note never shows a scroll bar, even when its text is longer than the field.
    EXPECT_EQ(d.info->TAB_Details_Info_Note_TextArea->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    EXPECT_EQ(d.info->TAB_Details_Info_Label_LastPriceData->text(), "Last Price");
    EXPECT_EQ(d.info->TAB_Details_Label_PriceDateData->text(), "Price Date");
    // Alignment values are bit flags, so the test asks for the one bit and leaves any vertical
    // setting out of it.
    EXPECT_TRUE(d.info->TAB_Details_Label_PriceDateData->alignment() & Qt::AlignRight);
    EXPECT_TRUE(d.info->TAB_Details_Info_Label_TargetPrice->alignment() & Qt::AlignRight);
    EXPECT_EQ(d.info->TAB_Details_Info_Label_Resource->palette().color(QPalette::WindowText), QColor(0xD4, 0xD4, 0xD4));

    // Handlers and the shell reach this state through the page.
    EXPECT_FALSE(d.info->p_TAB_Details_Info_CanBtn_Save_EnabledTF);
    // These captions are kept beside the buttons. "Max" is the caption of the small state, as a
    // click would enlarge.
    EXPECT_EQ(d.info->p_TAB_Details_Info_Note_CanBtn_MaxMin_Caption, "Max");
    EXPECT_EQ(d.tradeForm->p_TAB_Details_Ledger_CanBtn_TradeAddOrDup_Text, "Add");
    EXPECT_EQ(d.tradesGrid->p_TAB_Details_Ledger_CanBtn_MaxMin_Caption, "Max");
    EXPECT_EQ(d.dividends->p_TAB_Details_Dividends_CanBtn_MinMax_CaptionText, "Max");
}

// A report card whose reading failed shows no figure, neither the symbol's before nor zeros, and the notice
// says its figures could not be read.
TEST(DetailsPage, AReportCardThatCouldNotBeReadShowsNoFigure)
{
    // The portfolio is written before open(), so the window finds the client and the trades
    // already there.
    WinMainFixture f;
    // The key is derived from the demo account's address. It is used again below to find the same
    // client's trade table and the name in the notice.
    const QString key = App::m_1_createClientKey(App::demoAccountEmail());
    Portfolio::write(f.db(), QDate::currentDate(), key);
    WinMain &w = f.open();
    settle(w);
    // The symbol is set before the click, since opening the page loads whatever is selected at
    // that moment. The check inside is an ASSERT, which leaves only the lambda; that works because
    // the lambda returns nothing.
    const auto showDetails = [&](const char *symbol) {
        f.app.p_currentSelectionSymbol = QString::fromLatin1(symbol);
        QTest::mouseClick(w.MenuButton_Canvas_Details, Qt::LeftButton, {}, QPoint(20, 16));
        ASSERT_EQ(w.winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
    };
    DetailsReportCard &card = *w.detailsPage->reportCard;
    showDetails("AAPL");
    // Puts a real figure on the card first. Without it, empty labels at the end would not show
    // that the earlier symbol's figures were removed.
    ASSERT_EQ(card.TAB_Details_Label_SharesData->text(), "100.00");
    // No notice may exist yet, so the one found later comes from the missing table.
    ASSERT_TRUE(f.notices.isEmpty());

    // The table goes only after AAPL was read. The next symbol forces a new reading, and that one
    // fails.
    f.db().exec("DROP TABLE " + DbNames::tradeLog(key));
    showDetails("MSFT");
    // Searches by how the text begins, because other notices may have been recorded before this
    // one.
    const auto notice = std::find_if(f.notices.cbegin(), f.notices.cend(), [](const WinMainFixture::Notice &n) {
        return n.text.startsWith("The report card's figures could not be read.\n");
    });
    // Ends the test before the iterator is used if no such notice was given.
    ASSERT_NE(notice, f.notices.cend());
    EXPECT_EQ(notice->title, "Database Error");
    // The table that is gone is named in plain words, not SQLite's.
    EXPECT_TRUE(notice->text.contains("\nThe table " + key + "_tl is not there.")) << notice->text.toStdString();
    // An empty text is the only one accepted: both a leftover "100.00" and a formatted zero such
    // as "0.0000 %" would fail.
    for (const QLabel *l : {card.TAB_Details_Label_SharesData, card.TAB_Details_Label_MyCostPerShareData,
                            card.TAB_Details_Label_PurchasePriceData, card.TAB_Details_Label_uROIPercentData,
                            card.TAB_Details_Label_CashValueData})
        EXPECT_EQ(l->text(), "") << l->objectName().toStdString();
}

TEST(DetailsPage, DividendPanelAndReportCardShowTheirDesignTexts)
{
    DetailsWindow f;
    DetailsPage &d = f.d;

    struct Row {
        QLabel *label;
        const char *text;
    };
    // Nothing has been loaded in this window, so the labels still carry the texts they were built
    // with.
    const QList<Row> rows = {
        // Design texts that the first load replaces: six decimals, blanks around the slash, and the
        // caption's words in the two percentage labels.
        {d.dividends->TAB_Details_Dividend_Label_Current_Amount, "0.000000"},
        {d.dividends->TAB_Details_Label_DiscountedOverpricedWord, "Discounted / Overpriced"},
        {d.dividends->TAB_Details_Label_DiscountedOverpricedPercent, "Potential Profit"},
        {d.dividends->TAB_Details_Label_PotentialPercentProfitData, "Potential Profit"},
        {d.dividends->TAB_Details_Dividend_Label_TTM_Yield_Percent, "0.0000 %"},
        {d.dividends->TAB_Details_Label_Dividend_TrailingTwelveMonths, "Trailing Twelve Months"},
        {d.dividends->TAB_Details_Label_Dividend_CurrentYield, "Current Regular Yield"},
        {d.dividends->TAB_Details_Dividend_Label_TTM_Word, "TTM"},
        {d.reportCard->TAB_Details_Label_OpenPositionsReportCard, "Open Positions Report Card"},
        {d.reportCard->TAB_Details_Label_Est_Regular_DividendLabel, "Est. Annual  (current)"},
        {d.reportCard->TAB_Details_Label_Est_ttm_DividendsLabel, "Est. Annual (ttm)"},
        {d.reportCard->TAB_Details_Label_uROIDollarsLabel, "* uROI $"},
        {d.reportCard->TAB_Details_Label_uROIPercentData, "0.0000 %"},
        {d.reportCard->TAB_Details_Label_CashValueData, "0.0000"},
        {d.reportCard->LabelInfo, "?"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.label->text(), QString::fromUtf8(r.text)) << r.label->objectName().toStdString();
        EXPECT_TRUE(r.label->isVisible()) << r.label->objectName().toStdString();
    }

    // Fonts: figures in a monospace face, the blue titles bold, the card's title underlined.
    EXPECT_EQ(QFontInfo(d.reportCard->TAB_Details_Label_SharesData->font()).fixedPitch(), true);
    EXPECT_EQ(QFontInfo(d.dividends->TAB_Details_Dividend_Label_TTM_Amount->font()).fixedPitch(),
              true); // "lucida Console"
    EXPECT_TRUE(d.dividends->TAB_Details_Label_Dividend_TrailingTwelveMonths->font().bold());
    // Label text is painted in the WindowText role, so this is where the title's blue is found.
    EXPECT_EQ(d.dividends->TAB_Details_Label_Dividend_TrailingTwelveMonths->palette().color(QPalette::WindowText),
              QColor(0x00, 0x96, 0xFF));
    EXPECT_TRUE(d.reportCard->TAB_Details_Label_OpenPositionsReportCard->font().underline());
    EXPECT_EQ(d.reportCard->LabelInfo->font().pixelSize(), 21);
    EXPECT_TRUE(d.reportCard->LabelInfo->font().bold());

    // Only the "* uROI $" caption explains itself.
    EXPECT_EQ(d.reportCard->TAB_Details_Label_uROIDollarsLabel->toolTip(), "Includes dividends already received.");
    EXPECT_TRUE(d.reportCard->TAB_Details_Label_uROIDollarsData->toolTip().isEmpty());
    // The neighbouring labels are checked for having no tooltip, so that the explanation does not
    // spread to the value or to the percentage's caption.
    EXPECT_TRUE(d.reportCard->TAB_Details_Label_uROIPercentLabel->toolTip().isEmpty());

    // Labels of the two small boxes belong to their frame canvas; the three small buttons start disabled.
    EXPECT_EQ(d.dividends->TAB_Details_Dividend_Label_TTM_Word->parentWidget(),
              d.dividends->TAB_Details_Dividend_Canvas_CurrentRate);
    // A child label moves with its frame and is hidden with it, so the parent matters beyond where
    // the label is drawn.
    EXPECT_EQ(d.dividends->TAB_Details_Dividend_Label_Current_Amount->parentWidget(),
              d.dividends->TAB_Details_Dividend_Canvas_RectangleAnalyze);
    for (CanvasButton *b :
         {d.dividends->TAB_Details_Dividends_CanBtn_Dividend_Set, d.dividends->TAB_Details_Dividends_CanBtn_MaxMin,
          d.dividends->TAB_Details_Dividends_CanBtn_SetDividend})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    // An alpha of 0 leaves the card's frame unfilled; just its grey border is drawn.
    EXPECT_EQ(d.reportCard->RectangleOpenPositionsReportCard->fillColor().alpha(), 0);
    EXPECT_EQ(d.reportCard->RectangleOpenPositionsReportCard->borderColor(), QColor(0x79, 0x79, 0x79));
}

TEST(DetailsPage, HiddenCaptionLabelsStayHiddenWhileThePageShows)
{
    DetailsWindow f;
    DetailsPage &d = f.d;
    // A control on a page that is not showing counts as invisible. This makes sure that the page
    // does show, so the checks below prove that the labels themselves are hidden.
    ASSERT_TRUE(d.tradesGrid->TAB_Details_Ledger_DataView->isVisible());
    for (QLabel *l :
         {d.info->Label_Details_Info_Save, d.info->Label_Details_Info_Cancel, d.info->Label_Details_Info_Delete,
          d.info->TAB_Details_Info_Note_Label_Max, d.Label_Tab_Details,
          d.dividends->TAB_Details_Dividends_CanBtn_Dividend_Set_Label, d.dividends->TAB_Details_Dividends_Label_Max,
          d.dividends->TAB_Details_Dividends_Label_SetDividend, d.tradeForm->Label_Details_Trade_Clear,
          d.tradeForm->Label_Details_Trade_Add, d.tradeForm->Label_Details_Trade_Update,
          d.tradeForm->Label_Details_Trade_Delete, d.tradesGrid->TAB_Details_Info_Note_Label_Max1})
        EXPECT_FALSE(l->isVisible()) << l->objectName().toStdString();
    // The caption under the third small button is not what it draws.
    EXPECT_EQ(d.dividends->TAB_Details_Dividends_Label_SetDividend->text(), "Set Dividend");
}

// Before a trade is entered, Shares is the one input that is open; the rest of the form's fields
// are disabled and grey.
TEST(DetailsPage, TradeFormOpensOnlySharesAndTheSellDateClear)
{
    DetailsWindow f;
    DetailsPage &d = f.d;

    struct Field {
        QLineEdit *field;
        bool enabled;
        QColor back;
    };
    const QColor white(0xFF, 0xFF, 0xFF), grey(0x80, 0x80, 0x80);
    const QList<Field> fields = {
        {d.tradeForm->TAB_Details_Ledger_Shares_TextField, true, white},
        {d.tradeForm->TAB_Details_Ledger_BuyDate_TextField, false, grey},
        {d.tradeForm->TAB_Details_Ledger_BuyPrice_TextField, false, grey},
        {d.tradeForm->TAB_Details_Ledger_SellDate_TextField, false, grey},
        {d.tradeForm->TAB_Details_Ledger_SellPrice_TextField, false, grey},
        {d.tradeForm->TAB_Details_Ledger_tl_trade_Note_TextField, false, grey},
    };
    // The enabled flag and the background are checked side by side, since the colour is how the
    // user sees which field can be used.
    for (const Field &x : fields) {
        const std::string name = x.field->objectName().toStdString();
        EXPECT_EQ(x.field->isEnabled(), x.enabled) << name;
        EXPECT_EQ(background(x.field), x.back) << name;
        EXPECT_TRUE(x.field->text().isEmpty()) << name;
        EXPECT_EQ(x.field->font().pixelSize(), 22) << name;
        const Qt::Alignment h = x.field->alignment() & Qt::AlignHorizontal_Mask;
        // The note is free text and starts at the left, while shares, dates and prices are
        // centred.
        EXPECT_EQ(h,
                  x.field == d.tradeForm->TAB_Details_Ledger_tl_trade_Note_TextField ? Qt::AlignLeft : Qt::AlignHCenter)
            << name;
    }
    // The small clear button is enabled although the sell date field it stands by is not.
    EXPECT_TRUE(d.tradeForm->TAB_Details_Ledger_SellDate_Button_Clear->isEnabled());
    EXPECT_EQ(windowBox(d.tradeForm->TAB_Details_Ledger_SellDate_Button_Clear), QRect(482, 442, 19, 19));
    for (CanvasButton *b :
         {d.tradeForm->TAB_Details_Ledger_CanBtn_TradeClear, d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup,
          d.tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate, d.tradeForm->TAB_Details_Ledger_CanBtn_TradeDelete}) {
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // Disabled buttons already carry the focus policy, so they take their place in the
        // keyboard order once they are enabled.
        EXPECT_EQ(b->focusPolicy(), Qt::StrongFocus) << b->objectName().toStdString();
    }
    EXPECT_EQ(d.tradeForm->TAB_Details_Ledger_tl_trade_Note_Label->text(), "Trade Note");
    EXPECT_EQ(d.tradeForm->TAB_Details_Ledger_Label_BuyDate->text(), "Buy Date");
}

// The masks are tried twice: first by handing whole texts to each field's validator, then by
// typing keys, where a refused character simply does not arrive in the field.
TEST(DetailsPage, MaskedFieldsTakeOnlyWhatTheirMaskAdmits)
{
    DetailsWindow f;
    DetailsPage &d = f.d;
    // A partly typed text stays Intermediate or Acceptable (the user is still typing); anything else
    // must be refused. The empty text is allowed, so an empty field reads as empty.
    struct Case {
        QLineEdit *field;
        const char *text;
        bool admitted;
    };
    QLineEdit *shares = d.tradeForm->TAB_Details_Ledger_Shares_TextField;
    QLineEdit *buyPrice = d.tradeForm->TAB_Details_Ledger_BuyPrice_TextField;
    QLineEdit *sellPrice = d.tradeForm->TAB_Details_Ledger_SellPrice_TextField;
    QLineEdit *buyDate = d.tradeForm->TAB_Details_Ledger_BuyDate_TextField;
    QLineEdit *sellDate = d.tradeForm->TAB_Details_Ledger_SellDate_TextField;
    QLineEdit *target = d.info->TAB_Details_Info_TextField_TargetPrice;
    // Shares and prices allow seven digits on each side of the point, the target price ten. The
    // cases stand on both sides of the limit: 1234567.1234567 passes, while 12345678 and
    // 1.12345678 each have an eighth digit in one part.
    const QList<Case> cases = {
        {shares, "", true},
        {shares, "100", true},
        {shares, "1234567.1234567", true},
        {shares, "12345678", false}, // eight digits before the point
        {shares, "1.12345678", false},
        {shares, "-5", false},
        {shares, "1e3", false},
        {buyPrice, "12.5", true},
        {buyPrice, "12,5", false},
        {sellPrice, "0.0000001", true},
        {sellPrice, "abc", false},
        {buyDate, "2024-02-29", true},
        {buyDate, "2024-0", true},
        {buyDate, "2024/02/29", false},
        {sellDate, "2024-12-31", true},
        {sellDate, "2024-12-311", false},
        {target, "1234567890.1234567890", true},
        {target, "12345678901", false}, // eleven digits before the point
        {target, "1.12345678901", false},
        {target, "", true},
    };
    for (const Case &c : cases) {
        const QValidator *v = c.field->validator();
        // A field without a validator would take anything; the test stops here because the pointer
        // is used next.
        ASSERT_NE(v, nullptr) << c.field->objectName().toStdString();
        // validate() takes the text and the cursor by reference and may change them, so it gets
        // fresh variables and not the table's own text.
        QString text = QString::fromUtf8(c.text);
        int pos = int(text.size());
        // Intermediate and Acceptable both count as admitted: "2024-0" is no date yet but may
        // become one.
        const bool admitted = v->validate(text, pos) != QValidator::Invalid;
        EXPECT_EQ(admitted, c.admitted) << c.field->objectName().toStdString() << " \"" << c.text << '"';
    }
    // Free text stays free.
    EXPECT_EQ(d.tradeForm->TAB_Details_Ledger_tl_trade_Note_TextField->validator(), nullptr);
    EXPECT_EQ(d.info->TAB_Details_Info_TextField_Resource->validator(), nullptr);
    EXPECT_EQ(d.info->TAB_Details_Info_TextField_Analyst->validator(), nullptr);

    // Typing goes through the mask too; a date's hyphens come by themselves.
    d.info->TAB_Details_Info_TextField_TargetPrice->setFocus();
    // Each key is judged alone: "a" and "x" are refused, the others go in, and 12.5 remains.
    QTest::keyClicks(d.info->TAB_Details_Info_TextField_TargetPrice, "12a.5x");
    EXPECT_EQ(d.info->TAB_Details_Info_TextField_TargetPrice->text(), "12.5");
    // The buy date is built disabled, and a disabled field takes neither focus nor keys.
    buyDate->setEnabled(true);
    buyDate->setFocus();
    // Just eight digits are typed; the two hyphens in the result were put in by the field.
    QTest::keyClicks(buyDate, "20240229");
    EXPECT_EQ(buyDate->text(), "2024-02-29");
}

// Places are checked at the design size and again after the window has grown by 178 in width and
// 100 in height. The sums in the second round show which edges follow the window.
TEST(DetailsPage, TradesGridAndSliderFollowTheWindow)
{
    DetailsWindow f;
    DetailsPage &d = f.d;
    EXPECT_EQ(windowBox(d.tradesGrid->TAB_Details_Ledger_DataView), QRect(20, 504, 1174, 256));
    // In this window the grid still has its built state, one column and no rows; the ledger's
    // seventeen captions are not set up here.
    EXPECT_EQ(d.tradesGrid->TAB_Details_Ledger_DataView->columnCount(), 1);
    EXPECT_EQ(d.tradesGrid->TAB_Details_Ledger_DataView->rowCount(), 0);
    EXPECT_EQ(d.tradesGrid->TAB_Details_Ledger_DataView->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(windowBox(d.tradesGrid->TAB_Details_Ledger_CanBtn_MaxMin), QRect(1158, 489, 36, 16));
    EXPECT_EQ(d.tradesGrid->TAB_Details_FontSize_Slider->minimum(), 8);
    EXPECT_EQ(d.tradesGrid->TAB_Details_FontSize_Slider->maximum(), 72);
    // The built value is 15, not the 12 that a stored zoom brings in the ledger tests.
    EXPECT_EQ(d.tradesGrid->TAB_Details_FontSize_Slider->value(), 15);
    EXPECT_EQ(windowBox(d.tradesGrid->TAB_Details_FontSize_Slider_Background_Rectangle), QRect(20, 777, 1174, 1));

    auto *history = d.dividends->TAB_Details_Dividend_History_DataView;
    EXPECT_EQ(windowBox(history), QRect(400, 321, 407, 117));
    ASSERT_EQ(history->columnCount(), 5);
    EXPECT_EQ(history->columnIndexByCaption("Amount"), 0);
    EXPECT_EQ(history->columnIndexByCaption("Ex Data"), 2);
    EXPECT_EQ(history->columnIndexByCaption("Record Date"), 4);
    // Unlike the trades grid, the history grid can take the focus, so it has a place in the
    // keyboard order.
    EXPECT_NE(history->focusPolicy(), Qt::NoFocus);
    // Design settings: several trades may be selected together, one dividend at a time; the two
    // grids highlight in their own blues until they open.
    EXPECT_EQ(d.tradesGrid->TAB_Details_Ledger_DataView->selectionMode(), DataGrid::SelectionMode::Multiple);
    EXPECT_EQ(history->selectionMode(), DataGrid::SelectionMode::Single);
    EXPECT_EQ(d.tradesGrid->TAB_Details_Ledger_DataView->rowHeight(), 22);
    EXPECT_EQ(d.tradesGrid->TAB_Details_Ledger_DataView->look().highlightColor, QColor(0xB3, 0xE3, 0xF8));
    EXPECT_EQ(history->look().highlightColor, QColor(0xBC, 0xE3, 0xF8));
    EXPECT_EQ(history->look().backgroundB, QColor(0xEB, 0xEB, 0xEB));
    EXPECT_EQ(QFontInfo(history->cellFont()).fixedPitch(), true); // "Courier New"

    // From 1222 x 800 to 1400 x 900, which gives the 178 and 100 added below.
    resizeTo(f.w, QSize(1400, 900));
    // Stretching and moving with the window: the company canvas, the trades grid, its Max button, the slider.
    EXPECT_EQ(windowBox(d.info->TAB_Details_Canvas_Company), QRect(169, 117, 629 + 178, 50));
    // The grid grows both ways: its left and top edges stay, its right and bottom edges follow the
    // window.
    EXPECT_EQ(windowBox(d.tradesGrid->TAB_Details_Ledger_DataView), QRect(20, 504, 1174 + 178, 256 + 100));
    // The button keeps its size and height in the window and moves right by 178, so it stays at
    // the grid's right end.
    EXPECT_EQ(windowBox(d.tradesGrid->TAB_Details_Ledger_CanBtn_MaxMin), QRect(1158 + 178, 489, 36, 16));
    // The slider gets wider and moves down. Its line goes from 777 to 877, so the two keep their
    // distance from the window's bottom.
    EXPECT_EQ(windowBox(d.tradesGrid->TAB_Details_FontSize_Slider), QRect(20, 864, 1174 + 178, 30));
    EXPECT_EQ(windowBox(d.tradesGrid->TAB_Details_FontSize_Slider_Background_Rectangle), QRect(20, 877, 1174 + 178, 1));
    // Everything else keeps its place.
    EXPECT_EQ(windowBox(d.info->TAB_Details_Canvas_Symbol), QRect(20, 117, 146, 50));
    EXPECT_EQ(windowBox(d.info->TAB_Details_Label_PriceDateData), QRect(817, 141, 335, 20));
    EXPECT_EQ(windowBox(history), QRect(400, 321, 407, 117));
    EXPECT_EQ(windowBox(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeDelete), QRect(1071, 461, 75, 36));
    EXPECT_EQ(windowBox(d.tradeForm->TAB_Details_Ledger_Shares_TextField), QRect(20, 460, 69, 38));
    EXPECT_EQ(windowBox(d.reportCard->RectangleOpenPositionsReportCard), QRect(815, 173, 375, 266));
    EXPECT_EQ(windowBox(d.reportCard->LabelInfo), QRect(1161, 176, 26, 28));
    EXPECT_EQ(windowBox(d.info->TAB_Details_Info_Note_TextArea), QRect(133, 335, 213, 34));
    // The hidden label inside the Max button rides along with it.
    EXPECT_EQ(windowBox(d.tradesGrid->TAB_Details_Info_Note_Label_Max1), QRect(1167 + 178, 489, 18, 9));
}

// Where controls overlap, the one on top gets the mouse. The test asks which control is hit at
// chosen points of the window.
TEST(DetailsPage, LaterControlsLieAbove)
{
    DetailsWindow f;
    DetailsPage &d = f.d;
    QWidget *page = f.w.form().page(DetailsPage::PageIndex);
    // childAt() returns the innermost visible widget at a point given in the page's own
    // coordinates, hence the conversion from window coordinates. The climb then finds the named
    // control that the widget belongs to, or null if there is none.
    auto topAt = [&](QPoint windowPoint) {
        QWidget *hit = page->childAt(page->mapFrom(&f.w, windowPoint));
        while (hit && !f.w.form().contains(hit->objectName()))
            hit = hit->parentWidget();
        return hit;
    };
    // The "Set" button covers the last points of the current amount.
    EXPECT_EQ(topAt({703, 185}), d.dividends->TAB_Details_Dividends_CanBtn_Dividend_Set);
    // The same label, further left where the button does not reach: this shows that the label
    // really lies under the button at 703.
    EXPECT_EQ(topAt({650, 185}), d.dividends->TAB_Details_Dividend_Label_Current_Amount);
    // The drawn buttons lie above the info frame they sit on.
    EXPECT_EQ(topAt({60, 400}), d.info->TAB_Details_Info_CanBtn_Save);
    // Enlarged, the dividend history grid lies above the trades grid and the trade form.
    auto *history = d.dividends->TAB_Details_Dividend_History_DataView;
    // Enlarges the grid directly, without its button, to cover 400 to 1100 across and 120 to 720
    // down. That reaches over parts of the trade form and of the trades grid.
    history->setGeometry(QRect(page->mapFrom(&f.w, QPoint(400, 120)), QSize(700, 600)));
    // Inside the enlarged area, at a height where the trades grid lies beneath.
    EXPECT_EQ(topAt({600, 600}), history);
    // Higher up, above the trades grid's top at 504 and level with the trade form.
    EXPECT_EQ(topAt({600, 470}), history);
    // Left of 400, outside the enlarged area, the trades grid is still the one that is hit.
    EXPECT_EQ(topAt({100, 600}), d.tradesGrid->TAB_Details_Ledger_DataView);
}

TEST(DetailsPage, KeyboardOrderFollowsTheTabNumbers)
{
    DetailsWindow f;
    DetailsPage &d = f.d;
    // Buttons and trade fields that start disabled are part of the list, because focusChain() goes
    // by focus policy and position in the chain.
    EXPECT_EQ(focusChain(f.w, f.w.form().page(DetailsPage::PageIndex)),
              QStringList({"TAB_Details_Info_TextField_Resource",
                           "TAB_Details_Info_TextField_Analyst",
                           "TAB_Details_Info_TextField_TargetPrice",
                           "TAB_Details_Info_Note_TextArea",
                           "TAB_Details_Dividend_History_DataView",
                           "TAB_Details_Info_CanBtn_Save",
                           "TAB_Details_Info_CanBtn_Cancel",
                           "TAB_Details_Info_CanBtn_Delete",
                           "TAB_Details_Ledger_SellDate_Button_Clear",
                           "TAB_Details_Ledger_Shares_TextField",
                           "TAB_Details_Ledger_BuyDate_TextField",
                           "TAB_Details_Ledger_BuyPrice_TextField",
                           "TAB_Details_Ledger_SellDate_TextField",
                           "TAB_Details_Ledger_SellPrice_TextField",
                           "TAB_Details_Ledger_tl_trade_Note_TextField",
                           "TAB_Details_Ledger_CanBtn_TradeClear",
                           "TAB_Details_Ledger_CanBtn_TradeAddOrDup",
                           "TAB_Details_Ledger_CanBtn_TradeUpdate",
                           "TAB_Details_Ledger_CanBtn_TradeDelete",
                           "TAB_Details_FontSize_Slider"}));
    // The Max buttons, header canvases, labels and the trades grid take no focus.
    for (QWidget *c : std::initializer_list<QWidget *>{
             d.info->TAB_Details_Info_Note_CanBtn_MaxMin, d.info->TAB_Details_Canvas_Symbol,
             d.info->TAB_Details_Canvas_Company, d.tradesGrid->TAB_Details_Ledger_CanBtn_MaxMin,
             d.dividends->TAB_Details_Dividends_CanBtn_MaxMin, d.reportCard->LabelInfo})
        EXPECT_EQ(c->focusPolicy(), Qt::NoFocus) << c->objectName().toStdString();

    // Walking with Tab from Resource through the note: the note hands Tab on instead of typing it.
    f.w.activateWindow();
    // A widget has the focus only while its window is active, and activation may take a moment,
    // hence the wait on the next line.
    d.info->TAB_Details_Info_TextField_Resource->setFocus();
    WAIT_TRUE(d.info->TAB_Details_Info_TextField_Resource->hasFocus());
    // The key goes to whichever widget holds the focus, as it would from a real keyboard, so each
    // step depends on the one before.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(d.info->TAB_Details_Info_TextField_Analyst->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(d.info->TAB_Details_Info_TextField_TargetPrice->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(d.info->TAB_Details_Info_Note_TextArea->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(d.info->TAB_Details_Info_Note_TextArea->hasFocus());
    // The note must still be empty: a Tab character typed into it would show up here.
    EXPECT_TRUE(d.info->TAB_Details_Info_Note_TextArea->toPlainText().isEmpty());
}

// Building the page sets texts and values of its own, and none of that may reach a handler;
// afterwards a change must. The window is not shown, since neither check needs it on screen.
TEST(DetailsPage, BuildingRunsNoHandlerAndTheBindingsAreLive)
{
    WinMain w;
    EXPECT_EQ(w.form().handlerCalls(), 0);
    DetailsPage &d = *w.detailsPage;
    // Each of these changes reaches exactly one handler of the page.
    int calls = 0;
    // setText() signals a change made by code just as it does one made by typing, so no focus or
    // key is needed here.
    d.tradeForm->TAB_Details_Ledger_Shares_TextField->setText("10");
    // The expected total rises by exactly one with each change, so a handler bound twice fails
    // just as a missing one does.
    EXPECT_EQ(w.form().handlerCalls(), ++calls);
    d.info->TAB_Details_Info_Note_TextArea->setPlainText("note");
    EXPECT_EQ(w.form().handlerCalls(), ++calls);
    d.info->TAB_Details_Info_TextField_TargetPrice->setText("12.5");
    EXPECT_EQ(w.form().handlerCalls(), ++calls);
    // The value has to differ from the built 15, because a slider signals only a real change.
    d.tradesGrid->TAB_Details_FontSize_Slider->setValue(20);
    EXPECT_EQ(w.form().handlerCalls(), ++calls);
    // The report card's figures handle nothing.
    d.reportCard->TAB_Details_Label_CashValueData->setText("1.00");
    // Compared without raising the count: the total must be the same as before the label changed.
    EXPECT_EQ(w.form().handlerCalls(), calls);
}
