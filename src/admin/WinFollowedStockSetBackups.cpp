/*
 * Shows the followed-stock export files of the documents folder in a list, and writes, reads back
 * or deletes them on the user's press. The constructor builds the controls from one table,
 * attaches the list and ties the events to their handlers; from then on events drive the window.
 * List events restart a timer, and its action alone switches the import and delete buttons after
 * construction. Exports and imports run in a turn after their press, so they ask the step gate for
 * a refusal when that turn comes. An import then passes its file and choices through members to
 * the method that reads the file and stores the records.
 */
#include "admin/WinFollowedStockSetBackups.h"

#include "admin/AdminButtons.h"
#include "admin/FileListGrid.h"
#include "admin/WinImportStocks.h"
#include "app/App.h"
#include "app/UserParameters.h"
#include "app/WinMessage.h"
#include "backup/FollowedStockSet.h"
#include "backup/FollowedStockStore.h"
#include "pages/PageHost.h"
#include "platform/ColumnMemory.h"
#include "platform/DirectoryListing.h"
#include "platform/MessageDialog.h"

#include <QCloseEvent>
#include <QFile>

namespace
{

// A QPointer turns null by itself when the window is destroyed, so a closed and deleted window is
// never reached through it.
QPointer<WinFollowedStockSetBackups> s_instance;

// The slider's range; its starting value in the control table, 15, has to stay within it.
constexpr int kSliderMinimum = 6;
constexpr int kSliderMaximum = 96;

} // namespace

// Label boxes are given in the same coordinates as the button that holds them, not relative to it:
// the import button starts at x 334 and its label at 345, 11 pixels in. Moving a button here means
// moving its label's box too.
QList<FormControl> WinFollowedStockSetBackups::controls()
{
    using K = ControlKind;
    auto button = [](const char *name, QRect box, const char *anchors, const char *state) {
        return FormControl{
            .name = name, .kind = K::Canvas, .in = "window", .box = box, .anchors = anchors, .state = state};
    };
    // The hidden labels the buttons hold; each button draws its own caption.
    auto label = [](const char *name, const char *in, QRect box, const char *text) {
        return FormControl{.name = name,
                           .kind = K::Label,
                           .in = in,
                           .box = box,
                           .state = "hidden",
                           .text = text,
                           .font = {"System", 12},
                           .textColor = "#C0C0C0"};
    };
    // The import and delete buttons start disabled because nothing is selected yet;
    // Timer_updateButtons_Action enables them later. The grid is anchored on all four sides, while
    // the slider and the lower buttons hold to the bottom edge, so a taller window gives its extra
    // height to the grid.
    return {
        {.name = "DataView_FileNames",
         .kind = K::DataGrid,
         .in = "window",
         .box = {20, 53, 919, 264},
         .anchors = "LTRB",
         .extra = {{"multipleSelection", true}, {"keyIsRowData", true}}},
        button("canBtn_ImportSelected", {334, 355, 172, 33}, "LB", "disabled"),
        label("CanBtn_Label_ImportSelected", "canBtn_ImportSelected", {345, 355, 106, 13}, "Import Selected"),
        button("canBtn_DeleteSelectedExports", {518, 355, 327, 33}, "LB", "disabled"),
        label("CanBtn_Label_DeleteSelectedExports", "canBtn_DeleteSelectedExports", {529, 355, 167, 13},
              "Delete Selected Exports"),
        button("canBtn_ExportFollowedStocks", {63, 355, 259, 33}, "LB", ""),
        label("CanBtn_Label_ExportFollowedStocks", "canBtn_ExportFollowedStocks", {74, 355, 139, 13},
              "Export Followed Stocks"),
        button("canBtn_Clear", {871, 8, 68, 33}, "TR", ""),
        label("CanBtn_Label_DeleteSelectedExports1", "canBtn_Clear", {882, 8, 46, 13}, "Clear"),
        {.name = "fontSize_Slider",
         .kind = K::Slider,
         .in = "window",
         .box = {20, 322, 919, 30},
         .anchors = "LRB",
         .minimum = kSliderMinimum,
         .maximum = kSliderMaximum,
         .value = 15},
    };
}

