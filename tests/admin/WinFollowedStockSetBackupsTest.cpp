/*
 * Drives the window that lists exported followed stock sets, from its layout and buttons to
 * export, import, delete and copy. Each test starts with two followed stocks, writes set files
 * into the documents folder, opens the window through the administration window and then compares
 * the database, the folder and the messages gathered in `boxes`. An import stops at a modal
 * choices dialog, so a ChoicesDriver has to be alive before the import button is pressed. Button
 * states follow the selection with a delay, which is why tests wait for them instead of reading
 * them at once.
 */
#include "AdminFixture.h"

#include "admin/WinFollowedStockSetBackups.h"
#include "admin/WinImportStocks.h"
#include "backup/FollowedStockSet.h"
#include "pages/PageHost.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsPage.h"
#include "pages/stocks/StocksPage.h"
#include "platform/DataGridDelegate.h"
#include "support/Wait.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <functional>

namespace
{

// The line an appended note puts between the user's own text and the file's: 62 hyphens, which the
// import must reproduce exactly.
const QString kDivider = QString(62, QLatin1Char('-'));

// Works the import choices dialog as a user does, once it shows: `act` clicks its boxes and buttons.
class ChoicesDriver
{
public:
    explicit ChoicesDriver(std::function<void(WinImportStocks *)> act) : m_act(std::move(act))
    {
        // The modal dialog blocks the code that pressed the button, so a timer firing in the
        // dialog's own event loop does the clicking. The lambda holds `this`, and the connection
        // ends with m_poll, so nothing is clicked once the driver goes out of scope.
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<WinImportStocks *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Counts the polls that found the dialog open. A value of 1 therefore means that the
            // first run of `act` also closed it; an `act` that leaves it open is run again at the
            // next poll.
            ++shown;
            // The opening state is read before `act` runs, because its clicks change the same
            // boxes.
            boxes = {dialog->CheckBox_ReplaceResource->isChecked(), dialog->CheckBox_ReplaceAnalyst->isChecked(),
                     dialog->CheckBox_ReplaceTargetPrice->isChecked()};
            notesItem = dialog->RadioGroup_notesSelection->selectedIndex();
            m_act(dialog);
        });
        m_poll.start(5);
    }
    int shown = 0;
    QList<bool> boxes;  // as the dialog opened
    int notesItem = -1; // as the dialog opened

private:
    std::function<void(WinImportStocks *)> m_act;
    QTimer m_poll;
};

// Clicks near the left edge. QTest's default is the centre of the widget, which on a check box or
// radio button wider than its text can lie where Qt ignores the click.
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
}

} // namespace

