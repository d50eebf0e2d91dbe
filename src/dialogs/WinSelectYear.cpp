/*
 * Shows ten year cells between a painted header and footer and lets a press on them change
 * App::p_theDate, which alone holds the choice. Each activation places the cells from the window
 * width and fills them with the decade of that date. The paint handlers work out the buttons' left
 * and right limits and leave them in members; the mouse handlers test presses against these, so a
 * button answers only after its canvas has been painted. A year press or OK ends in
 * returnToCalendar(), while the header buttons change the date and refill the cells in place.
 */
#include "dialogs/WinSelectYear.h"

#include "app/App.h"
#include "dialogs/CalendarDates.h"
#include "dialogs/CellField.h"
#include "dialogs/DialogCanvas.h"
#include "dialogs/WinCalendar.h"

#include <QPainter>

#include <array>

const QColor WinSelectYear::p_colorBackground{0x3D, 0x1C, 0x0B};
const QColor WinSelectYear::windowBackgroundColor{0x35, 0x19, 0x0D};

// Becomes null by itself if the window is ever deleted, so instance() then builds a new one
// instead of returning a dangling pointer.
QPointer<WinSelectYear> WinSelectYear::s_instance;

namespace
{
const QString kButtonFont = QStringLiteral("Helvetica");

struct CellDesign {
    int left, top, width;
};
// The form's arrangement, replaced by the run-time layout at the first activation.
constexpr std::array<CellDesign, 10> kCellDesign = {{{20, 77, 115},
                                                     {20, 128, 115},
                                                     {20, 179, 115},
                                                     {20, 230, 115},
                                                     {21, 281, 115},
                                                     {165, 77, 115},
                                                     {165, 128, 116},
                                                     {165, 179, 115},
                                                     {165, 230, 115},
                                                     {165, 281, 115}}};

// Both ends are excluded, so a pair of limits still at its initial 0 matches no x.
bool hits(double left, double x, double right)
{
    return left < x && x < right;
}
} // namespace

WinSelectYear *WinSelectYear::instance()
{
    if (!s_instance)
        s_instance = new WinSelectYear; // lives for the rest of the run, only hidden
    return s_instance;
}

// Builds nothing, unlike instance(): null until the picker has been built.
WinSelectYear *WinSelectYear::existing()
{
    return s_instance;
}

WinSelectYear::WinSelectYear()
    : DateWindow(QStringLiteral("winSelectYear"), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    Layout();
    CreateControls();
}

void WinSelectYear::Layout()
{
    setBackdrop(background6());
    setFixedSize(301, 392);
    setWindowTitle(QStringLiteral("Untitled"));
}

void WinSelectYear::CreateControls()
{
    for (int i = 0; i < 10; ++i) {
        auto *cell = new CellField(QStringLiteral("TextFieldYear"), i, this);
        // The design runs down the left column (0 to 4) and then the right, while m_alignCells()
        // pairs the cells in rows: index 1 moves from (20, 128) here to (160, 69) there.
        cell->setGeometry(kCellDesign[i].left, kCellDesign[i].top, kCellDesign[i].width, 39);
        cell->onMouseDown = [this](CellField *c, int x, int y) { return TextFieldYear_MouseDown(c, x, y); };
        m_TextFieldYear << cell;
    }
    m_CanvasControlsHeader = new DialogCanvas(QStringLiteral("CanvasControlsHeader"), true, this);
    m_CanvasControlsHeader->setGeometry(0, 0, 301, 43);
    m_CanvasControlsHeader->onPaint = [this](QPainter &g) { CanvasControlsHeader_Paint(g); };
    m_CanvasControlsHeader->onMouseDown = [this](int x, int y) { return CanvasControlsHeader_MouseDown(x, y); };

    m_CanvasControlsFooter = new DialogCanvas(QStringLiteral("CanvasControlsFooter"), true, this);
    m_CanvasControlsFooter->setGeometry(0, 337, 301, 55);
    m_CanvasControlsFooter->onPaint = [this](QPainter &g) { CanvasControlsFooter_Paint(g); };
    m_CanvasControlsFooter->onMouseDown = [this](int x, int y) { return CanvasControlsFooter_MouseDown(x, y); };
}

