#include "pages/details/DetailsInfoSection.h"

#include "app/App.h"
#include "app/WinMessage.h"
#include "pages/ButtonLooks.h"
#include "pages/PageHost.h"
#include "pages/PageMessage.h"
#include "pages/details/SymbolInfoData.h"
#include "pages/details/WinDetailsInfoNote.h"
#include "platform/AppLook.h"
#include "platform/DataGrid.h"
#include "platform/FontMap.h"
#include "platform/LabelLook.h"

#include <QFontMetrics>
#include <QPainter>

#include <tuple>

namespace
{

using Field = SymbolInfoData::Field;

// The small menu-style buttons' look (named Helvetica here, as the Info section's buttons are).
const QString kCanBtnFontName = QStringLiteral("Helvetica");

// Without an application object (the form's own tests) nothing is chosen and nothing is stored.
bool noSymbolChosen()
{
    const App *a = App::instance();
    return !a || SymbolInfoData::isNoSymbol(a->p_currentSelectionSymbol);
}

using ButtonColors = ButtonLooks::BlueColors;

ButtonColors buttonColors()
{
    return ButtonLooks::blue();
}

QColor neutralColor()
{
    return AppLook::p_colorNeutralOnBrown;
}

QColor warningColor()
{
    return AppLook::p_colorWarningOnBrown;
}

// The blue family: plain caption, bold and larger with hover, grey when disabled (at the plain place).
void setFamilyFaces(CanvasButton *b, int size, QPoint at, int hoverSize, QPoint hoverAt)
{
    ButtonLooks::setBlueFaces(b, 15, size, at, hoverSize, hoverAt);
}

void setFieldState(QWidget *field, bool enabled, const QColor &background)
{
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, background);
    field->setPalette(pal);
    field->setEnabled(enabled);
    field->update();
}

QFont headerFont()
{
    QFont font = FontMap::font(QStringLiteral("Helvetica"), 36);
    font.setBold(true);
    return font;
}

constexpr int kHeaderLeft = 20;

void drawHeaderText(QPainter &g, const QWidget *canvas, const QString &text, bool condensed)
{
    const QFont font = headerFont();
    g.setFont(font);
    g.setPen(neutralColor());
    const QFontMetrics fm(font);
    constexpr int left = kHeaderLeft, baseline = 36;
    if (condensed) {
        // Shortened with an ellipsis where it would run past the canvas's right edge.
        g.drawText(QPoint(left, baseline), fm.elidedText(text, Qt::ElideRight, qMax(0, canvas->width() - left)));
        return;
    }
    // Wraps at the canvas's width; further lines fall below the canvas.
    g.drawText(QRect(left, baseline - fm.ascent(), canvas->width(), 4 * fm.lineSpacing()),
               int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), text);
}

} // namespace

