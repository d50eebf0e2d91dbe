/*
 * Lets the user pick a date in a window whose state lives in the App object: the date in p_theDate
 * and the month's name, stored separately, in p_monthSelectedAsWord. Presses on cells and drawn
 * buttons change that state and start one or both of two one-shot timers: the shorter refills the
 * cells from the date, the longer marks the chosen day by comparing the texts filled in. The
 * paints store the button limits that the press handlers test. Activation lays out the grid and
 * starts both timers, deactivation hides the window, and OK copies the date into the field that
 * the window title selects.
 */
#include "dialogs/WinCalendar.h"

#include "app/App.h"
#include "app/TextConv.h"
#include "app/WinMessage.h"
#include "dialogs/CalendarDates.h"
#include "dialogs/CellField.h"
#include "dialogs/DialogCanvas.h"
#include "dialogs/WinSelectMonth.h"
#include "dialogs/WinSelectYear.h"
#include "platform/AppLook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <array>

const QString WinCalendar::buyDateFieldName = QStringLiteral("TAB_Details_Ledger_BuyDate_TextField");
const QString WinCalendar::sellDateFieldName = QStringLiteral("TAB_Details_Ledger_SellDate_TextField");
const QColor WinCalendar::p_colorButtons{0x00, 0x66, 0xFF};
const QColor WinCalendar::p_colorBackground{0x3D, 0x1C, 0x0B};
const QColor WinCalendar::p_colorTextSelected{0xFF, 0xFF, 0xFF};

QPointer<WinCalendar> WinCalendar::s_instance;

namespace
{
// These titles do more than label the window: OK compares the current title with them to choose
// the field it writes.
const QString kBuyDateTitle = QStringLiteral("Buy Date");
const QString kSellDateTitle = QStringLiteral("Sell Date");
const QString kButtonFont = QStringLiteral("Helvetica");
// The title's texts use the drawing's default font; a condensed sans keeps the long month
// names left of the divider as they were laid out for.
const QString kTitleFont = QStringLiteral("DejaVu Sans Condensed");

// Design geometry of the day and weekday columns (the form's 448 x 562 window).
constexpr std::array<int, 7> kColumnLeft = {35, 91, 147, 202, 257, 312, 366};
constexpr std::array<int, 7> kColumnWidth = {48, 48, 47, 47, 47, 47, 47};

// Where each month name starts on the title, so that it sits centred left of the divider.
int monthNameX(const QString &name)
{
    // Indexed by month - 1: September, the ninth, starts at x[8] = 12, while the short May starts
    // at 70. A name that gives month 0 would index -1, so it is sent to x = 0 instead.
    static constexpr std::array<int, 12> x = {35, 30, 55, 60, 70, 60, 70, 45, 12, 35, 18, 17};
    const int month = CalendarDates::monthOfName(name);
    return month == 0 ? 0 : x[month - 1];
}

// Both ends are excluded, so limits that are still 0 and 0 before the first paint match no press.
bool hits(double left, int x, double right)
{
    return left < x && x < right;
}
} // namespace

WinCalendar *WinCalendar::instance()
{
    if (!s_instance)
        s_instance = new WinCalendar; // deletes itself when closed
    return s_instance;
}

WinCalendar *WinCalendar::existing()
{
    return s_instance;
}

void WinCalendar::closeInstance()
{
    if (s_instance)
        s_instance->close();
}

// The field's position is stored before instance() runs, because a newly built calendar places
// itself from it. The later placeAt call is what moves a calendar that is being reused.
WinCalendar *WinCalendar::openFor(QLineEdit *field, const QString &title, bool newWindow)
{
    const QPoint at = field->mapToGlobal(QPoint(0, 0));
    app().p_CalendarLeft = at.x();
    app().p_CalendarTop = at.y();
    if (newWindow)
        closeInstance();
    WinCalendar *calendar = instance();
    calendar->setWindowTitle(title);
    calendar->placeAt(app().p_CalendarLeft, app().p_CalendarTop);
    calendar->showActivated();
    return calendar;
}

void WinCalendar::openInTurnFor(QLineEdit *field, const QString &title, bool newWindow)
{
    const QDateTime date = app().p_theDate;
    // The date is captured by value because p_theDate may change before the callback runs. The
    // callback puts it back and derives the month word again, so that title and grid agree when
    // the calendar opens.
    WinMessage::pressInTurn(field, {title}, [field, title, newWindow, date] {
        app().p_theDate = date;
        app().m_storeMonthAsWord();
        openFor(field, title, newWindow);
    });
}

