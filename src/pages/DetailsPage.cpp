#include "pages/DetailsPage.h"

QList<FormControl> DetailsPage::controls()
{
    return {};
}

DetailsPage::DetailsPage(Form &form, WinMain *window) : QObject(form.page(PageIndex)), m_form(form), m_window(window)
{
    form.create(controls(), PageIndex);
}
