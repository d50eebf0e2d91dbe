/*
 * Shows twelve month cells in place of the calendar and writes the choice to the App object, as
 * both the month's name and an adjusted date. A cell press and OK both end in returnToCalendar,
 * which closes this window and activates the calendar, whose activation handler then refills its
 * grid from the shared date. The marked cell follows the stored name, not the date.
 */
#include "dialogs/WinSelectMonth.h"

#include "app/App.h"
#include "dialogs/CalendarDates.h"
#include "dialogs/CellField.h"
#include "dialogs/DialogCanvas.h"
#include "dialogs/WinCalendar.h"

#include <QCloseEvent>
#include <QPainter>

const QColor WinSelectMonth::p_colorBackground{0x3D, 0x1C, 0x0B};
const QColor WinSelectMonth::p_colorButtons{0x00, 0x66, 0xFF};
const QColor WinSelectMonth::p_colorTextSelected{0xFF, 0xFF, 0xFF};

QPointer<WinSelectMonth> WinSelectMonth::s_instance;

WinSelectMonth *WinSelectMonth::instance()
{
    if (!s_instance)
        s_instance = new WinSelectMonth; // deletes itself when closed
    return s_instance;
}

WinSelectMonth *WinSelectMonth::existing()
{
    return s_instance;
}

WinSelectMonth::WinSelectMonth()
    : DateWindow(QStringLiteral("winSelectMonth"), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setBackdrop(background6());
    setFixedSize(664, 278);
    setWindowTitle(QStringLiteral("Untitled"));

    // Created before the cells and the footer so that it lies beneath them; on top, this
    // window-sized canvas would receive their presses.
    m_CanvasOutlineWindow = new DialogCanvas(QStringLiteral("CanvasOutlineWindow"), false, this);
    m_CanvasOutlineWindow->setGeometry(0, 0, 664, 278);
    m_CanvasOutlineWindow->onPaint = [this](QPainter &g) { CanvasOutlineWindow_Paint(g); };

    for (int i = 0; i < 12; ++i) {
        auto *cell = new CellField(QStringLiteral("TextFieldMonth"), i, this);
        // Three columns by four rows: August, i = 7, falls in column 1, row 2, at x = 232, y =
        // 122.
        cell->setGeometry(20 + 212 * (i % 3), 20 + 51 * (i / 3), 200, 39);
        cell->setPixelFontSize(28);
        cell->setAlignment(Qt::AlignCenter);
        cell->setText(CalendarDates::monthName(i + 1));
        cell->onMouseDown = [this](CellField *c, int x, int y) { return TextFieldMonth_MouseDown(c, x, y); };
        m_TextFieldMonth << cell;
    }

    m_CanvasControlsFooter = new DialogCanvas(QStringLiteral("CanvasControlsFooter"), true, this);
    m_CanvasControlsFooter->setGeometry(20, 217, 624, 54);
    m_CanvasControlsFooter->onPaint = [this](QPainter &g) { CanvasControlsFooter_Paint(g); };
    m_CanvasControlsFooter->onMouseDown = [this](int x, int y) { return CanvasControlsFooter_MouseDown(x, y); };

    m_colorCells(); // the opening's highlight
}

void WinSelectMonth::Event_Activated()
{
    m_colorCells();
}

// Closes instead of hiding, so the next instance() call builds a new picker.
void WinSelectMonth::Event_Deactivated()
{
    close();
}

void WinSelectMonth::m_colorCells()
{
    for (CellField *cell : std::as_const(m_TextFieldMonth))
        cell->setMarked(cell->text().compare(app().p_monthSelectedAsWord, Qt::CaseInsensitive) == 0);
}

bool WinSelectMonth::TextFieldMonth_MouseDown(CellField *cell, int, int)
{
    const QString name = cell->text();
    // Stored before m_colorCells runs, because the marking compares each cell with this word.
    app().p_monthSelectedAsWord = name;
    const QDate date = app().p_theDate.date();
    // The kept day may not exist in the picked month (31 April): it becomes the month's last day.
    const QDate picked = CalendarDates::dateInMonth(date.year(), CalendarDates::monthOfName(name), date.day());
    // An invalid result leaves the date as it was.
    if (picked.isValid())
        app().p_theDate = CalendarDates::startOfDay(picked);
    m_colorCells();
    returnToCalendar();
    return false;
}

void WinSelectMonth::returnToCalendar()
{
    // Read before closing and passed on, since the calendar's OK chooses its field by this title.
    const QString title = windowTitle();
    close();
    // A hidden calendar is reused at its old place; a newly built one places itself in its
    // constructor.
    WinCalendar *calendar = WinCalendar::instance();
    calendar->setWindowTitle(title);
    calendar->showActivated();
}

void WinSelectMonth::CanvasControlsFooter_Paint(QPainter &g)
{
    const double W = m_CanvasControlsFooter->width();
    const double H = m_CanvasControlsFooter->height();
    g.fillRect(QRectF(0, 0, W, H), p_colorBackground);
    // On the 624 wide canvas the button runs from 262 to 362, and the press handler tests these
    // same limits.
    p_buttonOKLimitLeft = (W - 100) / 2;
    p_buttonOKLimitRight = p_buttonOKLimitLeft + 100;
    g.setPen(Qt::NoPen);
    g.setBrush(p_colorButtons);
    g.drawRoundedRect(QRectF(p_buttonOKLimitLeft, (H - 35) / 2, 100, 35), 17.5, 17.5);
    g.setBrush(Qt::NoBrush);
    g.setPen(p_colorTextSelected);
    g.setFont(drawingFont(QStringLiteral("Helvetica"), 25, true));
    g.drawText(QPointF(W / 2 * 0.94, H / 2 * 1.35), QStringLiteral("OK"));
}

// OK goes back without changing the date; presses on or outside the limits do nothing.
bool WinSelectMonth::CanvasControlsFooter_MouseDown(int x, int)
{
    if (p_buttonOKLimitLeft < x && x < p_buttonOKLimitRight)
        returnToCalendar();
    return false;
}

void WinSelectMonth::CanvasOutlineWindow_Paint(QPainter &g)
{
    const double W = m_CanvasOutlineWindow->width();
    const double H = m_CanvasOutlineWindow->height();
    g.setPen(QPen(Qt::white, 2));
    g.drawRect(QRectF(1, 1, W - 2, H - 2));
}

// Deletion comes later than close(), so the pointer is cleared at once; the calendar's activation
// then finds no picker to hide.
void WinSelectMonth::closeEvent(QCloseEvent *event)
{
    // A closed picker is gone; the next access builds a new one.
    if (s_instance == this)
        s_instance = nullptr;
    event->accept();
}
