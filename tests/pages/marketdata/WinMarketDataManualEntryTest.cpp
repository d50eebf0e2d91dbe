/*
 * Drives the manual entry window with simulated mouse and key events and checks the outcome in its
 * fields, in the database tables and through the signals of Win::changes(). Most tests share a
 * fixture that opens an App on a temporary data directory; one uses the main window's fixture and
 * holds a write lock. A completed Save, a confirmed Delete and Close destroy the window, so tests
 * watch it through a QPointer and wait for that to become null. Dialogs are answered by a
 * DialogAnswerer made before the click that brings them up.
 */
#include "pages/marketdata/WinMarketDataManualEntry.h"

#include "app/App.h"
#include "platform/CanvasButton.h"
#include "support/DialogAnswerer.h"
#include "support/LeftBehind.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"
#include "support/WinMainFixture.h"
#include "support/WriteLock.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using Entry = ManualEntryData::Entry;
using Win = WinMarketDataManualEntry;

// The cells handed to openingFill beside these captions stand in the same order, so index 3 is the
// price. Row and Price Source have no counterpart in Entry, which is why those cells don't come
// back from entry().
const QStringList kCaptions = {"Row",
                               "Symbol",
                               "Company Name",
                               "Price",
                               "Price Date",
                               "Price Source",
                               "Dividend Frequency",
                               "Dividend Amount",
                               "Ex-Dividend Date"};

class ManualEntryWindowTest : public ::testing::Test
{
    // Declared ahead of app, so the directory exists before the App and is removed only after the
    // App is destroyed.
    QTemporaryDir m_data;

protected:
    ManualEntryWindowTest()
    {
        // Must be set before Event_Opening, so that a lookup of the user data directory made there
        // leads to the temporary one and not to the real one.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        app.Event_Opening();
    }
    ~ManualEntryWindowTest() override
    {
        // A test may end with its window still open. The destructor body runs before the members
        // are destroyed, so the window goes while app and its database still exist.
        if (Win::existing())
            delete Win::existing();
    }

    // The window as the Market Data page opens it, shown but not waited for.
    Win *openFromGrid(const QStringList &selectedRowCells = {})
    {
        Win *w = Win::instance(app.p_db);
        w->openingFill(kCaptions, selectedRowCells);
        w->show();
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }

    static void press(CanvasButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10)); }

    // Adds to what the field already holds, since setting the focus neither clears nor selects the
    // text. Callers that want a fresh value clear or select first.
    static void type(QLineEdit *f, const QString &text)
    {
        f->setFocus();
        QTest::keyClicks(f, text);
    }

    // The column name is put into the text because SQL can't bind a name; the symbol is bound as a
    // value.
    QString market(const QString &symbol, const QString &column) const
    {
        return app.p_db.scalarText(QStringLiteral("SELECT %1 FROM all_MarketData WHERE symbol = ?").arg(column),
                                   {symbol});
    }

    App app;
};

TEST_F(ManualEntryWindowTest, OpeningFillFromTheGridRow)
{
    Win *w = openFromGrid({"1", "KO", "Coca-Cola", "60", "2024-01-02", "Tiingo", "quarterly", "0.46", "2023-11-30"});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Set Current Market Data"));
    EXPECT_EQ(w->size(), QSize(556, 372));
    // The frequency is matched without regard to letter case and shown in the list's own spelling:
    // quarterly becomes Quarterly.
    EXPECT_EQ(w->entry(), (Entry{"KO", "Coca-Cola", "60", "2024-01-02", "Quarterly", "0.46", "2023-11-30"}));
    // Without this the second opening would not start from a new window.
    delete w;

    // No row selected: price 0.01, price date today, the rest empty.
    w = openFromGrid();
    EXPECT_EQ(w->entry(), (Entry{"", "", "0.01", QDate::currentDate().toString(Qt::ISODate), "", "", ""}));
}