void WinSelectYear::Event_Activated()
{
    m_alignCells();
    m_populateDecadeAndSelectYear();
}

void WinSelectYear::Event_Deactivated()
{
    hide();
}

// Places everything from the window width and the header's y, neither of which it changes, so
// running it at each activation gives the same result. At width 301 the cells are 120 by 39, the
// header is 54 high, the rows start at y = 69, 118, 167, 216 and 265, and the footer takes 308 to
// 353.
void WinSelectYear::m_alignCells()
{
    const int W = width();
    const int c = int(W / 2.0 - 30);
    m_CanvasControlsHeader->setGeometry(0, m_CanvasControlsHeader->y(), W, int(0.18 * W));
    const int footerHeight = int(0.15 * W);
    const int cellHeight = int(0.33 * c);
    for (int i = 0; i < 10; ++i) {
        CellField *cell = m_TextFieldYear[i];
        int left = 20;
        int top = m_CanvasControlsHeader->y() + m_CanvasControlsHeader->height() + 15;
        // Odd cells sit to the right of the one before, even cells below the one two back. Both
        // read geometry set earlier in this loop, so the cells must be placed in index order.
        if (i % 2 == 1) {
            const CellField *before = m_TextFieldYear[i - 1];
            left = before->x() + before->width() + 20;
            top = before->y();
        } else if (i > 0) {
            const CellField *above = m_TextFieldYear[i - 2];
            top = above->y() + above->height() + 10;
        }
        cell->setGeometry(left, top, c, cellHeight);
    }
    // Comes before the footer is placed, because height() below must already be 355; with the 392
    // from Layout() the footer would start at 345 instead of 308.
    setFixedHeight(355);
    m_CanvasControlsFooter->setGeometry(m_CanvasControlsFooter->x(), height() - 47, m_CanvasControlsFooter->width(),
                                        footerHeight);
}

void WinSelectYear::m_populateDecadeAndSelectYear()
{
    const QString year = QString::number(app().p_theDate.date().year());
    // The loop below reads ten entries, so the list must hold at least that many.
    const QStringList decade = CalendarDates::decadeTexts(app().p_theDate.date().year());
    for (int i = 0; i < 10; ++i) {
        CellField *cell = m_TextFieldYear[i];
        cell->setPixelFontSize(28);
        cell->setAlignment(Qt::AlignCenter);
        cell->setText(decade[i]);
        // Set on each cell, not just the matching one, so that a mark left from an earlier fill
        // goes away.
        cell->setMarked(cell->text() == year);
    }
}

bool WinSelectYear::TextFieldYear_MouseDown(CellField *cell, int, int)
{
    const QDate date = app().p_theDate.date();
    // 29 February in a common year becomes the 28th: the month never changes under the title.
    const QDate picked = CalendarDates::dateInMonth(cell->text().toInt(), date.month(), date.day());
    // An invalid result leaves the date as it was; the picker still closes and the calendar comes
    // back.
    if (picked.isValid())
        app().p_theDate = CalendarDates::startOfDay(picked);
    returnToCalendar();
    return false;
}

void WinSelectYear::returnToCalendar()
{
    WinCalendar *calendar = WinCalendar::instance();
    calendar->setWindowTitle(windowTitle());
    hide();
    calendar->showActivated();
}