QList<FormControl> DetailsInfoSection::controls()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    // The header canvases draw nothing of their own: their Paint handlers draw it all.
    const QVariantMap plain{{"plain", true}};
    // clang-format off
    return {
        {.name = "Rectangle_Save_Cancel_Delete", .kind = K::Rectangle, .box = {20, 173, 368, 266}, .fillColor = "none",
         .borderColor = "#797979", .tab = 4,
         .extra = {{"transparent", true}, {"borderThickness", 1}, {"cornerSize", 16}}},
        {.name = "Label_Details_Info_Save", .kind = K::Label, .in = "Rectangle_Save_Cancel_Delete",
         .box = {32, 381, 66, 20}, .state = "hidden", .text = "Save", .font = sys, .textColor = "#EBEBEB"},
        {.name = "Label_Details_Info_Cancel", .kind = K::Label, .in = "Rectangle_Save_Cancel_Delete",
         .box = {152, 385, 66, 20}, .state = "hidden", .text = "Cancel", .font = sys, .textColor = "#EBEBEB"},
        {.name = "Label_Details_Info_Delete", .kind = K::Label, .in = "Rectangle_Save_Cancel_Delete",
         .box = {267, 385, 66, 20}, .state = "hidden", .text = "Delete", .font = sys, .textColor = "#EBEBEB"},
        {.name = "TAB_Details_Info_Note_CanBtn_MaxMin", .kind = K::Canvas, .in = "Rectangle_Save_Cancel_Delete",
         .box = {349, 335, 36, 16}},
        {.name = "TAB_Details_Info_Note_Label_Max", .kind = K::Label, .in = "TAB_Details_Info_Note_CanBtn_MaxMin",
         .box = {349, 335, 18, 9}, .state = "hidden", .text = "Max", .font = {"System", 9}, .textColor = "#C0C0C0",
         .extra = {{"opaque", true}}},
        {.name = "TAB_Details_Info_TextField_Resource", .kind = K::TextField, .in = "Rectangle_Save_Cancel_Delete",
         .box = {132, 181, 214, 34}, .font = {"System", 17}, .textColor = "#000000", .backColor = "#EBEBEB", .tab = 0},
        {.name = "TAB_Details_Info_TextField_Analyst", .kind = K::TextField, .in = "Rectangle_Save_Cancel_Delete",
         .box = {132, 219, 214, 34}, .font = {"System", 17}, .textColor = "#000000", .backColor = "#EBEBEB", .tab = 1},
        {.name = "TAB_Details_Info_TextField_TargetPrice", .kind = K::TextField, .in = "Rectangle_Save_Cancel_Delete",
         .box = {132, 297, 214, 34}, .font = {"System", 17}, .textColor = "#000000", .backColor = "#EBEBEB", .tab = 2,
         .mask = "9999999999.9999999999"},
        {.name = "TAB_Details_Info_Note_TextArea", .kind = K::TextArea, .in = "Rectangle_Save_Cancel_Delete",
         .box = {133, 335, 213, 34}, .font = {"System", 17}, .textColor = "#000000", .backColor = "#FFFFFF", .tab = 3},
        {.name = "TAB_Details_Info_CanBtn_Delete", .kind = K::Canvas, .box = {247, 385, 135, 34}, .state = "disabled",
         .tab = 52, .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Info_CanBtn_Cancel", .kind = K::Canvas, .box = {138, 385, 100, 34}, .state = "disabled",
         .tab = 51, .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Canvas_Symbol", .kind = K::Canvas, .box = {20, 117, 146, 50}, .extra = plain},
        {.name = "TAB_Details_Canvas_Company", .kind = K::Canvas, .box = {169, 117, 629, 50}, .anchors = "LTR",
         .extra = plain},
        {.name = "TAB_Details_Label_PriceDateData", .kind = K::Label, .box = {817, 141, 335, 20}, .text = "Price Date",
         .font = {"System", 18}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Info_Label_Resource", .kind = K::Label, .box = {26, 181, 95, 38}, .text = "Resource",
         .font = {"System", 17}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Info_Label_Analyst", .kind = K::Label, .box = {26, 219, 95, 38}, .text = "Analyst",
         .font = {"System", 17}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Info_Label_LastPrice", .kind = K::Label, .box = {26, 256, 95, 38}, .text = "Last Price",
         .font = {"System", 17}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Info_Label_LastPriceData", .kind = K::Label, .box = {141, 256, 126, 38},
         .text = "Last Price", .font = {"System", 17}, .textColor = "#D4D4D4", .align = Qt::AlignLeft},
        {.name = "TAB_Details_Info_Label_TargetPrice", .kind = K::Label, .box = {26, 293, 95, 38},
         .text = "Target Price", .font = {"System", 17}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Info_Label_Note", .kind = K::Label, .box = {26, 330, 95, 38}, .text = "Note",
         .font = {"System", 17}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Info_CanBtn_Save", .kind = K::Canvas, .box = {28, 385, 100, 34}, .state = "disabled",
         .tab = 50, .extra = {{"takesFocus", true}}},
    };
    // clang-format on
}