WinCalendar::WinCalendar()
    : DateWindow(QStringLiteral("winCalendar"), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The order matters: Layout sets the 448 width that Event_Opening scales down, and
    // CreateControls builds the canvases that Event_Opening resizes.
    Layout();
    CreateControls();
    Event_Opening();
}

void WinCalendar::Layout()
{
    setBackdrop(background6());
    setFixedSize(448, 562);
    setWindowTitle(QStringLiteral("Untitled"));
}

void WinCalendar::CreateControls()
{
    auto hookDateCell = [this](CellField *cell) {
        cell->onMouseDown = [this](CellField *c, int x, int y) { return TextFieldDate_MouseDown(c, x, y); };
    };
    // Column is i % 7 and row is i / 7, so cell 16 sits in column 2, row 2, at x = 147, y = 172 +
    // 118 = 290. These are the design positions; setUpDateCellsGrid replaces them on activation.
    for (int i = 0; i < 42; ++i) {
        auto *cell = new CellField(QStringLiteral("TextFieldDate"), i, this);
        cell->setGeometry(kColumnLeft[i % 7], 172 + 59 * (i / 7), kColumnWidth[i % 7], 47);
        hookDateCell(cell);
        m_TextFieldDate << cell;
    }
    for (int j = 0; j < 7; ++j) {
        auto *cell = new CellField(QStringLiteral("TextFieldDayOfWeek"), j, this);
        cell->setText(QStringLiteral("S"));
        cell->setGeometry(kColumnLeft[j], 113, 47, 47);
        m_TextFieldDayOfWeek << cell;
    }

    m_TimerGridCellDatesColor = new QTimer(this);
    m_TimerGridCellDatesColor->setObjectName(QStringLiteral("TimerGridCellDatesColor"));
    m_TimerGridCellDatesColor->setSingleShot(true);
    // Must stay longer than the 10 ms of the populate timer: marking compares cell texts, so it
    // has to run after the fill. Starting a running timer restarts it, which merges quick presses
    // into one later marking.
    m_TimerGridCellDatesColor->setInterval(250);
    connect(m_TimerGridCellDatesColor, &QTimer::timeout, this, &WinCalendar::TimerGridCellDatesColor_Action);

    m_CanvasControlsHeader = new DialogCanvas(QStringLiteral("CanvasControlsHeader"), false, this);
    m_CanvasControlsHeader->setGeometry(0, 55, 448, 36);
    m_CanvasControlsHeader->onPaint = [this](QPainter &g) { CanvasControlsHeader_Paint(g); };
    m_CanvasControlsHeader->onMouseDown = [this](int x, int y) { return CanvasControlsHeader_MouseDown(x, y); };

    m_TimerGridCellDatesPopulate = new QTimer(this);
    m_TimerGridCellDatesPopulate->setObjectName(QStringLiteral("TimerGridCellDatesPopulate"));
    m_TimerGridCellDatesPopulate->setSingleShot(true);
    m_TimerGridCellDatesPopulate->setInterval(10);
    connect(m_TimerGridCellDatesPopulate, &QTimer::timeout, this, &WinCalendar::TimerGridCellDatesPopulate_Action);

    m_CanvasMonthYear = new DialogCanvas(QStringLiteral("CanvasMonthYear"), false, this);
    m_CanvasMonthYear->setGeometry(0, 0, 448, 56);
    m_CanvasMonthYear->onPaint = [this](QPainter &g) { CanvasMonthYear_Paint(g); };
    m_CanvasMonthYear->onMouseDown = [this](int x, int y) { return CanvasMonthYear_MouseDown(x, y); };

    // Created as opaque, so its paint has to fill the whole canvas before drawing the button.
    m_CanvasControlsFooter = new DialogCanvas(QStringLiteral("CanvasControlsFooter"), true, this);
    m_CanvasControlsFooter->setGeometry(0, 517, 448, 45);
    m_CanvasControlsFooter->onPaint = [this](QPainter &g) { CanvasControlsFooter_Paint(g); };
    m_CanvasControlsFooter->onMouseDown = [this](int x, int y) { return CanvasControlsFooter_MouseDown(x, y); };
}

