#pragma once

#include "pages/PageHost.h"
#include "pages/PagePart.h"
#include "pages/mystats/MyStatsData.h"

#include <QLabel>
#include <QTimer>

#include <functional>
#include <optional>

// Page 2 of the main window: the current client's portfolio statistics, as caption and value labels
// in five sections. Built like StocksPage: controls() is the table, FORM_CONTROL declares each control.
// No label handles an event; the page switch and the statistics write their text, colour and bold.
class MyStatsPage : public Page
{
    Q_OBJECT
public:
    static constexpr int PageIndex = Pages::MyStats;

    MyStatsPage(Form &form, PageHost &host);
    static QList<FormControl> controls();

    // The page load: every caption and figure back to its plain look and zero; the five sections fill in
    // what they compute once the sums are read (in slices, the first at once).
    void loadPage() override;
    // The stored figures of these symbols changed: their sums are read again, the others' kept from the load.
    void refreshSymbols(const QStringList &symbols) override;
    // Every figure may have changed (a full recalculation): the sums are read again in slices between the
    // window's events, the page showing its figures until the last slice is read.
    void refreshFigures() override;
    // A slice of such a reading reads for about this long (tests: 0, a trade or symbol a slice).
    void setSliceMs(int ms) { m_sliceMs = ms; }
    // Whether such a reading is under way.
    bool isReading() const { return m_sliced.has_value(); }
    // One slice of it: its timer's action.
    void readSlice();
    // Controls, in creation order.
    FORM_CONTROL(QLabel, Label_Panel_MyStats);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_AveragePricePerShare);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_AveragePricePerShareData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_ClosedTradedPast12Months);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_ClosedTrades12MAvgROIPercent);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_ClosedTrades12MAvgROIPercentData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_ClosedTrades12MROIDollars);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_ClosedTrades12MROIDollarsData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_ClosedTradesAll);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_CostOfMyPortfolio);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_CostOfMyPortfolioData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_CurrentMarketValue);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_CurrentMarketValueData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_DividendsReceived);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_DividendsReceivedData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_EstimatedAnnualRevenue);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_EstimatedAnnualRevenueData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_EstimatedAnnualRevenueDataTTM);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_EstimatedAnnualRevenueTTM);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_EstimatedMonthlyRevenue);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_EstimatedMonthlyRevenueData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_EstimatedMonthlyRevenueDataTTM);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_EstimatedMonthlyRevenueTTM);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_OpenTrades);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_OpenTradesEstimatedRevenue);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_Returns);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_TotalSharesOwned);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_TotalSharesOwnedData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_uROIDollarsExcludingDividends);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_uROIDollarsExcludingDividendsData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_uROIDollarsIncludingDividends);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_uROIDollarsIncludingDividendsData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_uROIPercentExcludingDividends);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_uROIPercentExcludingDividendsData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_uROIPercentIncludingDividends);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_uROIPercentIncludingDividendsData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_ClosedTradesROIDollarsAllData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_ClosedTradesROIDollarsAll);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_ClosedTradesAvgROIPercentAllData);
    FORM_CONTROL(QLabel, TAB_MyStats_Label_ClosedTradesAvgROIPercentAll);

private:
    // Each change's text, colour and bold on the label of its name.
    void apply(const QList<MyStatsData::LabelChange> &changes);
    // The five sections from the client's sums, in page order, without the reset.
    void runSections(const MyStatsData::Sums &sums);
    // Runs a reading of the sums; false, with every figure emptied, when it failed.
    bool readSums(const std::function<void()> &read);

    bool isShowing() const;

    // A reading in slices begins afresh.
    void startReading();
    // The reading in slices under way, and the symbols stored meanwhile, read again at its end.
    struct SlicedReading {
        MyStatsData::SumSlices slices;
        QStringList storedMeanwhile;
    };
    std::optional<SlicedReading> m_sliced;
    QTimer m_nextSlice{this}; // a child of the page, found with its other timers
    // Well under the 100 ms the window may be held; each turn between slices delays the figures.
    int m_sliceMs = 60;
    // The sums of the client's trades per symbol since the last load (none after a failed reading).
    std::optional<MyStatsData::SymbolSums> m_bySymbol;
    QString m_client;
};