class WinFollowedStockSetBackupsTest : public AdminFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: follow() needs what it sets up. The list alternates column name
        // and value, so ABC gets four known values, while XYZ is followed with none. Exports
        // therefore hold 2 entries.
        AdminFixture::SetUp();
        follow(QStringLiteral("ABC"),
               {QStringLiteral("sd_symbol_resource"), QStringLiteral("res A"), QStringLiteral("sd_symbol_analyst"),
                QStringLiteral("ana A"), QStringLiteral("sd_symbol_targetPrice"), QStringLiteral("10.5"),
                QStringLiteral("sd_symbol_note"), QStringLiteral("mine A")});
        follow(QStringLiteral("XYZ"));
    }
    void TearDown() override
    {
        // A test may end with the window still open, also after a failed assertion, so it is
        // closed before the base takes down what it was opened on.
        if (WinFollowedStockSetBackups *w = WinFollowedStockSetBackups::existing())
            w->close();
        AdminFixture::TearDown();
    }
    WinFollowedStockSetBackups *openSets()
    {
        press(openAdmin()->Client_CanBtn_FollowedStockSetBackups);
        WinFollowedStockSetBackups *w = WinFollowedStockSetBackups::existing();
        // A function that returns a value cannot use ASSERT_TRUE, so a missing window is only
        // recorded as a failure here.
        EXPECT_TRUE(w);
        return w;
    }
    // Takes the name as it is on disk, not as the list shows it. A failed ASSERT leaves only this
    // helper, not the test that called it. The wait is needed because Import is enabled some time
    // after the click.
    void selectOnly(WinFollowedStockSetBackups *w, const QString &realName)
    {
        const int row = rowOf(w, realName);
        ASSERT_GE(row, 0) << realName.toStdString();
        clickRow(w->DataView_FileNames, row);
        WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
    }
    // A set file in the documents folder.
    QString writeSet(const QString &name, const QList<FollowedStockSet::Record> &records)
    {
        writeDoc(name, FollowedStockSet::encode(records));
        return name;
    }
    // ABC's resource, analyst, target price and note, in that order, read anew at each call. Tests
    // compare the whole list, so a change to a value that should have stayed shows too.
    QStringList abc()
    {
        return {stock("ABC", "sd_symbol_resource"), stock("ABC", "sd_symbol_analyst"),
                stock("ABC", "sd_symbol_targetPrice"), stock("ABC", "sd_symbol_note")};
    }
    const QString fileName = QStringLiteral("FollowedStocks_2024-01-05_13.45.10.123.followedStocks");
    // Fields run resource, analyst, symbol, target price, note. The second record names a stock
    // nobody follows, so an import of both must update one stock and add none.
    const QList<FollowedStockSet::Record> fileRecords = {{"res F", "ana F", "ABC", "12.25", "from file"},
                                                         {"r", "a", "NOTFOLLOWED", "1", "n"}};
};