DetailsInfoSection::DetailsInfoSection(Form &form, PageHost &host, QObject *page) : PagePart(form, host, page)
{
    createControls(form, controls(), Pages::Details, this);
    // The note is a one-line box: no scroll bars, and Tab walks on to the next control instead of
    // typing a tab into the note.
    TAB_Details_Info_Note_TextArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TAB_Details_Info_Note_TextArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TAB_Details_Info_Note_TextArea->setTabChangesFocus(true);

    setFamilyFaces(TAB_Details_Info_CanBtn_Save, 26, {21, 26}, 30, {17, 27});
    TAB_Details_Info_CanBtn_Save->setCaption(QStringLiteral("Save"));
    setFamilyFaces(TAB_Details_Info_CanBtn_Cancel, 25, {11, 26}, 28, {4, 27});
    TAB_Details_Info_CanBtn_Cancel->setCaption(QStringLiteral("Cancel"));

    // The note's Max button: menu-style, no focus.
    {
        const ButtonColors c = buttonColors();
        CanvasButton *max = TAB_Details_Info_Note_CanBtn_MaxMin;
        const QPoint at(max->width() / 5, int(max->height() * 0.8));
        const QPoint hoverAt(5, int(max->height() * 0.85));
        const ButtonLooks::MenuLook &m = ButtonLooks::menu();
        max->setFontName(kCanBtnFontName);
        max->setCornerArc(m.p_MenuButton_arcSize_small);
        max->setCaption(p_TAB_Details_Info_Note_CanBtn_MaxMin_Caption);
        max->setFace(CanvasButton::State::Normal, {m.p_MenuButton_Background_Color_NoHover, Qt::white,
                                                   m.p_MenuButton_Caption_FontSize_Small_NoHover, true, false, at});
        max->setFace(CanvasButton::State::Hover, {m.p_MenuButton_Background_Color_Hover, Qt::white,
                                                  m.p_MenuButton_Caption_FontSize_Small_Hover, true, false, hoverAt});
        max->setFace(CanvasButton::State::Disabled, {c.disabledFill, c.disabledCaption,
                                                     m.p_MenuButton_Caption_FontSize_Small_NoHover, true, false, at});
        max->setFollowsFocus(false);
    }

    // The looks follow the symbol from the first load on; until then nothing is chosen. The note's Max
    // button keeps its design state (enabled) but already shows that it has nothing to open.
    for (CanvasButton *b : {TAB_Details_Info_CanBtn_Save, TAB_Details_Info_CanBtn_Cancel,
                            TAB_Details_Info_CanBtn_Delete, TAB_Details_Info_Note_CanBtn_MaxMin})
        b->setLookEnabled(!noSymbolChosen());
    applyDeleteCaption();

    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_Note_CanBtn_MaxMin, MouseDown);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_TextField_Resource, TextChanged);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_TextField_Resource, FocusReceived);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_TextField_Analyst, TextChanged);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_TextField_Analyst, FocusReceived);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_TextField_TargetPrice, TextChanged);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_TextField_TargetPrice, FocusLost);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_TextField_TargetPrice, FocusReceived);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_Note_TextArea, TextChanged);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_CanBtn_Delete, MouseDown);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_CanBtn_Delete, KeyDown);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_CanBtn_Cancel, MouseDown);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_CanBtn_Cancel, KeyDown);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Canvas_Symbol, Paint);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Canvas_Company, Paint);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_CanBtn_Save, MouseDown);
    FORM_ON(form, DetailsInfoSection, TAB_Details_Info_CanBtn_Save, KeyDown);
}

bool DetailsInfoSection::holdsTradeFormClosed() const
{
    return p_TAB_Details_Info_CanBtn_Save_EnabledTF && TAB_Details_Info_CanBtn_Save->isEnabled() && !noSymbolChosen();
}

TradeEntryData::Shown DetailsInfoSection::shown() const
{
    const App *a = App::instance();
    return {a ? a->p_currentSelectionSymbol : QString(),    a ? a->p_currentSelectionCompany : QString(),
            TAB_Details_Info_TextField_Resource->text(),    TAB_Details_Info_TextField_Analyst->text(),
            TAB_Details_Info_TextField_TargetPrice->text(), TAB_Details_Info_Note_TextArea->toPlainText(),
            TAB_Details_Info_Label_LastPriceData->text()};
}

// ---------------------------------------------------------------- looks that follow the symbol

void DetailsInfoSection::applySymbolLooks()
{
    // With no symbol chosen the section's buttons show their disabled look whatever their state, and the
    // note's Max button takes no press.
    const bool chosen = !noSymbolChosen();
    for (CanvasButton *b :
         {TAB_Details_Info_CanBtn_Save, TAB_Details_Info_CanBtn_Cancel, TAB_Details_Info_CanBtn_Delete})
        b->setLookEnabled(chosen);
    TAB_Details_Info_Note_CanBtn_MaxMin->setEnabled(chosen);
    TAB_Details_Info_Note_CanBtn_MaxMin->setLookEnabled(chosen);
    applyDeleteCaption();
}

