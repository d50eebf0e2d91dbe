// Placeholder: the grid column settings tables and their default rows come with their own change.
#include "app/App.h"

void App::m_0_CreateTable_user_dvColumns_Stocks_Stocks() {}
void App::m_0_CreateTable_user_dvColumns_Details_Dividends() {}
void App::m_0_CreateTable_user_dvColumns_Details_Ledger() {}
void App::m_0_CreateTable_user_dvColumns_MyTrades_MyTrades() {}
void App::m_0_CreateTable_user_dvColumns_MarketData_MarketData() {}
void App::m_0_CreateTable_user_dvColumns_MarketData_DividendsHistory() {}
void App::m_0_CreateTable_user_dvColumns_winBackups() {}
void App::m_0_CreateTable_user_dvColumns_winClients() {}
void App::m_0_CreateTable_user_dvColumns_winFollowedStocks() {}
void App::m_10_buildDefaultColumns(const QString &, const QString &) {}
void App::m_1_buildDefaultGridColumnsStocks() {}
void App::m_1_buildDefaultGridColumnsMarketData() {}
void App::m_1_buildDefaultGridColumnsDetailsDividends() {}
void App::m_1_buildDefaultGridColumnsDetailsTrades() {}
void App::m_1_buildDefaultGridColumnsMyTrades() {}
void App::m_1_buildDefaultGridColumns_winBackups() {}
void App::m_1_buildDefaultGridColumns_winClients() {}
void App::m_1_buildDefaultGridColumns_winFollowedStocks() {}