TEST_F(WinFollowedStockSetBackupsTest, TheListShowsStampedSetFilesOnlyAndTheButtonRowIsCentred)
{
    // Two of these six are listed: this one and the next, whose extension is in capitals. The
    // others fail on one point each: two digits of milliseconds instead of three, text after the
    // stamp, another extension, and a folder in place of a file.
    writeSet(fileName, fileRecords);
    writeDoc(QStringLiteral("P_2024-01-06_08.00.00.007.FOLLOWEDSTOCKS"), "2073");
    writeDoc(QStringLiteral("P_2024-01-06_08.00.00.07.followedStocks"));
    writeDoc(QStringLiteral("P_2024-01-06_08.00.00.007 copy.followedStocks"));
    writeDoc(QStringLiteral("mervolin.db_2024-01-05_13.45.10.123.backup"));
    QDir(docs()).mkdir(QStringLiteral("P_2024-01-07_08.00.00.007.followedStocks"));

    WinFollowedStockSetBackups *w = openSets();
    // The administration window hides while this one is open and comes back when it closes, as the
    // end of the test checks.
    EXPECT_FALSE(WinAdmin::existing()->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Followed Stock Set Exports"));
    EXPECT_EQ(w->size(), QSize(959, 400));
    EXPECT_EQ(w->minimumSize(), QSize(959, 200));
    DataGrid *grid = w->DataView_FileNames;
    EXPECT_EQ(grid->captions(), QStringList({"Row", "Name", "Size", "Date Modified", "Date Created", "Date Added"}));
    EXPECT_EQ(grid->columnWidths(), QStringLiteral("50,350,131,131,131,131"));
    EXPECT_DOUBLE_EQ(grid->zoom(), 1.2);
    // Sorted here so that the check does not depend on the order of the rows. The extension
    // written in capitals is expected in its usual spelling.
    QStringList names = column(grid, QStringLiteral("Name"));
    names.sort();
    EXPECT_EQ(names, QStringList({"FollowedStocks_2024-01-05_13:45:10.123.followedStocks",
                                  "P_2024-01-06_08:00:00.007.followedStocks"}));
    EXPECT_EQ(column(grid, QStringLiteral("Row")), QStringList({"1", "2"}));
    EXPECT_EQ(grid->cellByCaption(rowOf(w, QStringLiteral("P_2024-01-06_08.00.00.007.FOLLOWEDSTOCKS")),
                                  QStringLiteral("Size")),
              allocated(QStringLiteral("P_2024-01-06_08.00.00.007.FOLLOWEDSTOCKS")));
    // The hidden labels never show; the buttons draw their own captions.
    for (QLabel *l : {w->CanBtn_Label_ImportSelected, w->CanBtn_Label_DeleteSelectedExports,
                      w->CanBtn_Label_ExportFollowedStocks, w->CanBtn_Label_DeleteSelectedExports1})
        EXPECT_FALSE(l->isVisible());
    EXPECT_EQ(w->canBtn_DeleteSelectedExports->caption(), QStringLiteral("Delete Followed Stock Exports"));

    // Left edges of the three centred buttons. Their distances stay 274 and 187 at each width
    // tried; only the common offset moves.
    auto lefts = [w] {
        return QList<int>{w->canBtn_ExportFollowedStocks->x(), w->canBtn_ImportSelected->x(),
                          w->canBtn_DeleteSelectedExports->x()};
    };
    EXPECT_EQ(lefts(), QList<int>({85, 359, 546}));
    // The row shifts by half the extra width, with halves rounded up: 1000 is 41 wider than 959,
    // so 20.5 becomes 21 and 85 becomes 106. Widths 960 and 961 both shift it by 1.
    const std::pair<int, QList<int>> widths[] = {
        {1000, {106, 380, 567}}, {960, {86, 360, 547}}, {961, {86, 360, 547}}, {959, {85, 359, 546}}};
    for (const auto &[width, expected] : widths) {
        resizeTo(*w, QSize(width, 400));
        EXPECT_EQ(lefts(), expected) << width;
    }
    resizeTo(*w, QSize(1100, 500));
    // QRect::right() is the last pixel inside the widget, hence the extra 1: at width 1100 it must
    // be 1079 to leave a margin of 20. bottom() works the same way below.
    EXPECT_EQ(w->width() - w->canBtn_Clear->geometry().right() - 1, 20);
    EXPECT_EQ(w->height() - w->canBtn_ImportSelected->geometry().bottom() - 1, 12);

    w->close();
    EXPECT_TRUE(WinAdmin::existing()->isVisible());
}

TEST_F(WinFollowedStockSetBackupsTest, ImportAndDeleteFollowTheSelectionAndClearEmptiesIt)
{
    for (int i = 1; i <= 3; ++i)
        writeSet(QStringLiteral("P_2024-01-05_13.45.10.00%1.followedStocks").arg(i), fileRecords);
    WinFollowedStockSetBackups *w = openSets();
    auto enabled = [w] {
        return std::tuple{w->canBtn_ExportFollowedStocks->isEnabled(), w->canBtn_ImportSelected->isEnabled(),
                          w->canBtn_DeleteSelectedExports->isEnabled(), w->canBtn_Clear->isEnabled()};
    };
    // The button states are set by this timer, so they are read only after it has stopped.
    WAIT_TRUE(!w->Timer_updateButtons->isRunning());
    EXPECT_EQ(enabled(), std::tuple(true, false, false, true));
    EXPECT_TRUE(w->p_fileNameSelected.isEmpty());
    clickRow(w->DataView_FileNames, 1);
    WAIT_EQ(enabled(), std::tuple(true, true, true, true));
    EXPECT_EQ(w->p_fileNameSelected, w->DataView_FileNames->rowData(1).toString());
    // Ctrl adds row 0 to row 1. Import takes exactly one file and goes off, while Delete accepts
    // several and stays on.
    clickRow(w->DataView_FileNames, 0, Qt::ControlModifier);
    WAIT_EQ(enabled(), std::tuple(true, false, true, true));
    // Several rows: the top one is the import's.
    EXPECT_EQ(w->p_fileNameSelected, w->DataView_FileNames->rowData(0).toString());
    press(w->canBtn_Clear);
    EXPECT_EQ(w->DataView_FileNames->selectedRowCount(), 0);
    WAIT_EQ(enabled(), std::tuple(true, false, false, true));

    // Caption places: disabled, normal and hover.
    EXPECT_EQ(w->canBtn_ImportSelected->currentFace().captionAt, QPoint(13, 24));
    // Clear has just emptied the selection, so Import and Delete show their disabled faces here,
    // and Export and Clear their normal ones.
    EXPECT_EQ(w->canBtn_DeleteSelectedExports->currentFace().captionAt, QPoint(25, 24));
    EXPECT_EQ(w->canBtn_ExportFollowedStocks->currentFace().captionAt, QPoint(28, 24));
    EXPECT_EQ(w->canBtn_Clear->currentFace().captionAt, QPoint(9, 24));
    // Hovering switches to a face with its own caption place, so the expected point moves from
    // (28, 24) to (16, 25).
    hover(w->canBtn_ExportFollowedStocks, true);
    EXPECT_EQ(w->canBtn_ExportFollowedStocks->currentFace().captionAt, QPoint(16, 25));
    hover(w->canBtn_Clear, true);
    EXPECT_EQ(w->canBtn_Clear->currentFace().captionAt, QPoint(8, 25));
}

TEST_F(WinFollowedStockSetBackupsTest, TwoExportsWithinASecondGiveTwoListedFiles)
{
    WinFollowedStockSetBackups *w = openSets();
    press(w->canBtn_ExportFollowedStocks);
    press(w->canBtn_ExportFollowedStocks);
    // One message for each press, and each counts both followed stocks, ABC and XYZ.
    EXPECT_EQ(boxes, QStringList({"Exported 2 entries.", "Exported 2 entries."}));
    const QStringList files = docFiles(QStringLiteral("followedStocks"));
    ASSERT_EQ(files.size(), 2);
    // The list takes up new files without being reopened.
    EXPECT_EQ(w->DataView_FileNames->rowCount(), 2);
    const FollowedStockSet::Reading r = FollowedStockSet::read(TestFiles::read(QDir(docs()).filePath(files[0])));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.records.size(), 2);
    EXPECT_EQ(r.records[0].symbol, QStringLiteral("ABC"));
    EXPECT_EQ(r.records[0].note, QStringLiteral("mine A"));

    // At the list's default width a name shows whole, drawn a little smaller rather than cut.
    DataGrid *grid = w->DataView_FileNames;
    // sectionSize() wants a logical index, so the column's position is converted first; the two
    // differ once columns are moved.
    const int column = grid->header()->logicalIndex(grid->columnIndexByCaption(QStringLiteral("Name")));
    const int room = grid->header()->sectionSize(column) - 2 * DataGridDelegate::CellPadding;
    const QString name = grid->cellByCaption(0, QStringLiteral("Name"));
    const QFont font = grid->view()->font();
    // Guards the checks below: if the name already fitted, they would pass without any shrinking.
    ASSERT_GT(QFontMetrics(font).horizontalAdvance(name), room) << "the name is wider than its column";
    const QFont fitted = DataGridDelegate::fittedFont(name, font, QSize(room, 21), true);
    EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(name), room);
    // The font may shrink to two thirds at most, in whole pixels: from 14 the limit is 28 / 3 = 9.
    EXPECT_GE(fitted.pixelSize(), font.pixelSize() * 2 / 3);
    expectEveryCellWhole(grid);
}

