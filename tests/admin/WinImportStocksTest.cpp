/*
 * Checks the import choices dialog on its own, without a database or the window that opens it.
 * Each test shows a dialog, clicks it as a user would and reads result() and choices(), which stay
 * readable after it has closed.
 */
#include "admin/WinImportStocks.h"

#include "support/TestSupport.h"

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Stays near the left edge, on the indicator or text, since the centre of a wide check box can
// miss both.
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
}

} // namespace

TEST(WinImportStocks, OpensWithEveryBoxTickedAndIgnoreChosen)
{
    WinImportStocks d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Import Choices"));
    EXPECT_EQ(d.size(), QSize(231, 340));
    // Equal limits mean that the user cannot resize the dialog.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.RadioGroup_notesSelection->items(), QStringList({"Ignore", "Append", "Prepend", "Overwrite"}));
    const FollowedStockStore::Choices c = d.choices();
    EXPECT_EQ(std::tuple(c.replaceResource, c.replaceAnalyst, c.replaceTargetPrice, c.notes),
              std::tuple(true, true, true, QStringLiteral("Ignore notes")));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("What to do with notes"));
    EXPECT_TRUE(d.Label1->font().bold());
    EXPECT_TRUE(d.Label1->font().italic());
}

TEST(WinImportStocks, EachClickedChoiceIsWhatConfirmGives)
{
    // In button order; these are the texts choices() returns, not the captions shown.
    const char *notes[] = {"Ignore notes", "Append to my notes", "Prepend to my notes", "Overwrite my notes"};
    for (int item = 0; item < 4; ++item) {
        // A new dialog each round, so that no click carries over.
        WinImportStocks d;
        d.show();
        click(d.CheckBox_ReplaceAnalyst);
        click(d.RadioGroup_notesSelection->button(item));
        click(d.Button_Confirm);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        const FollowedStockStore::Choices c = d.choices();
        EXPECT_EQ(std::tuple(c.replaceResource, c.replaceAnalyst, c.replaceTargetPrice, c.notes),
                  std::tuple(true, false, true, QString::fromLatin1(notes[item])));
    }
}

TEST(WinImportStocks, CancelAndTheCloseBoxGiveNoChoices)
{
    for (int way = 0; way < 2; ++way) {
        WinImportStocks d;
        d.show();
        if (way == 0)
            click(d.Button_Cancel);
        else
            d.close();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
}
