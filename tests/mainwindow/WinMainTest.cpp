#include "mainwindow/WinMain.h"
#include "pages/StocksPage.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/FormRectangle.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

namespace {

// Controls of a page, as the user sees them in the window: box in window coordinates.
QRect windowBox(QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

void resizeTo(WinMain &w, QSize size)
{
    w.resize(size);
    QTRY_COMPARE(w.size(), size);
    QCoreApplication::processEvents();
}

// The keyboard order of the named controls of one page, from its first control on.
QStringList focusOrder(WinMain &w, QWidget *page, int count)
{
    QStringList seen;
    QWidget *start = nullptr;
    for (QWidget *c = page->nextInFocusChain(); c != page; c = c->nextInFocusChain())
        if ((c->focusPolicy() & Qt::TabFocus) && page->isAncestorOf(c)) {
            start = c;
            break;
        }
    QWidget *cur = start;
    for (int i = 0; cur && i < 2000 && seen.size() < count; ++i, cur = cur->nextInFocusChain()) {
        if (!(cur->focusPolicy() & Qt::TabFocus) || !page->isAncestorOf(cur))
            continue;
        QWidget *named = cur;
        while (named && !w.form().contains(named->objectName()))
            named = named->parentWidget();
        if (named && (seen.isEmpty() || seen.last() != named->objectName()))
            seen << named->objectName();
    }
    return seen;
}

} // namespace

TEST(WinMain, WindowSettingsAndMinimumSize)
{
    WinMain w;
    EXPECT_EQ(w.windowTitle(), "Mervolin");
    EXPECT_EQ(w.size(), QSize(1222, 800));
    w.show();
    resizeTo(w, QSize(1400, 900));
    w.resize(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(1222, 800)); // never below the design size
    EXPECT_EQ(w.minimumSize(), QSize(1222, 800));
    EXPECT_EQ(w.winMain_PagePanel->geometry(), QRect(0, 109, 1222, 691));
    EXPECT_EQ(w.winMain_PagePanel->currentIndex(), 0);
    EXPECT_EQ(w.winMain_PagePanel->count(), 5);
}

TEST(WinMain, BuildingRunsNoHandler)
{
    WinMain w;
    EXPECT_EQ(w.form().handlerCalls(), 0);
    // The bindings are live: a change made now reaches its handler.
    w.stocksPage->TAB_Stocks_TextField_Symbols->setText("IBM");
    EXPECT_EQ(w.form().handlerCalls(), 1);
}

TEST(WinMain, StocksPageAtDesignSizeAndAfterResize)
{
    WinMain w;
    w.show();
    StocksPage &s = *w.stocksPage;
    EXPECT_EQ(windowBox(s.TAB_Stocks_TextField_Symbols), QRect(20, 117, 201, 32));
    EXPECT_EQ(s.TAB_Stocks_TextField_Symbols->placeholderText(), "Symbol1 Symbol2 ...");
    EXPECT_EQ(s.TAB_Stocks_TextField_Symbols->font().pixelSize(), 18);
    EXPECT_EQ(windowBox(s.TAB_Stocks_CheckBox_SymbolsOnly), QRect(390, 124, 158, 19));
    EXPECT_EQ(s.TAB_Stocks_CheckBox_SymbolsOnly->text(), "Seach Symbols Only");
    EXPECT_EQ(s.TAB_Stocks_CheckBox_ShowAllColumns->text(), "Show All Columms");
    EXPECT_FALSE(s.TAB_Stocks_CheckBox_ShowAllStocks->isChecked());
    EXPECT_EQ(s.TAB_Stocks_FontSize_Slider->minimum(), 8);
    EXPECT_EQ(s.TAB_Stocks_FontSize_Slider->maximum(), 100);
    EXPECT_EQ(s.TAB_Stocks_FontSize_Slider->value(), 13);
    EXPECT_EQ(s.TAB_Stocks_DataView->columnCount(), 35);
    EXPECT_EQ(s.TAB_Stocks_Rectangle_ShowAllColumns_Background->borderWidth(), 1);
    EXPECT_EQ(s.TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle->borderWidth(), 0);
    for (QLabel *hidden : {s.Label_Clear, s.Label_Add, s.Label_Panel_Stocks})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_TRUE(s.TAB_Stocks_DataView->isVisible());

    resizeTo(w, QSize(1400, 900));
    EXPECT_EQ(windowBox(s.TAB_Stocks_DataView), QRect(20, 161, 1182 + 178, 599 + 100));
    EXPECT_EQ(windowBox(s.TAB_Stocks_FontSize_Slider), QRect(20, 864, 1360, 30)); // keeps 6 to the bottom
    EXPECT_EQ(windowBox(s.TAB_Stocks_FontSize_Slider_Background_Rectangle), QRect(20, 765, 1360, 1));
    EXPECT_EQ(windowBox(s.TAB_Stocks_Rectangle_ShowAllColumns_Background), QRect(935, 117, 157, 32));
    EXPECT_EQ(windowBox(s.Label_Panel_Stocks), QRect(1156, 138, 46, 20));
}

TEST(WinMain, StocksKeyboardOrder)
{
    WinMain w;
    w.show();
    EXPECT_EQ(focusOrder(w, w.form().page(0), 6),
              QStringList({"TAB_Stocks_TextField_Symbols", "TAB_Stocks_CheckBox_SymbolsOnly",
                           "TAB_Stocks_CheckBox_ShowAllStocks", "TAB_Stocks_CheckBox_SortByProfitPotential",
                           "TAB_Stocks_CheckBox_ShowAllColumns", "TAB_Stocks_FontSize_Slider"}));
}