// The documents folder removed while the program runs is not made again: the export names it and writes nothing.
TEST_F(WinFollowedStockSetBackupsTest, AnExportToAGoneDocumentsFolderNamesItAndWritesNothing)
{
    WinFollowedStockSetBackups *w = openSets();
    // Removed only after the window is open, so the export itself is what meets the missing
    // folder.
    ASSERT_TRUE(QDir(docs()).removeRecursively());
    press(w->canBtn_ExportFollowedStocks);

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(docs()) && boxes.first().contains(QStringLiteral("it is gone")))
        << boxes.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(docs()));
}

TEST_F(WinFollowedStockSetBackupsTest, ImportAppliesTheChoicesOfTheDialog)
{
    writeSet(fileName, fileRecords);
    // The Details page shows ABC behind the administration window.
    app.p_currentSelectionSymbol = QStringLiteral("ABC");
    window->setPage(Pages::Details);
    QPlainTextEdit *note = window->detailsPage->info->TAB_Details_Info_Note_TextArea;
    // Makes sure the form shows the old note first, so that the new text at the end can only come
    // from the import.
    ASSERT_EQ(note->toPlainText(), QStringLiteral("mine A"));
    WinFollowedStockSetBackups *w = openSets();
    selectOnly(w, fileName);
    settle(*window);

    // Confirm on the untouched dialog: resource, analyst and target price replaced, notes left alone.
    {
        // The driver must exist before the press, which returns only after the dialog has closed.
        // The braces end it before the next dialog gets a driver of its own.
        ChoicesDriver driver([](WinImportStocks *d) { click(d->Button_Confirm); });
        press(w->canBtn_ImportSelected);
        EXPECT_EQ(driver.shown, 1);
        EXPECT_EQ(driver.boxes, QList<bool>({true, true, true}));
        EXPECT_EQ(driver.notesItem, 0);
    }
    EXPECT_EQ(abc(), QStringList({"res F", "ana F", "12.25", "mine A"}));
    // The file holds two records, but the one for NOTFOLLOWED matches no stock and is not counted.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Updated 1 followed stock.")});
    EXPECT_EQ(w->p_ImportNotesIgnorePrependAppendOverwrite, QStringLiteral("Ignore notes"));
    // Nothing is added; the Stocks grid loads again.
    EXPECT_EQ(TestRows::count(db(), QStringLiteral("common_StockData_plus_ClientData")), 2);
    // A running load timer shows that a reload of the grid has been asked for; the test does not
    // wait for the rows.
    EXPECT_TRUE(window->stocksPage->TAB_Stocks_Timer_LoadStocks_Common->isRunning());

    // Boxes unticked and "Append": only the note changes, and the dialog opened afresh.
    db().exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_resource = 'mine' "
                             "WHERE sd_symbol_symbol = 'ABC'"));
    {
        ChoicesDriver driver([](WinImportStocks *d) {
            click(d->CheckBox_ReplaceResource);
            click(d->CheckBox_ReplaceAnalyst);
            click(d->CheckBox_ReplaceTargetPrice);
            click(d->RadioGroup_notesSelection->button(1));
            click(d->Button_Confirm);
        });
        press(w->canBtn_ImportSelected);
        EXPECT_EQ(driver.boxes, QList<bool>({true, true, true}));
    }
    // Append keeps the user's note first, then puts the divider on a line of its own, then the
    // file's note.
    EXPECT_EQ(abc(), QStringList({"mine", "ana F", "12.25", "mine A\n" + kDivider + "\nfrom file"}));

    // "Overwrite" puts the file's note back, and the Details form shows it.
    {
        // The boxes are left ticked this time, so the resource goes back from "mine" to "res F"
        // along with the note.
        ChoicesDriver driver([](WinImportStocks *d) {
            click(d->RadioGroup_notesSelection->button(3));
            click(d->Button_Confirm);
        });
        press(w->canBtn_ImportSelected);
    }
    EXPECT_EQ(abc(), QStringList({"res F", "ana F", "12.25", "from file"}));
    EXPECT_EQ(note->toPlainText(), QStringLiteral("from file"));
}