void WinCalendar::Event_Opening()
{
    // Every calendar is narrowed from the form's width once: 448 x 0.67 = 300.
    const int w = int(width() * 0.67);
    setFixedSize(w, 433);
    m_CanvasMonthYear->setGeometry(0, 0, w, 56);
    m_CanvasControlsHeader->setGeometry(0, 55, w, 36);
    // With height 433 the footer starts at 387, just below the grid, which ends at 385 once the
    // cells are laid out.
    m_CanvasControlsFooter->setGeometry(0, height() - 46, w, 45);
    placeAt(app().p_CalendarLeft, app().p_CalendarTop);
}

// Runs on each activation, including the return from a picker, and so picks up a date or month
// word changed meanwhile. The fill timer is started inside setUpDateCellsGrid, the marking timer
// here.
void WinCalendar::Event_Activated()
{
    m_CanvasMonthYear->update();
    // The pickers only stand in for the calendar; whichever handed back is put away.
    if (WinSelectMonth *month = WinSelectMonth::existing())
        month->hide();
    if (WinSelectYear *year = WinSelectYear::existing())
        year->hide();
    setUpDateCellsGrid();
    m_TimerGridCellDatesColor->start();
}

// Hiding, unlike closing, keeps the instance, so a later instance() call returns this same
// calendar.
void WinCalendar::Event_Deactivated()
{
    hide();
}

// Lays out one weekday row and six day rows of square cells below the header. At width 300 the
// side is int(300 / 7) = 42; the weekdays start at y = 55 + 36 = 91, the first days at 133, and
// the last row ends at 385. The cells span x from 3 to 297.
void WinCalendar::setUpDateCellsGrid()
{
    const int s = int(width() / 7.0);
    const int y0 = m_CanvasControlsHeader->y() + m_CanvasControlsHeader->height();
    for (int j = 0; j < 7; ++j)
        m_TextFieldDayOfWeek[j]->setGeometry(3 + s * j, y0, s, s);
    for (int i = 0; i < 42; ++i)
        m_TextFieldDate[i]->setGeometry(3 + s * (i % 7), y0 + s * (1 + i / 7), s, s);
    m_TimerGridCellDatesPopulate->start();
}

// Refreshes cells and marking from p_theDate without changing it. The title is not repainted here,
// so a caller that changed the month must update that canvas itself.
void WinCalendar::m_goToTheDate()
{
    m_TimerGridCellDatesPopulate->start();
    m_TimerGridCellDatesColor->start();
}

// The title draws this stored word, not the date's month, so it has to be renewed after a change
// of month or the title would keep the old name.
void WinCalendar::m_storeMonthAsWord()
{
    app().p_monthSelectedAsWord = CalendarDates::monthName(app().p_theDate.date().month());
}

void WinCalendar::setTheDate(const QDate &date)
{
    // A step that leads to no date (before year 1, say) keeps the date being picked.
    if (date.isValid())
        app().p_theDate = CalendarDates::startOfDay(date);
}

void WinCalendar::TimerGridCellDatesPopulate_Action()
{
    const int h = m_TextFieldDayOfWeek[0]->height();
    // Two thirds of the cell height, roughly: a 42 pixel cell gives int(42 - 13.86) = 28.
    p_fontSize = int(h - 0.33 * h);
    const QStringList letters = CalendarDates::weekdayLetters();
    for (int j = 0; j < 7; ++j) {
        CellField *cell = m_TextFieldDayOfWeek[j];
        cell->setPixelFontSize(p_fontSize);
        cell->setAlignment(Qt::AlignCenter);
        cell->setText(letters[j]);
    }
    // All day cells are emptied first, since the loop below skips blank entries and would
    // otherwise leave days of the previous month standing.
    for (CellField *cell : std::as_const(m_TextFieldDate))
        cell->clear();
    const QDate date = app().p_theDate.date();
    const QStringList days = CalendarDates::dayCellTexts(date.year(), date.month());
    for (int i = 0; i < 42; ++i) {
        if (days[i].isEmpty())
            continue;
        CellField *cell = m_TextFieldDate[i];
        cell->setPixelFontSize(p_fontSize);
        cell->setAlignment(Qt::AlignCenter);
        cell->setText(days[i]);
    }
}

// Marks by text, not by position, so it needs no knowledge of the weekday on which the month
// starts. A blank cell converts to 0, which equals no day of a valid date.
void WinCalendar::TimerGridCellDatesColor_Action()
{
    const int day = app().p_theDate.date().day();
    for (CellField *cell : std::as_const(m_TextFieldDate)) {
        cell->deselect();
        cell->setMarked(cell->text().toInt() == day);
    }
}