WinFollowedStockSetBackups *WinFollowedStockSetBackups::open(PageHost &host)
{
    return openSingle(s_instance, host);
}

// Null when no window was opened or the last one is destroyed, so callers must test the result.
WinFollowedStockSetBackups *WinFollowedStockSetBackups::existing()
{
    return s_instance;
}

WinFollowedStockSetBackups::WinFollowedStockSetBackups(PageHost &host)
    : FileWindow(host, QStringLiteral("win_FollowedStockSetBackups"), QStringLiteral("Followed Stock Set Exports"),
                 QSize(DesignWidth, DesignHeight), QSize(DesignWidth, 200))
{
    // Must come first: the list, the shared set-up and the button styles below all use the control
    // pointers made here.
    createControls(m_form, controls());
    m_list = new FileListGrid(DataView_FileNames, app().p_db, QStringLiteral("user_dvColumns_winFollowedStocks"), this);
    setUpFileWindow({fontSize_Slider, DataView_FileNames, Timer_DataView_UpdateFontSize,
                     Param::win_FollowedStocks_DataView_FontSize},
                    m_list, {}, {canBtn_ExportFollowedStocks});

    using AdminButtons::fileWindow;
    AdminButtons::apply(canBtn_ExportFollowedStocks, QStringLiteral("Export Followed Stocks"), fileWindow(0, 9, 16));
    AdminButtons::apply(canBtn_ImportSelected, QStringLiteral("Import Selected"), fileWindow(13, 13, 22));
    AdminButtons::apply(canBtn_DeleteSelectedExports, QStringLiteral("Delete Followed Stock Exports"),
                        fileWindow(13, 13, 22));
    AdminButtons::apply(canBtn_Clear, QStringLiteral("Clear"), fileWindow(0, 7, 8));

    // Each line ties a control's event to the method named after both, so fontSize_Slider with
    // ValueChanged reaches fontSize_Slider_ValueChanged. Renaming a control or a handler means
    // changing the other as well.
    FORM_ON(m_form, WinFollowedStockSetBackups, DataView_FileNames, Opening);
    FORM_ON(m_form, WinFollowedStockSetBackups, DataView_FileNames, MouseDown);
    FORM_ON(m_form, WinFollowedStockSetBackups, DataView_FileNames, SelectionChanged);
    FORM_ON(m_form, WinFollowedStockSetBackups, fontSize_Slider, ValueChanged);
    FORM_ON(m_form, WinFollowedStockSetBackups, Timer_DataView_UpdateFontSize, Action);
    FORM_ON(m_form, WinFollowedStockSetBackups, canBtn_ExportFollowedStocks, MouseDown);
    FORM_ON(m_form, WinFollowedStockSetBackups, canBtn_ImportSelected, MouseDown);
    FORM_ON(m_form, WinFollowedStockSetBackups, canBtn_DeleteSelectedExports, MouseDown);
    FORM_ON(m_form, WinFollowedStockSetBackups, canBtn_Clear, MouseDown);
    FORM_ON(m_form, WinFollowedStockSetBackups, Timer_updateButtons, Action);
    m_form.finish();
}

// ---------------------------------------------------------------- opening, closing, resizing

void WinFollowedStockSetBackups::Event_Opening()
{
    openFileWindow();
}

void WinFollowedStockSetBackups::m_centerButtons()
{
    // The order given is the order of the row. The Clear button is left out, as it sits at the top
    // right.
    centreRow({canBtn_ExportFollowedStocks, canBtn_ImportSelected, canBtn_DeleteSelectedExports});
}

// ---------------------------------------------------------------- the list

