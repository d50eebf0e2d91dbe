#include "pages/PagePart.h"

#include "app/App.h"
#include "app/UserParameters.h"
#include "app/WinMessage.h"
#include "pages/PageHost.h"
#include "pages/PageMessage.h"
#include "platform/ColumnMemory.h"
#include "platform/DataGrid.h"
#include "platform/GridZoom.h"

#include <QSlider>

PagePart::PagePart(Form &form, PageHost &host, QObject *parent) : QObject(parent), m_form(form), m_host(host) {}

bool PagePart::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        m_host.showMessageWindow(QStringLiteral("Major Error"), e.message(), QStringLiteral("Stop"));
    } catch (const std::exception &e) {
        m_host.showMessageWindow(QStringLiteral("Major Error"), QString::fromLocal8Bit(e.what()),
                                 QStringLiteral("Stop"));
    }
    return false;
}

void PagePart::flushTimer(ActionTimer *timer, const std::function<void()> &action)
{
    if (!timer || !timer->isRunning())
        return;
    timer->stop();
    action();
}

void PagePart::applyListColours(DataGrid *grid)
{
    const App &a = app();
    DataGrid::Look look = grid->look();
    look.highlightColor = a.p_piDogData_List_Highlight_Color_LightBlue;
    look.highlightedTextColor = a.p_piDogData_List_Highlighted_Text_Color;
    look.disabledHighlightColor = a.p_piDogData_List_Disabled_Highlight_Color_LightBlue;
    look.backgroundB = a.p_piDogData_List_Background_ColorB;
    grid->setLook(look);
}

void PagePart::restoreZoomSlider(const QString &parameter, QSlider *slider, DataGrid *grid)
{
    if (const std::optional<int> v =
            UserParameters(app().p_db).sliderValue(parameter, slider->minimum(), slider->maximum()))
        slider->setValue(*v);
    grid->setZoom(GridZoom::forSlider(slider->value()));
}

void PagePart::savePendingWidths(ColumnMemory *memory)
{
    if (!memory)
        return;
    try {
        memory->savePendingWidths();
    } catch (const DbError &e) {
        qWarning("Column widths not saved: %s", e.what());
    }
}

void PagePart::showMessage(const PageMessage &message)
{
    WinMessage::showModal(m_host.widget(), message.title, message.text, message.iconKind);
}

Page::Page(Form &form, PageHost &host, int index) : PagePart(form, host, form.page(index)), m_index(index) {}