// Takes year and month from the date being picked and only the day from the cell; blank cells
// outside the month are ignored. The month stays the same, so the texts need no refill and only
// the marking timer is started.
bool WinCalendar::TextFieldDate_MouseDown(CellField *cell, int, int)
{
    if (cell->text().isEmpty())
        return false;
    const QDate date = app().p_theDate.date();
    setTheDate(CalendarDates::dateInMonth(date.year(), date.month(), cell->text().toInt()));
    m_TimerGridCellDatesColor->start();
    return false;
}

// Sizes follow the canvas. At 300 x 36 a button is v = 54 wide and t = 20.48 high, with B = 123 as
// the left edge of a centred button.
void WinCalendar::CanvasControlsHeader_Paint(QPainter &g)
{
    const double W = m_CanvasControlsHeader->width();
    const double H = m_CanvasControlsHeader->height();
    const double v = 0.18 * W;
    const double t = 0.68 * H - 4;
    const double top = (H - t) / 2;
    const int baseline = int(1.2 * t);
    const double B = (W - v) / 2;

    g.fillRect(QRectF(0, 0, W, H), p_colorBackground);
    g.setPen(QPen(Qt::white, 1));
    g.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));

    // The limits must match the rectangles drawn below, since presses are tested against them
    // alone. At width 300 they are 10.24 to 64.24 for "<<", 235.76 to 289.76 for ">>" and 113 to
    // 187 for "Today".
    p_buttonPrevLimitLeft = t / 2;
    p_buttonPrevLimitRight = t / 2 + v;
    p_buttonNextLimitLeft = W - v - t / 2;
    p_buttonNextLimitRight = W - t / 2;
    p_buttonGoToTodayLimitLeft = B - 10;
    p_buttonGoToTodayLimitRight = B + v + 10;

    auto button = [&](double left, double width, const QString &caption, double captionX, int size) {
        g.setPen(Qt::NoPen);
        g.setBrush(p_colorButtons);
        g.drawRoundedRect(QRectF(left, top, width, t), t / 2, t / 2);
        g.setBrush(Qt::NoBrush);
        g.setPen(p_colorTextSelected);
        g.setFont(drawingFont(kButtonFont, size, true));
        g.drawText(QPointF(captionX, baseline), caption);
    };
    button(t / 2, v, QStringLiteral("<<"), (t / 2 + v) * 0.35, 22);
    button(W - v - t / 2, v, QStringLiteral(">>"), (W - t / 2) * 0.87, 22);
    button(B - 10, v + 20, QStringLiteral("Today"), (B + v - 7) * 0.74, 17);
}

bool WinCalendar::CanvasControlsHeader_MouseDown(int x, int)
{
    const QDate date = app().p_theDate.date();
    // The word is derived after the date is set, so if setTheDate refuses an invalid result, the
    // word still fits the date that was kept.
    auto stepMonth = [&](int months) {
        setTheDate(CalendarDates::addMonthsKeepingMonth(date, months));
        m_storeMonthAsWord();
        m_TimerGridCellDatesPopulate->start();
        m_TimerGridCellDatesColor->start();
    };
    if (hits(p_buttonPrevLimitLeft, x, p_buttonPrevLimitRight))
        stepMonth(-1);
    if (hits(p_buttonNextLimitLeft, x, p_buttonNextLimitRight))
        stepMonth(1);
    if (hits(p_buttonGoToTodayLimitLeft, x, p_buttonGoToTodayLimitRight)) {
        // This stores the current time of day too, whereas month steps and day presses store the
        // start of the day.
        app().p_theDate = QDateTime::currentDateTime();
        app().m_storeMonthAsWord();
        m_goToTheDate();
    }
    // Neither timer touches the title, so it is repainted here, even after a press that hit no
    // button.
    m_CanvasMonthYear->update();
    return false;
}

