/*
 * Lets the user save one symbol's price and dividend, or delete the symbol's data, in a single
 * modal window. An opener gets the window, fills it with setEntry() or openingFill(), then runs
 * showModal(), whose result tells how it closed. Each change of the symbol is filtered and may
 * fill the other fields from the stored row, keeping their earlier values for the way back. A fill
 * also records what is shown, and Save hands that record to ManualEntryData, which reads and
 * writes the data. Save and Delete signal through changes() before they close the window.
 */
#include "pages/marketdata/WinMarketDataManualEntry.h"

#include "app/App.h"
#include "app/WinMessage.h"
#include "pages/SymbolText.h"
#include "platform/AppLook.h"
#include "platform/CanvasButton.h"
#include "platform/FormTable.h"
#include "platform/MessageDialog.h"
#include "platform/Pictures.h"

#include <QComboBox>
#include <QDate>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>

namespace
{

// Becomes null by itself when the window is deleted, so the next instance() builds a new one
// instead of returning a dead pointer.
QPointer<WinMarketDataManualEntry> s_instance;

QList<FormControl> controls()
{
    using K = ControlKind;
    const FormFont label{"System", 18};
    const FormFont field{"System", 21};
    const QString price = QStringLiteral("9999999999.9999999999");
    const QString date = QStringLiteral("9999-99-99");
    auto text = [&](const char *name, QRect box, int tab, const QString &mask = QString(),
                    const QString &t = QString()) {
        return FormControl{.name = name,
                           .kind = K::TextField,
                           .in = "window",
                           .box = box,
                           .text = t,
                           .font = field,
                           .textColor = "#000000",
                           .backColor = "#FFFFFF",
                           .tab = tab,
                           .mask = mask};
    };
    auto caption = [&](const char *name, QRect box, const char *t) {
        return FormControl{.name = name,
                           .kind = K::Label,
                           .in = "window",
                           .box = box,
                           .text = t,
                           .font = label,
                           .textColor = "#EBEBEB"};
    };
    // The four buttons share one row: each is 120 wide with a gap of 12, which gives the left
    // edges 20, 152, 284 and 416.
    auto button = [](const char *name, int left, int tab) {
        return FormControl{.name = name,
                           .kind = K::Canvas,
                           .in = "window",
                           .box = {left, 318, 120, 34},
                           .tab = tab,
                           .extra = {{"takesFocus", true}, {"transparent", true}}};
    };
    // The list keeps the creation order of the header, while the tab numbers follow the screen
    // from the symbol (0) to the dividend date (6), then the buttons.
    return {
        text("ManualEntry_TextField_CompanyName", {20, 106, 420, 32}, 3),
        text("ManualEntry_TextField_Symbol", {20, 42, 104, 32}, 0),
        text("ManualEntry_TextField_PriceClose", {136, 42, 196, 32}, 1, price, "0.0000"),
        caption("ManualEntry_Label_Symbol", {20, 20, 104, 20}, "Symbol"),
        caption("ManualEntry_Label_CompanyName", {20, 86, 167, 20}, "Company Name"),
        caption("ManualEntry_Label_Price", {136, 20, 81, 20}, "Price"),
        button("ManualEntry_CanBtn_Save", 20, 7),
        button("ManualEntry_CanBtn_Close", 416, 8),
        text("ManualEntry_TextField_PriceDate", {344, 42, 142, 32}, 2, date),
        caption("ManualEntry_Label_PriceDate", {344, 20, 96, 20}, "Price Date"),
        {.name = "ManualEntry_ComboBox_DividendFrequency",
         .kind = K::ComboBox,
         .in = "window",
         .box = {20, 188, 204, 20},
         .items = ManualEntryData::frequencies(),
         .selected = 0,
         .tab = 4},
        caption("ManualEntry_Label_DividendFrequency", {20, 163, 204, 20}, "Dividend Frequency"),
        text("ManualEntry_TextField_DividendDate", {228, 245, 196, 32}, 6, date),
        caption("ManualEntry_Label_DividendDate", {228, 220, 196, 20}, "Dividend Date"),
        text("ManualEntry_TextField_DividendAmount", {20, 245, 196, 32}, 5, price),
        caption("ManualEntry_Label_DividendAmount", {20, 220, 191, 20}, "Dividend Amount"),
        {.name = "MannualEntry_Separator_Rectangle",
         .kind = K::Rectangle,
         .in = "window",
         .box = {20, 150, 516, 1},
         .fillColor = "#5E5E5E",
         .borderColor = "none"},
        button("ManualEntry_CanBtn_Clear", 152, 9),
        button("ManualEntry_CanBtn_Delete", 284, 10),
    };
}

// Blue with a white caption, 26 pixels regular; under the pointer or the focus 30 pixels bold, a little
// further left.
void styleButton(CanvasButton *b, const QString &caption, QPoint at, QPoint hoverAt)
{
    b->setCaption(caption);
    b->setFontName(QStringLiteral("Helvitica"));
    b->setCornerArc(15);
    b->setFace(CanvasButton::State::Normal,
               {AppLook::p_colorBlueOnBrown, AppLook::p_colorTextOnBlueButton, 26, false, false, at});
    b->setFace(CanvasButton::State::Hover,
               {AppLook::p_colorBlueOnBrown, AppLook::p_colorTextOnBlueButton, 30, true, false, hoverAt});
}

} // namespace