// Stores the button limits in canvas coordinates for CanvasControlsHeader_MouseDown(), so what is
// drawn and what can be pressed stay in step. With a 301 by 54 header a button is 75.25 wide: "<<"
// spans 13.5 to 88.75, the year 112.875 to 188.125 and ">>" 212.25 to 287.5.
void WinSelectYear::CanvasControlsHeader_Paint(QPainter &g)
{
    const double W = width();
    const double H = m_CanvasControlsHeader->height();
    const double T = m_CanvasControlsHeader->y();
    const double CW = m_CanvasControlsHeader->width();

    g.fillRect(QRectF(0, 0, CW, H), p_colorBackground);
    const double bw = 0.25 * W;
    const double bh = H / 2;
    const double y = (T + H - bh) / 2 * 1.1;
    const double ty = (y + bh) * 0.85;
    const QFont font = drawingFont(kButtonFont, 0.4 * H, true);

    p_buttonPrevLimitLeft = bh / 2;
    p_buttonPrevLimitRight = bh / 2 + bw;
    p_buttonNextLimitLeft = CW - bw - bh / 2;
    p_buttonNextLimitRight = p_buttonNextLimitLeft + bw;
    p_buttonGoToYearLimitLeft = (CW - bw) / 2;
    p_buttonGoToYearLimitRight = p_buttonGoToYearLimitLeft + bw;

    // The fill is drawn without a pen to have no outline; the pen is set again for the caption,
    // whose captionX and ty give the start of its baseline, not a corner.
    auto button = [&](double left, const QString &caption, double captionX) {
        g.setPen(Qt::NoPen);
        g.setBrush(WinCalendar::p_colorButtons);
        g.drawRoundedRect(QRectF(left, y, bw, bh), bh / 2, bh / 2);
        g.setBrush(Qt::NoBrush);
        g.setPen(WinCalendar::p_colorTextSelected);
        g.setFont(font);
        g.drawText(QPointF(captionX, ty), caption);
    };
    button(p_buttonPrevLimitLeft, QStringLiteral("<<"), (p_buttonPrevLimitLeft + bw) / 2 * 0.81);
    // The caption is the year of the system clock, not that of the date being picked.
    button(p_buttonGoToYearLimitLeft, QString::number(QDate::currentDate().year()),
           (p_buttonGoToYearLimitLeft + bw) * 0.67);
    button(p_buttonNextLimitLeft, QStringLiteral(">>"), p_buttonNextLimitLeft + bw / 2 * 0.67);
}

// The three ranges do not overlap, so one press triggers at most one button, and date can be read
// once at the top.
bool WinSelectYear::CanvasControlsHeader_MouseDown(int x, int)
{
    const QDate date = app().p_theDate.date();
    auto stepYears = [&](int years) {
        const QDate stepped = CalendarDates::addYearsKeepingMonth(date, years);
        if (stepped.isValid())
            app().p_theDate = CalendarDates::startOfDay(stepped);
    };
    if (hits(p_buttonPrevLimitLeft, x, p_buttonPrevLimitRight))
        stepYears(-10);
    if (hits(p_buttonNextLimitLeft, x, p_buttonNextLimitRight))
        stepYears(10);
    // Takes today's full date and time, so the month can change here; hence the call to
    // m_storeMonthAsWord(), which the ten-year steps do without.
    if (hits(p_buttonGoToYearLimitLeft, x, p_buttonGoToYearLimitRight)) {
        app().p_theDate = QDateTime::currentDateTime();
        app().m_storeMonthAsWord();
    }
    // The window stays open, so the cells must follow the new date at once.
    m_populateDecadeAndSelectYear();
    return false;
}

void WinSelectYear::CanvasControlsFooter_Paint(QPainter &g)
{
    const double FW = m_CanvasControlsFooter->width();
    const double FH = m_CanvasControlsFooter->height();
    const double bw = 0.22 * FW;
    const double bh = 0.77 * FH;
    const double y = (FH - bh) / 2 * 1.25;
    const double ty = (y + bh) * 0.85;

    g.fillRect(QRectF(0, 0, FW, FH), windowBackgroundColor);
    p_buttonOKLimitLeft = (FW - bw) / 2;
    p_buttonOKLimitRight = p_buttonOKLimitLeft + bw;
    g.setPen(Qt::NoPen);
    g.setBrush(WinCalendar::p_colorButtons);
    g.drawRoundedRect(QRectF(p_buttonOKLimitLeft, y, bw, 0.85 * bh), bh / 2, bh / 2);
    g.setBrush(Qt::NoBrush);
    g.setPen(WinCalendar::p_colorTextSelected);
    g.setFont(drawingFont(kButtonFont, 22, true));
    g.drawText(QPointF((p_buttonOKLimitLeft + bw) * 0.735, 0.85 * ty), QStringLiteral("OK"));
}

bool WinSelectYear::CanvasControlsFooter_MouseDown(int x, int)
{
    // Nothing is left to save here: the header buttons have already written their change to
    // App::p_theDate.
    if (hits(p_buttonOKLimitLeft, x, p_buttonOKLimitRight))
        returnToCalendar();
    return false;
}
