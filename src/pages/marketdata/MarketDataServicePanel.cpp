#include "pages/marketdata/MarketDataServicePanel.h"

#include "app/App.h"
#include "app/UserParameters.h"
#include "pages/ButtonLooks.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataPage.h"
#include "platform/AppLook.h"

MarketDataServicePanel::MarketDataServicePanel(Form &form, PageHost &host, MarketDataPage &page)
    : PagePart(form, host, &page), m_page(page)
{
    checkDeclared(MarketDataPage::ownRows(*this));
    findControls(form, this);

    TAB_MarketData_ServiceFormat_ComboBox_DataFormat->setEditable(false);
    TAB_MarketData_ServiceFormat_TextField_Key->setEchoMode(QLineEdit::Password);
    setEditCaption(p_TAB_MarketData_CanBtn_ServiceFormatEditKey_Caption);
    setMenuFaces(TAB_MarketData_CanBtn_ServiceFormatCancel, ServicePanelData::Button::Cancel, true);

    FORM_ON(form, MarketDataServicePanel, TAB_MarketData_CanBtn_ServiceFormatEditKey, MouseDown);
    FORM_ON(form, MarketDataServicePanel, TAB_MarketData_ServiceFormat_ComboBox_DataFormat, SelectionChanged);
    FORM_ON(form, MarketDataServicePanel, TAB_MarketData_ServiceFormat_ComboBox_DataFormat, KeyDown);
    FORM_ON(form, MarketDataServicePanel, TAB_MarketData_CanBtn_ServiceFormatCancel, MouseDown);
}

void MarketDataServicePanel::setMenuFaces(CanvasButton *button, ServicePanelData::Button which, bool followsEnabled,
                                          const QString &service, const QString &editCaption)
{
    const ButtonLooks::MenuLook &look = ButtonLooks::menu();
    const ButtonLooks::BlueColors grey = ButtonLooks::blue();
    const QColor white(0xFF, 0xFF, 0xFF);
    const bool small = which == ServicePanelData::Button::EditKey || which == ServicePanelData::Button::Cancel ||
                       which == ServicePanelData::Button::Throttle;
    const int w = button->width(), h = button->height();
    auto face = [&](bool hover, bool enabled, const QColor &fill, const QColor &captionColor) {
        const ServicePanelData::CaptionFace f =
            ServicePanelData::captionFace(which, w, h, hover, enabled, service, editCaption);
        button->setCaption(f.caption);
        return CanvasButton::Face{fill, captionColor, f.pixelSize, f.bold, false, QPoint(f.x, f.y)};
    };
    button->setFontName(look.p_CanBtn_FontName);
    button->setCornerArc(small ? look.p_MenuButton_arcSize_small : look.p_MenuButton_arcSize);
    button->setFollowsFocus(false);
    button->setFace(CanvasButton::State::Normal, face(false, true, look.p_MenuButton_Background_Color_NoHover, white));
    button->setFace(CanvasButton::State::Disabled,
                    followsEnabled ? face(false, false, grey.disabledFill, grey.disabledCaption)
                                   : face(false, true, look.p_MenuButton_Background_Color_NoHover, white));
    button->setFace(CanvasButton::State::Hover, face(true, true, look.p_MenuButton_Background_Color_Hover, white));
    button->update();
}

void MarketDataServicePanel::setEditCaption(const QString &caption)
{
    p_TAB_MarketData_CanBtn_ServiceFormatEditKey_Caption = caption;
    setMenuFaces(TAB_MarketData_CanBtn_ServiceFormatEditKey, ServicePanelData::Button::EditKey, true, QString(),
                 caption);
}

void MarketDataServicePanel::m_TAB_MarketData_ComboBox_DataServiceGet()
{
    QComboBox *box = TAB_MarketData_ServiceFormat_ComboBox_DataFormat;
    guarded([box] {
        const std::optional<QString> stored =
            ServicePanelData::restoreChoice(UserParameters(app().p_db), Param::selectedDataService, box->currentText());
        if (!stored)
            return;
        // Choosing the row raises the selection handling whenever it changes the row.
        const int i = box->findText(*stored, Qt::MatchFixedString);
        if (i >= 0)
            box->setCurrentIndex(i);
    });
}

void MarketDataServicePanel::TAB_MarketData_ServiceFormat_ComboBox_DataFormat_SelectionChanged(int, const QString &item)
{
    if (!m_host.isOpen())
        return;
    guarded([&] {
        const UserParameters parameters(app().p_db);
        parameters.write(Param::selectedDataService, item);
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
    MarketDataDownloads &d = *m_page.downloads;
    if (const std::optional<ServicePanelData::Buttons> on = ServicePanelData::enabling(service(), m_page.symbolSet())) {
        TAB_MarketData_CanBtn_ServiceFormatEditKey->setEnabled(on->editKey);
        TAB_MarketData_CanBtn_ServiceFormatCancel->setEnabled(on->cancel);
        d.TAB_MarketData_CanBtn_LoadDownloadPrice->setEnabled(on->prices);
        d.TAB_MarketData_CanBtn_LoadDownloadDividends->setEnabled(on->dividends);
    }
    QLineEdit *key = TAB_MarketData_ServiceFormat_TextField_Key;
    key->clear();
    key->setEnabled(false);
    setEditCaption(QStringLiteral("Edit"));
    TAB_MarketData_CanBtn_ServiceFormatCancel->update();
    d.setServiceCaptions(service());
}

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
    if (p_TAB_MarketData_CanBtn_ServiceFormatEditKey_Caption.compare(QLatin1String("Edit"), Qt::CaseInsensitive) == 0) {
        guarded([&] {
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
        const QString typed = key->text();
        endKeyEdit();
        app().p_ServiceKey = ServicePanelData::saveKey(UserParameters(app().p_db), s, typed);
    });
    return false;
}

bool MarketDataServicePanel::TAB_MarketData_CanBtn_ServiceFormatCancel_MouseDown(int, int)
{
    endKeyEdit();
    return false;
}

void MarketDataServicePanel::m_TAB_MarketData_ServiceButtons_ReCenter()
{
    const ServicePanelData::Lefts l = ServicePanelData::layout(
        m_host.widget()->width(), m_page.downloads->TAB_MarketData_CanBtn_LoadDownloadPrice->x(),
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
    left(m_page.downloads->TAB_MarketData_ServiceFormat_CanBtn_Throttle, l.throttle);
}
