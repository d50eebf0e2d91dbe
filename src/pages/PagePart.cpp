#include "pages/PagePart.h"

#include "app/App.h"
#include "app/WinMessage.h"
#include "pages/PageHost.h"
#include "pages/PageMessage.h"
#include "platform/DataGrid.h"

PagePart::PagePart(Form &form, PageHost &host, QObject *parent) : QObject(parent), m_form(form), m_host(host) {}

bool PagePart::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        m_host.m_showMessageWindow(QStringLiteral("Major Error"), e.message(), QStringLiteral("Stop"));
    } catch (const std::exception &e) {
        m_host.m_showMessageWindow(QStringLiteral("Major Error"), QString::fromLocal8Bit(e.what()),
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

void PagePart::showMessage(const PageMessage &message)
{
    WinMessage::showModal(m_host.widget(), message.title, message.text, message.iconKind);
}

Page::Page(Form &form, PageHost &host, int index) : PagePart(form, host, form.page(index)), m_index(index) {}
