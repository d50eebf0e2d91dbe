// The Details page's trade form: the fields' opening and closing cascade, their keys, the date fields
// with the calendar and the typed date check, and the Clear, Add, Update and Delete buttons, with the
// press on a trade of the trades grid that loads it into the form. The stored side is TradeEntryData.

#include "pages/details/DetailsTradeForm.h"
#include "app/DatabaseDamage.h"

#include "app/App.h"
#include "app/TextConv.h"
#include "calc/Calc.h"
#include "dialogs/WinCalendar.h"
#include "pages/ButtonLooks.h"
#include "pages/PageHost.h"
#include "pages/details/SymbolInfoData.h"
#include "pages/details/TradeDateCheck.h"
#include "platform/AppLook.h"
#include "platform/DataGrid.h"
#include "platform/FontMap.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>

#include <exception>
#include <functional>
#include <utility>

namespace
{

const QString kButtonFont = QStringLiteral("Helvetica");

// The rules work for the application; without one (a bare window in a test) the form keeps its design
// state and its handlers do nothing.
App *application()
{
    return App::instance();
}

bool symbolChosen()
{
    const App *a = application();
    return a && !SymbolInfoData::isNoSymbol(a->p_currentSelectionSymbol);
}

// Fractional shares count: "0.5" opens the form, "0" does not.
double sharesNumber(const QLineEdit *shares)
{
    return TextConv::toDouble(shares->text().trimmed());
}

// "", "0", "0." and "." read as no shares yet, but the user may be on the way to "0.5": they stay.
bool mayBecomeAFraction(const QString &text)
{
    static const QRegularExpression start(QStringLiteral("^0*\\.?0*$"));
    return start.match(text).hasMatch();
}

// The date the calendar hand-off keeps, as the fields show dates.
QString handOffDate()
{
    const App *a = application();
    const QDate d = a ? a->p_theDate.date() : QDate();
    return d.isValid() ? TextConv::sqlDate(d) : TextConv::todaySql();
}

void setBackground(QLineEdit *field, const QColor &color)
{
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, color);
    pal.setColor(QPalette::Window, color);
    field->setPalette(pal);
}

void setTheDate(App &a, const QDate &date)
{
    a.p_theDate = date.startOfDay();
    a.m_storeMonthAsWord();
}

struct CaptionLook {
    int size;
    QPoint at;
    bool bold = false;
};

// A rounded trade button: the disabled look while no symbol is chosen or the canvas is disabled,
// otherwise the enabled look, with the hover caption while its flag is set.
void paintTradeButton(QPainter &g, const QWidget *button, const QString &caption, bool hover, const CaptionLook &normal,
                      const CaptionLook &hovered)
{
    const ButtonLooks::BlueColors colors = ButtonLooks::blue();
    const bool enabled = symbolChosen() && button->isEnabled();
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(enabled ? colors.fill : colors.disabledFill);
    g.drawRoundedRect(QRectF(button->rect()), 7.5, 7.5); // corner arcs of 15
    const CaptionLook &look = enabled && hover ? hovered : normal;
    QFont font = FontMap::font(kButtonFont, look.size);
    font.setBold(enabled && look.bold);
    g.setFont(font);
    g.setPen(enabled ? colors.caption : colors.disabledCaption);
    g.setBrush(Qt::NoBrush);
    g.drawText(look.at, caption);
}

// While a refused date waits for its message to be read, which writes today's date over it, the form takes no input:
// no press, key, typed, pasted or dropped text and no focus change reaches a control it lists, nor the handlers bound
// to it, so nothing is typed, picked, loaded or stored that the refusal would then write over or that would go on
// with the refused text. It watches the application, ahead of every filter of the controls themselves, and only while
// it holds.
class InputHold : public QObject
{
public:
    InputHold(const QList<QWidget *> &held, QObject *parent) : QObject(parent)
    {
        for (QWidget *w : held)
            m_held.insert(w);
        qApp->installEventFilter(this);
    }
    ~InputHold() override { qApp->removeEventFilter(this); }
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            for (QObject *o = watched; o && o->isWidgetType(); o = o->parent())
                if (m_held.contains(o))
                    return true;
            return false;
        default:
            return false;
        }
    }

private:
    QSet<const QObject *> m_held;
};