TEST_F(ManualEntryWindowTest, SymbolFieldFiltersWhatIsTypedAndSet)
{
    Win *w = openFromGrid();
    QLineEdit *symbol = w->ManualEntry_TextField_Symbol;
    struct Case {
        const char *typed;
        const char *shown;
    };
    // Letters are raised, outer blanks dropped, dot and hyphen kept, and the other signs tried
    // here removed without ending the input: after the $ in AB$C the C still arrives.
    const Case cases[] = {
        {"aapl", "AAPL"}, {"  brk.b", "BRK.B"}, {"BF-B", "BF-B"}, {"AB$C", "ABC"}, {"A/B^C", "ABC"}, {"ab ", "AB"},
    };
    for (const Case &c : cases) {
        symbol->clear();
        type(symbol, QString::fromUtf8(c.typed));
        EXPECT_EQ(symbol->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
    // A pasted tab or accented letter is removed; the two sides join.
    symbol->clear();
    symbol->insert(QString::fromUtf8("A\tBé"));
    EXPECT_EQ(symbol->text(), QStringLiteral("AB"));
    // A blank inserted between two characters stays.
    symbol->setText(QStringLiteral("ABCD"));
    // Position 2 lies between B and C, so the blank is an inner one and escapes the trimming.
    symbol->setCursorPosition(2);
    QTest::keyClick(symbol, Qt::Key_Space);
    EXPECT_EQ(symbol->text(), QStringLiteral("AB CD"));
    // Text set by code goes through the filter too.
    w->setEntry({" x'y ", "", "1", "", "", "", ""});
    EXPECT_EQ(symbol->text(), QStringLiteral("XY"));
}

TEST_F(ManualEntryWindowTest, SaveStoresWhatWasTypedAndClosesTheWindow)
{
    // The signals come from an object apart from the window, so the spy can still be read after
    // the window is gone.
    QSignalSpy saved(Win::changes(), &ManualEntryChanges::saved);
    Win *w = openFromGrid();
    QPointer<Win> alive(w);
    // The opening fill has put 0.01 and today's date into the form. Clear empties them, so the
    // typing below doesn't join on to them and the first Save really meets an empty price.
    press(w->ManualEntry_CanBtn_Clear);
    type(w->ManualEntry_TextField_Symbol, "ab");
    press(w->ManualEntry_CanBtn_Save); // no price yet: nothing happens
    EXPECT_TRUE(alive && alive->isVisible());
    EXPECT_EQ(TestRows::count(app.p_db, "all_MarketData"), 0);

    type(w->ManualEntry_TextField_PriceClose, "12.5");
    type(w->ManualEntry_TextField_CompanyName, " Abbey's ");
    // Only digits are typed; the field supplies the hyphens, and 20240305 is stored as 2024-03-05.
    type(w->ManualEntry_TextField_PriceDate, "20240305");
    w->ManualEntry_ComboBox_DividendFrequency->setFocus();
    QTest::keyClick(w->ManualEntry_ComboBox_DividendFrequency, Qt::Key_Down);
    press(w->ManualEntry_CanBtn_Save);
    // From here on w may not be used, as the window it points to is destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 30000));
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.first().first().toString(), QStringLiteral("AB"));
    EXPECT_EQ(market("AB", "priceClose"), QStringLiteral("12.5"));
    EXPECT_EQ(market("AB", "companyName"), QStringLiteral("Abbey's"));
    EXPECT_EQ(market("AB", "priceDate"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(market("AB", "divi_Frequency"), QStringLiteral("Weekly"));
    EXPECT_EQ(market("AB", "divi_Amount"), QString()); // an empty validated field reads as empty
}

// A price of 0 is handled unlike an empty one: the empty price makes Save do nothing without a
// word, while 0 brings a message. In both cases the window stays and no row is written.
TEST_F(ManualEntryWindowTest, AnImplausiblePriceIsRefusedWithAMessageAndTheTypingStays)
{
    Win *w = openFromGrid();
    QPointer<Win> alive(w);
    press(w->ManualEntry_CanBtn_Clear);
    type(w->ManualEntry_TextField_Symbol, "ab");
    type(w->ManualEntry_TextField_PriceClose, "0");
    {
        DialogAnswerer ok;
        press(w->ManualEntry_CanBtn_Save);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ok.texts().isEmpty(); }, 30000));
        EXPECT_EQ(ok.texts(), QStringList{"the price \"0\" is 0."});
    }
    EXPECT_TRUE(alive && alive->isVisible());
    EXPECT_EQ(w->ManualEntry_TextField_PriceClose->text(), QStringLiteral("0"));
    EXPECT_EQ(TestRows::count(app.p_db, "all_MarketData"), 0);
}

