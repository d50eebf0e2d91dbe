#pragma once

#include "pages/PageHost.h"
#include "pages/PagePart.h"
#include "pages/details/DetailsDividendPanel.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsReportCard.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/details/DetailsTradesGrid.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"

#include <QLabel>

class ColumnMemory;
class QMenu;
class QPainter;

// Page 1 of the main window: the chosen symbol's header and info, the dividend panel and history, the
// open-positions report card, the trade form and the symbol's trades grid. The page composes its sections,
// each owning its controls and handlers: the header and Info section (info), the trade form (tradeForm) and
// the trades grid (tradesGrid), the dividend panel and history (dividends) and the report card (reportCard).
// Sections never include one another: the page hands each what it needs of another (connectSections).
class DetailsPage : public Page
{
    Q_OBJECT
public:
    static constexpr int PageIndex = Pages::Details;

    DetailsPage(Form &form, PageHost &host);
    // Every control of the page, its sections' included, in creation order: the order decides which control
    // lies above another (enlarged, the trades grid lies above the page's other controls, except the dividend
    // history grid's Max/Min and Use Dividend buttons; the history grid lies above everything it covers).
    static QList<FormControl> controls();

    // The opening: the grids' fonts, the dividend history grid's column memory and columns, the trades grid's
    // stored zoom and columns, today in the buy date.
    void opening() override;
    // The page load, each time the page is shown: the chosen symbol's info, the trade form reset, and the
    // trades grid reloaded at once.
    void loadPage() override;
    // The info (its fields too unless the user is editing them), the dividend panel, the report card and the
    // trades grid; the trade entry keeps what it holds.
    void refreshFigures() override;
    // The page shows one symbol: it shows its figures again when they are among these.
    void refreshSymbols(const QStringList &symbols) override;
    void flushPendingSaves() override;

    // A press on a Stocks or My Trades row chose another symbol: whether it may be unfollowed is decided
    // when the page loads its trades. Clear on the Stocks page chose none.
    void symbolChosenElsewhere();
    void symbolClearedOnStocks();

    // Sections.
    DetailsInfoSection *info = nullptr;
    DetailsTradeForm *tradeForm = nullptr;
    DetailsTradesGrid *tradesGrid = nullptr;
    DetailsDividendPanel *dividends = nullptr;
    DetailsReportCard *reportCard = nullptr;

    // The page's own control.
    FORM_CONTROL(QLabel, Label_Tab_Details);

signals:
    // What the page asks of the Stocks page: search for a symbol, repaint its grid.
    void stocksSearchRequested(const QString &symbol);
    void stocksGridRepaint();
    // The dividend panel's Set: the main window opens the manual entry window on the symbol; a Save or Delete
    // there is announced (PageHost::figuresStored), and the page on screen shows it.
    void manualEntryRequested(const QString &symbol);

private:
    // The page's own row.
    static QList<FormControl> ownControls();
    void connectSections();
    QList<FocusKeys> focusKeys() const;
};
