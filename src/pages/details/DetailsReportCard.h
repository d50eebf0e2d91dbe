#pragma once

#include "pages/PagePart.h"
#include "platform/DrawnRectangle.h"

#include <QLabel>

// The Details page's open-positions report card: the current client's open trades in the chosen symbol in
// nine rows (caption and figure), and the "?" that explains the unrealised returns.
class DetailsReportCard : public PagePart
{
    Q_OBJECT
public:
    DetailsReportCard(Form &form, PageHost &host, QObject *parent);
    // Its rows, made in two runs between other sections' rows: the frame and the nine rows, then the "?".
    static QList<FormControl> frameControls();
    static QList<FormControl> infoControls();
    // Binds the handlers once both runs are made.
    void bind();

    FORM_CONTROL(DrawnRectangle, RectangleOpenPositionsReportCard);
    FORM_CONTROL(QLabel, TAB_Details_Label_OpenPositionsReportCard);
    FORM_CONTROL(QLabel, TAB_Details_Label_Est_Regular_DividendLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_SharesLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_SharesData);
    FORM_CONTROL(QLabel, TAB_Details_Label_MyCostPerShareLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_MyCostPerShareData);
    FORM_CONTROL(QLabel, TAB_Details_Label_PurchasePriceLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_PurchasePriceData);
    FORM_CONTROL(QLabel, TAB_Details_Label_Est_Regular_DividendData);
    FORM_CONTROL(QLabel, TAB_Details_Label_Est_ttm_DividendsLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_Est_ttm_DividendData);
    FORM_CONTROL(QLabel, TAB_Details_Label_DividendsReceivedLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_DividendsReceivedData);
    FORM_CONTROL(QLabel, TAB_Details_Label_uROIDollarsLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_uROIDollarsData);
    FORM_CONTROL(QLabel, TAB_Details_Label_uROIPercentLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_uROIPercentData);
    FORM_CONTROL(QLabel, TAB_Details_Label_CashValueLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_CashValueData);
    FORM_CONTROL(QLabel, LabelInfo);

    // The card for the current client and symbol; the last of the page load's three loaders.
    void m_TAB_Details_03_LoadDetails_OpenPositionsReportCard();

    bool LabelInfo_MouseDown(int x, int y);

private:
    // Caption and figure of each row, top to bottom.
    QList<std::pair<QLabel *, QLabel *>> rows() const;
};