// Tells the form each time a field's focus is asked for: by a press on the field (a window that is not active gives
// the focus only once it is active again), or as the focus lands when it lands as asked (Tab, a key, the form). A
// focus that comes back with the window (as the window is active again after a message, the calendar or another
// program) or after a menu was asked for earlier. It watches the application, whose filters come ahead of every
// control's own, so the form knows before the field's own handlers run.
class FocusAsked : public QObject
{
public:
    FocusAsked(const QWidget *field, std::function<void()> asked, QObject *parent)
        : QObject(parent), m_field(field), m_asked(std::move(asked))
    {
        qApp->installEventFilter(this);
    }
    ~FocusAsked() override { qApp->removeEventFilter(this); }
    FocusAsked(const FocusAsked &) = delete;
    FocusAsked &operator=(const FocusAsked &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field)
            return false;
        if (event->type() == QEvent::MouseButtonPress)
            m_asked();
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                reason != Qt::MenuBarFocusReason)
                m_asked();
        }
        return false;
    }

private:
    const QWidget *m_field;
    std::function<void()> m_asked;
};

} // namespace

// ---------------------------------------------------------------- set-up, reset and shared steps

QList<FormControl> DetailsTradeForm::controls()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    // clang-format off
    return {
        {.name = "TAB_Details_Ledger_Shares_Label", .kind = K::Label, .box = {20, 441, 83, 20}, .text = "Shares",
         .font = {"System", 17}, .textColor = "#D6D6D6"},
        {.name = "TAB_Details_Ledger_Label_BuyDate", .kind = K::Label, .box = {98, 441, 100, 20}, .text = "Buy Date",
         .font = {"System", 17}, .textColor = "#D6D6D6"},
        {.name = "TAB_Details_Ledger_BuyPrice_Label", .kind = K::Label, .box = {244, 441, 100, 20}, .text = "Buy Price",
         .font = {"System", 17}, .textColor = "#D6D6D6"},
        {.name = "TAB_Details_Ledger_SellDate_Label", .kind = K::Label, .box = {373, 441, 100, 20}, .text = "Sell Date",
         .font = {"System", 17}, .textColor = "#D6D6D6"},
        {.name = "TAB_Details_Ledger_SellPrice_Label", .kind = K::Label, .box = {513, 441, 100, 20},
         .text = "Sell Price", .font = {"System", 17}, .textColor = "#D6D6D6"},
        {.name = "TAB_Details_Ledger_tl_trade_Note_Label", .kind = K::Label, .box = {645, 441, 100, 20},
         .text = "Trade Note", .font = {"System", 17}, .textColor = "#D6D6D6"},
        {.name = "Label_Details_Trade_Clear", .kind = K::Label, .box = {844, 441, 66, 20}, .state = "hidden",
         .text = "Clear", .font = sys, .textColor = "#EBEBEB"},
        {.name = "Label_Details_Trade_Add", .kind = K::Label, .box = {920, 441, 42, 20}, .state = "hidden",
         .text = "Add", .font = sys, .textColor = "#EBEBEB"},
        {.name = "Label_Details_Trade_Update", .kind = K::Label, .box = {986, 441, 42, 20}, .state = "hidden",
         .text = "Update", .font = sys, .textColor = "#EBEBEB"},
        {.name = "Label_Details_Trade_Delete", .kind = K::Label, .box = {1071, 442, 42, 20}, .state = "hidden",
         .text = "Delete", .font = sys, .textColor = "#EBEBEB"},
        {.name = "TAB_Details_Ledger_Shares_TextField", .kind = K::TextField, .box = {20, 460, 69, 38},
         .font = {"System", 22}, .textColor = "#000000", .backColor = "#FFFFFF", .tab = 66, .align = Qt::AlignHCenter,
         .mask = "9999999.9999999"},
        {.name = "TAB_Details_Ledger_BuyDate_TextField", .kind = K::TextField, .box = {97, 460, 137, 38},
         .state = "disabled", .font = {"System", 22}, .textColor = "#000000", .backColor = "#808080", .tab = 67,
         .align = Qt::AlignHCenter, .mask = "9999-99-99"},
        {.name = "TAB_Details_Ledger_BuyPrice_TextField", .kind = K::TextField, .box = {244, 460, 120, 38},
         .state = "disabled", .font = {"System", 22}, .textColor = "#000000", .backColor = "#808080", .tab = 68,
         .align = Qt::AlignHCenter, .mask = "9999999.9999999"},
        {.name = "TAB_Details_Ledger_SellDate_TextField", .kind = K::TextField, .box = {373, 460, 130, 38},
         .state = "disabled", .font = {"System", 22}, .textColor = "#000000", .backColor = "#808080", .tab = 69,
         .align = Qt::AlignHCenter, .mask = "9999-99-99"},
        {.name = "TAB_Details_Ledger_SellDate_Button_Clear", .kind = K::Canvas, .box = {482, 442, 19, 19}, .tab = 59,
         .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Ledger_SellPrice_TextField", .kind = K::TextField, .box = {513, 460, 120, 38},
         .state = "disabled", .font = {"System", 22}, .textColor = "#000000", .backColor = "#808080", .tab = 70,
         .align = Qt::AlignHCenter, .mask = "9999999.9999999"},
        {.name = "TAB_Details_Ledger_tl_trade_Note_TextField", .kind = K::TextField, .box = {645, 460, 184, 38},
         .state = "disabled", .font = {"System", 22}, .textColor = "#000000", .backColor = "#808080", .tab = 71,
         .align = Qt::AlignLeft},
        {.name = "TAB_Details_Ledger_CanBtn_TradeClear", .kind = K::Canvas, .box = {844, 461, 66, 36},
         .state = "disabled", .tab = 72, .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Ledger_CanBtn_TradeAddOrDup", .kind = K::Canvas, .box = {918, 461, 60, 36},
         .state = "disabled", .tab = 73, .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Ledger_CanBtn_TradeUpdate", .kind = K::Canvas, .box = {986, 461, 75, 36},
         .state = "disabled", .tab = 74, .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Ledger_CanBtn_TradeDelete", .kind = K::Canvas, .box = {1071, 461, 75, 36},
         .state = "disabled", .tab = 75, .extra = {{"takesFocus", true}}},
    };
    // clang-format on
}

