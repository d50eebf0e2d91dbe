/*
 * Parents the page to its form panel and passes its control table on.
 */
#include "pages/MyStatsPage.h"

QList<FormControl> MyStatsPage::controls()
{
    return {};
}

MyStatsPage::MyStatsPage(Form &form, WinMain *window) : QObject(form.page(PageIndex)), m_form(form), m_window(window)
{
    form.create(controls(), PageIndex);
}
