/*
 * Keeps the chosen data service, the access key field and the buttons beside them in step with
 * each other and with the stored parameters. Picking a service stores it, loads its key into the
 * application's shared key for the downloads, then recomputes the buttons and ends any open key
 * edit. The Edit/Save button switches between two states held in its caption text: the first press
 * opens the field with the stored key, the second stores what was typed. Decisions, storage and
 * positions come from ServicePanelData; this code applies them to the widgets and emits signals
 * for the price and dividend buttons.
 */
#include "pages/marketdata/MarketDataServicePanel.h"

#include "app/App.h"
#include "app/UserParameters.h"
#include "pages/ButtonLooks.h"
#include "pages/PageHost.h"
#include "platform/AppLook.h"

MarketDataServicePanel::MarketDataServicePanel(Form &form, PageHost &host, QObject *page,
                                               const QList<FormControl> &pageRows)
    : PagePart(form, host, page)
{
    checkDeclared(declaredRows(pageRows));
    findControls(form, this);

    // The lines from here on use the control members, so findControls has to run before them.
    TAB_MarketData_ServiceFormat_ComboBox_DataFormat->setEditable(false);
    TAB_MarketData_ServiceFormat_TextField_Key->setEchoMode(QLineEdit::Password);
    setEditCaption(p_TAB_MarketData_CanBtn_ServiceFormatEditKey_Caption);
    ButtonLooks::setMenuFaces(TAB_MarketData_CanBtn_ServiceFormatCancel, true, true,
                              ServicePanelData::captions(ServicePanelData::Button::Cancel));

    FORM_ON(form, MarketDataServicePanel, TAB_MarketData_CanBtn_ServiceFormatEditKey, MouseDown);
    FORM_ON(form, MarketDataServicePanel, TAB_MarketData_ServiceFormat_ComboBox_DataFormat, SelectionChanged);
    FORM_ON(form, MarketDataServicePanel, TAB_MarketData_ServiceFormat_ComboBox_DataFormat, KeyDown);
    FORM_ON(form, MarketDataServicePanel, TAB_MarketData_CanBtn_ServiceFormatCancel, MouseDown);
}

// The caption is both the label and the edit state that the button's handler tests, so every
// change goes through here. The face function holds its own copy of the caption, which is why a
// new one is installed each time.
void MarketDataServicePanel::setEditCaption(const QString &caption)
{
    p_TAB_MarketData_CanBtn_ServiceFormatEditKey_Caption = caption;
    ButtonLooks::setMenuFaces(TAB_MarketData_CanBtn_ServiceFormatEditKey, true, true,
                              ServicePanelData::captions(ServicePanelData::Button::EditKey, QString(), caption));
}

void MarketDataServicePanel::m_TAB_MarketData_ComboBox_DataServiceGet()
{
    QComboBox *box = TAB_MarketData_ServiceFormat_ComboBox_DataFormat;
    guarded([box] {
        const std::optional<QString> stored =
            ServicePanelData::restoreChoice(UserParameters(app().p_db), Param::selectedDataService, box->currentText());
        // Nothing comes back when the setting was missing: the shown text has just been stored, so
        // the box is already right.
        if (!stored)
            return;
        // Choosing the row raises the selection handling whenever it changes the row.
        const int i = box->findText(*stored, Qt::MatchFixedString);
        // Matching ignores letter case, so a stored "tiingo" finds "Tiingo". A stored text that is
        // no longer a row gives -1, and the box keeps its current row.
        if (i >= 0)
            box->setCurrentIndex(i);
    });
}

void MarketDataServicePanel::TAB_MarketData_ServiceFormat_ComboBox_DataFormat_SelectionChanged(int, const QString &item)
{
    // Until the host is open, a selection change neither writes the setting nor loads a key.
    if (!m_host.isOpen())
        return;
    guarded([&] {
        const UserParameters parameters(app().p_db);
        parameters.write(Param::selectedDataService, item);
        // The downloads read this shared key, so it has to change together with the service; a
        // service without a key gives the empty string.
        app().p_ServiceKey = ServicePanelData::storedKey(parameters, item);
    });
    m_TAB_MarketData_setControlsOnOff();
}

bool MarketDataServicePanel::TAB_MarketData_ServiceFormat_ComboBox_DataFormat_KeyDown(int, const QString &)
{
    return true; // a service is chosen only from the list
}