void DetailsInfoSection::applyDeleteCaption()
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

void DetailsInfoSection::fitHeader()
{
    // The symbol shows whole at the header's size: its canvas grows to the right as far as the symbol needs, and
    // the company name, which is shortened with an ellipsis anyway, starts after it and keeps its right edge.
    const App *a = App::instance();
    const QString symbol = a ? a->p_currentSelectionSymbol : QString();
    constexpr int kDesignWidth = 146, kGap = 3;
    QRect box = TAB_Details_Canvas_Symbol->geometry();
    QRect company = TAB_Details_Canvas_Company->geometry();
    const int need = kHeaderLeft + QFontMetrics(headerFont()).horizontalAdvance(symbol) + 2;
    box.setWidth(qMax(kDesignWidth, need));
    company.setLeft(qMin(box.right() + 1 + kGap, company.right()));
    TAB_Details_Canvas_Symbol->setGeometry(box);
    TAB_Details_Canvas_Company->setGeometry(company);
}

void DetailsInfoSection::TAB_Details_Canvas_Symbol_Paint(QPainter &g)
{
    if (const App *a = App::instance())
        drawHeaderText(g, TAB_Details_Canvas_Symbol, a->p_currentSelectionSymbol, false);
}

void DetailsInfoSection::TAB_Details_Canvas_Company_Paint(QPainter &g)
{
    if (const App *a = App::instance())
        drawHeaderText(g, TAB_Details_Canvas_Company, a->p_currentSelectionCompany, true);
}

// ---------------------------------------------------------------- loading

void DetailsInfoSection::m_TAB_Details_01_LoadDetails_Info()
{
    applySymbolLooks();
    // The header draws the current symbol and company at its next paint.
    fitHeader();
    TAB_Details_Canvas_Symbol->update();
    TAB_Details_Canvas_Company->update();
    if (noSymbolChosen()) {
        sayDiscarded(m_loadedSymbol);
        // The kept values, the marks and Save and Cancel stay as they are; the database is not touched.
        const QColor off = AppLook::p_colorTextDisabled;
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
        m_loadedSymbol.clear();
        return;
    }

    App &a = app();
    for (QWidget *f :
         std::initializer_list<QWidget *>{TAB_Details_Info_TextField_Analyst, TAB_Details_Info_TextField_Resource,
                                          TAB_Details_Info_TextField_TargetPrice, TAB_Details_Info_Note_TextArea})
        setFieldState(f, true, AppLook::p_colorWhite);

    SymbolInfoData::Info info;
    try {
        info = SymbolInfoData::load(a.p_db, a.p_currentSelectionSymbol);
    } catch (const DbError &e) {
        qWarning("The symbol's info was not loaded: %s", e.what());
        return;
    }

    // What the user typed and has not saved stays through a load of the same symbol, over the value it was typed
    // over; every other field shows what is stored. The kept values are set before any field is filled: the marks
    // compare against them.
    const QString previous = m_loadedSymbol;
    const bool sameSymbol = previous == a.p_currentSelectionSymbol;
    if (!sameSymbol)
        sayDiscarded(previous);
    m_loadedSymbol = a.p_currentSelectionSymbol;
    const QList<Field> typed = sameSymbol ? editedFields() : QList<Field>();
    const bool typedResource = typed.contains(Field::Resource);
    const bool typedAnalyst = typed.contains(Field::Analyst);
    const bool typedTarget = typed.contains(Field::TargetPrice);
    const bool typedNote = typed.contains(Field::Note);
    if (!typedResource)
        p_TAB_Details_Info_Original_1_Resource = info.resource;
    if (!typedAnalyst)
        p_TAB_Details_Info_Original_2_Analyst = info.analyst;
    if (!typedTarget)
        p_TAB_Details_Info_Original_3_TargetPrice = info.targetPrice;
    if (!typedNote)
        p_TAB_Details_Info_Original_4_Note = info.note;

    if (!typedResource)
        TAB_Details_Info_TextField_Resource->setText(info.resource);
    if (!typedAnalyst)
        TAB_Details_Info_TextField_Analyst->setText(info.analyst);
    TAB_Details_Info_Label_LastPriceData->setText(info.lastPriceText());
    if (!typedTarget)
        TAB_Details_Info_TextField_TargetPrice->setText(info.targetPriceText());
    if (!typedNote)
        TAB_Details_Info_Note_TextArea->setPlainText(info.note);
    TAB_Details_Label_PriceDateData->setText(info.priceDateText());
    // A field given the text it already held raises no change: every mark runs here.
    markAll();
}

