#include "pages/DetailsPage.h"

// The Details page load: the symbol's info, then the trade form back to its start; the window restarts
// the trades grid loader afterwards.
void DetailsPage::loadPage()
{
    m_TAB_Details_01_LoadDetails_Info();
    m_resetTradeForm();
}