TEST_F(ManualEntryWindowTest, DeleteAsksFirst)
{
    TestRows::marketData(app.p_db, "KO", "Coca-Cola", "60", "2024-01-02");
    // Gives the symbol a dividend row as well, so the final counts show that a confirmed Delete
    // empties both tables.
    app.p_db.exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                                 "VALUES ('KO', '0.46', '2023-11-30')"));
    QSignalSpy deleted(Win::changes(), &ManualEntryChanges::deleted);
    Win *w = openFromGrid({"1", "KO", "Coca-Cola", "60", "2024-01-02", "", "", "", ""});
    QPointer<Win> alive(w);
    {
        DialogAnswerer returnKey; // Return chooses the default button, Cancel
        press(w->ManualEntry_CanBtn_Delete);
        // Checked with no waiting: the question is asked and answered before the click returns.
        ASSERT_EQ(returnKey.texts(), QStringList{"Delete symbol and dividends for \nKO"});
    }
    EXPECT_TRUE(alive && alive->isVisible());
    EXPECT_EQ(w->ManualEntry_TextField_Symbol->text(), QStringLiteral("KO"));
    EXPECT_EQ(TestRows::count(app.p_db, "all_MarketData"), 1);
    {
        // The first answerer has ended with its block, so only this one, which picks the Delete
        // button, is there for the second question.
        DialogAnswerer confirm(QStringLiteral("Delete"));
        press(w->ManualEntry_CanBtn_Delete);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 30000));
    EXPECT_EQ(TestRows::count(app.p_db, "all_MarketData"), 0);
    EXPECT_EQ(TestRows::count(app.p_db, "common_DividendHistory"), 0);
    // One signal for two presses: the cancelled one sent none.
    EXPECT_EQ(deleted.count(), 1);
}

TEST_F(ManualEntryWindowTest, CloseAndTheTitleBarStoreNothing)
{
    QSignalSpy saved(Win::changes(), &ManualEntryChanges::saved);
    Win *w = openFromGrid();
    QPointer<Win> alive(w);
    // The price 0.01 and today's date are already filled in, so with a symbol the form is complete
    // enough that a Close which stored it would leave a row behind.
    type(w->ManualEntry_TextField_Symbol, "ZZ");
    press(w->ManualEntry_CanBtn_Close);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 30000));

    w = openFromGrid();
    alive = w;
    EXPECT_EQ(w->ManualEntry_TextField_Symbol->text(), QString()); // a fresh opening fill
    type(w->ManualEntry_TextField_Symbol, "ZZ");
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 30000));
    EXPECT_EQ(TestRows::count(app.p_db, "all_MarketData"), 0);
    EXPECT_EQ(saved.count(), 0);
}