// Another symbol (or none) takes the fields: what the user typed for the symbol they showed and did not save goes,
// and the user is told. Called before the fields are filled.
void DetailsInfoSection::sayDiscarded(const QString &symbol)
{
    if (symbol.isEmpty())
        return;
    QStringList names;
    for (const Field field : editedFields())
        names << (field == Field::Resource  ? QStringLiteral("resource")
                  : field == Field::Analyst ? QStringLiteral("analyst")
                  : field == Field::Note    ? QStringLiteral("note")
                                            : QStringLiteral("target price"));
    if (!names.isEmpty())
        m_host.showMessageBox(QStringLiteral("The %1 typed for %2 and not saved %3 discarded.")
                                  .arg(names.join(QStringLiteral(", ")), symbol,
                                       names.size() == 1 ? QStringLiteral("was") : QStringLiteral("were")));
}

QList<Field> DetailsInfoSection::editedFields() const
{
    const std::tuple<Field, QString, const QString *> fields[] = {
        {Field::Resource, TAB_Details_Info_TextField_Resource->text(), &p_TAB_Details_Info_Original_1_Resource},
        {Field::Analyst, TAB_Details_Info_TextField_Analyst->text(), &p_TAB_Details_Info_Original_2_Analyst},
        {Field::TargetPrice, TAB_Details_Info_TextField_TargetPrice->text(),
         &p_TAB_Details_Info_Original_3_TargetPrice},
        {Field::Note, TAB_Details_Info_Note_TextArea->toPlainText(), &p_TAB_Details_Info_Original_4_Note},
    };
    QList<Field> out;
    for (const auto &[field, text, kept] : fields)
        if (SymbolInfoData::isEdited(field, text, *kept))
            out << field;
    return out;
}

// ---------------------------------------------------------------- change marks and the enabling rule

void DetailsInfoSection::markAll()
{
    TAB_Details_Info_TextField_Resource_TextChanged();
    TAB_Details_Info_TextField_Analyst_TextChanged();
    TAB_Details_Info_TextField_TargetPrice_TextChanged();
    TAB_Details_Info_Note_TextArea_TextChanged();
}

void DetailsInfoSection::TAB_Details_Info_TextField_Resource_TextChanged()
{
    if (noSymbolChosen())
        return;
    const bool changed = SymbolInfoData::isChanged(Field::Resource, TAB_Details_Info_TextField_Resource->text(),
                                                   p_TAB_Details_Info_Original_1_Resource);
    LabelLook::setTextColor(TAB_Details_Info_Label_Resource, changed ? warningColor() : neutralColor());
    m_TAB_Details_Info_Buttons_CheckToEnableDisable();
}

void DetailsInfoSection::TAB_Details_Info_TextField_Analyst_TextChanged()
{
    if (noSymbolChosen())
        return;
    const bool changed = SymbolInfoData::isChanged(Field::Analyst, TAB_Details_Info_TextField_Analyst->text(),
                                                   p_TAB_Details_Info_Original_2_Analyst);
    LabelLook::setTextColor(TAB_Details_Info_Label_Analyst, changed ? warningColor() : neutralColor());
    m_TAB_Details_Info_Buttons_CheckToEnableDisable();
}

void DetailsInfoSection::TAB_Details_Info_TextField_TargetPrice_TextChanged()
{
    if (noSymbolChosen())
        return;
    const bool changed = SymbolInfoData::isChanged(Field::TargetPrice, TAB_Details_Info_TextField_TargetPrice->text(),
                                                   p_TAB_Details_Info_Original_3_TargetPrice);
    LabelLook::setTextColor(TAB_Details_Info_Label_TargetPrice, changed ? warningColor() : neutralColor());
    m_TAB_Details_Info_Buttons_CheckToEnableDisable();
}

