#include "pages/details/DetailsPage.h"

#include "app/App.h"
#include "app/GridColumnDefaults.h"
#include "pages/details/DetailsDividendPanel.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsReportCard.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/details/DetailsTradesGrid.h"
#include "platform/ColumnMemory.h"
#include "platform/TextConv.h"

// The page's own row, made between the report card's rows and the dividend panel's words.
QList<FormControl> DetailsPage::ownControls()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    // clang-format off
    return {
        {.name = "Label_Tab_Details", .kind = K::Label, .box = {901, 109, 100, 20}, .state = "hidden",
         .text = "Details", .font = sys, .textColor = "#FFFB00"},
    };
    // clang-format on
}

QList<FormControl> DetailsPage::controls()
{
    return DetailsInfoSection::controls() + DetailsDividendPanel::figureControls() +
           DetailsReportCard::frameControls() + ownControls() + DetailsDividendPanel::wordControls() +
           DetailsReportCard::infoControls() + DetailsTradeForm::controls() + DetailsTradesGrid::controls() +
           DetailsDividendPanel::historyControls();
}

DetailsPage::DetailsPage(Form &form, PageHost &host) : Page(form, host, PageIndex)
{
    checkDeclared(ownControls());
    info = new DetailsInfoSection(form, host, *this);
    dividends = new DetailsDividendPanel(form, host, *this);
    reportCard = new DetailsReportCard(form, host, this);
    form.create(DetailsDividendPanel::figureControls(), PageIndex);
    form.create(DetailsReportCard::frameControls(), PageIndex);
    form.create(ownControls(), PageIndex);
    form.create(DetailsDividendPanel::wordControls(), PageIndex);
    form.create(DetailsReportCard::infoControls(), PageIndex);
    tradeForm = new DetailsTradeForm(form, host, *this);
    tradesGrid = new DetailsTradesGrid(form, host, *this);
    form.create(DetailsDividendPanel::historyControls(), PageIndex);
    findControls(form, this);
    dividends->bind();
    reportCard->bind();
    info->holdTradeFormClosedWhileEdited();
}

// ---------------------------------------------------------------- opening, load, closing

void DetailsPage::opening()
{
    const QString gridFont = QStringLiteral("Lucida Console");
    tradesGrid->TAB_Details_Ledger_DataView->setFontName(gridFont);
    tradesGrid->restoreFontSize();
    dividends->opening();
    tradeForm->TAB_Details_Ledger_BuyDate_TextField->setText(TextConv::todaySql());
    // The trades grid's columns, kinds and final font.
    tradesGrid->m_TAB_Details_Ledger_DataView_SetupColumns();
}

void DetailsPage::loadPage()
{
    info->m_TAB_Details_01_LoadDetails_Info();
    dividends->m_TAB_Details_02_a_LoadDetails_Analyze();
    reportCard->m_TAB_Details_03_LoadDetails_OpenPositionsReportCard();
    tradeForm->resetTradeForm();
    tradesGrid->reloadSoon();
}

void DetailsPage::flushPendingSaves()
{
    tradesGrid->flushPendingSaves();
    dividends->flushPendingSaves();
}

void DetailsPage::symbolChosenOnStocks()
{
    info->TAB_Details_Info_CanBtn_Delete->setEnabled(false);
    info->TAB_Details_Info_CanBtn_Delete->update();
}

void DetailsPage::symbolClearedOnStocks()
{
    info->TAB_Details_Label_PriceDateData->setText(QStringLiteral("Last Price Update"));
}
