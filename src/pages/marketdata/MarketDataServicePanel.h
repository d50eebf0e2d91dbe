#pragma once

#include "pages/PagePart.h"
#include "pages/marketdata/ServicePanelData.h"
#include "platform/CanvasButton.h"
#include "platform/DrawnRectangle.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

// The Market Data page's service panel: the data service box, the access key field with Edit/Save and
// Cancel, and which of the page's service buttons the chosen service and symbol set enable. The chosen
// service is kept in user_Parameters, each web service's key in a row of its own; App.p_ServiceKey holds the
// chosen service's key for the downloads.
class MarketDataServicePanel : public PagePart
{
    Q_OBJECT
public:
    // `pageRows`: the page's table, of which the section declares its own rows.
    MarketDataServicePanel(Form &form, PageHost &host, QObject *page, const QList<FormControl> &pageRows);

    // The page's chosen symbol set, wired by the page.
    std::function<QString()> symbolSet;

    // The chosen service's text.
    QString service() const { return TAB_MarketData_ServiceFormat_ComboBox_DataFormat->currentText(); }

    // The chosen service as stored; a missing setting stores the shown item.
    void m_TAB_MarketData_ComboBox_DataServiceGet();
    // The enabling of Edit/Save, Cancel and the price and dividend buttons; ends any key edit unsaved.
    void m_TAB_MarketData_setControlsOnOff();
    // The panel centred in the window's width; gives the left of Download Speed, beside the price button.
    int recenter(int priceButtonLeft);

    FORM_CONTROL(CanvasButton, TAB_MarketData_CanBtn_ServiceFormatEditKey);
    FORM_CONTROL(QLabel, TAB_MarketData_CanBtn_ServiceFormatEditKey_Label);
    FORM_CONTROL(QComboBox, TAB_MarketData_ServiceFormat_ComboBox_DataFormat);
    FORM_CONTROL(QLineEdit, TAB_MarketData_ServiceFormat_TextField_Key);
    FORM_CONTROL(DrawnRectangle, TAB_MarketData_ServiceSeparator_Rectangle);
    FORM_CONTROL(CanvasButton, TAB_MarketData_CanBtn_ServiceFormatCancel);
    FORM_CONTROL(QLabel, TAB_MarketData_CanBtn_ServiceFormatCancel_Label);
    FORM_CONTROL(QLabel, TAB_MarektData_ServiceFormat_Label_DataService);

    // "Edit" while no key is edited, "Save" while one is; the Edit/Save button shows it.
    QString p_TAB_MarketData_CanBtn_ServiceFormatEditKey_Caption = QStringLiteral("Edit");

    bool TAB_MarketData_CanBtn_ServiceFormatEditKey_MouseDown(int x, int y);
    void TAB_MarketData_ServiceFormat_ComboBox_DataFormat_SelectionChanged(int index, const QString &item);
    bool TAB_MarketData_ServiceFormat_ComboBox_DataFormat_KeyDown(int key, const QString &text);
    bool TAB_MarketData_CanBtn_ServiceFormatCancel_MouseDown(int x, int y);

signals:
    // The price and dividend buttons' enabling for the chosen service and symbol set.
    void downloadButtonsEnabled(bool prices, bool dividends);
    // The chosen service, for the price and dividend buttons' captions.
    void serviceShown(const QString &service);

private:
    void setEditCaption(const QString &caption);
    void endKeyEdit();
};