TEST_F(WinFollowedStockSetBackupsTest, CancelEscapeOrTheCloseBoxImportsNothing)
{
    writeSet(fileName, fileRecords);
    WinFollowedStockSetBackups *w = openSets();
    selectOnly(w, fileName);
    const QStringList before = abc();
    // Three ways out of the dialog that must all count as a refusal. The name of each is printed
    // with a failure.
    const std::pair<const char *, std::function<void(WinImportStocks *)>> ways[] = {
        {"Cancel", [](WinImportStocks *d) { click(d->Button_Cancel); }},
        {"Escape", [](WinImportStocks *d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](WinImportStocks *d) { d->close(); }},
    };
    for (const auto &[way, act] : ways) {
        ChoicesDriver driver(act);
        press(w->canBtn_ImportSelected);
        EXPECT_EQ(driver.shown, 1) << way;
        EXPECT_EQ(abc(), before) << way;
    }
    // A cancelled import is silent: neither a success nor an error message appears.
    EXPECT_TRUE(boxes.isEmpty());
    // After a cancelled dialog the property reads "False" instead of one of the notes texts a
    // confirmed one leaves.
    EXPECT_EQ(w->p_ImportNotesIgnorePrependAppendOverwrite, QStringLiteral("False"));
}

TEST_F(WinFollowedStockSetBackupsTest, ABadFileIsRefusedWithNothingChanged)
{
    // Spoils the plain text before it is encoded, so the third file is proper hexadecimal and
    // fails only on the keyword that is not found.
    QString missingKeyword = FollowedStockSet::text(fileRecords);
    missingKeyword.replace(QStringLiteral(" sd_symbol_note:"), QStringLiteral(" sd_symbol_notes:"));
    const QByteArray good = FollowedStockSet::encode(fileRecords);
    // Each file fails at another point: no hexadecimal at all, a good set cut short by 20 bytes,
    // and a complete text with one keyword misspelt.
    const std::pair<const char *, QByteArray> files[] = {
        {"P_2024-01-05_13.45.10.001.followedStocks", "this is not hexadecimal"},
        {"P_2024-01-05_13.45.10.002.followedStocks", good.left(good.size() - 20)},
        {"P_2024-01-05_13.45.10.003.followedStocks", missingKeyword.toUtf8().toHex().toUpper()},
    };
    for (const auto &[name, bytes] : files)
        writeDoc(QString::fromLatin1(name), bytes);
    WinFollowedStockSetBackups *w = openSets();
    const QStringList before = abc();
    for (const auto &[name, bytes] : files) {
        // Messages pile up over the rounds, so the list is emptied for the count of 1 to hold each
        // time.
        boxes.clear();
        selectOnly(w, QString::fromLatin1(name));
        ChoicesDriver driver([](WinImportStocks *d) {
            // Overwrite with every box ticked would change all four values, so an unchanged ABC
            // shows that nothing was applied.
            click(d->RadioGroup_notesSelection->button(3));
            click(d->Button_Confirm);
        });
        press(w->canBtn_ImportSelected);
        ASSERT_EQ(boxes.size(), 1) << name;
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("This is not a followed stock set file"))) << name;
        EXPECT_EQ(abc(), before) << name;
    }
}