TEST_F(ManualEntryWindowTest, OpenForSymbolShowsTheStoredRowAndTellsItsOpener)
{
    app.p_db.exec(QStringLiteral("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate, "
                                 "priceSource, divi_Frequency) VALUES ('T', 'AT&T', '', '', 'Tiingo', 'monthly')"));
    Win::Outcome outcome = Win::Closed;
    // openForSymbol returns only when the window is done with, so the typing and the click are
    // queued beforehand and run from the event loop while that call waits.
    QTimer::singleShot(0, LeftBehind::testContext(), [&] {
        Win *w = Win::existing();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->entry(), (Entry{"T", "AT&T", "", "", "Monthly", "", ""})); // empty price and date stay
        type(w->ManualEntry_TextField_PriceClose, "17.25");
        press(w->ManualEntry_CanBtn_Save);
    });
    outcome = Win::openForSymbol(app.p_db, QStringLiteral("T"));
    EXPECT_EQ(outcome, Win::Saved);
    EXPECT_EQ(market("T", "priceClose"), QStringLiteral("17.25"));
    // The form has no field for the price source, so a save must leave the stored one alone.
    EXPECT_EQ(market("T", "priceSource"), QStringLiteral("Tiingo"));
}

TEST_F(ManualEntryWindowTest, ButtonsLookHoveredUnderTheMouseAndWithTheFocus)
{
    Win *w = openFromGrid();
    CanvasButton *save = w->ManualEntry_CanBtn_Save;
    // Taken before the pointer or the focus reaches the button, since either one changes the face.
    const CanvasButton::Face normal = save->currentFace();
    EXPECT_EQ(normal.pixelSize, 26);
    EXPECT_FALSE(normal.bold);
    EXPECT_EQ(normal.captionAt, QPoint(33, 26));
    QTest::mouseMove(save, QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return save->isHover(); }, 30000));
    EXPECT_EQ(save->currentFace().pixelSize, 30);
    EXPECT_TRUE(save->currentFace().bold);
    EXPECT_EQ(save->currentFace().captionAt, QPoint(28, 27));
    // The pointer has to leave first, or the hover look checked after the Tab key could come from
    // the mouse instead of the focus.
    QTest::mouseMove(w, QPoint(300, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !save->isHover(); }, 30000));

    // Tab from the last field reaches Save, and the focus gives it the hover look.
    w->ManualEntry_TextField_DividendDate->setFocus();
    QTest::keyClick(w->ManualEntry_TextField_DividendDate, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return save->hasFocus(); }, 30000));
    EXPECT_TRUE(save->isHover());
}

// Another program holds the write lock while Save and Delete are pressed: the user sees what failed, the window
// stays with what was typed, the database keeps its rows, and a later Save goes through.
TEST(ManualEntryWindowGuard, ALockedDatabaseOnSaveOrDeleteIsShownAndTheWindowStays)
{
    WinMainFixture f;
    WinMain &main = f.open();
    ASSERT_TRUE(WriteLock::waitForIdleTimers(&main));
    TestRows::marketData(f.db(), "KO", "Coca-Cola", "60", "2024-01-02");
    Win *w = Win::instance(f.db(), &main);
    w->openingFill(kCaptions, {"1", "KO", "Coca-Cola", "60", "2024-01-02", "", "", "", ""});
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QPointer<Win> alive(w);
    // Queries anew at each call. It is also used while the lock is held, which stops writes but
    // not this read.
    const auto price = [&] { return f.db().scalarText("SELECT priceClose FROM all_MarketData WHERE symbol = 'KO'"); };

    // Taken only after the row is stored and the window is open, because adding the row is itself
    // a write.
    WriteLock lock(f.app);
    w->ManualEntry_TextField_PriceClose->setFocus();
    // Selected so that typing replaces the 60 instead of adding to it.
    w->ManualEntry_TextField_PriceClose->selectAll();
    QTest::keyClicks(w->ManualEntry_TextField_PriceClose, "61.5");
    QTest::mouseClick(w->ManualEntry_CanBtn_Save, Qt::LeftButton, {}, QPoint(10, 10));
    // Must be fatal, as the lines below index the list.
    ASSERT_EQ(f.notices.size(), 1);
    EXPECT_EQ(f.notices[0].title, "Database Error");
    EXPECT_EQ(f.notices[0].text, "Another program holds the database file locked; close that program and try again.");
    EXPECT_EQ(f.notices[0].icon, "Stop");
    ASSERT_TRUE(alive && alive->isVisible());
    EXPECT_EQ(w->ManualEntry_TextField_PriceClose->text(), "61.5");
    EXPECT_EQ(price(), "60");

    f.messages.waitAnswered(); // the user closes the notice, then presses Delete
    {
        DialogAnswerer confirm(QStringLiteral("Delete"));
        QTest::mouseClick(w->ManualEntry_CanBtn_Delete, Qt::LeftButton, {}, QPoint(10, 10));
        // The question comes before the database is touched, so it appears in spite of the lock
        // and the failure follows the confirmation.
        ASSERT_EQ(confirm.texts().size(), 1);
    }
    ASSERT_EQ(f.notices.size(), 2);
    EXPECT_EQ(f.notices[1].title, "Database Error");
    ASSERT_TRUE(alive && alive->isVisible());
    EXPECT_EQ(TestRows::count(f.db(), "all_MarketData"), 1);

    // Save is pressed again with nothing retyped: 61.5 reaches the row only because the failed
    // attempts left it in the field.
    lock.release();
    f.messages.waitAnswered();
    QTest::mouseClick(w->ManualEntry_CanBtn_Save, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 30000));
    EXPECT_EQ(price(), "61.5");
    // Still the two notices from the failed Save and Delete; the save that went through adds none.
    EXPECT_EQ(f.notices.size(), 2);
}

} // namespace

