// Showing a page and leaving the window at rest write nothing that is stored already: with another program holding
// the file's write lock (a job's transaction, a backup's reader), each page loads without waiting for it.
#include "StoredFiguresFixture.h"
#include "support/Wait.h"

#include <QSlider>

namespace
{

class UnchangedWrites : public StoredFiguresFixture
{
};

TEST_F(UnchangedWrites, EveryPageShownWhileAnotherProgramHoldsTheWriteLock)
{
    // Details has copied KO's market data and the window's settings are saved: what is stored is what is shown.
    DetailsPage &d = details(QStringLiteral("KO"));
    ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
    ASSERT_TRUE(f.notices.isEmpty());

    WriteLock lock(f.app);
    for (const int page : {StocksPage::PageIndex, DetailsPage::PageIndex, MyStatsPage::PageIndex,
                           MyTradesPage::PageIndex, MarketDataPage::PageIndex, DetailsPage::PageIndex}) {
        press(menuButton(page));
        ASSERT_EQ(w->winMain_PagePanel->currentIndex(), page);
        ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
        WAIT_TRUE(!w->myStatsPage->isReading());
    }
    // The zoom slider moved and back within its save's second: the one save it makes changes nothing.
    press(menuButton(StocksPage::PageIndex));
    QSlider *zoom = w->stocksPage->TAB_Stocks_FontSize_Slider;
    const int size = zoom->value();
    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_Right);
    QTest::keyClick(zoom, Qt::Key_Left);
    ASSERT_EQ(zoom->value(), size);
    ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
    lock.release();

    for (const WinMainFixture::Notice &n : f.notices)
        ADD_FAILURE() << text(n.title) << ": " << text(n.text);
    EXPECT_EQ(d.info->TAB_Details_Info_Label_LastPriceData->text(), "150.2500");
    EXPECT_EQ(d.dividends->TAB_Details_Dividend_History_DataView->rowCount(), 2);
}

} // namespace