void WinFollowedStockSetBackups::DataView_FileNames_Opening()
{
    m_list->opening();
}

void WinFollowedStockSetBackups::m_dataView_SetupColumns()
{
    m_list->setUpColumns();
}

void WinFollowedStockSetBackups::m_dataView_refresh()
{
    // The first function decides which files of the folder are listed, the second gives the text
    // shown for them, so the text in a row need not be the file's real name.
    m_list->fill(app().p_documentsFolder, &FollowedStockSet::listed, &FollowedStockSet::shownName);
    Timer_updateButtons->restart();
}

bool WinFollowedStockSetBackups::DataView_FileNames_MouseDown(int, int)
{
    Timer_updateButtons->restart();
    return false;
}

void WinFollowedStockSetBackups::DataView_FileNames_SelectionChanged()
{
    // With nothing selected, value(0) gives an empty string instead of failing. With several rows
    // selected only the first name is kept, which is enough because the import is enabled for a
    // single row only.
    p_fileNameSelected = m_list->selectedFileNames().value(0);
    Timer_updateButtons->restart();
}

void WinFollowedStockSetBackups::fontSize_Slider_ValueChanged()
{
    zoomMoved();
}

void WinFollowedStockSetBackups::Timer_DataView_UpdateFontSize_Action()
{
    storeZoomNow();
}

// ---------------------------------------------------------------- the buttons

void WinFollowedStockSetBackups::Timer_updateButtons_Action()
{
    // An import reads one file, a deletion takes any number: with 0 rows selected both buttons are
    // off, with 1 both are on, with 3 only the deletion is on.
    const int selected = DataView_FileNames->selectedRowCount();
    canBtn_ImportSelected->setEnabled(selected == 1);
    canBtn_ImportSelected->update();
    canBtn_DeleteSelectedExports->setEnabled(selected > 0);
    canBtn_DeleteSelectedExports->update();
}

bool WinFollowedStockSetBackups::canBtn_ExportFollowedStocks_MouseDown(int, int)
{
    // In its turn, as a question would be: pressed again while it waits, it exports once.
    writeInTurn(canBtn_ExportFollowedStocks, {}, QStringLiteral("The export of the followed stocks"),
                [this](const Turn &turn) {
                    // The export returns normally after a refusal or a reported error too, so the
                    // list is read again in those cases as well as after a success.
                    m_export_FollowedStocks(turn);
                    guarded([this] { m_dataView_refresh(); });
                });
    return false;
}

void WinFollowedStockSetBackups::m_export_FollowedStocks(const Turn &)
{
    // An empty text means the step may go ahead; otherwise it is the reason shown to the user. It
    // is asked here and not at the press, since things may change while the export waits for its
    // turn.
    if (const QString refused = StepGate::refusal(fileStep(QStringLiteral("An export"))); !refused.isEmpty()) {
        m_host.showMessageBox(refused + QStringLiteral("\nNothing was exported."));
        return;
    }
    const FollowedStockStore::Exported out = FollowedStockStore::exportTo(app().p_db, app().p_documentsFolder);
    m_host.showMessageBox(out.ok() ? QStringLiteral("Exported %1 entries.").arg(out.count) : out.error);
}

bool WinFollowedStockSetBackups::canBtn_ImportSelected_MouseDown(int, int)
{
    // The file of this press: the choices open in their turn, and the list may change meanwhile.
    const QString file = p_fileNameSelected;
    WinMessage::pressInTurn(this, {QStringLiteral("Import Choices"), file}, [this, file] { importChosenFile(file); });
    return false;
}