// Opened with no row chosen, a typed symbol that has a stored row fills the form from it, so a save changes
// only what the user changed; typed on to a symbol without one, the form holds what it held before.
TEST_F(ManualEntryWindowTest, ATypedSymbolWithAStoredRowFillsTheFormAndSaveKeepsWhatWasNotChanged)
{
    ASSERT_TRUE(ManualEntryData::save(
        app.p_db, {"KO", "Coca-Cola Co", "61.25", "2026-12-01", "Quarterly", "0.51", "2026-12-15"}));
    Win *w = openFromGrid();
    // The form as opened, with price 0.01 and today's date, kept to compare with what comes back
    // once the symbol no longer matches a row.
    const Entry blank = w->entry();

    type(w->ManualEntry_TextField_Symbol, QStringLiteral("KO"));
    EXPECT_EQ(w->entry(), (Entry{"KO", "Coca-Cola Co", "61.25", "2026-12-01", "Quarterly", "0.51", "2026-12-15"}));
    type(w->ManualEntry_TextField_Symbol, QStringLiteral("X"));
    // Only the symbol differs from the opening state; the values of KO must be gone, or a save
    // would store them under KOX.
    Entry typedOn = blank;
    typedOn.symbol = QStringLiteral("KOX");
    EXPECT_EQ(w->entry(), typedOn) << "KOX has no row";
    // Back from KOX to KO, which fills the form from the stored row a second time.
    QTest::keyClick(w->ManualEntry_TextField_Symbol, Qt::Key_Backspace);

    w->ManualEntry_TextField_PriceClose->selectAll();
    QTest::keyClicks(w->ManualEntry_TextField_PriceClose, QStringLiteral("110"));
    press(w->ManualEntry_CanBtn_Save);
    EXPECT_EQ(market("KO", "priceClose"), "110");
    // None of these five values was typed, so each can only have come from that filling.
    for (const auto &[column, value] :
         {std::pair{"companyName", "Coca-Cola Co"}, std::pair{"divi_Frequency", "Quarterly"},
          std::pair{"divi_Amount", "0.51"}, std::pair{"divi_exDividendDate", "2026-12-15"},
          std::pair{"priceDate", "2026-12-01"}})
        EXPECT_EQ(market("KO", column), value) << column;
}
