/*
 * Shows the open-positions figures of the current client and symbol as nine caption and figure
 * pairs, with a "?" that opens an explanation. The page creates the controls from the two row
 * lists and then calls bind, which must come before the first load because it looks up the labels.
 * Each load fetches a complete card from ReportCardData and writes it over the labels by row
 * index, so no figures are kept here between loads. The index is the sole link between a figure
 * and its caption.
 */
#include "pages/details/DetailsReportCard.h"

#include "app/App.h"
#include "pages/PageHost.h"
#include "pages/details/ReportCardData.h"
#include "platform/LabelLook.h"

// The frame, its title and the nine rows.
QList<FormControl> DetailsReportCard::frameControls()
{
    using K = ControlKind;
    // clang-format off
    return {
        {.name = "RectangleOpenPositionsReportCard", .kind = K::Rectangle, .box = {815, 173, 375, 266},
         .fillColor = "none", .borderColor = "#797979",
         .extra = {{"transparent", true}, {"borderThickness", 1}, {"cornerSize", 16}}},
        {.name = "TAB_Details_Label_OpenPositionsReportCard", .kind = K::Label, .box = {855, 179, 297, 20},
         .text = "Open Positions Report Card", .font = {"System", 17, "underline"}, .textColor = "#D6D6D6",
         .align = Qt::AlignHCenter},
        {.name = "TAB_Details_Label_Est_Regular_DividendLabel", .kind = K::Label, .box = {823, 282, 220, 20},
         .text = "Est. Annual  (current)", .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_SharesLabel", .kind = K::Label, .box = {841, 212, 202, 20}, .text = "Shares",
         .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_SharesData", .kind = K::Label, .box = {1062, 212, 88, 20}, .text = "0.0000",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_MyCostPerShareLabel", .kind = K::Label, .box = {841, 232, 202, 20},
         .text = "My Cost Per Share", .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_MyCostPerShareData", .kind = K::Label, .box = {1062, 232, 88, 20}, .text = "0.0000",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_PurchasePriceLabel", .kind = K::Label, .box = {841, 252, 202, 20},
         .text = "Purchase Price", .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_PurchasePriceData", .kind = K::Label, .box = {1062, 252, 88, 20}, .text = "0.0000",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_Est_Regular_DividendData", .kind = K::Label, .box = {1062, 282, 88, 20},
         .text = "0.0000", .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_Est_ttm_DividendsLabel", .kind = K::Label, .box = {861, 302, 182, 20},
         .text = "Est. Annual (ttm)", .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_Est_ttm_DividendData", .kind = K::Label, .box = {1062, 302, 88, 20},
         .text = "0.0000", .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_DividendsReceivedLabel", .kind = K::Label, .box = {841, 323, 202, 20},
         .text = "Dividends Received", .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_DividendsReceivedData", .kind = K::Label, .box = {1062, 323, 88, 20},
         .text = "0.0000", .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_uROIDollarsLabel", .kind = K::Label, .box = {841, 353, 202, 20}, .text = "* uROI $",
         .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight,
         .extra = {{"tooltip", "Includes dividends already received."}}},
        {.name = "TAB_Details_Label_uROIDollarsData", .kind = K::Label, .box = {1062, 353, 88, 20}, .text = "0.0000",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_uROIPercentLabel", .kind = K::Label, .box = {841, 373, 202, 20}, .text = "* uROI %",
         .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_uROIPercentData", .kind = K::Label, .box = {1062, 373, 108, 20}, .text = "0.0000 %",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_CashValueLabel", .kind = K::Label, .box = {841, 404, 202, 20}, .text = "Cash Value",
         .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_CashValueData", .kind = K::Label, .box = {1062, 404, 88, 20}, .text = "0.0000",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
    };
    // clang-format on
}

// The "?" in the top right corner, made after the dividend panel's words.
QList<FormControl> DetailsReportCard::infoControls()
{
    using K = ControlKind;
    // clang-format off
    return {
        {.name = "LabelInfo", .kind = K::Label, .box = {1161, 176, 26, 28}, .text = "?", .font = {"System", 21, "bold"},
         .textColor = "#007DD6", .align = Qt::AlignHCenter},
    };
    // clang-format on
}

// Creates no controls, unlike the trade form's constructor: the page creates the two runs later,
// with other rows between them. Until bind has run, the label members are not ready for use.
DetailsReportCard::DetailsReportCard(Form &form, PageHost &host, QObject *parent) : PagePart(form, host, parent)
{
    checkDeclared(frameControls() + infoControls());
}

// Needs both runs created, since the lookup covers the nine rows as well as the "?".
void DetailsReportCard::bind()
{
    findControls(m_form, this);
    // Ties a press on the "?" to LabelInfo_MouseDown; the names of control and event together give
    // the handler's name.
    FORM_ON(m_form, DetailsReportCard, LabelInfo, MouseDown);
}

// The order here must be that of the rows in ReportCardData's card, because the loader matches
// them by index alone. It is the order on screen, not that of frameControls: the "Est. Annual
// (current)" caption is declared there before Shares, yet at y 282 it is the fourth row, index 3.
// Two entries swapped here would put figures beside the wrong captions with no error.
QList<std::pair<QLabel *, QLabel *>> DetailsReportCard::rows() const
{
    return {{TAB_Details_Label_SharesLabel, TAB_Details_Label_SharesData},
            {TAB_Details_Label_MyCostPerShareLabel, TAB_Details_Label_MyCostPerShareData},
            {TAB_Details_Label_PurchasePriceLabel, TAB_Details_Label_PurchasePriceData},
            {TAB_Details_Label_Est_Regular_DividendLabel, TAB_Details_Label_Est_Regular_DividendData},
            {TAB_Details_Label_Est_ttm_DividendsLabel, TAB_Details_Label_Est_ttm_DividendData},
            {TAB_Details_Label_DividendsReceivedLabel, TAB_Details_Label_DividendsReceivedData},
            {TAB_Details_Label_uROIDollarsLabel, TAB_Details_Label_uROIDollarsData},
            {TAB_Details_Label_uROIPercentLabel, TAB_Details_Label_uROIPercentData},
            {TAB_Details_Label_CashValueLabel, TAB_Details_Label_CashValueData}};
}

// Reads the whole card first and touches the labels afterwards, so a failed read cannot leave a
// mixture of old and new rows. Success and failure share the same painting loop; they differ only
// in what the card holds.
void DetailsReportCard::m_TAB_Details_03_LoadDetails_OpenPositionsReportCard()
{
    App &a = app();
    // One palette serves both the loaded card and the fallback, so the colors agree whichever way
    // the read ends.
    const ReportCardData::Palette palette = ReportCardData::Palette::standard();
    // Declared outside the guarded call because the lambda fills it by reference and the loop
    // below still needs it.
    ReportCardData::Card card;
    // A false result means the figures were not read, and the card is then replaced as a whole
    // instead of being used as it stands.
    if (!guardedLoad(QStringLiteral("The report card's figures could not be read."), [&] {
            card = ReportCardData::load(a.p_db, a.p_clientKey, a.p_currentSelectionSymbol, palette);
        })) {
        // No figure rather than another symbol's or a zero.
        card = ReportCardData::reset(palette);
        // Only the texts go; the colors that reset gave the rows stay and are still applied below.
        for (ReportCardData::Figure &f : card.rows)
            f.text.clear();
    }
    const auto labels = rows();
    // RowCount must not exceed the nine pairs of rows(): a tenth figure in the card needs its pair
    // there, or at(i) reaches past the end of the list.
    for (int i = 0; i < ReportCardData::RowCount; ++i) {
        const ReportCardData::Figure &f = card.rows[size_t(i)];
        auto [caption, figure] = labels.at(i);
        figure->setText(f.text);
        // Caption and figure take the row's color together, while bold is one switch for the whole
        // card.
        for (QLabel *l : {caption, figure}) {
            LabelLook::setTextColor(l, f.color);
            if (card.bold)
                LabelLook::setBold(l);
        }
        // Fitted last, because both the new text and bold change the width that has to fit.
        // Captions keep their design text and are left alone.
        LabelLook::fitText(figure);
    }
}

// The position of the press plays no part, so both coordinates stay unnamed.
bool DetailsReportCard::LabelInfo_MouseDown(int, int)
{
    // The tooltip on the "* uROI $" caption also says that received dividends are included; a
    // change in how the return is reckoned has to reach both texts.
    m_host.showMessageWindow(
        QStringLiteral("uROIs (Unrealized Return On Investments"),
        QStringLiteral("uROIs (Unrealized Return On Investments)\n\nIncludes dividend payments already received."),
        QStringLiteral("Note"));
    // The same answer that the trade form's MouseDown handlers give.
    return false;
}