void WinFollowedStockSetBackups::importChosenFile(const QString &file)
{
    // Asked before the choices: an import that cannot reach the data, or whose file an earlier answer deleted, asks
    // nothing.
    if (const QString refused = StepGate::refusal(fileStep(QStringLiteral("An import"))); !refused.isEmpty()) {
        m_host.showMessageBox(refused + QStringLiteral("\nNothing was imported."));
        return;
    }
    if (!DirectoryListing::holds(app().p_documentsFolder, file)) {
        m_host.showMessageBox(
            QStringLiteral("Nothing was imported: the chosen file is no longer in the folder: %1").arg(file));
        return;
    }
    // No value means the user gave no choices: the import ends without a message, and the members
    // below keep their earlier values.
    const std::optional<FollowedStockStore::Choices> choices = WinImportStocks::ask(this);
    if (!choices)
        return;
    // Set again from the press's own file, because m_ImportStocks reads this member and a
    // selection change in the meantime may have replaced it.
    p_fileNameSelected = file;
    p_ImportReplaceResourceTF = choices->replaceResource;
    p_ImportReplaceAnalystTF = choices->replaceAnalyst;
    p_ImportReplaceTargetPriceTF = choices->replaceTargetPrice;
    p_ImportNotesIgnorePrependAppendOverwrite = choices->notes;
    m_ImportStocks();
}

// Takes its file name and its four choices from members, so importChosenFile must fill them before
// the call.
void WinFollowedStockSetBackups::m_ImportStocks()
{
    // The file is tested again here, as it may have gone while the choices were open. An empty
    // path is caught before the open is tried, and both failures give the same message.
    const QString path = DirectoryListing::regularFilePath(app().p_documentsFolder, p_fileNameSelected);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        m_host.showMessageBox(QStringLiteral("The file %1 cannot be read.").arg(p_fileNameSelected));
        return;
    }
    // The whole content is read and checked before anything is stored, so a file with an error
    // changes no data.
    const FollowedStockSet::Reading reading = FollowedStockSet::read(file.readAll());
    if (!reading.ok()) {
        m_host.showMessageBox(reading.error + QStringLiteral("\nNothing was imported."));
        return;
    }
    // Filled by position: the order must match the fields of Choices.
    const FollowedStockStore::Choices choices{p_ImportReplaceResourceTF, p_ImportReplaceAnalystTF,
                                              p_ImportReplaceTargetPriceTF, p_ImportNotesIgnorePrependAppendOverwrite};
    // A new target price moves the stock's figures and the client's rows of it: they follow in the same
    // transaction, and the page on screen shows them.
    qsizetype updated = 0;
    // The count is set inside the callback, so it means something only once storeFigures reports
    // success; on failure the method ends here without its closing message. It counts the changed
    // entries that write returns, not the records in the file: 10 records with 3 changes give
    // "Updated 3 followed stocks."
    if (!m_host.storeFigures([&] {
            const QStringList changed = FollowedStockStore::write(app().p_db, reading.records, choices);
            updated = changed.size();
            return changed;
        }))
        return;
    m_host.showMessageBox(updated == 1 ? QStringLiteral("Updated 1 followed stock.")
                                       : QStringLiteral("Updated %1 followed stocks.").arg(updated));
}

bool WinFollowedStockSetBackups::canBtn_DeleteSelectedExports_MouseDown(int, int)
{
    const QStringList names = m_list->selectedFileNames();
    // Only the files handed back with the answer are removed, not the names gathered at the press.
    // The button timer restarts whatever the answer was.
    askAboutFiles(QStringLiteral("Confirm delete of these followed stocks exports."), QStringLiteral("Delete"), {},
                  names, [this](MessageDialog::Choice choice, const QStringList &standing) {
                      if (choice == MessageDialog::Choice::Action)
                          removeFiles(standing, [this] { m_dataView_refresh(); });
                      Timer_updateButtons->restart();
                  });
    return false;
}

bool WinFollowedStockSetBackups::canBtn_Clear_MouseDown(int, int)
{
    m_dataView_refresh();
    DataView_FileNames->clearSelection(); // the list keeps the user's place through a refresh: Clear is the way out
    Timer_updateButtons->restart();
    return false;
}