// Splits the title at R, 201 for a width of 300: month name to the left, year to the right. R is
// also stored as the limit by which a press chooses its picker.
void WinCalendar::CanvasMonthYear_Paint(QPainter &g)
{
    const double W = m_CanvasMonthYear->width();
    const double H = m_CanvasMonthYear->height();
    const int R = int(0.67 * W);
    p_MonthNameLimitRight = R;

    g.setPen(QPen(AppLook::p_colorWhiteOnBrown, 1));
    g.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
    g.drawLine(QPointF(R + 0.5, 0), QPointF(R + 0.5, H));

    const QString month = app().p_monthSelectedAsWord;
    const int x = monthNameX(month);
    // The width left for the name runs from its start to 3 pixels before the divider: September
    // gets 201 - 12 - 3 = 186. The font starts at 39 pixels for a height of 56 and shrinks only if
    // the name is wider.
    g.setFont(fittedFont(drawingFont(kTitleFont, 0.69 * H, false), month, R - x - 3));
    g.drawText(QPointF(x, 0.75 * H), month);

    const QString year = QString::number(app().p_theDate.date().year());
    g.setFont(fittedFont(drawingFont(kTitleFont, 0.65 * H, false), year, W - R - 7 - 3));
    g.drawText(QPointF(R + 7, 0.75 * H), year);
}

// Left of the divider opens the month picker, right of it the year picker, and a press exactly on
// it opens neither. The picker appears at the calendar's stored position.
bool WinCalendar::CanvasMonthYear_MouseDown(int x, int)
{
    DateWindow *picker = nullptr;
    if (x < p_MonthNameLimitRight)
        picker = WinSelectMonth::instance();
    else if (x > p_MonthNameLimitRight)
        picker = WinSelectYear::instance();
    if (picker) {
        // The picker carries the title so that it can be handed back; without it OK could not tell
        // which field to write.
        picker->setWindowTitle(windowTitle());
        picker->placeAt(app().p_CalendarLeft, app().p_CalendarTop);
        picker->showActivated();
        hide();
    }
    return false;
}

void WinCalendar::CanvasControlsFooter_Paint(QPainter &g)
{
    const double W = m_CanvasControlsFooter->width();
    const double H = m_CanvasControlsFooter->height();
    const double bw = 0.18 * W;
    const double bh = 0.75 * H;
    const double by = (H - bh) / 2;

    g.fillRect(QRectF(0, 0, W, H), p_colorBackground);
    g.setPen(QPen(Qt::white, 2));
    g.drawRoundedRect(QRectF(1, 1, W - 2, H - 2), 10, 10);

    // The button is 20 wider than bw and shifted 7 to the left: at width 300 it runs from 123 - 7
    // = 116 to 116 + 54 + 20 = 190.
    p_buttonOKLimitLeft = (W - bw) / 2 - 7;
    p_buttonOKLimitRight = p_buttonOKLimitLeft + bw + 20;

    g.setPen(Qt::NoPen);
    g.setBrush(p_colorButtons);
    g.drawRoundedRect(QRectF(p_buttonOKLimitLeft, by, bw + 20, bh), bh / 2, bh / 2);
    g.setBrush(Qt::NoBrush);
    g.setPen(p_colorTextSelected);
    g.setFont(drawingFont(kButtonFont, 19, true));
    g.drawText(QPointF((p_buttonOKLimitLeft + bw) * 0.82, 0.89 * bh), QStringLiteral("OK"));
}

// A press beside the button does nothing. On the button, the calendar is hidden even when nothing
// is written, which happens if the title matches neither date, the field is not found or the date
// is invalid.
bool WinCalendar::CanvasControlsFooter_MouseDown(int x, int)
{
    if (!hits(p_buttonOKLimitLeft, x, p_buttonOKLimitRight))
        return false;
    const QString title = windowTitle();
    QLineEdit *field = nullptr;
    if (title.compare(kBuyDateTitle, Qt::CaseInsensitive) == 0)
        field = m_dateField(buyDateFieldName);
    else if (title.compare(kSellDateTitle, Qt::CaseInsensitive) == 0)
        field = m_dateField(sellDateFieldName);
    const QDate date = app().p_theDate.date();
    if (field && date.isValid())
        field->setText(TextConv::sqlDate(date));
    hide();
    return false;
}

// Looks the field up anew at each OK, so no pointer to the main window is kept. Returns null when
// no top-level window named winMain contains it.
QLineEdit *WinCalendar::m_dateField(const QString &name)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() != QLatin1String("winMain"))
            continue;
        if (auto *field = window->findChild<QLineEdit *>(name))
            return field;
    }
    return nullptr;
}

// Deletion on close is deferred, so the QPointer would still point here right after close().
// Clearing it now lets openFor close the old calendar and get a new one in the same call.
void WinCalendar::closeEvent(QCloseEvent *event)
{
    // A closed calendar is gone; the next access builds and places a new one.
    if (s_instance == this)
        s_instance = nullptr;
    event->accept();
}
