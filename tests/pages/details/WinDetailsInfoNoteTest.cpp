/*
 * Drives the note window with simulated input and checks what it shows, what it stores and what it
 * hands back. The fixture gives each test a fresh App and database, where a trigger logs updates
 * of the font size setting, so tests can compare the log with the slider moves they made. Tests
 * that need just an open window use shown(), while those about handing the text back run
 * openWith(), which blocks until the window closes and so is operated from a queued callback. A
 * closed window is deleted through a posted event, hence the flushes before existing() is checked.
 */
#include "pages/details/WinDetailsInfoNote.h"
#include "app/App.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "support/LeftBehind.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace
{

// Runs the deletions queued by deleteLater() at once. Without it a closed window would linger
// until an event loop got round to it, and existing() could still return it.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sets up the settings table with its defaults, so a test starts with a stored size of 17, and
// removes the window and the App again afterwards.
class NoteEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        application = std::make_unique<App>();
        app().p_db.open(dir.filePath(QStringLiteral("note.db")), QStringLiteral("test-key-0123456"),
                        Db::Create::IfMissing);
        // The table has to exist before the defaults can go in, and also before the trigger below
        // can be created on it.
        app().m_0_CreateTable_user_Parameters();
        app().m_user_Parameters_setDefaultValues();
        // A chosen symbol keeps Save enabled; it is also the text the Save test expects in its
        // last step, "search:ABC".
        app().p_currentSelectionSymbol = QStringLiteral("ABC");
        // Every write of a setting, in order, so a burst of slider moves shows as the writes it caused.
        app().p_db.execScript(
            QStringLiteral("CREATE TABLE writes (setting TEXT);"
                           "CREATE TRIGGER logWrites AFTER UPDATE ON user_Parameters WHEN NEW.parameterName = "
                           "'Note_TextArea_FontSize' BEGIN INSERT INTO writes VALUES (NEW.parameterSetting); END;"));
    }

    // The order matters: the window and the pending deletions go while the App and its database
    // still exist, because closing a window can still write a pending font size.
    void TearDown() override
    {
        // Tests may end with the window open, so it is deleted here; otherwise the next test's
        // instance() would return the old one.
        if (WinDetailsInfoNote *w = WinDetailsInfoNote::existing())
            delete w;
        flushDeletes();
        application.reset();
    }

    static QString stored()
    {
        return app().p_db.scalarText(QStringLiteral(
            "SELECT parameterSetting FROM user_Parameters WHERE parameterName = 'Note_TextArea_FontSize'"));
    }

    // Lists the logged sizes in the order they were written, since rowid grows with each insert.
    // An update that stores an unchanged value is logged too, so needless writes also show.
    static QStringList writes()
    {
        QStringList out;
        Stmt st = app().p_db.prepare(QStringLiteral("SELECT setting FROM writes ORDER BY rowid"));
        while (st.step())
            out << st.text(0);
        return out;
    }

    // Opens the window without blocking, as show() returns at once, and waits until it is on
    // screen so that geometry, focus and clicks can be tested.
    static WinDetailsInfoNote *shown()
    {
        WinDetailsInfoNote *w = WinDetailsInfoNote::instance();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }

    // Closes by a real click and proves that the window is gone. The caller's pointer dangles
    // afterwards, so a test has to call shown() again for a new window.
    static void closeWithCancel(WinDetailsInfoNote *w)
    {
        QTest::mouseClick(w->Note_CanBtn_Cancel, Qt::LeftButton);
        flushDeletes();
        EXPECT_EQ(WinDetailsInfoNote::existing(), nullptr);
    }

    // Members are destroyed in reverse order, so the directory outlasts the App whose database
    // file lies in it.
    QTemporaryDir dir;
    std::unique_ptr<App> application;
};

