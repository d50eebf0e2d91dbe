// The main window's timers of the Details page's trades grid; the page does the work.
#include "mainwindow/WinMain.h"

#include "pages/DetailsPage.h"
#include "platform/ActionTimer.h"

void WinMain::TAB_Details_Ledger_Timer_LoadStocks_Action()
{
    // A restart that sets no period of its own reloads one second after it.
    TAB_Details_Ledger_Timer_LoadStocks->setPeriod(1000);
    detailsPage->m_TAB_Details_Ledger_LoadTrades();
}

void WinMain::TAB_Details_Ledger_Timer_UpdateFontSize_Action()
{
    detailsPage->m_TAB_Details_Ledger_StoreFontSize();
}

void WinMain::TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths_Action()
{
    detailsPage->m_TAB_Details_Ledger_StoreColumnWidths();
}
