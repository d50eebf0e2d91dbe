/*
 * Declares a page made of labels alone, most of them in pairs: a caption, and a label that takes
 * the figure. The figure's member has Data in its name, the caption's member has the same name
 * without it. With no handlers to bind, the class keeps no state besides its labels and the form
 * and window it was given.
 */
#pragma once

#include "platform/FormTable.h"

#include <QObject>

class QLabel;
class WinMain;

// Page 2 of the main window: the current client's portfolio statistics, as caption and value labels
// in five sections. Built like StocksPage: controls() is the table, members carry the controls' names.
// No label handles an event; the page switch and the statistics write their text, colour and bold.
class MyStatsPage : public QObject
{
    Q_OBJECT
public:
    // The same number as Pages::MyStats; the constructor uses it both for the panel that becomes
    // the page's QObject parent and for the one its controls are created on.
    static constexpr int PageIndex = 2;

    MyStatsPage(Form &form, WinMain *window);
    static QList<FormControl> controls();

    // Controls, in creation order.
    QLabel *Label_Panel_MyStats = nullptr;
    QLabel *TAB_MyStats_Label_AveragePricePerShare = nullptr;
    QLabel *TAB_MyStats_Label_AveragePricePerShareData = nullptr;
    // One of five labels with no Data partner, apart from the panel label. The others are
    // ClosedTradesAll, OpenTrades, OpenTradesEstimatedRevenue and Returns: as many as the page has
    // sections.
    QLabel *TAB_MyStats_Label_ClosedTradedPast12Months = nullptr;
    QLabel *TAB_MyStats_Label_ClosedTrades12MAvgROIPercent = nullptr;
    QLabel *TAB_MyStats_Label_ClosedTrades12MAvgROIPercentData = nullptr;
    QLabel *TAB_MyStats_Label_ClosedTrades12MROIDollars = nullptr;
    QLabel *TAB_MyStats_Label_ClosedTrades12MROIDollarsData = nullptr;
    QLabel *TAB_MyStats_Label_ClosedTradesAll = nullptr;
    QLabel *TAB_MyStats_Label_CostOfMyPortfolio = nullptr;
    QLabel *TAB_MyStats_Label_CostOfMyPortfolioData = nullptr;
    QLabel *TAB_MyStats_Label_CurrentMarketValue = nullptr;
    QLabel *TAB_MyStats_Label_CurrentMarketValueData = nullptr;
    QLabel *TAB_MyStats_Label_DividendsReceived = nullptr;
    QLabel *TAB_MyStats_Label_DividendsReceivedData = nullptr;
    QLabel *TAB_MyStats_Label_EstimatedAnnualRevenue = nullptr;
    QLabel *TAB_MyStats_Label_EstimatedAnnualRevenueData = nullptr;
    // Data stands before TTM here, so adding Data to the end of the caption's name,
    // EstimatedAnnualRevenueTTM, does not give this member. The monthly TTM pair is named the same
    // way.
    QLabel *TAB_MyStats_Label_EstimatedAnnualRevenueDataTTM = nullptr;
    QLabel *TAB_MyStats_Label_EstimatedAnnualRevenueTTM = nullptr;
    QLabel *TAB_MyStats_Label_EstimatedMonthlyRevenue = nullptr;
    QLabel *TAB_MyStats_Label_EstimatedMonthlyRevenueData = nullptr;
    QLabel *TAB_MyStats_Label_EstimatedMonthlyRevenueDataTTM = nullptr;
    QLabel *TAB_MyStats_Label_EstimatedMonthlyRevenueTTM = nullptr;
    QLabel *TAB_MyStats_Label_OpenTrades = nullptr;
    QLabel *TAB_MyStats_Label_OpenTradesEstimatedRevenue = nullptr;
    QLabel *TAB_MyStats_Label_Returns = nullptr;
    QLabel *TAB_MyStats_Label_TotalSharesOwned = nullptr;
    QLabel *TAB_MyStats_Label_TotalSharesOwnedData = nullptr;
    // The uROI figure is shown four ways, in dollars and in percent, each without and with
    // dividends; a change to one usually concerns its three neighbours.
    QLabel *TAB_MyStats_Label_uROIDollarsExcludingDividends = nullptr;
    QLabel *TAB_MyStats_Label_uROIDollarsExcludingDividendsData = nullptr;
    QLabel *TAB_MyStats_Label_uROIDollarsIncludingDividends = nullptr;
    QLabel *TAB_MyStats_Label_uROIDollarsIncludingDividendsData = nullptr;
    QLabel *TAB_MyStats_Label_uROIPercentExcludingDividends = nullptr;
    QLabel *TAB_MyStats_Label_uROIPercentExcludingDividendsData = nullptr;
    QLabel *TAB_MyStats_Label_uROIPercentIncludingDividends = nullptr;
    QLabel *TAB_MyStats_Label_uROIPercentIncludingDividendsData = nullptr;
    // In this pair and the next the figure comes before its caption, as in the TTM pairs;
    // elsewhere the caption is first.
    QLabel *TAB_MyStats_Label_ClosedTradesROIDollarsAllData = nullptr;
    QLabel *TAB_MyStats_Label_ClosedTradesROIDollarsAll = nullptr;
    QLabel *TAB_MyStats_Label_ClosedTradesAvgROIPercentAllData = nullptr;
    QLabel *TAB_MyStats_Label_ClosedTradesAvgROIPercentAll = nullptr;

private:
    Form &m_form;
    WinMain *m_window;
};