void MarketDataServicePanel::m_TAB_MarketData_setControlsOnOff()
{
    // No value means the four buttons keep the states they have; the key field below is reset in
    // either case.
    if (const std::optional<ServicePanelData::Buttons> on = ServicePanelData::enabling(service(), symbolSet())) {
        TAB_MarketData_CanBtn_ServiceFormatEditKey->setEnabled(on->editKey);
        TAB_MarketData_CanBtn_ServiceFormatCancel->setEnabled(on->cancel);
        // The price and dividend buttons are not controls of this panel, so their states leave as
        // a signal.
        emit downloadButtonsEnabled(on->prices, on->dividends);
    }
    // Save stores under the service chosen at the moment it is pressed. An edit left open across a
    // change of service would therefore put one service's key in another's row.
    QLineEdit *key = TAB_MarketData_ServiceFormat_TextField_Key;
    key->clear();
    key->setEnabled(false);
    setEditCaption(QStringLiteral("Edit"));
    TAB_MarketData_CanBtn_ServiceFormatCancel->update();
    emit serviceShown(service());
}

// Shared end of Save and Cancel. It changes only the widgets and the caption, so a caller that
// wants the typed text must read it first.
void MarketDataServicePanel::endKeyEdit()
{
    QLineEdit *key = TAB_MarketData_ServiceFormat_TextField_Key;
    key->clear();
    QPalette pal = key->palette();
    pal.setColor(QPalette::Base, AppLook::p_colorTextDisabled);
    key->setPalette(pal);
    key->setEnabled(false);
    setEditCaption(QStringLiteral("Edit"));
}

bool MarketDataServicePanel::TAB_MarketData_CanBtn_ServiceFormatEditKey_MouseDown(int, int)
{
    QLineEdit *key = TAB_MarketData_ServiceFormat_TextField_Key;
    const QString s = service();
    // The caption decides the meaning of the press: "Edit" opens the field, anything else saves.
    if (p_TAB_MarketData_CanBtn_ServiceFormatEditKey_Caption.compare(QLatin1String("Edit"), Qt::CaseInsensitive) == 0) {
        guarded([&] {
            // The stored key is fetched before any widget changes, so an exception here leaves the
            // field closed and the caption at "Edit".
            const QString stored = ServicePanelData::startKeyEdit(UserParameters(app().p_db), s);
            QPalette pal = key->palette();
            pal.setColor(QPalette::Base, AppLook::p_colorWhite);
            key->setPalette(pal);
            key->setText(stored);
            key->setEnabled(true);
            key->setFocus();
            setEditCaption(QStringLiteral("Save"));
        });
        return false;
    }
    guarded([&] {
        // Read before endKeyEdit, which clears the field.
        const QString typed = key->text();
        endKeyEdit();
        // Takes the key as read back from storage, so the downloads use the trimmed text and not
        // the raw input.
        app().p_ServiceKey = ServicePanelData::saveKey(UserParameters(app().p_db), s, typed);
    });
    return false;
}

bool MarketDataServicePanel::TAB_MarketData_CanBtn_ServiceFormatCancel_MouseDown(int, int)
{
    // The typed text is dropped; the stored key and the shared key stay as they were.
    endKeyEdit();
    return false;
}

// Takes the widths from the live controls and moves them only sideways, each keeping its own y.
// Download Speed is not moved here; its left edge is returned to the caller.
int MarketDataServicePanel::recenter(int priceButtonLeft)
{
    const ServicePanelData::Lefts l = ServicePanelData::layout(
        m_host.widget()->width(), priceButtonLeft,
        {TAB_MarektData_ServiceFormat_Label_DataService->width(),
         TAB_MarketData_ServiceFormat_ComboBox_DataFormat->width(), TAB_MarketData_ServiceFormat_TextField_Key->width(),
         TAB_MarketData_CanBtn_ServiceFormatEditKey->width(), TAB_MarketData_CanBtn_ServiceFormatCancel->width(),
         TAB_MarketData_ServiceSeparator_Rectangle->width()});
    auto left = [](QWidget *w, int x) { w->move(x, w->y()); };
    left(TAB_MarektData_ServiceFormat_Label_DataService, l.label);
    left(TAB_MarketData_ServiceFormat_ComboBox_DataFormat, l.serviceBox);
    left(TAB_MarketData_ServiceFormat_TextField_Key, l.keyField);
    left(TAB_MarketData_CanBtn_ServiceFormatEditKey, l.editKey);
    left(TAB_MarketData_CanBtn_ServiceFormatCancel, l.cancel);
    left(TAB_MarketData_ServiceSeparator_Rectangle, l.separator);
    return l.throttle;
}
