/*
 * Runs the file picker and plays the user's part in its dialog with mouse clicks. The picker call
 * does not return until the dialog is finished, so the user's actions are queued beforehand and
 * run from the dialog's own event loop. Each test hands these actions to one helper and then
 * checks the returned list of paths. The fixture puts two files into the documents folder first,
 * since that is where the dialog opens.
 */
#include "dialogs/MetaStockFilePicker.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

namespace
{

// Runs the picker while `user` works the dialog as a person would; returns what the picker gave.
QStringList pick(const std::function<void(QFileDialog &)> &user)
{
    // Queued before the picker is called, since nothing after that call runs until the dialog has
    // closed. The zero delay means it fires as soon as events are processed.
    QTimer::singleShot(0, [user] {
        QFileDialog *dialog = nullptr;
        (void)QTest::qWaitFor([&] {
            // The dialog is never handed out by the picker, so it is looked for among the
            // top-level widgets; a hidden one does not count.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        });
        // A failed ASSERT leaves only this lambda, not the test that called the helper.
        ASSERT_NE(dialog, nullptr);
        user(*dialog);
    });
    return MetaStockFilePicker::m_TAB_MarketData_METASTOCK_GatherEODFilesFromDisk7or8Column();
}

QPushButton *button(QFileDialog &dialog, const QString &caption)
{
    // The caption must match exactly, and null is returned when no button has it, so callers check
    // before clicking.
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Presses the files' names in the dialog's list, the later ones with the control key, then "Select Files".
void chooseFiles(QFileDialog &dialog, const QStringList &names)
{
    // This is the object name of the list inside Qt's own file dialog; a native system dialog has
    // no such child.
    auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    const auto indexOf = [&](const QString &name) {
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            const QModelIndex index = list->model()->index(row, 0, root);
            if (index.data().toString() == name)
                return index;
        }
        return QModelIndex();
    };
    // The dialog's file model reads the folder in the background, so the rows may appear some time
    // after the dialog does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexOf(names.last()).isValid(); }, 30000)) << "the folder is listed";
    for (int i = 0; i < names.size(); ++i) {
        const QModelIndex index = indexOf(names.at(i));
        // Scrolled into view first, because a click outside the viewport's visible part would not
        // hit the row.
        list->scrollTo(index);
        // The plain first click replaces any earlier selection; the control clicks add to it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, i ? Qt::ControlModifier : Qt::NoModifier,
                          list->visualRect(index).center());
    }
    QPushButton *select = button(dialog, QStringLiteral("Select Files"));
    ASSERT_NE(select, nullptr);
    QTest::mouseClick(select, Qt::LeftButton);
}

QString makeFile(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("AAPL,20240105,1,2,3,4,5\n");
    return path;
}

class MetaStockFilePickerTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so this runs again each time: an existing
    // folder is accepted and the files are overwritten.
    MetaStockFilePickerTest()
    {
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir().mkpath(documents);
        a = makeFile(documents, QStringLiteral("day1.txt"));
        b = makeFile(documents, QStringLiteral("day2.txt"));
    }
    QString documents, a, b;
};

} // namespace

TEST_F(MetaStockFilePickerTest, ShowsItsCaptionsInTheDocumentsFolderAndGivesSeveralFiles)
{
    QString title, accept, cancel, prompt, folder;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    // The captions are copied out before the files are chosen, because the last click there closes
    // the dialog.
    const QStringList chosen = pick([&](QFileDialog &d) {
        title = d.windowTitle();
        accept = d.labelText(QFileDialog::Accept);
        cancel = d.labelText(QFileDialog::Reject);
        prompt = d.labelText(QFileDialog::LookIn);
        folder = d.directory().absolutePath();
        mode = d.fileMode();
        chooseFiles(d, {QStringLiteral("day2.txt"), QStringLiteral("day1.txt")});
    });
    EXPECT_EQ(title, "Select Files");
    EXPECT_EQ(accept, "Select Files");
    EXPECT_EQ(cancel, "Cancel");
    EXPECT_EQ(prompt, "Select one or more files");
    EXPECT_EQ(folder, QDir(documents).absolutePath());
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    // The files are picked in the order day2, day1; sorting keeps the check independent of the
    // order in which the dialog returns them.
    QStringList sorted = chosen;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{a, b}));
}

TEST_F(MetaStockFilePickerTest, ACancelGivesNothing)
{
    const QStringList chosen = pick([](QFileDialog &d) {
        QPushButton *cancel = button(d, QStringLiteral("Cancel"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    EXPECT_TRUE(chosen.isEmpty());
}