DetailsTradeForm::DetailsTradeForm(Form &form, PageHost &host, QObject *page) : PagePart(form, host, page)
{
    createControls(form, controls(), Pages::Details, this);
    // This one draws no focus ring.
    TAB_Details_Ledger_SellDate_Button_Clear->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The buttons draw themselves in their Paint handlers; the canvas underneath stays clear. Clear shows its
    // hover look under the mouse and with the focus, Add, Update and Delete under the mouse, "C" never.
    const CanvasButton::Face clear{Qt::transparent, Qt::transparent, 20, false, false, std::nullopt};
    for (CanvasButton *b : {TAB_Details_Ledger_CanBtn_TradeClear, TAB_Details_Ledger_CanBtn_TradeAddOrDup,
                            TAB_Details_Ledger_CanBtn_TradeUpdate, TAB_Details_Ledger_CanBtn_TradeDelete,
                            TAB_Details_Ledger_SellDate_Button_Clear}) {
        for (auto state : {CanvasButton::State::Normal, CanvasButton::State::Hover, CanvasButton::State::Disabled})
            b->setFace(state, clear);
        b->setFollowsFocus(b == TAB_Details_Ledger_CanBtn_TradeClear);
    }
    TAB_Details_Ledger_SellDate_Button_Clear->setFollowsMouse(false);
    new FocusAsked(
        TAB_Details_Ledger_SellDate_TextField, [this] { m_sellDateFocusAskedFor = m_tradeShown; }, this);

    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_Shares_TextField, TextChanged);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_Shares_TextField, KeyDown);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_BuyDate_TextField, MouseDown);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_BuyDate_TextField, TextChanged);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_BuyDate_TextField, FocusLost);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_BuyPrice_TextField, TextChanged);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_SellDate_TextField, MouseDown);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_SellDate_TextField, TextChanged);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_SellDate_TextField, FocusLost);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_SellDate_TextField, FocusReceived);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_SellDate_Button_Clear, Paint);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_SellDate_Button_Clear, MouseDown);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_SellDate_Button_Clear, FocusReceived);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_SellDate_Button_Clear, KeyDown);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_SellPrice_TextField, TextChanged);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_SellPrice_TextField, MouseDown);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_tl_trade_Note_TextField, TextChanged);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_tl_trade_Note_TextField, MouseDown);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_CanBtn_TradeClear, Paint);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_CanBtn_TradeClear, MouseDown);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_CanBtn_TradeAddOrDup, Paint);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_CanBtn_TradeAddOrDup, MouseDown);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_CanBtn_TradeUpdate, Paint);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_CanBtn_TradeUpdate, MouseDown);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_CanBtn_TradeDelete, Paint);
    FORM_ON(form, DetailsTradeForm, TAB_Details_Ledger_CanBtn_TradeDelete, MouseDown);
}

