#pragma once

#include "backup/FollowedStockStore.h"
#include "platform/FormOwner.h"
#include "platform/RadioGroup.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <optional>

// The import choices dialog "Import Choices": whether a followed stock set file may replace each stock's
// resource, analyst and target price, and what becomes of the notes (Ignore, Append, Prepend, Overwrite).
// Built anew for each showing with every box ticked and "Ignore" chosen; modal over its parent.
class WinImportStocks : public QDialog, public FormOwner
{
    Q_OBJECT
public:
    static constexpr int Width = 231;
    static constexpr int Height = 340;

    explicit WinImportStocks(QWidget *parent = nullptr);

    // Shows a new dialog modally: the choices on Confirm, nothing on Cancel or the close box.
    static std::optional<FollowedStockStore::Choices> ask(QWidget *parent);

    // The choices as the dialog shows them now.
    FollowedStockStore::Choices choices() const;

    void Button_Confirm_Pressed();
    void Button_Cancel_Pressed();

    // Controls, in creation order.
    FORM_CONTROL(QCheckBox, CheckBox_ReplaceResource);
    FORM_CONTROL(QCheckBox, CheckBox_ReplaceAnalyst);
    FORM_CONTROL(QCheckBox, CheckBox_ReplaceTargetPrice);
    FORM_CONTROL(QLabel, Label1);
    FORM_CONTROL(RadioGroup, RadioGroup_notesSelection);
    FORM_CONTROL(QPushButton, Button_Confirm);
    FORM_CONTROL(QPushButton, Button_Cancel);

private:
    static QList<FormControl> controls();

    Form m_form{this, QSize(Width, Height)};
};