// A listener connected here keeps hearing of changes across openings; a connection to the window
// itself would end when that window is deleted.
ManualEntryChanges *WinMarketDataManualEntry::changes()
{
    static ManualEntryChanges *notifier = new ManualEntryChanges; // lives as long as the program
    return notifier;
}

WinMarketDataManualEntry *WinMarketDataManualEntry::instance(const Db &db, QWidget *parent)
{
    if (!s_instance)
        s_instance = new WinMarketDataManualEntry(db, parent);
    return s_instance;
}

WinMarketDataManualEntry *WinMarketDataManualEntry::existing()
{
    return s_instance;
}

WinMarketDataManualEntry::Outcome WinMarketDataManualEntry::openForSymbol(const Db &db, const QString &symbol,
                                                                          QWidget *parent)
{
    WinMarketDataManualEntry *w = instance(db, parent);
    ManualEntryData::Entry e;
    e.symbol = symbol;
    // A symbol without a stored row falls back to an entry that holds the symbol alone. A window
    // that already exists is reused, and this overwrites its fields.
    w->setEntry(ManualEntryData::read(db, symbol).value_or(e));
    return w->showModal();
}

// The window keeps a reference to db, not a copy, so the database object has to outlive it.
WinMarketDataManualEntry::WinMarketDataManualEntry(const Db &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("win_MarketData_ManualEntry"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Set Current Market Data"));
    setModal(true);
    setFixedSize(556, 372);

    m_form = new Form(this, size());
    createControls(*m_form, controls(), -1, this);

    // The second point lies 5 to 8 pixels further left and 1 lower, to suit the larger bold
    // caption.
    styleButton(ManualEntry_CanBtn_Save, QStringLiteral("Save"), {33, 26}, {28, 27});
    styleButton(ManualEntry_CanBtn_Clear, QStringLiteral("Clear"), {28, 26}, {22, 27});
    styleButton(ManualEntry_CanBtn_Delete, QStringLiteral("Delete"), {24, 26}, {16, 27});
    styleButton(ManualEntry_CanBtn_Close, QStringLiteral("Close"), {26, 26}, {20, 27});
    ManualEntry_ComboBox_DividendFrequency->setEditable(false);

    FORM_ON(*m_form, WinMarketDataManualEntry, ManualEntry_TextField_Symbol, TextChanged);
    FORM_ON(*m_form, WinMarketDataManualEntry, ManualEntry_CanBtn_Save, MouseDown);
    FORM_ON(*m_form, WinMarketDataManualEntry, ManualEntry_CanBtn_Close, MouseDown);
    FORM_ON(*m_form, WinMarketDataManualEntry, ManualEntry_CanBtn_Clear, MouseDown);
    FORM_ON(*m_form, WinMarketDataManualEntry, ManualEntry_CanBtn_Delete, MouseDown);
    m_form->finish();

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void WinMarketDataManualEntry::openingFill(const QStringList &captions, const QStringList &selectedRowCells)
{
    setEntry(ManualEntryData::openingFill(captions, selectedRowCells, QDate::currentDate()));
}

// The symbol goes in first, since setValues() reads it back from its field to look up the stored
// row. The flag lets that change be filtered without starting a fill. With m_filledFrom cleared, a
// later symbol change cannot bring back values from before this call.
void WinMarketDataManualEntry::setEntry(const ManualEntryData::Entry &e)
{
    const QScopedValueRollback<bool> setting(m_settingEntry, true);
    m_filledFrom.clear();
    ManualEntry_TextField_Symbol->setText(e.symbol);
    setValues(e);
}

void WinMarketDataManualEntry::setValues(const ManualEntryData::Entry &e)
{
    ManualEntry_TextField_CompanyName->setText(e.companyName);
    ManualEntry_TextField_PriceClose->setText(e.priceClose);
    ManualEntry_TextField_PriceDate->setText(e.priceDate);
    setFrequency(e.frequency);
    ManualEntry_TextField_DividendAmount->setText(e.dividendAmount);
    ManualEntry_TextField_DividendDate->setText(e.dividendDate);
    // Read back from the fields, not copied from e, because the two can differ: an unknown
    // frequency shows as the empty row. The stored row is read now so that Save can tell what
    // changed since.
    m_shown =
        ManualEntryData::Shown{entry(), ManualEntryData::read(m_db, ManualEntry_TextField_Symbol->text().trimmed())};
}

// Values go in by position, so the order here has to match Entry. The texts are as typed,
// untrimmed.
ManualEntryData::Entry WinMarketDataManualEntry::entry() const
{
    return {ManualEntry_TextField_Symbol->text(),
            ManualEntry_TextField_CompanyName->text(),
            ManualEntry_TextField_PriceClose->text(),
            ManualEntry_TextField_PriceDate->text(),
            ManualEntry_ComboBox_DividendFrequency->currentText(),
            ManualEntry_TextField_DividendAmount->text(),
            ManualEntry_TextField_DividendDate->text()};
}

// MatchFixedString ignores case, so a stored text that differs from a row in case alone still
// finds it.
void WinMarketDataManualEntry::setFrequency(const QString &text)
{
    // A text that is no row's shows the empty row.
    const int row = ManualEntry_ComboBox_DividendFrequency->findText(text, Qt::MatchFixedString);
    ManualEntry_ComboBox_DividendFrequency->setCurrentIndex(text.isEmpty() || row < 0 ? 0 : row);
}

WinMarketDataManualEntry::Outcome WinMarketDataManualEntry::showModal()
{
    // The window is gone when exec() returns; its result is the outcome (the title bar's close: Closed).
    return Outcome(exec());
}

// Text that needs cleaning is written back, which raises this handler again from inside setText();
// once the text is clean, that inner call does the fill. The caret is set after it.
void WinMarketDataManualEntry::ManualEntry_TextField_Symbol_TextChanged()
{
    QLineEdit *f = ManualEntry_TextField_Symbol;
    const QString text = f->text();
    const QString cleaned = SymbolText::cleanKeepBlanks(text.trimmed());
    if (cleaned == text) {
        fillFromStoredRow(text);
        return; // writing the same text would raise the change again
    }
    // The caret keeps its place among the characters that stay.
    QString before = text.left(f->cursorPosition());
    while (!before.isEmpty() && before.front().isSpace())
        before.remove(0, 1);
    // setText() puts the caret at the end, so its place is worked out first: in " AB" with the
    // caret after A, it lands at 1 if the filter keeps the A. qMin covers blanks trimmed from the
    // end.
    const int caret = int(qMin(SymbolText::cleanKeepBlanks(before).size(), cleaned.size()));
    f->setText(cleaned);
    f->setCursorPosition(caret);
}

// The first symbol with a stored row saves the fields in m_before and fills them; a further stored
// symbol fills again but leaves m_before alone, so it still holds the values from before the first
// fill. With a row for AB and none for ABC, typing AB fills the fields and adding C puts the
// earlier values back.
void WinMarketDataManualEntry::fillFromStoredRow(const QString &symbol)
{
    if (m_settingEntry)
        return;
    const std::optional<ManualEntryData::Entry> stored =
        symbol.trimmed().isEmpty() ? std::nullopt : ManualEntryData::read(m_db, symbol.trimmed());
    if (stored) {
        if (m_filledFrom.isEmpty())
            m_before = entry();
        m_filledFrom = symbol;
        setValues(*stored);
    } else if (!m_filledFrom.isEmpty()) {
        m_filledFrom.clear();
        setValues(m_before);
    }
}

QString WinMarketDataManualEntry::currentClientKey()
{
    const App *a = App::instance();
    return a ? a->p_clientKey : QString();
}

// Runs in order: check the fields, write, signal, close. A problem found or a write refused
// returns before the signal, so listeners hear nothing of an attempt that stored nothing.
bool WinMarketDataManualEntry::ManualEntry_CanBtn_Save_MouseDown()
{
    const ManualEntryData::Entry e = entry();
    const QString problem = ManualEntryData::problem(e);
    if (!problem.isEmpty()) {
        // What was typed stays for the user to mend.
        WinMessage::showBox(this, problem + QLatin1Char('.'), QStringLiteral("Not saved"),
                            WinMessage::IconKind::Caution);
        return false;
    }
    QString replaced;
    if (!ManualEntryData::save(m_db, e, currentClientKey(), m_shown, &replaced))
        return false; // a blank symbol or price: nothing is written, the window stays
    emit changes()->saved(e.symbol.trimmed());
    if (replaced.isEmpty()) {
        done(Saved);
        return false;
    }
    // Values stored while the window was open gave way to the user's: the user learns which on this window, which
    // closes once the box has been closed (the box is told also should the window have closed meanwhile).
    WinMessage::showBox(this, replaced, QStringLiteral("Saved"), WinMessage::IconKind::Note);
    WinMessage::inTurn(this, [this] { done(Saved); });
    return false;
}

bool WinMarketDataManualEntry::ManualEntry_CanBtn_Close_MouseDown()
{
    done(Closed);
    return false;
}

// The symbol is cleared last: its change calls fillFromStoredRow() with an empty symbol, which
// does nothing as m_filledFrom is empty by then. m_shown stays, so the emptied fields count as the
// user's changes.
bool WinMarketDataManualEntry::ManualEntry_CanBtn_Clear_MouseDown()
{
    // The user empties the fields: nothing comes back when the symbol goes.
    m_filledFrom.clear();
    ManualEntry_TextField_CompanyName->clear();
    ManualEntry_TextField_PriceClose->clear();
    ManualEntry_TextField_PriceDate->clear();
    setFrequency(QString());
    ManualEntry_TextField_DividendAmount->clear();
    ManualEntry_TextField_DividendDate->clear();
    ManualEntry_TextField_Symbol->clear();
    return false;
}

// The symbol is copied into the callback, so the answer acts on the symbol the question named,
// whatever the field holds by then. If remove() throws, neither the signal nor the closing
// follows.
bool WinMarketDataManualEntry::ManualEntry_CanBtn_Delete_MouseDown()
{
    const QString symbol = ManualEntry_TextField_Symbol->text().trimmed();
    MessageDialog::ask(this, ManualEntryData::deleteQuestion(symbol), QStringLiteral("Delete"),
                       MessageDialog::Icon::Caution, {symbol}, [this, symbol](bool yes) {
                           if (!yes)
                               return;
                           ManualEntryData::remove(m_db, symbol, currentClientKey());
                           emit changes()->deleted(symbol);
                           done(Deleted);
                       });
    return false;
}

// The picture fills the whole window; the child controls draw over it.
void WinMarketDataManualEntry::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Pictures::paintBackground6(p, rect());
}