void DetailsTradeForm::resetTradeForm()
{
    App *a = application();
    if (!a)
        return;
    ++m_tradeShown;
    const QString today = TextConv::todaySql();
    if (!symbolChosen()) {
        TAB_Details_Ledger_BuyDate_TextField->setText(today);
        TAB_Details_Ledger_Shares_TextField->setEnabled(false);
    } else {
        TAB_Details_Ledger_Shares_TextField->setEnabled(true);
        TAB_Details_Ledger_BuyDate_TextField->setText(today);
    }
    TAB_Details_Ledger_Shares_TextField->setText(QString());
    setBackground(TAB_Details_Ledger_Shares_TextField, AppLook::p_colorWhite);
    setBackground(TAB_Details_Ledger_BuyDate_TextField, AppLook::p_colorTextDisabled);
    TAB_Details_Ledger_BuyDate_TextField->setEnabled(false);
    TAB_Details_Ledger_BuyPrice_TextField->setText(QString());
    setBackground(TAB_Details_Ledger_BuyPrice_TextField, AppLook::p_colorTextDisabled);
    TAB_Details_Ledger_BuyPrice_TextField->setEnabled(false);
    TAB_Details_Ledger_BuyDate_TextField->setText(today);
    TAB_Details_Ledger_SellDate_TextField->setText(QString());
    setBackground(TAB_Details_Ledger_SellDate_TextField, AppLook::p_colorTextDisabled);
    TAB_Details_Ledger_SellPrice_TextField->setText(QString());
    setBackground(TAB_Details_Ledger_SellPrice_TextField, AppLook::p_colorTextDisabled);
    TAB_Details_Ledger_tl_trade_Note_TextField->setText(QString());
    p_TAB_Details_Ledger_LoadedReferenceNumber.clear();
    // The form holds no trade, so the grid highlights none: the next press on a row loads it.
    if (m_tradesGrid)
        m_tradesGrid->clearSelection();
    // The buttons' looks follow the chosen symbol, which may have changed since they were drawn.
    for (QWidget *b : {static_cast<QWidget *>(TAB_Details_Ledger_CanBtn_TradeClear),
                       static_cast<QWidget *>(TAB_Details_Ledger_CanBtn_TradeAddOrDup),
                       static_cast<QWidget *>(TAB_Details_Ledger_CanBtn_TradeUpdate),
                       static_cast<QWidget *>(TAB_Details_Ledger_CanBtn_TradeDelete)})
        b->update();
}

bool DetailsTradeForm::buySideFilled() const
{
    return symbolChosen() && sharesNumber(TAB_Details_Ledger_Shares_TextField) != 0 &&
           !TAB_Details_Ledger_BuyDate_TextField->text().isEmpty();
}

TradeEntryData::Form DetailsTradeForm::tradeFormValues() const
{
    return {TAB_Details_Ledger_Shares_TextField->text(),    TAB_Details_Ledger_BuyDate_TextField->text(),
            TAB_Details_Ledger_BuyPrice_TextField->text(),  TAB_Details_Ledger_SellDate_TextField->text(),
            TAB_Details_Ledger_SellPrice_TextField->text(), TAB_Details_Ledger_tl_trade_Note_TextField->text()};
}

// After a trade was added, updated or deleted: the grids and the page show the stored state and the
// form is empty again.
void DetailsTradeForm::tradeStored()
{
    // The form starts again for the next trade; the stored figures are announced, so the trades grid, the
    // page's panels and the Stocks grid show them.
    resetTradeForm();
    emit stocksGridRepaint();
    m_host.figuresStored();
}

QList<QWidget *> DetailsTradeForm::inputWidgets() const
{
    QList<QWidget *> out;
    for (const QString &name : declaredNames())
        if (auto *w = qobject_cast<QWidget *>(m_form.object(name)))
            out << w;
    // A press on a row loads its trade.
    if (m_tradesGrid)
        out << m_tradesGrid->view()->viewport();
    return out;
}

void DetailsTradeForm::refuseTypedDate(QLineEdit *field)
{
    const auto message = TradeDateCheck::check(field->text());
    if (!message)
        return;
    // Until the user has closed the message (which may wait behind another one) the form holds: the refused text
    // stays in the field and the form takes no input. A calendar open now (its opening took the focus from the
    // field) would write into the held form: it goes.
    if (m_dateRefusalsOpen++ == 0)
        m_inputHold = new InputHold(inputWidgets(), this);
    WinCalendar::closeInstance();
    const QPointer<DetailsTradeForm> self(this);
    const QPointer<QLineEdit> refused(field);
    const QString refusedText = field->text();
    showMessage(*message, [self, refused, refusedText] {
        if (!self)
            return;
        if (--self->m_dateRefusalsOpen == 0)
            delete std::exchange(self->m_inputHold, nullptr);
        // Today's date in its place, in focus for the user to mend; a field written meanwhile (the page shown
        // again resets the form) no longer holds what was refused.
        if (!refused || refused->text() != refusedText)
            return;
        refused->setText(TextConv::todaySql());
        refused->setFocus();
        refused->selectAll();
    });
}

// ---------------------------------------------------------------- fields