TEST_F(NoteEditor, OpensWithItsDesignValues)
{
    WinDetailsInfoNote *w = shown();
    // A second instance() call returns the open window instead of building another.
    EXPECT_EQ(w, WinDetailsInfoNote::instance());
    EXPECT_EQ(w->objectName(), "win_Details_Info_Note");
    EXPECT_EQ(w->windowTitle(), "Note");
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->size(), QSize(600, 430));
    EXPECT_EQ(w->minimumSize(), QSize(64, 64));
    // The text area ends at 20 + 313 = 333 and the slider starts at 334, which leaves one pixel
    // between them.
    EXPECT_EQ(w->Note_TextArea->geometry(), QRect(20, 20, 560, 313));
    EXPECT_EQ(w->Note_FontSize_Slider->geometry(), QRect(20, 334, 560, 30));
    EXPECT_EQ(w->Note_FontSize_Slider->minimum(), 8);
    EXPECT_EQ(w->Note_FontSize_Slider->maximum(), 72);
    EXPECT_EQ(w->Note_FontSize_Slider->value(), 17);
    EXPECT_EQ(w->Note_TextArea->font().pixelSize(), 17);
    EXPECT_TRUE(w->Note_CanBtn_Save->isEnabled());
    EXPECT_TRUE(w->Note_CanBtn_Cancel->isEnabled());
    EXPECT_EQ(w->Note_CanBtn_Save->caption(), "Save");
    EXPECT_EQ(w->Note_CanBtn_Cancel->caption(), "Cancel");
    EXPECT_EQ(w->Note_Timer_UpdateFontSize->period(), 1000);
    // A stopped timer shows that setting the slider from the stored value did not schedule a
    // write. The 50 ms wait below is shorter than the 1000 ms period, so it would catch just an
    // immediate one.
    EXPECT_FALSE(w->Note_Timer_UpdateFontSize->isRunning());
    // Opening with the stored 17 writes nothing back.
    QTest::qWait(50);
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(NoteEditor, FontSizeIsStoredOneSecondAfterTheSliderStopsAndUsedAtTheNextOpening)
{
    WinDetailsInfoNote *w = shown();
    for (int v : {18, 19, 20})
        w->Note_FontSize_Slider->setValue(v);
    EXPECT_EQ(w->Note_TextArea->font().pixelSize(), 20); // the text follows at once
    QTest::qWait(500);
    // Half the timer's period has passed here, so the old value must still be in the table.
    EXPECT_EQ(stored(), "17"); // not before the second has passed
    // Polls for up to 30 seconds, so a slow machine does not fail the test.
    EXPECT_TRUE(QTest::qWaitFor([] { return stored() == "20"; }, 30000));
    EXPECT_EQ(writes(), QStringList{"20"}); // one write for the burst
    closeWithCancel(w);

    // The first window has been deleted, so this one is built anew and can know the 20 only from
    // the table.
    WinDetailsInfoNote *again = shown();
    EXPECT_NE(again->Note_TextArea, nullptr);
    EXPECT_EQ(again->Note_FontSize_Slider->value(), 20);
    EXPECT_EQ(again->Note_TextArea->font().pixelSize(), 20);
}

// Closing within the second must not lose the size. Cancel discards the note's text but not the
// font size, and the log shows a single write.
TEST_F(NoteEditor, ASizeStillPendingWhenTheWindowClosesIsStored)
{
    WinDetailsInfoNote *w = shown();
    w->Note_FontSize_Slider->setValue(30);
    closeWithCancel(w);
    EXPECT_EQ(stored(), "30");
    EXPECT_EQ(writes(), QStringList{"30"});
}

// A fraction is cut off, so "25.7" gives 25 and not 26. Numbers beyond the slider's range of 8 to
// 72 move to the nearer end, 100 to 72 and 3 to 8, and text that is no number falls back to 17.
TEST_F(NoteEditor, StoredSizesOutsideTheSlidersWholeNumbers)
{
    struct Case {
        const char *stored;
        int slider;
    };
    const Case cases[] = {{"25", 25}, {"25.7", 25}, {"100", 72}, {"3", 8}, {"abc", 17}, {"", 17}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        app().p_db.exec(QStringLiteral("UPDATE user_Parameters SET parameterSetting = ? "
                                       "WHERE parameterName = 'Note_TextArea_FontSize'"),
                        {QString::fromUtf8(c.stored)});
        // The size is read while the window is built, so it need not be shown.
        WinDetailsInfoNote *w = WinDetailsInfoNote::instance();
        EXPECT_EQ(w->Note_FontSize_Slider->value(), c.slider);
        EXPECT_EQ(w->Note_TextArea->font().pixelSize(), c.slider);
        // Deleting it directly makes the next round build a new window that reads the next stored
        // value.
        delete w;
    }
}

// The window opens at 17 without the row, and a changed size does not create it: the count stays 0
// even after a close with a size pending.
TEST_F(NoteEditor, WithoutTheSettingRowNothingIsStored)
{
    app().p_db.exec(QStringLiteral("DELETE FROM user_Parameters WHERE parameterName = 'Note_TextArea_FontSize'"));
    WinDetailsInfoNote *w = shown();
    EXPECT_EQ(w->Note_FontSize_Slider->value(), 17);
    w->Note_FontSize_Slider->setValue(40);
    closeWithCancel(w);
    EXPECT_EQ(app().p_db.scalarNumber(QStringLiteral(
                  "SELECT count(*) FROM user_Parameters WHERE parameterName = 'Note_TextArea_FontSize'")),
              0);
}