void DetailsInfoSection::TAB_Details_Info_Note_TextArea_TextChanged()
{
    if (noSymbolChosen())
        return;
    const bool changed = SymbolInfoData::isChanged(Field::Note, TAB_Details_Info_Note_TextArea->toPlainText(),
                                                   p_TAB_Details_Info_Original_4_Note);
    LabelLook::setTextColor(TAB_Details_Info_Label_Note, changed ? warningColor() : neutralColor());
    m_TAB_Details_Info_Buttons_CheckToEnableDisable();
}

void DetailsInfoSection::m_TAB_Details_Info_Buttons_CheckToEnableDisable()
{
    // Only the captions' colours count, never the fields' texts.
    bool changed = false;
    for (const QLabel *caption : {TAB_Details_Info_Label_Resource, TAB_Details_Info_Label_Analyst,
                                  TAB_Details_Info_Label_TargetPrice, TAB_Details_Info_Label_Note})
        if (LabelLook::textColor(caption) != neutralColor())
            changed = true;

    p_TAB_Details_Info_CanBtn_Save_EnabledTF = changed;
    TAB_Details_Info_CanBtn_Save->setEnabled(changed);
    TAB_Details_Info_CanBtn_Cancel->setEnabled(changed);
    if (changed && !noSymbolChosen()) {
        // Unsaved edits close the trade form: no trade stays loaded or selected.
        emit tradeFormCloseRequested();
    }
    TAB_Details_Info_CanBtn_Delete->update();
    TAB_Details_Info_CanBtn_Save->update();
    TAB_Details_Info_CanBtn_Cancel->update();
}

// ---------------------------------------------------------------- keys and focus of the fields

// Entering a field changes nothing; leaving the target price does not reformat it.
void DetailsInfoSection::TAB_Details_Info_TextField_Resource_FocusReceived() {}
void DetailsInfoSection::TAB_Details_Info_TextField_Analyst_FocusReceived() {}
void DetailsInfoSection::TAB_Details_Info_TextField_TargetPrice_FocusReceived() {}
void DetailsInfoSection::TAB_Details_Info_TextField_TargetPrice_FocusLost() {}

// ---------------------------------------------------------------- Save

void DetailsInfoSection::m_TAB_Details_Info_Save()
{
    if (!App::instance())
        return;
    App &a = app();
    const SymbolInfoData::Values values{
        TAB_Details_Info_TextField_Resource->text(), TAB_Details_Info_TextField_Analyst->text(),
        TAB_Details_Info_TextField_TargetPrice->text(), TAB_Details_Info_Note_TextArea->toPlainText()};
    QString replaced;
    try {
        // Only what the user changed: a value stored since the load (a set import's target price) stays.
        replaced = SymbolInfoData::save(
            a.p_db, a.p_currentSelectionSymbol, values,
            SymbolInfoData::Values{p_TAB_Details_Info_Original_1_Resource, p_TAB_Details_Info_Original_2_Analyst,
                                   p_TAB_Details_Info_Original_3_TargetPrice, p_TAB_Details_Info_Original_4_Note});
    } catch (const DbError &e) {
        showMessage(failureMessage(e));
        return; // the typed values stay for the next Save
    }
    // Saved: the load that follows shows what is stored, no longer the typed values over the old ones.
    p_TAB_Details_Info_Original_1_Resource = values.resource;
    p_TAB_Details_Info_Original_2_Analyst = values.analyst;
    p_TAB_Details_Info_Original_3_TargetPrice = values.targetPrice;
    p_TAB_Details_Info_Original_4_Note = values.note;
    if (!replaced.isEmpty())
        m_host.showMessageBox(replaced);
}

bool DetailsInfoSection::TAB_Details_Info_CanBtn_Save_MouseDown(int, int)
{
    if (p_TAB_Details_Info_CanBtn_Save_EnabledTF && App::instance()) {
        m_TAB_Details_Info_Save();
        m_TAB_Details_01_LoadDetails_Info();
        m_host.figuresStored();
        emit stocksSearchRequested(app().p_currentSelectionSymbol);
        m_host.widget()->setFocus(); // no control keeps the focus, so Save loses its hover look
    }
    showDetailsPageAgain();
    return false;
}