void DetailsTradeForm::TAB_Details_Ledger_Shares_TextField_TextChanged()
{
    App *a = application();
    if (!a)
        return;
    QLineEdit *shares = TAB_Details_Ledger_Shares_TextField;
    QLineEdit *buyDate = TAB_Details_Ledger_BuyDate_TextField;

    if (sharesNumber(shares) == 0) {
        if (!mayBecomeAFraction(shares->text()))
            shares->setText(QString());
        buyDate->setText(handOffDate());
        setBackground(buyDate, AppLook::p_colorTextDisabled);
    }
    if (buyDate->text().isEmpty()) {
        buyDate->setText(handOffDate());
        setBackground(buyDate, AppLook::p_colorTextDisabled);
    }

    if (sharesNumber(shares) == 0) {
        // Closed: only the Shares field stays open.
        setBackground(shares, AppLook::p_colorWhite);
        buyDate->setEnabled(false);
        TAB_Details_Ledger_BuyPrice_TextField->setText(QString());
        setBackground(TAB_Details_Ledger_BuyPrice_TextField, AppLook::p_colorTextDisabled);
        TAB_Details_Ledger_BuyPrice_TextField->setEnabled(false);
        for (QLineEdit *f : {TAB_Details_Ledger_SellDate_TextField, TAB_Details_Ledger_SellPrice_TextField,
                             TAB_Details_Ledger_tl_trade_Note_TextField}) {
            f->setText(QString());
            f->setEnabled(false);
            setBackground(f, AppLook::p_colorTextDisabled);
        }
        TAB_Details_Ledger_CanBtn_TradeClear->setEnabled(false);
        TAB_Details_Ledger_CanBtn_TradeAddOrDup->setEnabled(false);
        TAB_Details_Ledger_CanBtn_TradeUpdate->setEnabled(false);
        TAB_Details_Ledger_CanBtn_TradeDelete->setEnabled(false);
        p_TAB_Details_Ledger_LoadedReferenceNumber.clear();
    } else {
        // Open for a buy.
        buyDate->setEnabled(true);
        setBackground(shares, AppLook::p_color_fields_background_inputsOnWhite);
        setBackground(buyDate, AppLook::p_color_fields_background_inputsOnWhite);
        TAB_Details_Ledger_BuyPrice_TextField->setEnabled(true);
        setBackground(TAB_Details_Ledger_BuyPrice_TextField, AppLook::p_color_fields_background_inputsOnWhite);
        TAB_Details_Ledger_tl_trade_Note_TextField->setEnabled(true);
        setBackground(TAB_Details_Ledger_tl_trade_Note_TextField, AppLook::p_colorWhite);
        TAB_Details_Ledger_CanBtn_TradeClear->setEnabled(true);
    }
    TAB_Details_Ledger_CanBtn_TradeClear->update();
    TAB_Details_Ledger_CanBtn_TradeAddOrDup->update();
    TAB_Details_Ledger_CanBtn_TradeDelete->update();
}

bool DetailsTradeForm::TAB_Details_Ledger_Shares_TextField_KeyDown(int, const QString &)
{
    return false;
}

void DetailsTradeForm::TAB_Details_Ledger_BuyDate_TextField_TextChanged()
{
    if (!application())
        return;
    if (!symbolChosen()) {
        TAB_Details_Ledger_BuyDate_TextField->setText(QString());
        return;
    }
    TAB_Details_Ledger_BuyDate_TextField->update();
    TAB_Details_Ledger_CanBtn_TradeDelete->update();
    p_TAB_Details_Ledger_CanBtn_TradeAddOrDup_Text = QStringLiteral("Add");
    TAB_Details_Ledger_CanBtn_TradeAddOrDup->update();
    TAB_Details_Ledger_CanBtn_TradeClear->update();
}

bool DetailsTradeForm::TAB_Details_Ledger_BuyDate_TextField_MouseDown(int, int)
{
    App *a = application();
    QLineEdit *buyDate = TAB_Details_Ledger_BuyDate_TextField;
    if (!a || !buyDate->isEnabled())
        return false;
    const QDate today = QDate::currentDate();
    // An empty field opens on the date shown last; otherwise on the selected trade's buy date, or today.
    if (DataGrid *grid = m_tradesGrid; grid && !buyDate->text().isEmpty()) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            if (grid->headerAt(column).compare(QLatin1String("Buy To Open Date"), Qt::CaseInsensitive) != 0)
                continue;
            const QString text = grid->cell(grid->selectedRow(), column);
            const QDate date = text.isEmpty() ? today : TextConv::parseSqlDate(text);
            // A stored date that is no date opens the calendar on today.
            setTheDate(*a, date.isValid() ? date : today);
        }
    }
    WinCalendar::openInTurnFor(buyDate, QStringLiteral("Buy Date"), false);
    return false;
}

