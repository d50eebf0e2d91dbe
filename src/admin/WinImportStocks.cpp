/*
 * Builds a fixed-size modal form from a table of control descriptions and turns its final state
 * into one FollowedStockStore::Choices value. ask() makes the whole round trip: it constructs the
 * dialog, runs it, and reads choices() only if the Confirm handler accepted. The radio items and
 * kNotesChoices are tied by position alone, so both must keep the same order.
 */
#include "admin/WinImportStocks.h"

namespace
{

// The notes choice of each radio item, in item order.
const QString kNotesChoices[] = {FollowedStockStore::IgnoreNotes, FollowedStockStore::AppendNotes,
                                 FollowedStockStore::PrependNotes, FollowedStockStore::OverwriteNotes};

} // namespace

// Tab numbers differ from list order: Replace Target Price has 0, the radio group 1, the buttons 2
// and 3, the other two boxes 4 and 5.
QList<FormControl> WinImportStocks::controls()
{
    using K = ControlKind;
    return {
        {.name = "CheckBox_ReplaceResource",
         .kind = K::CheckBox,
         .in = "window",
         .box = {20, 20, 189, 20},
         .text = "Replace Resource",
         .tab = 4,
         .value = 1},
        {.name = "CheckBox_ReplaceAnalyst",
         .kind = K::CheckBox,
         .in = "window",
         .box = {20, 52, 189, 20},
         .text = "Replace Analyst",
         .tab = 5,
         .value = 1},
        {.name = "CheckBox_ReplaceTargetPrice",
         .kind = K::CheckBox,
         .in = "window",
         .box = {20, 84, 189, 20},
         .text = "Replace Target Price",
         .tab = 0,
         .value = 1},
        {.name = "Label1",
         .kind = K::Label,
         .in = "window",
         .box = {22, 135, 182, 20},
         .text = "What to do with notes",
         .font = {"System", 0, "bold, italic"},
         .textColor = "#000000",
         .align = Qt::AlignLeft | Qt::AlignVCenter},
        {.name = "RadioGroup_notesSelection",
         .kind = K::RadioGroup,
         .in = "window",
         .box = {20, 160, 191, 93},
         .items = {"Ignore", "Append", "Prepend", "Overwrite"},
         .selected = 0,
         .tab = 1},
        {.name = "Button_Confirm",
         .kind = K::PushButton,
         .in = "window",
         .box = {53, 265, 125, 20},
         .text = "Confirm",
         .tab = 2},
        {.name = "Button_Cancel",
         .kind = K::PushButton,
         .in = "window",
         .box = {53, 297, 125, 23},
         .text = "Cancel",
         .tab = 3},
    };
}

WinImportStocks::WinImportStocks(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("win_ImportStocks"));
    setWindowTitle(QStringLiteral("Import Choices"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Width, Height);
    // Must precede the use of Button_Confirm below, which is created here.
    createControls(m_form, controls());
    FORM_ON(m_form, WinImportStocks, Button_Confirm, Pressed);
    FORM_ON(m_form, WinImportStocks, Button_Cancel, Pressed);
    m_form.finish();
    // Return confirms; Escape and the close box cancel.
    Button_Confirm->setDefault(true);
    // Centres on the parent: a parent centred at (500, 400) puts the top left corner at (385,
    // 230), as 231 / 2 rounds down to 115.
    if (parent)
        move(parent->geometry().center() - QPoint(Width / 2, Height / 2));
}

std::optional<FollowedStockStore::Choices> WinImportStocks::ask(QWidget *parent)
{
    WinImportStocks dialog(parent);
    // An empty result means cancelled, which differs from a confirmed dialog with every box
    // unticked.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choices();
}

FollowedStockStore::Choices WinImportStocks::choices() const
{
    const int item = RadioGroup_notesSelection->selectedIndex();
    // The first three values are all booleans, so a swapped pair would still compile. An index
    // outside 0 to 3, such as -1, falls back to ignoring the notes; the bound 4 must follow the
    // length of kNotesChoices.
    return {CheckBox_ReplaceResource->isChecked(), CheckBox_ReplaceAnalyst->isChecked(),
            CheckBox_ReplaceTargetPrice->isChecked(),
            item >= 0 && item < 4 ? kNotesChoices[item] : FollowedStockStore::IgnoreNotes};
}

void WinImportStocks::Button_Confirm_Pressed()
{
    // Ends exec() in ask() with Accepted.
    accept();
}

void WinImportStocks::Button_Cancel_Pressed()
{
    reject();
}
