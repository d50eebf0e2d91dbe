/*
 * Builds the labels of the My Stats page and fills them from per-symbol sums of the current
 * client's trade log. A page load or a full refresh starts a reading in m_sliced; a single-shot
 * timer drives it slice by slice, and when it ends its sums move to m_bySymbol. Stores of single
 * symbols replace just those symbols' entries there. Both ways end alike: the labels go back to
 * the entry look, the sums are totalled, and the five sections return label changes that are
 * applied by label name. m_client records whose sums m_bySymbol holds.
 */
#include "pages/mystats/MyStatsPage.h"

#include "pages/mystats/MyStatsData.h"

#include "app/App.h"
#include "platform/LabelLook.h"

// The names are the link to MyStatsData: its rows and headings build the same "TAB_MyStats_Label_"
// names, and apply() skips a name it does not find, so a label renamed here alone would silently
// stop changing. Value labels carry "Data" in their names, two of them before a "TTM" ending, and
// apply() picks the labels to fit by it. The list is not in screen order; the boxes place the
// labels. The "-" texts last until the first entry or reading state is applied.
QList<FormControl> MyStatsPage::controls()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    // The trailing-twelve-month figures explain themselves on two lines.
    const QVariantMap ttmTip{{"tooltip", "Trailing Twelve Month\nIncludes Special  and one time dividends."}};
    // clang-format off
    return {
        {.name = "Label_Panel_MyStats", .kind = K::Label, .box = {629, 109, 100, 20}, .state = "hidden",
         .text = "MyStats", .font = sys, .textColor = "#FFFF00"},
        {.name = "TAB_MyStats_Label_AveragePricePerShare", .kind = K::Label, .box = {47, 184, 256, 20},
         .text = "Average Price Per Share", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_AveragePricePerShareData", .kind = K::Label, .box = {323, 184, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_ClosedTradedPast12Months", .kind = K::Label, .box = {40, 574, 292, 20},
         .text = "Closed Trades Past 12 Months", .font = {"System", 17, "underline"}, .textColor = "#E3E3E3"},
        {.name = "TAB_MyStats_Label_ClosedTrades12MAvgROIPercent", .kind = K::Label, .box = {47, 623, 256, 20},
         .text = "Closed Trades Avg ROI Percent", .font = {"System", 17}, .textColor = "#E3E3E3",
         .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_ClosedTrades12MAvgROIPercentData", .kind = K::Label, .box = {323, 625, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_ClosedTrades12MROIDollars", .kind = K::Label, .box = {47, 601, 256, 20},
         .text = "Closed Trades ROI Dollars", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_ClosedTrades12MROIDollarsData", .kind = K::Label, .box = {323, 603, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_ClosedTradesAll", .kind = K::Label, .box = {40, 658, 292, 20},
         .text = "Closed Trades All", .font = {"System", 17, "underline"}, .textColor = "#E3E3E3"},
        {.name = "TAB_MyStats_Label_CostOfMyPortfolio", .kind = K::Label, .box = {47, 139, 256, 20},
         .text = "Cost of My Portfolio", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_CostOfMyPortfolioData", .kind = K::Label, .box = {323, 139, 125, 20}, .text = "-",
         .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_CurrentMarketValue", .kind = K::Label, .box = {47, 206, 256, 20},
         .text = "Current Market (Cash) Value", .font = {"System", 17}, .textColor = "#E3E3E3",
         .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_CurrentMarketValueData", .kind = K::Label, .box = {323, 206, 125, 20}, .text = "-",
         .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_DividendsReceived", .kind = K::Label, .box = {47, 325, 256, 20},
         .text = "Dividends Received", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight,
         .extra = {{"tooltip", "Includes purchases before the ex-dividend date."}}},
        {.name = "TAB_MyStats_Label_DividendsReceivedData", .kind = K::Label, .box = {323, 325, 125, 20}, .text = "-",
         .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_EstimatedAnnualRevenue", .kind = K::Label, .box = {47, 442, 256, 20},
         .text = "Est. Regular Annual Revenue", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight,
         .extra = {{"tooltip", "Current Rates"}}},
        {.name = "TAB_MyStats_Label_EstimatedAnnualRevenueData", .kind = K::Label, .box = {323, 445, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_EstimatedAnnualRevenueDataTTM", .kind = K::Label, .box = {322, 502, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight, .extra = ttmTip},
        {.name = "TAB_MyStats_Label_EstimatedAnnualRevenueTTM", .kind = K::Label, .box = {47, 499, 255, 20},
         .text = "Est. Annual Revenue TTM", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight,
         .extra = ttmTip},
        {.name = "TAB_MyStats_Label_EstimatedMonthlyRevenue", .kind = K::Label, .box = {47, 465, 256, 20},
         .text = "Est. Average Monthly Revenue", .font = {"System", 17}, .textColor = "#E3E3E3",
         .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_EstimatedMonthlyRevenueData", .kind = K::Label, .box = {323, 465, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_EstimatedMonthlyRevenueDataTTM", .kind = K::Label, .box = {322, 522, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight, .extra = ttmTip},
        {.name = "TAB_MyStats_Label_EstimatedMonthlyRevenueTTM", .kind = K::Label, .box = {40, 522, 262, 20},
         .text = "Est. Monthly Revenue TTM", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight,
         .extra = ttmTip},
        {.name = "TAB_MyStats_Label_OpenTrades", .kind = K::Label, .box = {40, 116, 262, 20}, .text = "Open Trades",
         .font = {"System", 17, "underline"}, .textColor = "#E3E3E3"},
        {.name = "TAB_MyStats_Label_OpenTradesEstimatedRevenue", .kind = K::Label, .box = {40, 417, 263, 20},
         .text = "Open Trades Estimated Revenue", .font = {"System", 17, "underline"}, .textColor = "#E3E3E3"},
        {.name = "TAB_MyStats_Label_Returns", .kind = K::Label, .box = {40, 245, 132, 20}, .text = "Returns",
         .font = {"System", 17, "underline"}, .textColor = "#E3E3E3"},
        {.name = "TAB_MyStats_Label_TotalSharesOwned", .kind = K::Label, .box = {47, 162, 256, 20},
         .text = "Total Shares Owned", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_TotalSharesOwnedData", .kind = K::Label, .box = {323, 162, 125, 20}, .text = "-",
         .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_uROIDollarsExcludingDividends", .kind = K::Label, .box = {47, 270, 256, 20},
         .text = "uROI $ Excluding Dividends", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_uROIDollarsExcludingDividendsData", .kind = K::Label, .box = {323, 270, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_uROIDollarsIncludingDividends", .kind = K::Label, .box = {47, 348, 256, 20},
         .text = "uROI $ Including Dividends", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight,
         .extra = {{"tooltip", "Includes purchases before the ex-dividend date."}}},
        {.name = "TAB_MyStats_Label_uROIDollarsIncludingDividendsData", .kind = K::Label, .box = {323, 348, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_uROIPercentExcludingDividends", .kind = K::Label, .box = {47, 293, 256, 20},
         .text = "uROI % Excluding Dividends", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_uROIPercentExcludingDividendsData", .kind = K::Label, .box = {323, 293, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_uROIPercentIncludingDividends", .kind = K::Label, .box = {47, 372, 256, 20},
         .text = "uROI % Including Dividends", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight,
         .extra = {{"tooltip", "Includes purchases before the ex-dividend date."}}},
        {.name = "TAB_MyStats_Label_uROIPercentIncludingDividendsData", .kind = K::Label, .box = {323, 372, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_ClosedTradesROIDollarsAllData", .kind = K::Label, .box = {323, 683, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_ClosedTradesROIDollarsAll", .kind = K::Label, .box = {47, 683, 256, 20},
         .text = "Closed Trades ROI Dollars", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_ClosedTradesAvgROIPercentAllData", .kind = K::Label, .box = {323, 708, 125, 20},
         .text = "-", .font = {"System", 17}, .textColor = "#E3E3E3", .align = Qt::AlignRight},
        {.name = "TAB_MyStats_Label_ClosedTradesAvgROIPercentAll", .kind = K::Label, .box = {47, 708, 256, 20},
         .text = "Closed Trades Avg ROI Percent", .font = {"System", 17}, .textColor = "#E3E3E3",
         .align = Qt::AlignRight},
    };
    // clang-format on
}

// The timer is single-shot, so each start gives one slice, and readSlice() starts it again while
// trades remain. Between two slices control returns to the event loop, which keeps the window
// answering. The slice runs inside guarded() because nothing above a timer's slot would handle an
// exception from it.
MyStatsPage::MyStatsPage(Form &form, PageHost &host) : Page(form, host, PageIndex)
{
    createControls(form, controls(), PageIndex, this);
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(1);
    connect(&m_nextSlice, &QTimer::timeout, this, [this] { guarded([this] { readSlice(); }); });
}

// One label stands for the whole page. Asking for visibility relative to the window, not plain
// visibility, keeps the answer true while the window itself is minimised or hidden, so a reading
// is not dropped for that.
bool MyStatsPage::isShowing() const
{
    // The page panel hides every page but its current one.
    return TAB_MyStats_Label_CostOfMyPortfolio->isVisibleTo(TAB_MyStats_Label_CostOfMyPortfolio->window());
}

// Reads the whole log again without touching the labels: the figures on screen and m_bySymbol stay
// until the last slice is in. The first slice waits for the timer, so the caller gets control back
// before any trade is read, and several calls in a row end in one reading, as each replaces the
// one before.
void MyStatsPage::refreshFigures()
{
    if (!m_host.isOpen())
        return;
    startReading();
    m_nextSlice.start();
}

void MyStatsPage::startReading()
{
    // A tick still pending from an earlier reading must not fire into the new one, which
    // loadPage() starts by calling readSlice() directly.
    m_nextSlice.stop();
    // Replacing the reading also drops its list of symbols stored meanwhile. Nothing is lost,
    // since the new one starts before the first trade and meets those stores itself. The day is
    // taken once here, so a reading that runs past midnight keeps one cut-off for all its slices.
    m_sliced.emplace(SlicedReading{MyStatsData::SumSlices(app().p_clientKey, QDate::currentDate()), {}});
}

// Takes one step of the reading in m_sliced, with four ways out: the reading is dropped, it fails,
// it goes on at the next tick, or it ends and its figures are shown. In all but the third m_sliced
// is empty afterwards, which is how loadPage() tells them apart.
void MyStatsPage::readSlice()
{
    // The page left the screen: its next page load reads the figures afresh.
    if (!m_sliced || !m_host.isOpen() || !isShowing() || m_sliced->slices.clientKey() != app().p_clientKey) {
        m_sliced.reset();
        return;
    }
    const App &a = app();
    SlicedReading &reading = *m_sliced;
    bool done = false;
    // Two results come back: readSums() says whether the query worked, and done whether the last
    // trade has been passed.
    if (!readSums([&] { done = reading.slices.read(a.p_db, m_sliceMs); })) {
        m_sliced.reset();
        // The labels are empty now, so the kept sums go too; the next refreshSymbols() then finds
        // none and loads the whole page instead of patching figures no longer shown.
        m_bySymbol.reset();
        return;
    }
    // A slice that uses up its time just after the last trade still reports not done. The next one
    // finds no further row and ends the reading, so a book may take one slice more than its trades
    // need.
    if (!done) {
        m_nextSlice.start();
        return;
    }
    // A symbol read before a store of it counts as stored now.
    SlicedReading finished = std::move(reading);
    // The reading was moved out first because the reference points into m_sliced and ends with
    // this reset. From here on refreshSymbols() has no running reading to add symbols to.
    m_sliced.reset();
    MyStatsData::SymbolSums sums = finished.slices.sums();
    QStringList stored = finished.storedMeanwhile;
    // Several runs may have stored the same symbol, and each entry left in the list costs a query
    // of its own.
    stored.removeDuplicates();
    if (!stored.isEmpty()) {
        MyStatsData::SymbolSums now;
        if (!readSums([&] {
                // The reading's own client and day are used again, so these symbols are measured
                // against the same 365-day cut-off as the rest.
                now = MyStatsData::sumsBySymbol(a.p_db, finished.slices.clientKey(), finished.slices.today(), &stored);
            })) {
            m_bySymbol.reset();
            return;
        }
        for (const QString &symbol : std::as_const(stored))
            sums.remove(symbol);
        // The removal above matters for a symbol whose trades are all gone, as the new sums leave
        // it out. With A and B stored and B now without trades, the new sums hold A alone; without
        // the removal B's old sums would stay in the total.
        sums.insert(now);
    }
    m_bySymbol = std::move(sums);
    m_client = finished.slices.clientKey();
    // The sections return no change for some zero figures, so the labels must be back at "0.00"
    // first. Without this, a dividend total that fell from 12.50 to 0 would still show 12.50.
    apply(MyStatsData::entryState(MyStatsData::Palette()));
    runSections(MyStatsData::total(*m_bySymbol));
}

void MyStatsPage::loadPage()
{
    // Figures left from another client or an earlier visit go back to the plain look first. The sums are read in
    // slices as after a recalculation, the first at once: a book read within a slice shows its figures with the
    // page, a large one when its last slice is read, the window answering meanwhile.
    apply(MyStatsData::entryState(MyStatsData::Palette()));
    // Without sums, refreshSymbols() knows that this is the page's first reading and only notes
    // the symbols. The test at the end of this method relies on it as well.
    m_bySymbol.reset();
    startReading();
    // If the reading ended here, the figures are already shown; if it failed, the labels are
    // already empty. In both cases m_sliced is empty and the check below leaves the labels alone.
    readSlice();
    // A book still being read shows no figure until its last slice: a zero there would read as a figure.
    if (m_sliced && !m_bySymbol)
        apply(MyStatsData::readingState(MyStatsData::Palette()));
}

void MyStatsPage::refreshSymbols(const QStringList &symbols)
{
    // A run's stores of a moment: only their symbols' trades are read again, the other symbols' sums kept.
    App &a = app();
    if (m_sliced && m_sliced->slices.clientKey() == a.p_clientKey) {
        // The slices may already have passed these trades, so the symbols are noted and read again
        // at the end. When older sums are on screen the method goes on and updates those at once
        // too.
        m_sliced->storedMeanwhile << symbols;
        // The page's first reading is under way: it shows them at its end.
        if (!m_bySymbol)
            return;
    }
    // A trade without a symbol is refreshed with the whole client's rows: the page reads them all again.
    if (!m_bySymbol || m_client != a.p_clientKey || symbols.isEmpty() || symbols.contains(QString())) {
        // This also replaces a reading under way, which starts again from the first trade.
        loadPage();
        return;
    }
    MyStatsData::SymbolSums changed;
    if (!readSums(
            [&] { changed = MyStatsData::sumsBySymbol(a.p_db, a.p_clientKey, QDate::currentDate(), &symbols); })) {
        // Dropped for the same reason as after a failed slice: the next call must load the page in
        // full.
        m_bySymbol.reset();
        return;
    }
    for (const QString &symbol : symbols)
        m_bySymbol->remove(symbol);
    // Symbols left without trades are missing from the new sums and so stay removed. The total is
    // added in the symbols' order, so patched sums give the same figures as the same sums read
    // whole.
    m_bySymbol->insert(changed);
    apply(MyStatsData::entryState(MyStatsData::Palette()));
    runSections(MyStatsData::total(*m_bySymbol));
}

// Runs a query that hands its result out through the lambda's captures. On false the labels have
// been emptied, but the kept sums and the reading are untouched; dropping them is left to the
// caller.
bool MyStatsPage::readSums(const std::function<void()> &read)
{
    // A failing query shows the error and leaves every figure empty: a zero there would read as a figure.
    if (guardedLoad(QStringLiteral("The figures could not be read."), read))
        return true;
    apply(MyStatsData::unreadState(MyStatsData::Palette()));
    return false;
}

// Expects the entry state to have been applied just before, since the sections state only what
// differs from it.
void MyStatsPage::runSections(const MyStatsData::Sums &sums)
{
    const MyStatsData::Palette palette;
    using Section = MyStatsData::Changes (*)(const MyStatsData::Sums &, const MyStatsData::Palette &);
    for (const Section section :
         {Section(MyStatsData::openTrades), Section(MyStatsData::returns), Section(MyStatsData::estimatedRevenues),
          Section(MyStatsData::closedTradesPast12Months), Section(MyStatsData::closedTradesAll)}) {
        // The changes are worked out before apply() is entered, so a section that throws changes
        // no label. The loop then stops: earlier sections keep their figures and later ones their
        // reset texts.
        if (!guarded([&] { apply(section(sums, palette)); }))
            return;
    }
}

// Carries out the changes in list order, so a later change to the same label wins. Text and weight
// are set before the fitting, because both affect the width the figure needs.
void MyStatsPage::apply(const MyStatsData::Changes &changes)
{
    for (const MyStatsData::LabelChange &c : changes) {
        auto *label = qobject_cast<QLabel *>(m_form.object(c.label));
        if (!label)
            continue;
        // Tests whether a text was given, not whether it is empty: an empty one is set and clears
        // the label, as the reading state needs.
        if (c.text)
            label->setText(*c.text);
        if (c.color.isValid()) {
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, c.color);
            label->setPalette(pal);
        }
        // Here too the test is for presence; a given false takes the bold off again.
        if (c.bold) {
            QFont f = label->font();
            f.setBold(*c.bold);
            label->setFont(f);
        }
        // A figure shows whole, in a smaller size when it must.
        if (c.label.contains(QLatin1String("Data")))
            LabelLook::fitText(label);
    }
}