// The note comes in and goes back as plain text, and Save runs the Details page's steps in order
// before the window closes.
TEST_F(NoteEditor, SaveHandsTheEditedTextBackAndRunsTheStepsInOrder)
{
    // The tags, the ampersand and the trailing blanks reveal a detour through HTML or a trim, as
    // either would change the text.
    const QString original = QStringLiteral("<b>not bold</b> & it's \"quoted\"\nsecond line  ");
    const QString edited = original + QStringLiteral("\n  added 'line'  ");
    QStringList log;
    QString seen;
    WinDetailsInfoNote::SaveSteps steps;
    steps.setInfoNoteText = [&](const QString &text) {
        log << QStringLiteral("note:") + text;
        // Records whether the window still exists during the first step; the expected "window
        // open:1" means that it does.
        log << QStringLiteral("window open:%1").arg(WinDetailsInfoNote::existing() != nullptr);
    };
    steps.m_TAB_Details_Info_Save = [&] { log << "save"; };
    steps.m_TAB_Details_01_LoadDetails_Info = [&] { log << "load"; };
    steps.restartStocksLoader = [&] { log << "stocks loader"; };
    steps.setStocksSearchText = [&](const QString &text) { log << QStringLiteral("search:") + text; };

    // Queued before openWith() because that call does not return until the window closes; its
    // event loop then runs this callback, which edits the text and clicks Save.
    QTimer::singleShot(0, LeftBehind::testContext(), [&] {
        WinDetailsInfoNote *w = WinDetailsInfoNote::existing();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        seen = w->Note_TextArea->toPlainText();
        w->Note_TextArea->setPlainText(edited);
        QTest::mouseClick(w->Note_CanBtn_Save, Qt::LeftButton);
    });
    WinDetailsInfoNote::openWith(original, steps);
    flushDeletes();

    EXPECT_EQ(seen, original);
    // The note goes first because the save step that follows has to find the new text; the search
    // text comes last and is the symbol set in SetUp.
    EXPECT_EQ(log, (QStringList{QStringLiteral("note:") + edited, "window open:1", "save", "load", "stocks loader",
                                "search:ABC"}));
    EXPECT_EQ(WinDetailsInfoNote::existing(), nullptr);
}

// Runs both ways of leaving without saving. The text is changed first, so a wrong hand-over would
// put an entry in the log.
TEST_F(NoteEditor, CancelAndTheCloseButtonHandNothingBack)
{
    for (bool titleBar : {false, true}) {
        SCOPED_TRACE(titleBar ? "title bar" : "Cancel");
        QStringList log;
        WinDetailsInfoNote::SaveSteps steps;
        steps.setInfoNoteText = [&](const QString &) { log << "note"; };
        steps.m_TAB_Details_Info_Save = [&] { log << "save"; };
        steps.setStocksSearchText = [&](const QString &) { log << "search"; };
        QTimer::singleShot(0, LeftBehind::testContext(), [&] {
            WinDetailsInfoNote *w = WinDetailsInfoNote::existing();
            ASSERT_NE(w, nullptr);
            w->Note_TextArea->setPlainText(QStringLiteral("changed"));
            if (titleBar)
                w->close();
            else
                QTest::mouseClick(w->Note_CanBtn_Cancel, Qt::LeftButton);
        });
        WinDetailsInfoNote::openWith(QStringLiteral("kept"), steps);
        flushDeletes();
        EXPECT_TRUE(log.isEmpty());
        EXPECT_EQ(WinDetailsInfoNote::existing(), nullptr);
    }
}

TEST_F(NoteEditor, WithNoSymbolChosenSaveIsDisabledAndDoesNothing)
{
    // The value "SYMBOL" counts as no symbol chosen, and it is set before the window opens.
    app().p_currentSelectionSymbol = QStringLiteral("SYMBOL");
    bool ran = false;
    WinDetailsInfoNote::SaveSteps steps;
    steps.setInfoNoteText = [&](const QString &) { ran = true; };
    steps.m_TAB_Details_Info_Save = [&] { ran = true; };
    WinDetailsInfoNote *w = shown();
    w->setSaveSteps(steps);
    EXPECT_FALSE(w->Note_CanBtn_Save->isEnabled());
    QTest::mouseClick(w->Note_CanBtn_Save, Qt::LeftButton);
    // Calling the handler directly goes round the disabled button and shows that the handler
    // itself refuses as well.
    EXPECT_FALSE(w->Note_CanBtn_Save_MouseDown());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(ran);
}