void DetailsTradeForm::TAB_Details_Ledger_BuyDate_TextField_FocusLost()
{
    if (!application())
        return;
    QLineEdit *buyDate = TAB_Details_Ledger_BuyDate_TextField;
    if (TradeDateCheck::isBlank(buyDate->text())) {
        buyDate->setText(TextConv::todaySql());
        return;
    }
    refuseTypedDate(buyDate);
}

void DetailsTradeForm::TAB_Details_Ledger_BuyPrice_TextField_TextChanged()
{
    if (!application())
        return;
    QLineEdit *buyPrice = TAB_Details_Ledger_BuyPrice_TextField;
    if (!symbolChosen()) {
        buyPrice->setText(QString());
        return;
    }
    TAB_Details_Ledger_CanBtn_TradeAddOrDup->setEnabled(!buyPrice->text().trimmed().isEmpty());
    TAB_Details_Ledger_CanBtn_TradeAddOrDup->update();
}

bool DetailsTradeForm::TAB_Details_Ledger_SellDate_TextField_MouseDown(int, int)
{
    App *a = application();
    if (!a)
        return false;
    QLineEdit *sellDate = TAB_Details_Ledger_SellDate_TextField;
    if (!symbolChosen()) {
        sellDate->setText(QString());
        return false;
    }
    // A full date opens the calendar on it; anything else (also a typed text that is no date yet) on today.
    const QDate date = sellDate->text().size() == 10 ? TextConv::parseSqlDate(sellDate->text()) : QDate();
    a->p_theDate = date.isValid() ? date.startOfDay() : QDateTime::currentDateTime();
    a->m_storeMonthAsWord();
    WinCalendar::openInTurnFor(sellDate, QStringLiteral("Sell Date"), true);
    return false;
}

void DetailsTradeForm::TAB_Details_Ledger_SellDate_TextField_TextChanged()
{
    App *a = application();
    if (!a)
        return;
    CanvasButton *clear = TAB_Details_Ledger_SellDate_Button_Clear;
    QLineEdit *sellPrice = TAB_Details_Ledger_SellPrice_TextField;
    // The sell price is open exactly while a sell date stands in the form.
    if (!TAB_Details_Ledger_SellDate_TextField->text().trimmed().isEmpty()) {
        clear->setEnabled(true);
        clear->update();
        sellPrice->setEnabled(true);
        setBackground(sellPrice, AppLook::p_color_fields_background_inputsOnWhite);
    } else {
        clear->setEnabled(false);
        clear->update();
        sellPrice->setText(QString());
        sellPrice->setEnabled(false);
        setBackground(sellPrice, AppLook::p_colorTextDisabled);
    }
}

void DetailsTradeForm::TAB_Details_Ledger_SellDate_TextField_FocusLost()
{
    App *a = application();
    if (!a)
        return;
    QLineEdit *sellDate = TAB_Details_Ledger_SellDate_TextField;
    if (TradeDateCheck::isBlank(sellDate->text())) {
        QLineEdit *sellPrice = TAB_Details_Ledger_SellPrice_TextField;
        sellPrice->setEnabled(false);
        sellPrice->setText(QString());
        setBackground(sellPrice, AppLook::p_colorTextDisabled);
        return;
    }
    refuseTypedDate(sellDate);
}

void DetailsTradeForm::TAB_Details_Ledger_SellDate_TextField_FocusReceived()
{
    if (!application())
        return;
    // A focus asked for while the form showed another trade fills in nothing: a press on a row of a window that is not
    // active loads its trade before the window, active again, gives the focus back to the field that had it.
    if (m_sellDateFocusAskedFor != m_tradeShown)
        return;
    if (TAB_Details_Ledger_SellDate_TextField->text().trimmed().isEmpty())
        TAB_Details_Ledger_SellDate_TextField->setText(TextConv::todaySql());
}

void DetailsTradeForm::TAB_Details_Ledger_SellDate_Button_Clear_Paint(QPainter &g)
{
    // Square, no hover look; it shows enabled while the sell date field holds any text.
    const ButtonLooks::BlueColors colors = ButtonLooks::blue();
    const bool on = !TAB_Details_Ledger_SellDate_TextField->text().isEmpty();
    const QWidget *b = TAB_Details_Ledger_SellDate_Button_Clear;
    g.setPen(QPen(on ? colors.fill : colors.disabledFill, 1));
    g.setBrush(on ? colors.fill : colors.disabledFill);
    g.drawRect(b->rect().adjusted(0, 0, -1, -1));
    QFont font = FontMap::font(kButtonFont, 18);
    font.setBold(true);
    g.setFont(font);
    g.setPen(on ? colors.caption : colors.disabledCaption);
    g.drawText(QPoint(3, 17), QStringLiteral("C"));
}