TEST_F(WinFollowedStockSetBackupsTest, DeleteRemovesTheSelectedFilesAfterConfirmation)
{
    const QString a = writeSet(QStringLiteral("P_2024-01-05_13.45.10.001.followedStocks"), fileRecords);
    // The extension in capitals makes sure that a file is deleted under its real name, not under
    // the name the list shows.
    const QString b = writeSet(QStringLiteral("P_2024-01-05_13.45.10.002.FOLLOWEDSTOCKS"), fileRecords);
    const QString c = writeSet(QStringLiteral("P_2024-01-05_13.45.10.003.followedStocks"), fileRecords);
    WinFollowedStockSetBackups *w = openSets();
    clickRow(w->DataView_FileNames, rowOf(w, a));
    clickRow(w->DataView_FileNames, rowOf(w, b), Qt::ControlModifier);
    WAIT_TRUE(w->canBtn_DeleteSelectedExports->isEnabled());
    {
        // Answers the confirmation with Cancel first: the question must appear, and all three rows
        // must remain.
        DialogAnswerer answer(QStringLiteral("Cancel"));
        press(w->canBtn_DeleteSelectedExports);
        EXPECT_EQ(answer.texts(), QStringList{QStringLiteral("Confirm delete of these followed stocks exports.")});
    }
    EXPECT_EQ(w->DataView_FileNames->rowCount(), 3);
    {
        DialogAnswerer answer(QStringLiteral("Delete"));
        press(w->canBtn_DeleteSelectedExports);
    }
    // Reads the folder itself, so the files are known to be gone from disk and not just from the
    // list.
    EXPECT_EQ(QDir(docs()).entryList(QDir::Files), QStringList{c});
    EXPECT_EQ(w->DataView_FileNames->rowCount(), 1);
    // The deleted rows took the selection with them, so Delete goes off again after the usual
    // delay.
    WAIT_TRUE(!w->canBtn_DeleteSelectedExports->isEnabled());
}

