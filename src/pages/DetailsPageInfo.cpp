// The Details page's header and Info section: loading, change marks, Save, Cancel, unfollowing the
// symbol, the drawn buttons' looks and the note editor's Max button.
#include "pages/DetailsPage.h"

#include "app/App.h"
#include "app/WinMessage.h"
#include "mainwindow/WinMain.h"
#include "pages/StocksPage.h"
#include "pages/SymbolInfoData.h"
#include "pages/WinDetailsInfoNote.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/FontMap.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>

namespace
{

using Field = SymbolInfoData::Field;

// The main window's canvas-button look that the small menu-style buttons share.
const QString kCanBtnFontName = QStringLiteral("Helvetica");
const QColor kMenuButtonNoHover{0x00, 0x7A, 0xE0};
const QColor kMenuButtonHover{0x68, 0xC3, 0xFD};
constexpr int kMenuButtonArcSmall = 5;
constexpr int kMenuButtonCaptionSmallNoHover = 12;
constexpr int kMenuButtonCaptionSmallHover = 14;

// Without an application object (the form's own tests) nothing is chosen and nothing is stored.
bool noSymbolChosen()
{
    const App *a = App::instance();
    return !a || SymbolInfoData::isNoSymbol(a->p_currentSelectionSymbol);
}

struct ButtonColors {
    QColor fill{0x00, 0x96, 0xFF};
    QColor text{0xFF, 0xFF, 0xFF};
    QColor offFill{0xD4, 0xD4, 0xD4};
    QColor offText{0x80, 0x80, 0x80};
};

ButtonColors buttonColors()
{
    ButtonColors c;
    if (const App *a = App::instance()) {
        c.fill = a->p_colorBlueOnBrown;
        c.text = a->p_colorTextOnBlueButton;
        c.offFill = a->p_colorButtonDisabledBackground;
        c.offText = a->p_colorButtonDisabledForeground;
    }
    return c;
}

QColor neutralColor()
{
    const App *a = App::instance();
    return a ? a->p_colorNeutralOnBrown : QColor(0xD4, 0xD4, 0xD4);
}

QColor warningColor()
{
    const App *a = App::instance();
    return a ? a->p_colorWarningOnBrown : QColor(0xFF, 0xFF, 0x00);
}

// The blue family: plain caption, bold and larger with hover, grey when disabled (at the plain place).
void setFamilyFaces(CanvasButton *b, int size, QPoint at, int hoverSize, QPoint hoverAt)
{
    const ButtonColors c = buttonColors();
    b->setFontName(kCanBtnFontName);
    b->setCornerArc(15);
    b->setFace(CanvasButton::State::Normal, {c.fill, c.text, size, false, false, at});
    b->setFace(CanvasButton::State::Hover, {c.fill, c.text, hoverSize, true, false, hoverAt});
    b->setFace(CanvasButton::State::Disabled, {c.offFill, c.offText, size, false, false, at});
}

void setCaptionColor(QLabel *caption, const QColor &color)
{
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, color);
    caption->setPalette(pal);
}

QColor captionColor(const QLabel *caption)
{
    return caption->palette().color(QPalette::WindowText);
}

void setFieldState(QWidget *field, bool enabled, const QColor &background)
{
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, background);
    field->setPalette(pal);
    field->setEnabled(enabled);
    field->update();
}

void drawHeaderText(QPainter &g, const QWidget *canvas, const QString &text, bool condensed)
{
    QFont font = FontMap::font(QStringLiteral("Helvetica"), 36);
    font.setBold(true);
    g.setFont(font);
    g.setPen(neutralColor());
    const QFontMetrics fm(font);
    constexpr int left = 20, baseline = 36;
    if (condensed) {
        // Shortened with an ellipsis where it would run past the canvas's right edge.
        g.drawText(QPoint(left, baseline), fm.elidedText(text, Qt::ElideRight, qMax(0, canvas->width() - left)));
        return;
    }
    // Wraps at the canvas's width; further lines fall below the canvas.
    g.drawText(QRect(left, baseline - fm.ascent(), canvas->width(), 4 * fm.lineSpacing()),
               int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), text);
}