// No key presses Save.
bool DetailsInfoSection::TAB_Details_Info_CanBtn_Save_KeyDown(int, const QString &)
{
    return false;
}

// ---------------------------------------------------------------- Cancel

void DetailsInfoSection::restoreKeptValues()
{
    // The target price takes its kept text as read, not the formatted one.
    TAB_Details_Info_TextField_Resource->setText(p_TAB_Details_Info_Original_1_Resource);
    TAB_Details_Info_TextField_Analyst->setText(p_TAB_Details_Info_Original_2_Analyst);
    TAB_Details_Info_TextField_TargetPrice->setText(p_TAB_Details_Info_Original_3_TargetPrice);
    TAB_Details_Info_Note_TextArea->setPlainText(p_TAB_Details_Info_Original_4_Note);
    markAll();
}

bool DetailsInfoSection::TAB_Details_Info_CanBtn_Cancel_MouseDown(int, int)
{
    restoreKeptValues();
    showDetailsPageAgain();
    return false;
}

bool DetailsInfoSection::TAB_Details_Info_CanBtn_Cancel_KeyDown(int key, const QString &)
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
        restoreKeptValues();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- Delete (no longer following the symbol)

bool DetailsInfoSection::TAB_Details_Info_CanBtn_Delete_MouseDown(int, int)
{
    if (noSymbolChosen() || !TAB_Details_Info_CanBtn_Delete->isEnabled())
        return false;
    App &a = app();
    bool removed = false;
    try {
        removed = SymbolInfoData::unfollow(a.p_db, a.p_currentSelectionSymbol);
    } catch (const DbError &e) {
        showMessage(failureMessage(e));
        return false;
    }
    if (!removed) {
        // A client holds shares of it in an open trade (one added since the trades grid last looked).
        TAB_Details_Info_CanBtn_Delete->setEnabled(false);
        return false;
    }
    a.p_currentSelectionSymbol = QStringLiteral("Symbol");
    a.p_currentSelectionCompany = QStringLiteral("Company Name");
    applySymbolLooks();
    m_host.showPageMarked(Pages::Stocks);
    m_host.figuresStored();
    return false;
}

// Return, Enter and Space do nothing: only a press unfollows.
bool DetailsInfoSection::TAB_Details_Info_CanBtn_Delete_KeyDown(int, const QString &)
{
    return false;
}

// ---------------------------------------------------------------- the note editor's Max button

bool DetailsInfoSection::TAB_Details_Info_Note_CanBtn_MaxMin_MouseDown(int, int)
{
    if (noSymbolChosen() || !TAB_Details_Info_Note_CanBtn_MaxMin->isEnabled())
        return false;
    WinDetailsInfoNote::SaveSteps steps;
    steps.setInfoNoteText = [this](const QString &text) { TAB_Details_Info_Note_TextArea->setPlainText(text); };
    steps.m_TAB_Details_Info_Save = [this] { m_TAB_Details_Info_Save(); };
    steps.m_TAB_Details_01_LoadDetails_Info = [this] {
        m_TAB_Details_01_LoadDetails_Info();
        emit analysisReloadRequested();
    };
    steps.restartStocksLoader = [this] { m_host.figuresStored(); };
    steps.setStocksSearchText = [this](const QString &symbol) { emit stocksSearchRequested(symbol); };
    // In its turn, for the symbol of the press: its note as the page holds it then, unsaved edits along. Another symbol
    // shown by then has a note of its own, which this press did not open.
    const QString symbol = app().p_currentSelectionSymbol;
    WinMessage::pressInTurn(this, {QStringLiteral("Note"), symbol}, [this, steps, symbol] {
        if (noSymbolChosen() || app().p_currentSelectionSymbol != symbol)
            return;
        WinDetailsInfoNote::openWith(TAB_Details_Info_Note_TextArea->toPlainText(), steps, m_host.widget());
    });
    return false;
}

// ---------------------------------------------------------------- pages

// The Details page shown again: setting the page showing runs its whole load.
void DetailsInfoSection::showDetailsPageAgain()
{
    m_host.setPage(Pages::Details);
}