TEST_F(WinFollowedStockSetBackupsTest, CopyAndSelectAllWorkOnTheList)
{
    writeSet(fileName, fileRecords);
    writeSet(QStringLiteral("FollowedStocks_2024-01-06_08.00.00.007.followedStocks"), {});
    WinFollowedStockSetBackups *w = openSets();
    const QString copied = copiedRow(w, w->DataView_FileNames, rowOf(w, fileName));
    EXPECT_TRUE(copied.contains(QStringLiteral("FollowedStocks_2024-01-05_13:45:10.123.followedStocks")))
        << copied.toStdString();
    // The text searched for stops before the first separator of the time, so it would match the
    // other row in either spelling, with dots or with colons.
    EXPECT_FALSE(copied.contains(QStringLiteral("2024-01-06_08"))) << copied.toStdString();
    // The key goes to the window rather than to the grid, so the shortcut has to work from there.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->DataView_FileNames->selectedRowCount(), 2);
}

// A note holding the separators (pasted into the note field) goes out with the set and comes back whole.
// Separators, and a byte order mark at the start (which a plain UTF-8 read would drop), come back as they were.
TEST_F(WinFollowedStockSetBackupsTest, ANoteWithSeparatorsIsExportedAndImportedBackWithOverwrite)
{
    // A hexadecimal escape takes in every hex digit that follows it, so each one here is followed
    // by a blank or by "t". Keep that in mind when changing the words.
    const QString pasted = QStringLiteral("\uFEFFline\x1f one\x1d two\x1ethree");
    db().exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_note = ? "
                             "WHERE sd_symbol_symbol = 'ABC'"),
              {pasted});
    WinFollowedStockSetBackups *w = openSets();
    press(w->canBtn_ExportFollowedStocks);
    EXPECT_EQ(boxes, QStringList({"Exported 2 entries."}));
    ASSERT_EQ(w->DataView_FileNames->rowCount(), 1);
    // Without a WHERE this changes both stocks, so neither note matches the file any more and the
    // import has to restore ABC's.
    db().exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_note = 'changed'"));

    boxes.clear();
    clickRow(w->DataView_FileNames, 0);
    WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
    {
        ChoicesDriver driver([](WinImportStocks *d) {
            // Overwrite is needed here: the dialog opens on Ignore, which would leave "changed" in
            // place.
            click(d->RadioGroup_notesSelection->button(3));
            click(d->Button_Confirm);
        });
        press(w->canBtn_ImportSelected);
    }
    EXPECT_EQ(boxes, QStringList({"Updated 2 followed stocks."}));
    EXPECT_EQ(stock("ABC", "sd_symbol_note"), pasted);
}