bool DetailsTradeForm::TAB_Details_Ledger_SellDate_Button_Clear_MouseDown(int, int)
{
    if (symbolChosen()) {
        TAB_Details_Ledger_SellDate_TextField->setText(QString());
        TAB_Details_Ledger_SellPrice_TextField->setText(QString());
    }
    return false;
}

void DetailsTradeForm::TAB_Details_Ledger_SellDate_Button_Clear_FocusReceived() {}

bool DetailsTradeForm::TAB_Details_Ledger_SellDate_Button_Clear_KeyDown(int key, const QString &)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Left:
        TAB_Details_Ledger_SellDate_TextField->setFocus();
        return true;
    case Qt::Key_Right:
        TAB_Details_Ledger_SellPrice_TextField->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!application())
            return false;
        TAB_Details_Ledger_SellDate_TextField->setText(QString());
        TAB_Details_Ledger_SellPrice_TextField->setText(QString());
        return false;
    default:
        return false;
    }
}

void DetailsTradeForm::TAB_Details_Ledger_SellPrice_TextField_TextChanged()
{
    App *a = application();
    if (!a)
        return;
    QLineEdit *sellPrice = TAB_Details_Ledger_SellPrice_TextField;
    // A sell price is taken only for an open form with a sell date.
    if (!symbolChosen() || sharesNumber(TAB_Details_Ledger_Shares_TextField) == 0 ||
        TAB_Details_Ledger_SellDate_TextField->text().trimmed().isEmpty()) {
        sellPrice->setText(QString());
        return;
    }
    setBackground(sellPrice, AppLook::p_color_fields_background_inputsOnWhite);
    p_TAB_Details_Ledger_CanBtn_TradeAddOrDup_Text = QStringLiteral("Add");
    TAB_Details_Ledger_CanBtn_TradeAddOrDup->update();
    TAB_Details_Ledger_CanBtn_TradeDelete->update();
}

bool DetailsTradeForm::TAB_Details_Ledger_SellPrice_TextField_MouseDown(int, int)
{
    if (application() && (!symbolChosen() || sharesNumber(TAB_Details_Ledger_Shares_TextField) == 0 ||
                          TAB_Details_Ledger_SellDate_TextField->text().trimmed().isEmpty()))
        TAB_Details_Ledger_SellPrice_TextField->setText(QString());
    return false;
}

void DetailsTradeForm::TAB_Details_Ledger_tl_trade_Note_TextField_TextChanged() {}

bool DetailsTradeForm::TAB_Details_Ledger_tl_trade_Note_TextField_MouseDown(int, int)
{
    if (application() && !symbolChosen())
        TAB_Details_Ledger_tl_trade_Note_TextField->setText(QString());
    return false;
}

// ---------------------------------------------------------------- Clear

void DetailsTradeForm::TAB_Details_Ledger_CanBtn_TradeClear_Paint(QPainter &g)
{
    paintTradeButton(g, TAB_Details_Ledger_CanBtn_TradeClear, QStringLiteral("Clear"),
                     TAB_Details_Ledger_CanBtn_TradeClear->isHover(), {20, {10, 25}}, {24, {3, 26}, true});
}

bool DetailsTradeForm::TAB_Details_Ledger_CanBtn_TradeClear_MouseDown(int, int)
{
    App *a = application();
    if (!a || !TAB_Details_Ledger_CanBtn_TradeClear->isEnabled())
        return false;
    TAB_Details_Ledger_CanBtn_TradeClear->setFocus();
    TAB_Details_Ledger_CanBtn_TradeClear->update();
    resetTradeForm();
    return false;
}

// ---------------------------------------------------------------- Add (and duplicate)

void DetailsTradeForm::TAB_Details_Ledger_CanBtn_TradeAddOrDup_Paint(QPainter &g)
{
    paintTradeButton(g, TAB_Details_Ledger_CanBtn_TradeAddOrDup, p_TAB_Details_Ledger_CanBtn_TradeAddOrDup_Text,
                     TAB_Details_Ledger_CanBtn_TradeAddOrDup->isHover(), {20, {12, 25}}, {24, {7, 26}, true});
}

bool DetailsTradeForm::TAB_Details_Ledger_CanBtn_TradeAddOrDup_MouseDown(int, int)
{
    runTradeChange(TAB_Details_Ledger_CanBtn_TradeAddOrDup, [this](App &a, Calc &calc) {
        // What the page shows of the symbol now, the Info fields saved or not.
        TradeEntryData::Shown shown = infoShown ? infoShown() : TradeEntryData::Shown{};
        shown.symbol = a.p_currentSelectionSymbol;
        shown.company = a.p_currentSelectionCompany;
        return TradeEntryData::add(a.p_db, calc, shown, tradeFormValues());
    });
    return false;
}