void reportDbError(QWidget *parent, const DbError &e)
{
    WinMessage::showModal(parent, QStringLiteral("Database Error"), e.message(), QStringLiteral("Stop"));
}

} // namespace

void DetailsPage::m_setUpInfoAndLedger()
{
    setFamilyFaces(TAB_Details_Info_CanBtn_Save, 26, {21, 26}, 30, {17, 27});
    TAB_Details_Info_CanBtn_Save->setCaption(QStringLiteral("Save"));
    setFamilyFaces(TAB_Details_Info_CanBtn_Cancel, 25, {11, 26}, 28, {4, 27});
    TAB_Details_Info_CanBtn_Cancel->setCaption(QStringLiteral("Cancel"));

    // The note's Max button: menu-style, no focus, hover only while enabled.
    {
        const ButtonColors c = buttonColors();
        CanvasButton *max = TAB_Details_Info_Note_CanBtn_MaxMin;
        const QPoint at(max->width() / 5, int(max->height() * 0.8));
        const QPoint hoverAt(5, int(max->height() * 0.85));
        max->setFontName(kCanBtnFontName);
        max->setCornerArc(kMenuButtonArcSmall);
        max->setCaption(p_TAB_Details_Info_Note_CanBtn_MaxMin_Caption);
        max->setFace(CanvasButton::State::Normal,
                     {kMenuButtonNoHover, Qt::white, kMenuButtonCaptionSmallNoHover, true, false, at});
        max->setFace(CanvasButton::State::Hover,
                     {kMenuButtonHover, Qt::white, kMenuButtonCaptionSmallHover, true, false, hoverAt});
        max->setFace(CanvasButton::State::Disabled,
                     {c.offFill, c.offText, kMenuButtonCaptionSmallNoHover, true, false, at});
        max->setFollowsFocus(false);
    }

    TAB_Details_Ledger_CanBtn_MaxMin->setFontName(kCanBtnFontName);
    TAB_Details_Ledger_CanBtn_MaxMin->setCornerArc(kMenuButtonArcSmall);
    TAB_Details_Ledger_CanBtn_MaxMin->setFollowsFocus(false);
    m_TAB_Details_Ledger_ApplyMaxMinCaption();

    // The looks follow the symbol from the first load on; until then nothing is chosen. The note's Max
    // button keeps its design state (enabled) but already shows that it has nothing to open.
    for (CanvasButton *b : {TAB_Details_Info_CanBtn_Save, TAB_Details_Info_CanBtn_Cancel,
                            TAB_Details_Info_CanBtn_Delete, TAB_Details_Info_Note_CanBtn_MaxMin})
        b->setLookEnabled(!noSymbolChosen());
    m_TAB_Details_Info_ApplyDeleteCaption();

    // While the Info section holds unsaved edits the trade form stays closed: whatever is typed into Shares
    // and whatever row is selected in the trades grid goes again once the event has run its course.
    auto holdsTradeFormClosed = [this] {
        return p_TAB_Details_Info_CanBtn_Save_EnabledTF && TAB_Details_Info_CanBtn_Save->isEnabled() &&
               !noSymbolChosen();
    };
    connect(
        TAB_Details_Ledger_Shares_TextField, &QLineEdit::textChanged, this,
        [this, holdsTradeFormClosed] {
            if (holdsTradeFormClosed() && !TAB_Details_Ledger_Shares_TextField->text().isEmpty())
                TAB_Details_Ledger_Shares_TextField->setText(QString());
        },
        Qt::QueuedConnection);
    connect(
        TAB_Details_Ledger_DataView, &DataGrid::selectionChanged, this,
        [this, holdsTradeFormClosed] {
            if (holdsTradeFormClosed() && TAB_Details_Ledger_DataView->selectedRowCount() > 0)
                TAB_Details_Ledger_DataView->clearSelection();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- looks that follow the symbol

void DetailsPage::m_TAB_Details_Info_ApplySymbolLooks()
{
    // With no symbol chosen the section's buttons show their disabled look whatever their state, and the
    // note's Max button takes no press.
    const bool chosen = !noSymbolChosen();
    for (CanvasButton *b :
         {TAB_Details_Info_CanBtn_Save, TAB_Details_Info_CanBtn_Cancel, TAB_Details_Info_CanBtn_Delete})
        b->setLookEnabled(chosen);
    TAB_Details_Info_Note_CanBtn_MaxMin->setEnabled(chosen);
    TAB_Details_Info_Note_CanBtn_MaxMin->setLookEnabled(chosen);
    m_TAB_Details_Info_ApplyDeleteCaption();
}

void DetailsPage::m_TAB_Details_Info_ApplyDeleteCaption()
{
    const QString symbol = App::instance() ? app().p_currentSelectionSymbol : QStringLiteral("Symbol");
    struct Sizes {
        int size, x, y, hoverSize, hoverX, hoverY;
    };
    // By the symbol's length: shorter symbols get a larger caption.
    static const Sizes bySymbolLength[] = {
        {24, 25, 26, 31, 6, 29}, // 1
        {22, 15, 25, 26, 5, 26}, // 2
        {22, 9, 25, 24, 3, 26},  // 3
        {19, 10, 24, 21, 4, 24}, // 4
    };
    static const Sizes longer = {18, 5, 26, 18, 4, 27};
    const qsizetype length = symbol.trimmed().size();
    const Sizes s = length >= 1 && length <= 4 ? bySymbolLength[length - 1] : longer;
    setFamilyFaces(TAB_Details_Info_CanBtn_Delete, s.size, {s.x, s.y}, s.hoverSize, {s.hoverX, s.hoverY});
    TAB_Details_Info_CanBtn_Delete->setCaption(QStringLiteral("Delete ") + symbol);
}

// ---------------------------------------------------------------- header

void DetailsPage::TAB_Details_Canvas_Symbol_Paint(QPainter &g)
{
    if (const App *a = App::instance())
        drawHeaderText(g, TAB_Details_Canvas_Symbol, a->p_currentSelectionSymbol, false);
}

void DetailsPage::TAB_Details_Canvas_Company_Paint(QPainter &g)
{
    if (const App *a = App::instance())
        drawHeaderText(g, TAB_Details_Canvas_Company, a->p_currentSelectionCompany, true);
}

// ---------------------------------------------------------------- loading

void DetailsPage::m_TAB_Details_01_LoadDetails_Info()
{
    m_TAB_Details_Info_ApplySymbolLooks();
    // The header draws the current symbol and company at its next paint.
    TAB_Details_Canvas_Symbol->update();
    TAB_Details_Canvas_Company->update();
    if (noSymbolChosen()) {
        // The kept values, the marks and Save and Cancel stay as they are; the database is not touched.
        const QColor off = App::instance() ? app().p_colorTextDisabled : QColor(0x80, 0x80, 0x80);
        for (QLineEdit *f : {TAB_Details_Info_TextField_Analyst, TAB_Details_Info_TextField_Resource}) {
            f->setText(QString());
            setFieldState(f, false, off);
        }
        TAB_Details_Info_Label_LastPriceData->setText(QStringLiteral("0.0000"));
        TAB_Details_Info_TextField_TargetPrice->setText(QString());
        setFieldState(TAB_Details_Info_TextField_TargetPrice, false, off);
        TAB_Details_Info_Note_TextArea->setPlainText(QString());
        setFieldState(TAB_Details_Info_Note_TextArea, false, off);
        TAB_Details_Label_PriceDateData->setText(QStringLiteral("Price Date"));
        return;
    }

    App &a = app();
    for (QWidget *f :
         std::initializer_list<QWidget *>{TAB_Details_Info_TextField_Analyst, TAB_Details_Info_TextField_Resource,
                                          TAB_Details_Info_TextField_TargetPrice, TAB_Details_Info_Note_TextArea})
        setFieldState(f, true, a.p_colorWhite);

    SymbolInfoData::Info info;
    try {
        info = SymbolInfoData::load(a.p_db, a.p_currentSelectionSymbol);
    } catch (const DbError &e) {
        qWarning("The symbol's info was not loaded: %s", e.what());
        return;
    }

    // Kept before any field is filled: the marks compare against them.
    p_TAB_Details_Info_Original_1_Resource = info.resource;
    p_TAB_Details_Info_Original_2_Analyst = info.analyst;
    p_TAB_Details_Info_Original_3_TargetPrice = info.targetPrice;
    p_TAB_Details_Info_Original_4_Note = info.note;

    TAB_Details_Info_TextField_Resource->setText(info.resource);
    TAB_Details_Info_TextField_Analyst->setText(info.analyst);
    TAB_Details_Info_Label_LastPriceData->setText(info.lastPriceText());
    TAB_Details_Info_TextField_TargetPrice->setText(info.targetPriceText());
    TAB_Details_Info_Note_TextArea->setPlainText(info.note);
    TAB_Details_Label_PriceDateData->setText(info.priceDateText());
    // A field given the text it already held raises no change: every mark runs here.
    m_TAB_Details_Info_MarkAll();
}

// ---------------------------------------------------------------- change marks and the enabling rule

void DetailsPage::m_TAB_Details_Info_MarkAll()
{
    TAB_Details_Info_TextField_Resource_TextChanged();
    TAB_Details_Info_TextField_Analyst_TextChanged();
    TAB_Details_Info_TextField_TargetPrice_TextChanged();
    TAB_Details_Info_Note_TextArea_TextChanged();
}

void DetailsPage::TAB_Details_Info_TextField_Resource_TextChanged()
{
    if (noSymbolChosen())
        return;
    const bool changed = SymbolInfoData::isChanged(Field::Resource, TAB_Details_Info_TextField_Resource->text(),
                                                   p_TAB_Details_Info_Original_1_Resource);
    setCaptionColor(TAB_Details_Info_Label_Resource, changed ? warningColor() : neutralColor());
    m_TAB_Details_Info_Buttons_CheckToEnableDisable();
}

void DetailsPage::TAB_Details_Info_TextField_Analyst_TextChanged()
{
    if (noSymbolChosen())
        return;
    const bool changed = SymbolInfoData::isChanged(Field::Analyst, TAB_Details_Info_TextField_Analyst->text(),
                                                   p_TAB_Details_Info_Original_2_Analyst);
    setCaptionColor(TAB_Details_Info_Label_Analyst, changed ? warningColor() : neutralColor());
    m_TAB_Details_Info_Buttons_CheckToEnableDisable();
}

void DetailsPage::TAB_Details_Info_TextField_TargetPrice_TextChanged()
{
    if (noSymbolChosen())
        return;
    const bool changed = SymbolInfoData::isChanged(Field::TargetPrice, TAB_Details_Info_TextField_TargetPrice->text(),
                                                   p_TAB_Details_Info_Original_3_TargetPrice);
    setCaptionColor(TAB_Details_Info_Label_TargetPrice, changed ? warningColor() : neutralColor());
    m_TAB_Details_Info_Buttons_CheckToEnableDisable();
}

void DetailsPage::TAB_Details_Info_Note_TextArea_TextChanged()
{
    if (noSymbolChosen())
        return;
    const bool changed = SymbolInfoData::isChanged(Field::Note, TAB_Details_Info_Note_TextArea->toPlainText(),
                                                   p_TAB_Details_Info_Original_4_Note);
    setCaptionColor(TAB_Details_Info_Label_Note, changed ? warningColor() : neutralColor());
    m_TAB_Details_Info_Buttons_CheckToEnableDisable();
}

void DetailsPage::m_TAB_Details_Info_Buttons_CheckToEnableDisable()
{
    // Only the captions' colours count, never the fields' texts.
    bool changed = false;
    for (const QLabel *caption : {TAB_Details_Info_Label_Resource, TAB_Details_Info_Label_Analyst,
                                  TAB_Details_Info_Label_TargetPrice, TAB_Details_Info_Label_Note})
        if (captionColor(caption) != neutralColor())
            changed = true;

    p_TAB_Details_Info_CanBtn_Save_EnabledTF = changed;
    TAB_Details_Info_CanBtn_Save->setEnabled(changed);
    TAB_Details_Info_CanBtn_Cancel->setEnabled(changed);
    if (changed && !noSymbolChosen()) {
        // Unsaved edits close the trade form: no trade stays loaded or selected.
        TAB_Details_Ledger_DataView->clearSelection();
        TAB_Details_Ledger_Shares_TextField->setText(QString());
    }
    TAB_Details_Info_CanBtn_Delete->update();
    TAB_Details_Info_CanBtn_Save->update();
    TAB_Details_Info_CanBtn_Cancel->update();
}

// ---------------------------------------------------------------- keys and focus of the fields

bool DetailsPage::TAB_Details_Info_TextField_Resource_KeyDown(int key, const QString &)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Up:
        return true;
    case Qt::Key_Down:
        TAB_Details_Info_TextField_Analyst->setFocus();
        return true;
    default:
        return false;
    }
}

bool DetailsPage::TAB_Details_Info_TextField_Analyst_KeyDown(int key, const QString &)
{
    switch (key) {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Down:
        TAB_Details_Info_TextField_TargetPrice->setFocus();
        return true;
    case Qt::Key_Up:
        TAB_Details_Info_TextField_Resource->setFocus();
        return true;
    default:
        return false;
    }
}

bool DetailsPage::TAB_Details_Info_TextField_TargetPrice_KeyDown(int key, const QString &)
{
    switch (key) {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Down:
        TAB_Details_Info_Note_TextArea->setFocus();
        return true;
    case Qt::Key_Up:
        TAB_Details_Info_TextField_Analyst->setFocus();
        return true;
    default:
        return false;
    }
}

// Entering a field changes nothing; leaving the target price does not reformat it.
void DetailsPage::TAB_Details_Info_TextField_Resource_FocusReceived() {}
void DetailsPage::TAB_Details_Info_TextField_Analyst_FocusReceived() {}
void DetailsPage::TAB_Details_Info_TextField_TargetPrice_FocusReceived() {}
void DetailsPage::TAB_Details_Info_TextField_TargetPrice_FocusLost() {}

// ---------------------------------------------------------------- Save

void DetailsPage::m_TAB_Details_Info_Save()
{
    if (!App::instance())
        return;
    App &a = app();
    const SymbolInfoData::Values values{
        TAB_Details_Info_TextField_Resource->text(), TAB_Details_Info_TextField_Analyst->text(),
        TAB_Details_Info_TextField_TargetPrice->text(), TAB_Details_Info_Note_TextArea->toPlainText()};
    try {
        SymbolInfoData::save(a.p_db, a.p_clientKey, a.p_currentSelectionSymbol, values);
    } catch (const DbError &e) {
        reportDbError(m_window, e);
    }
}

// The buttons draw their looks from their faces; painting changes nothing.
void DetailsPage::TAB_Details_Info_CanBtn_Save_Paint(QPainter &) {}

bool DetailsPage::TAB_Details_Info_CanBtn_Save_MouseDown(int, int)
{
    if (p_TAB_Details_Info_CanBtn_Save_EnabledTF && App::instance()) {
        m_TAB_Details_Info_Save();
        m_TAB_Details_01_LoadDetails_Info();
        m_window->TAB_Stocks_Timer_LoadStocks_Common->restart();
        m_window->stocksPage->TAB_Stocks_TextField_Symbols->setText(app().p_currentSelectionSymbol);
        m_window->setFocus(); // no control keeps the focus, so Save loses its hover look
    }
    m_showDetailsPageAgain();
    return false;
}

void DetailsPage::TAB_Details_Info_CanBtn_Save_MouseEnter()
{
    p_TAB_Details_Info_CanBtn_Save_HoverTF = true;
    TAB_Details_Info_CanBtn_Save->setHover(true);
}

void DetailsPage::TAB_Details_Info_CanBtn_Save_MouseExit()
{
    p_TAB_Details_Info_CanBtn_Save_HoverTF = false;
    TAB_Details_Info_CanBtn_Save->setHover(false);
}

// No key presses Save.
bool DetailsPage::TAB_Details_Info_CanBtn_Save_KeyDown(int, const QString &)
{
    return false;
}

void DetailsPage::TAB_Details_Info_CanBtn_Save_FocusReceived()
{
    TAB_Details_Info_CanBtn_Save_MouseEnter();
}

void DetailsPage::TAB_Details_Info_CanBtn_Save_FocusLost()
{
    TAB_Details_Info_CanBtn_Save_MouseExit();
}

// ---------------------------------------------------------------- Cancel

void DetailsPage::m_TAB_Details_Info_RestoreKeptValues()
{
    // The target price takes its kept text as read, not the formatted one.
    TAB_Details_Info_TextField_Resource->setText(p_TAB_Details_Info_Original_1_Resource);
    TAB_Details_Info_TextField_Analyst->setText(p_TAB_Details_Info_Original_2_Analyst);
    TAB_Details_Info_TextField_TargetPrice->setText(p_TAB_Details_Info_Original_3_TargetPrice);
    TAB_Details_Info_Note_TextArea->setPlainText(p_TAB_Details_Info_Original_4_Note);
    m_TAB_Details_Info_MarkAll();
}

void DetailsPage::TAB_Details_Info_CanBtn_Cancel_Paint(QPainter &) {}

bool DetailsPage::TAB_Details_Info_CanBtn_Cancel_MouseDown(int, int)
{
    m_TAB_Details_Info_RestoreKeptValues();
    m_showDetailsPageAgain();
    return false;
}

void DetailsPage::TAB_Details_Info_CanBtn_Cancel_MouseEnter()
{
    p_TAB_Details_Info_CanBtn_Cancel_HoverTF = true;
    TAB_Details_Info_CanBtn_Cancel->setHover(true);
}

void DetailsPage::TAB_Details_Info_CanBtn_Cancel_MouseExit()
{
    p_TAB_Details_Info_CanBtn_Cancel_HoverTF = false;
    TAB_Details_Info_CanBtn_Cancel->setHover(false);
}

bool DetailsPage::TAB_Details_Info_CanBtn_Cancel_KeyDown(int key, const QString &)
{
    switch (key) {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        TAB_Details_Info_CanBtn_Save->setFocus();
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        TAB_Details_Info_CanBtn_Delete->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The fields take their kept values; unlike a press, the page is not loaded again.
        m_TAB_Details_Info_RestoreKeptValues();
        return true;
    default:
        return false;
    }
}

void DetailsPage::TAB_Details_Info_CanBtn_Cancel_FocusReceived()
{
    TAB_Details_Info_CanBtn_Cancel_MouseEnter();
}

void DetailsPage::TAB_Details_Info_CanBtn_Cancel_FocusLost()
{
    TAB_Details_Info_CanBtn_Cancel_MouseExit();
}

// ---------------------------------------------------------------- Delete (no longer following the symbol)

void DetailsPage::TAB_Details_Info_CanBtn_Delete_Paint(QPainter &) {}

bool DetailsPage::TAB_Details_Info_CanBtn_Delete_MouseDown(int, int)
{
    if (noSymbolChosen() || !TAB_Details_Info_CanBtn_Delete->isEnabled())
        return false;
    App &a = app();
    bool removed = false;
    try {
        removed = SymbolInfoData::unfollow(a.p_db, a.p_currentSelectionSymbol);
    } catch (const DbError &e) {
        reportDbError(m_window, e);
        return false;
    }
    if (!removed) {
        // A client holds shares of it in an open trade (one added since the trades grid last looked).
        TAB_Details_Info_CanBtn_Delete->setEnabled(false);
        return false;
    }
    a.p_currentSelectionSymbol = QStringLiteral("Symbol");
    a.p_currentSelectionCompany = QStringLiteral("Company Name");
    m_TAB_Details_Info_ApplySymbolLooks();
    m_showStocksPage();
    m_window->TAB_Stocks_Timer_LoadStocks_Common->restart();
    return false;
}

void DetailsPage::TAB_Details_Info_CanBtn_Delete_MouseEnter()
{
    p_TAB_Details_Info_CanBtn_Delete_HoverTF = true;
    TAB_Details_Info_CanBtn_Delete->setHover(true);
}

void DetailsPage::TAB_Details_Info_CanBtn_Delete_MouseExit()
{
    p_TAB_Details_Info_CanBtn_Delete_HoverTF = false;
    TAB_Details_Info_CanBtn_Delete->setHover(false);
}

// Return, Enter and Space do nothing: only a press unfollows.
bool DetailsPage::TAB_Details_Info_CanBtn_Delete_KeyDown(int, const QString &)
{
    return false;
}

void DetailsPage::TAB_Details_Info_CanBtn_Delete_FocusReceived()
{
    TAB_Details_Info_CanBtn_Delete_MouseEnter();
}

void DetailsPage::TAB_Details_Info_CanBtn_Delete_FocusLost()
{
    TAB_Details_Info_CanBtn_Delete_MouseExit();
}

// ---------------------------------------------------------------- the note editor's Max button

void DetailsPage::TAB_Details_Info_Note_CanBtn_MaxMin_Paint(QPainter &) {}

void DetailsPage::TAB_Details_Info_Note_CanBtn_MaxMin_MouseEnter()
{
    if (!TAB_Details_Info_Note_CanBtn_MaxMin->isEnabled())
        return;
    p_TAB_Details_Info_Note_CanBtn_MaxMin_HoverTF = true;
    TAB_Details_Info_Note_CanBtn_MaxMin->setHover(true);
}

void DetailsPage::TAB_Details_Info_Note_CanBtn_MaxMin_MouseExit()
{
    if (!TAB_Details_Info_Note_CanBtn_MaxMin->isEnabled())
        return;
    p_TAB_Details_Info_Note_CanBtn_MaxMin_HoverTF = false;
    TAB_Details_Info_Note_CanBtn_MaxMin->setHover(false);
}

bool DetailsPage::TAB_Details_Info_Note_CanBtn_MaxMin_MouseDown(int, int)
{
    if (noSymbolChosen() || !TAB_Details_Info_Note_CanBtn_MaxMin->isEnabled())
        return false;
    WinDetailsInfoNote::SaveSteps steps;
    steps.setInfoNoteText = [this](const QString &text) { TAB_Details_Info_Note_TextArea->setPlainText(text); };
    steps.m_TAB_Details_Info_Save = [this] { m_TAB_Details_Info_Save(); };
    steps.m_TAB_Details_01_LoadDetails_Info = [this] { m_TAB_Details_01_LoadDetails_Info(); };
    steps.restartStocksLoader = [this] { m_window->TAB_Stocks_Timer_LoadStocks_Common->restart(); };
    steps.setStocksSearchText = [this](const QString &symbol) {
        m_window->stocksPage->TAB_Stocks_TextField_Symbols->setText(symbol);
    };
    // Unsaved edits of the note come along.
    WinDetailsInfoNote::m_open(TAB_Details_Info_Note_TextArea->toPlainText(), steps, m_window);
    return false;
}

// ---------------------------------------------------------------- pages

// The Details page shown again: setting the page showing runs its whole load.
void DetailsPage::m_showDetailsPageAgain()
{
    m_window->setPage(PageIndex);
}

// The Stocks page shown with its page button marked.
void DetailsPage::m_showStocksPage()
{
    m_window->m_MenuButtons_ResetHighlights();
    m_window->p_MenuButton_Stocks_UnderlineTF = true;
    m_window->MenuButton_Canvas_Stocks->setMarked(true);
    m_window->setPage(0);
}