TEST_F(NoteEditor, KeysNeitherPressTheButtonsNorCloseTheWindow)
{
    bool ran = false;
    WinDetailsInfoNote::SaveSteps steps;
    steps.setInfoNoteText = [&](const QString &) { ran = true; };
    WinDetailsInfoNote *w = shown();
    w->setSaveSteps(steps);
    // A widget gets keyboard focus only in the active window, so activation comes before
    // setFocus().
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    for (CanvasButton *button : {w->Note_CanBtn_Save, w->Note_CanBtn_Cancel}) {
        button->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->hasFocus(); }, 30000));
        // These are the keys with which Qt dialogs and push buttons are usually pressed or closed.
        // A reaction of Cancel would hide the window, and one of Save would set ran.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape})
            QTest::keyClick(button, key);
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_FALSE(ran);
}

TEST_F(NoteEditor, FocusAndMouseDriveOneHoverFlag)
{
    WinDetailsInfoNote *w = shown();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->Note_CanBtn_Save->setFocus();
    // Focus alone turns the hover flag on; the mouse has not been involved yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Note_CanBtn_Save->isHover(); }, 30000));
    // The mouse leaving takes the hover look although the focus stays.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w->Note_CanBtn_Save, &leave);
    EXPECT_FALSE(w->Note_CanBtn_Save->isHover());
    EXPECT_TRUE(w->Note_CanBtn_Save->hasFocus());
    // Focus moving on clears Save's flag and sets Cancel's.
    w->Note_CanBtn_Save->setHover(true);
    // Save's flag had to be set by hand just before, because the Leave event had cleared it and
    // the last check would otherwise prove nothing.
    w->Note_CanBtn_Cancel->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Note_CanBtn_Cancel->isHover(); }, 30000));
    EXPECT_FALSE(w->Note_CanBtn_Save->isHover());
}

TEST_F(NoteEditor, ButtonsStayCentredAndTwentyAboveTheBottom)
{
    struct Case {
        int width, height;
        int saveLeft, cancelLeft;
    };
    // The two buttons are 105 wide with 12 between them, 222 in all. At width 600 Save starts at
    // (600 - 222) / 2 = 189 and Cancel at 189 + 117 = 306; 601 gives 189.5, cut to 189. At the
    // minimum width of 64 Save starts at -79, so it sticks out on the left instead of shrinking.
    const Case cases[] = {{600, 430, 189, 306}, {601, 430, 189, 306}, {64, 64, -79, 38}, {900, 700, 339, 456}};
    WinDetailsInfoNote *w = shown();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        w->resize(c.width, c.height);
        QCoreApplication::processEvents();
        // Stops here if the window did not take the size, since the positions below are derived
        // from it.
        ASSERT_EQ(w->size(), QSize(c.width, c.height));
        EXPECT_EQ(w->Note_CanBtn_Save->geometry(), QRect(c.saveLeft, c.height - 54, 105, 34));
        EXPECT_EQ(w->Note_CanBtn_Cancel->geometry(), QRect(c.cancelLeft, c.height - 54, 105, 34));
    }
    // The text area and the slider follow the window's edges.
    w->resize(800, 600);
    QCoreApplication::processEvents();
    // The height keeps 117 pixels free: 600 - 117 = 483, just as 430 - 117 = 313 at the opening
    // size.
    EXPECT_EQ(w->Note_TextArea->geometry(), QRect(20, 20, 760, 483));
    EXPECT_EQ(w->Note_FontSize_Slider->geometry(), QRect(20, 504, 760, 30));
    // The one pixel line lies 13 below the slider's top, 504 + 13 = 517, and so runs behind its
    // middle.
    EXPECT_EQ(w->Note_FontSize_Slider_Background_Rectangle->geometry(), QRect(20, 517, 760, 1));
}

TEST_F(NoteEditor, EnabledAndDisabledLooks)
{
    WinDetailsInfoNote *w = shown();
    // Samples the button's background near its left edge, halfway down its height of 34.
    auto fillOf = [](QWidget *button) { return button->grab().toImage().pixelColor(3, 17); };
    EXPECT_EQ(fillOf(w->Note_CanBtn_Save), QColor(0x00, 0x96, 0xFF));
    EXPECT_EQ(fillOf(w->Note_CanBtn_Cancel), QColor(0x00, 0x96, 0xFF));
    w->Note_CanBtn_Save->setEnabled(false);
    EXPECT_EQ(fillOf(w->Note_CanBtn_Save), QColor(0xD4, 0xD4, 0xD4));
    // A disabled button shows its disabled look whatever its hover flag says.
    w->Note_CanBtn_Save->setHover(true);
    // Whole images are compared, so a hover effect anywhere on the disabled button would show, not
    // just one at the sampled pixel.
    const QImage disabledHover = w->Note_CanBtn_Save->grab().toImage();
    w->Note_CanBtn_Save->setHover(false);
    EXPECT_EQ(disabledHover, w->Note_CanBtn_Save->grab().toImage());
}

} // namespace