// A trade change with the recalculation it brings: a refusal or failure is shown, a stored change is
// announced.
void DetailsTradeForm::runTradeChange(CanvasButton *button,
                                      const std::function<TradeEntryData::Result(App &, Calc &)> &change)
{
    App *a = application();
    if (!a || !button->isEnabled())
        return;
    Calc calc(a->p_db, a->p_clientKey);
    const TradeEntryData::Result r = change(*a, calc);
    if (r.message)
        showMessage(*r.message);
    else if (r.status == TradeEntryData::Status::Done)
        tradeStored();
}

// ---------------------------------------------------------------- Update

void DetailsTradeForm::TAB_Details_Ledger_CanBtn_TradeUpdate_Paint(QPainter &g)
{
    paintTradeButton(g, TAB_Details_Ledger_CanBtn_TradeUpdate, QStringLiteral("Update"),
                     TAB_Details_Ledger_CanBtn_TradeUpdate->isHover(), {18, {7, 25}}, {22, {1, 26}, true});
}

bool DetailsTradeForm::TAB_Details_Ledger_CanBtn_TradeUpdate_MouseDown(int, int)
{
    runTradeChange(TAB_Details_Ledger_CanBtn_TradeUpdate, [this](App &a, Calc &calc) {
        return TradeEntryData::update(a.p_db, calc, p_TAB_Details_Ledger_LoadedReferenceNumber, tradeFormValues(),
                                      infoShown ? infoShown().symbolNote : QString());
    });
    return false;
}

// ---------------------------------------------------------------- Delete

void DetailsTradeForm::TAB_Details_Ledger_CanBtn_TradeDelete_Paint(QPainter &g)
{
    paintTradeButton(g, TAB_Details_Ledger_CanBtn_TradeDelete, QStringLiteral("Delete"),
                     TAB_Details_Ledger_CanBtn_TradeDelete->isHover(), {20, {9, 25}}, {24, {2, 26}, true});
}

bool DetailsTradeForm::TAB_Details_Ledger_CanBtn_TradeDelete_MouseDown(int, int)
{
    runTradeChange(TAB_Details_Ledger_CanBtn_TradeDelete, [this](App &a, Calc &calc) {
        return TradeEntryData::remove(a.p_db, calc, p_TAB_Details_Ledger_LoadedReferenceNumber);
    });
    return false;
}

// ---------------------------------------------------------------- a pressed trade

bool DetailsTradeForm::loadTrade(const QString &ref)
{
    App *a = application();
    std::optional<TradeEntryData::Form> trade;
    if (!ref.isEmpty()) {
        try {
            trade = TradeEntryData::loadForm(a->p_db, a->p_clientKey, ref);
        } catch (const std::exception &e) {
            showMessage({QStringLiteral("Database Error"),
                         QStringLiteral("The trade could not be read.\n") + DatabaseDamage::described(e),
                         QStringLiteral("Stop")});
            return false;
        }
    }
    if (!trade)
        return false;

    ++m_tradeShown;
    // Shares first: its change opens the form, and the buy price's change then enables Add (a copy).
    QLineEdit *shares = TAB_Details_Ledger_Shares_TextField;
    QLineEdit *sellDate = TAB_Details_Ledger_SellDate_TextField;
    shares->setText(trade->shares);
    TAB_Details_Ledger_BuyDate_TextField->setText(trade->buyDate);
    TAB_Details_Ledger_BuyPrice_TextField->setText(trade->buyPrice);
    sellDate->setText(trade->sellDate);
    const bool open = !shares->text().trimmed().isEmpty() && sharesNumber(shares) != 0;
    if (open) {
        setBackground(sellDate, AppLook::p_color_fields_background_inputsOnWhite);
        sellDate->setEnabled(true);
    } else {
        setBackground(sellDate, AppLook::p_colorTextDisabled);
        sellDate->setEnabled(false);
        TAB_Details_Ledger_SellDate_Button_Clear->setEnabled(false);
    }
    TAB_Details_Ledger_CanBtn_TradeUpdate->setEnabled(open);
    TAB_Details_Ledger_SellPrice_TextField->setText(trade->sellPrice);
    TAB_Details_Ledger_tl_trade_Note_TextField->setText(trade->note);
    if (open) {
        TAB_Details_Ledger_CanBtn_TradeDelete->setEnabled(true);
        p_TAB_Details_Ledger_LoadedReferenceNumber = ref;
    }
    return true;
}
