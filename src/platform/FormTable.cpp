/*
 * Builds the controls of a window from table rows and brings their events to bound handlers.
 * create() makes one widget per row and applies its settings; bind() keeps handlers waiting until
 * finish() has set the tab order, then connects them. Widget signals arrive through Qt
 * connections, and mouse, focus, key and paint events through eventFilter(); both paths end in
 * invoke(), while open() calls its handlers directly. The parts share m_entries, in creation
 * order, and m_index, which gives a name's position there. When the window is resized, relayout()
 * moves and stretches the controls by their anchors.
 */
#include "platform/FormTable.h"

#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"
#include "platform/FontMap.h"
#include "platform/HandlerGuard.h"
#include "platform/MaskValidator.h"
#include "platform/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStackedWidget>
#include <QTableView>

#include <algorithm>
#include <climits>

namespace
{

const QString kWindow = QStringLiteral("window");
const QString kPage = QStringLiteral("page");

// Stands for a page where a container's name is expected: page 2 gives "#2". applyTabOrder() knows
// a page by the leading '#', so a control that holds others must not have a name starting with it.
QString pageKey(int page)
{
    return QLatin1Char('#') + QString::number(page);
}

bool takesFocusByKind(ControlKind k)
{
    switch (k) {
    case ControlKind::TextField:
    case ControlKind::TextArea:
    case ControlKind::CheckBox:
    case ControlKind::Slider:
    case ControlKind::ComboBox:
    case ControlKind::RadioGroup:
    case ControlKind::PushButton:
        return true;
    default:
        return false;
    }
}

// An underlined title shows its underline: a font taller than the label's box would draw the line below it,
// so the size steps down until the text, centred as the label draws it, and its underline fit the box.
QFont fittedUnderlined(QFont font, int boxHeight)
{
    // Stops at 6 pixels even if the text still does not fit. A font sized in points reports -1
    // here and comes back unchanged; Form::font() sets pixels.
    while (font.pixelSize() > 6) {
        const QFontMetrics m(font);
        const int top = (boxHeight - m.height()) / 2;
        // With a box of 20, a height of 16, an ascent of 13 and an underline 1 below the baseline
        // and 1 thick, top is 2 and the line ends at 2 + 13 + 1 + 1 = 17, which fits. A height of
        // 22 gives a top of -1, so the size drops by one.
        if (top >= 0 && top + m.ascent() + m.underlinePos() + m.lineWidth() <= boxHeight)
            break;
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

} // namespace

// The window becomes the QObject parent, so the form is deleted with it. Layout starts from the
// design size: if the window opens at another size, the first resize event adjusts the controls by
// the difference.
Form::Form(QWidget *window, QSize designSize)
    : QObject(window), m_window(window), m_designSize(designSize), m_laidOutSize(designSize)
{
    m_window->installEventFilter(this);
}

Form::~Form() = default;

// A missing family becomes "System" and a size of 0 or less becomes 13 pixels. Style words are
// searched for within the text, whatever their case, so "Bold Italic" sets both.
QFont Form::font(const FormFont &f)
{
    QFont font =
        FontMap::font(f.family.trimmed().isEmpty() ? QStringLiteral("System") : f.family, f.size > 0 ? f.size : 13);
    const QString style = f.style.toLower();
    // A name may carry its own weight ("Helvetica Bold"); the style only adds to it.
    if (style.contains(QLatin1String("bold")))
        font.setBold(true);
    if (style.contains(QLatin1String("italic")))
        font.setItalic(true);
    if (style.contains(QLatin1String("underline")))
        font.setUnderline(true);
    return font;
}

// Takes "none", as full transparency, or exactly #RRGGBB; a colour name, a short form such as #FFF
// or an empty text throws. applySettings() therefore tests for an empty setting before it asks.
QColor Form::color(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return QColor(0, 0, 0, 0);
    static const QRegularExpression rx(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!rx.match(t).hasMatch())
        throw FormError(QStringLiteral("bad colour \"%1\"").arg(text));
    return QColor(t);
}

// Letters may come in either case and any order, with spaces, plus signs or commas between: "L, r"
// gives L | R. A text of separators alone gives 0, which relayout() treats like left and top,
// since nothing moves or stretches without R or B.
int Form::parseAnchors(const QString &anchors)
{
    if (anchors.trimmed().isEmpty())
        return L | T;
    int a = 0;
    for (QChar c : anchors) {
        switch (c.toUpper().unicode()) {
        case 'L':
            a |= L;
            break;
        case 'T':
            a |= T;
            break;
        case 'R':
            a |= R;
            break;
        case 'B':
            a |= B;
            break;
        case ' ':
        case '+':
        case ',':
            break;
        default:
            throw FormError(QStringLiteral("bad anchors \"%1\"").arg(anchors));
        }
    }
    return a;
}

bool Form::contains(const QString &name) const
{
    return m_index.contains(name);
}

// Null for an unknown name, and also for a control that has since been deleted: its entry stays in
// the list.
QObject *Form::object(const QString &name) const
{
    const auto it = m_index.constFind(name);
    return it == m_index.constEnd() ? nullptr : m_entries[*it].object.data();
}

QStringList Form::names() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.row.name;
    return out;
}

// The pointer leads into m_entries, so use it before the next create() or addObject(), which may
// move the entries. Objects from addObject() have a row with only the name filled in.
const FormControl *Form::row(const QString &name) const
{
    const auto it = m_index.constFind(name);
    return it == m_index.constEnd() ? nullptr : &m_entries[*it].row;
}

QStackedWidget *Form::pagePanel() const
{
    return m_pagePanel;
}

QWidget *Form::page(int index) const
{
    return m_pagePanel ? m_pagePanel->widget(index) : nullptr;
}

// Enters an object made elsewhere, such as a timer, so that bind() can find it; its parent is left
// as it was. A widget entered this way has an empty tab path, which sorts before the numbered ones
// in the window's group.
void Form::addObject(const QString &name, QObject *object)
{
    if (name.isEmpty() || m_index.contains(name))
        throw FormError(QStringLiteral("duplicate or empty control name \"%1\"").arg(name));
    object->setObjectName(name);
    Entry e;
    e.row.name = name;
    e.object = object;
    m_index.insert(name, int(m_entries.size()));
    m_entries << e;
}

// Rows are made in the order given, and a container must come before the rows that lie in it. A
// throw leaves the rows already made in place.
void Form::create(const QList<FormControl> &rows, int page)
{
    for (const FormControl &r : rows) {
        if (r.name.isEmpty() || m_index.contains(r.name))
            throw FormError(QStringLiteral("duplicate or empty control name \"%1\"").arg(r.name));
        Entry e;
        e.row = r;
        e.anchors = parseAnchors(r.anchors);
        QPoint origin(0, 0);
        QWidget *parent = nullptr;
        if (r.in.isEmpty() || r.in == kWindow) {
            parent = m_window;
        } else if (r.in == kPage) {
            if (!m_pagePanel || page < 0 || page >= m_pagePanel->count())
                throw FormError(QStringLiteral("%1: no page %2").arg(r.name).arg(page));
            parent = m_pagePanel->widget(page);
            e.containerName = pageKey(page);
            // Boxes are given in window coordinates, also for rows on a page, while Qt places a
            // child relative to its parent. The container's corner is kept to be subtracted below:
            // a panel at (10, 40) and a box at (30, 100) give a widget at (20, 60).
            origin = m_entries[m_index.value(m_pagePanelName)].row.box.topLeft();
        } else {
            const auto it = m_index.constFind(r.in);
            QWidget *c = it == m_index.constEnd() ? nullptr : qobject_cast<QWidget *>(m_entries[*it].object.data());
            if (!c)
                throw FormError(QStringLiteral("%1: no container named %2").arg(r.name, r.in));
            parent = c;
            e.containerName = r.in;
            e.tabPath = m_entries[*it].tabPath;
            origin = m_entries[*it].row.box.topLeft();
        }
        // The path is the container's path plus the row's own number: tab 2 inside a group with
        // tab 3 gives {3, 2}, which sorts after {3} and before {4}. A negative number means none
        // and goes last as INT_MAX. On a page the path starts anew, as each page is ordered apart.
        e.tabPath.push_back(r.tab < 0 ? INT_MAX : r.tab);
        e.container = parent;

        QWidget *w = make(r, parent);
        w->setObjectName(r.name);
        e.object = w;
        m_index.insert(r.name, int(m_entries.size()));
        m_entries << e;

        w->setGeometry(r.box.translated(-origin));
        applySettings(w, r);
        // Later controls lie above earlier ones: raising keeps that also for controls added afterwards.
        w->raise();
    }
}

// Constructs the widget in the class that applySettings() later casts to by the row's kind; the
// two switches must stay in step.
QWidget *Form::make(const FormControl &r, QWidget *parent)
{
    switch (r.kind) {
    case ControlKind::Label:
        return new QLabel(parent);
    case ControlKind::Canvas:
        // A plain canvas draws nothing of its own: its Paint handler draws everything.
        if (r.extra.value(QStringLiteral("plain")).toBool())
            return new QWidget(parent);
        return new CanvasButton(parent);
    case ControlKind::Rectangle:
        return new DrawnRectangle(parent);
    case ControlKind::TextField:
        return new QLineEdit(parent);
    case ControlKind::TextArea:
        return new QPlainTextEdit(parent);
    case ControlKind::CheckBox:
        return new QCheckBox(parent);
    case ControlKind::Slider:
        return new QSlider(Qt::Horizontal, parent);
    case ControlKind::ComboBox:
        return new QComboBox(parent);
    case ControlKind::RadioGroup:
        return new RadioGroup(parent);
    case ControlKind::DataGrid: {
        // Every grid sorts and keeps the user's place by what tells its rows apart: a grid without it is not made.
        const QString caption = r.extra.value(QStringLiteral("keyCaption")).toString();
        const bool rowData = r.extra.value(QStringLiteral("keyIsRowData")).toBool();
        // True when both or neither are given: with both, false == false; with neither, true ==
        // true. Exactly one key passes.
        if (caption.isEmpty() == !rowData)
            throw FormError(
                QStringLiteral("%1: a data grid takes its row key, either keyCaption or keyIsRowData").arg(r.name));
        return new DataGrid(rowData ? DataGrid::RowKey::rowData() : DataGrid::RowKey::caption(caption), parent);
    }
    case ControlKind::PagePanel: {
        // m_pagePanel and its name are what rows placed on a page refer to, so a form has at most
        // one panel and it must be made before those rows.
        if (m_pagePanel)
            throw FormError(QStringLiteral("%1: a second page panel").arg(r.name));
        auto *panel = new QStackedWidget(parent);
        const int pages = r.extra.value(QStringLiteral("pages"), 1).toInt();
        for (int i = 0; i < pages; ++i) {
            auto *p = new QWidget(panel);
            p->setObjectName(QStringLiteral("%1_Page%2").arg(r.name).arg(i));
            panel->addWidget(p);
        }
        m_pagePanel = panel;
        m_pagePanelName = r.name;
        return panel;
    }
    case ControlKind::ProgressBar:
        return new QProgressBar(parent);
    case ControlKind::PushButton:
        return new QPushButton(parent);
    }
    throw FormError(QStringLiteral("%1: unknown kind").arg(r.name));
}

void Form::applySettings(QWidget *w, const FormControl &r)
{
    const QVariantMap &x = r.extra;
    auto flag = [&x](const char *key) { return x.value(QLatin1String(key)).toBool(); };
    const bool hasText = !r.textColor.isEmpty();
    const bool hasBack = !r.backColor.isEmpty();

    // Colours first, each from one colour.
    QPalette pal = w->palette();
    // Widgets draw their text with different palette roles: labels with WindowText, fields with
    // Text, buttons with ButtonText. Setting all three lets one setting serve these kinds; an
    // empty colour leaves the palette as it was.
    if (hasText) {
        const QColor c = color(r.textColor);
        pal.setColor(QPalette::WindowText, c);
        pal.setColor(QPalette::Text, c);
        pal.setColor(QPalette::ButtonText, c);
    }
    if (hasBack) {
        const QColor c = color(r.backColor);
        pal.setColor(QPalette::Base, c);
        pal.setColor(QPalette::Window, c);
    }
    w->setPalette(pal);
    if (auto *rect = qobject_cast<DrawnRectangle *>(w)) {
        if (!r.fillColor.isEmpty())
            rect->setFillColor(color(r.fillColor));
        if (!r.borderColor.isEmpty())
            rect->setBorderColor(color(r.borderColor));
        // "borderWidth" is the older name of the same setting.
        rect->setBorderThickness(
            x.value(QStringLiteral("borderThickness"), x.value(QStringLiteral("borderWidth"), 0)).toInt());
        rect->setCornerSize(x.value(QStringLiteral("cornerSize"), 0).toInt());
    }

    // Font and alignment.
    if (r.kind == ControlKind::Label && font(r.font).underline())
        w->setFont(fittedUnderlined(font(r.font), r.box.height()));
    else if (r.kind != ControlKind::PagePanel)
        w->setFont(font(r.font));
    Qt::Alignment align = r.align;
    if (!(align & Qt::AlignVertical_Mask))
        align |= Qt::AlignVCenter;
    if (!(align & Qt::AlignHorizontal_Mask))
        align |= Qt::AlignLeft;

    // Opaque controls fill their background with their palette's window colour.
    if (flag("opaque") || (hasBack && r.kind == ControlKind::Label) || r.kind == ControlKind::CheckBox) {
        // Buttons fill with their button colour by default; opaque controls take the window's colour.
        w->setBackgroundRole(QPalette::Window);
        w->setAutoFillBackground(true);
    }
    if (flag("transparent"))
        w->setAutoFillBackground(false);

    if (x.contains(QStringLiteral("tooltip")))
        w->setToolTip(x.value(QStringLiteral("tooltip")).toString());

    // Design-time values: no handler is connected yet, so none of these runs one.
    switch (r.kind) {
    case ControlKind::Label: {
        auto *l = static_cast<QLabel *>(w);
        l->setText(r.text);
        l->setAlignment(align);
        l->setWordWrap(flag("wordWrap"));
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        break;
    }
    case ControlKind::TextField: {
        auto *f = static_cast<QLineEdit *>(w);
        f->setText(r.text);
        f->setPlaceholderText(r.hint);
        // Tests the row's own value, since align has a horizontal part by now; without one in the
        // row the field keeps its default.
        if (r.align & Qt::AlignHorizontal_Mask)
            f->setAlignment(align);
        if (flag("password"))
            f->setEchoMode(QLineEdit::Password);
        f->setReadOnly(flag("readOnly"));
        if (x.contains(QStringLiteral("maxLength")))
            f->setMaxLength(x.value(QStringLiteral("maxLength")).toInt());
        if (!r.mask.isEmpty())
            f->setValidator(new MaskValidator(r.mask, f));
        break;
    }
    case ControlKind::TextArea: {
        auto *a = static_cast<QPlainTextEdit *>(w);
        a->setPlainText(r.text);
        a->setPlaceholderText(r.hint);
        a->setReadOnly(flag("readOnly"));
        break;
    }
    case ControlKind::CheckBox: {
        auto *c = static_cast<QCheckBox *>(w);
        c->setText(r.text);
        c->setChecked(r.value != 0);
        break;
    }
    case ControlKind::Slider: {
        auto *s = static_cast<QSlider *>(w);
        // The range goes first because a slider clamps its value: with Qt's default of 0 to 99, a
        // value of 150 set before a range of 0 to 200 would end as 99.
        s->setRange(r.minimum, r.maximum);
        s->setValue(r.value);
        s->setSingleStep(1);
        s->setPageStep(20);
        s->setTracking(true);
        break;
    }
    case ControlKind::ComboBox: {
        auto *c = static_cast<QComboBox *>(w);
        c->addItems(r.items);
        c->setCurrentIndex(r.selected);
        c->setEditable(false);
        break;
    }
    case ControlKind::RadioGroup: {
        auto *g = static_cast<RadioGroup *>(w);
        g->setItems(r.items, flag("horizontal"));
        g->setSelectedIndex(r.selected);
        break;
    }
    case ControlKind::DataGrid: {
        auto *g = static_cast<DataGrid *>(w);
        g->setFontName(r.font.family.trimmed().isEmpty() ? QStringLiteral("System") : r.font.family);
        g->setFontPixelSize(r.font.size > 0 ? r.font.size : 13);
        // Columns without captions: one tab per column (the grid drops what follows the last tab).
        QString captions = x.value(QStringLiteral("columns")).toString();
        if (captions.isEmpty() && x.contains(QStringLiteral("columnCount")))
            captions = QString(x.value(QStringLiteral("columnCount")).toInt(), QLatin1Char('\t'));
        if (!captions.isEmpty() || x.contains(QStringLiteral("widths")))
            g->setColumns(captions, x.value(QStringLiteral("widths")).toString());
        g->setSelectionMode(flag("multipleSelection") ? DataGrid::SelectionMode::Multiple
                                                      : DataGrid::SelectionMode::Single);
        break;
    }
    case ControlKind::PagePanel: {
        auto *p = static_cast<QStackedWidget *>(w);
        p->setCurrentIndex(qMax(0, r.selected));
        break;
    }
    case ControlKind::ProgressBar: {
        auto *p = static_cast<QProgressBar *>(w);
        p->setRange(r.minimum, r.maximum);
        p->setValue(r.value);
        break;
    }
    case ControlKind::PushButton:
        static_cast<QPushButton *>(w)->setText(r.text);
        break;
    case ControlKind::Canvas:
    case ControlKind::Rectangle:
        break;
    }

    // Focus.
    const bool focus = r.kind == ControlKind::DataGrid
                           ? flag("takesFocus")
                           : (takesFocusByKind(r.kind) || flag("takesFocus")) && !flag("noFocus");
    // noFocus wins over takesFocus and over the kind's default, except on a grid, which follows
    // takesFocus alone. Grids and drawn buttons are told through their own setter, not through the
    // focus policy.
    if (auto *g = qobject_cast<DataGrid *>(w)) {
        g->setTakesFocus(focus);
    } else if (auto *c = qobject_cast<CanvasButton *>(w)) {
        c->setTakesFocus(focus);
    } else if (r.kind == ControlKind::RadioGroup) {
        // The group itself stays out of the focus and its buttons take it; applyTabOrder() chains
        // those buttons in its place.
        w->setFocusPolicy(Qt::NoFocus);
        auto *g = static_cast<RadioGroup *>(w);
        for (int i = 0; i < g->count(); ++i)
            g->button(i)->setFocusPolicy(focus ? Qt::StrongFocus : Qt::NoFocus);
    } else {
        w->setFocusPolicy(focus ? Qt::StrongFocus : Qt::NoFocus);
    }

    // State.
    const QString state = r.state.toLower();
    if (state.contains(QLatin1String("disabled")))
        w->setEnabled(false);
    // Qt does not show a child added to a window already on screen, so it is shown here; under a
    // hidden parent it appears together with the parent.
    if (state.contains(QLatin1String("hidden")))
        w->hide();
    else if (w->parentWidget() && w->parentWidget()->isVisible())
        w->show();
}

// The control's name is checked at once, the event only when connecting, so before finish() a
// misspelt event throws from there. After finish() the handler is connected right away.
void Form::bind(const QString &control, const QString &event, FormHandler handler)
{
    if (!m_index.contains(control))
        throw FormError(QStringLiteral("binding %1_%2: no control named %1").arg(control, event));
    Binding b{control, event, std::move(handler)};
    if (m_finished)
        connectBinding(b);
    else
        m_pending << b;
}

bool Form::dispatch(QObject *control, const QString &event, const FormArgs &args)
{
    bool found = false;
    return dispatchIfBound(control, event, args, &found);
}

bool Form::dispatchIfBound(QObject *control, const QString &event, const FormArgs &args, bool *found)
{
    const auto it = m_eventHandlers.constFind(control);
    if (it == m_eventHandlers.constEnd()) {
        *found = false;
        return false;
    }
    const auto h = it->constFind(event);
    if (h == it->constEnd()) {
        *found = false;
        return false;
    }
    *found = true;
    const FormHandler fn = *h; // a handler may rebind
    return invoke(fn, args, event == QLatin1String("Paint"));
}

// Filtered events and signals both reach their handlers here. For mouse presses and releases a
// result of true stops the event; the signal connections drop the result. The call is counted
// before it runs, so failed ones count too.
bool Form::invoke(const FormHandler &handler, const FormArgs &args, bool painting)
{
    ++m_handlerCalls;
    bool result = false;
    const auto work = [&] { result = handler(args); };
    // A failed handler has done nothing more than its rolled-back work: the event goes no further.
    if (!(painting ? HandlerGuard::runLater(m_window, work) : HandlerGuard::run(m_window, work)))
        return true;
    return result;
}

void Form::connectBinding(const Binding &b)
{
    QObject *o = object(b.control);
    if (!o)
        throw FormError(QStringLiteral("binding %1_%2: control is gone").arg(b.control, b.event));
    const QString &ev = b.event;
    auto call = [this, h = b.handler](const FormArgs &args) { return invoke(h, args); };
    static const QStringList filtered = {QStringLiteral("MouseDown"),     QStringLiteral("MouseUp"),
                                         QStringLiteral("MouseEnter"),    QStringLiteral("MouseExit"),
                                         QStringLiteral("FocusReceived"), QStringLiteral("FocusLost"),
                                         QStringLiteral("KeyDown"),       QStringLiteral("Paint")};
    if (filtered.contains(ev)) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            throw FormError(QStringLiteral("binding %1_%2: not a widget").arg(b.control, ev));
        // One handler per control and event: binding again replaces the first. For the signals
        // further down, a second binding adds a connection and both handlers run.
        m_eventHandlers[o].insert(ev, b.handler);
        w->installEventFilter(this);
        // Presses on a grid land on its inner view: watch those too and report them for the grid.
        if (auto *grid = qobject_cast<DataGrid *>(w)) {
            // Only the children the grid has at this moment are watched. The property leads
            // eventFilter() from such a child back to the grid.
            for (QWidget *child : grid->findChildren<QWidget *>()) {
                child->installEventFilter(this);
                child->setProperty("_formOwner", QVariant::fromValue<QObject *>(w));
            }
        }
        return;
    }
    if (ev == QLatin1String("Opening")) {
        m_opening.append({o, b.handler});
        return;
    }
    // Each branch needs both the class and the event to match, else the chain runs on to a throw:
    // "Pressed" on a label ends at the last one. Qt's text, toggle, value and index signals also
    // fire when code sets the value, so once connected such a change runs the handler too.
    if (auto *f = qobject_cast<QLineEdit *>(o); f && ev == QLatin1String("TextChanged")) {
        connect(f, &QLineEdit::textChanged, this, [call] { call({}); });
    } else if (auto *a = qobject_cast<QPlainTextEdit *>(o); a && ev == QLatin1String("TextChanged")) {
        connect(a, &QPlainTextEdit::textChanged, this, [call] { call({}); });
    } else if (auto *c = qobject_cast<QCheckBox *>(o); c && ev == QLatin1String("ValueChanged")) {
        connect(c, &QCheckBox::toggled, this, [call] { call({}); });
    } else if (auto *s = qobject_cast<QSlider *>(o); s && ev == QLatin1String("ValueChanged")) {
        connect(s, &QSlider::valueChanged, this, [call] { call({}); });
    } else if (auto *cb = qobject_cast<QComboBox *>(o); cb && ev == QLatin1String("SelectionChanged")) {
        connect(cb, &QComboBox::currentIndexChanged, this, [call, cb](int i) { call({i, cb->itemText(i)}); });
    } else if (auto *g = qobject_cast<RadioGroup *>(o); g && ev == QLatin1String("SelectionChanged")) {
        connect(g, &RadioGroup::selectionChanged, this, [call](int i) { call({i}); });
    } else if (auto *p = qobject_cast<QStackedWidget *>(o); p && ev == QLatin1String("PanelChanged")) {
        connect(p, &QStackedWidget::currentChanged, this, [call](int i) { call({i}); });
    } else if (auto *pb = qobject_cast<QPushButton *>(o); pb && ev == QLatin1String("Pressed")) {
        connect(pb, &QPushButton::clicked, this, [call] { call({}); });
    } else if (auto *t = qobject_cast<ActionTimer *>(o); t && ev == QLatin1String("Action")) {
        connect(t, &ActionTimer::action, this, [call] { call({}); });
    } else if (auto *grid = qobject_cast<DataGrid *>(o)) {
        if (ev == QLatin1String("CellPressed")) {
            connect(grid, &DataGrid::cellPressed, this, [call, grid](int r, int c) {
                const QPoint p = grid->mapFromGlobal(QCursor::pos());
                call({r, c, p.x(), p.y()});
            });
        } else if (ev == QLatin1String("CellDoubleClick")) {
            connect(grid, &DataGrid::cellDoubleClicked, this, [call](int r, int c) { call({r, c}); });
        } else if (ev == QLatin1String("SelectionChanged")) {
            connect(grid, &DataGrid::selectionChanged, this, [call] { call({}); });
        } else if (ev == QLatin1String("ColumnReorder")) {
            connect(grid, &DataGrid::columnMoved, this, [call](int from, int to) { call({from, to}); });
        } else if (ev == QLatin1String("ColumnResize")) {
            connect(grid, &DataGrid::columnResized, this, [call](int column, int width) { call({column, width}); });
        } else if (ev == QLatin1String("ColumnSorted")) {
            connect(grid, &DataGrid::columnSorted, this, [call](int column) { call({column}); });
        } else if (ev == QLatin1String("HeaderPressed")) {
            QHeaderView *h = grid->header();
            // The header reports the logical section, which stays the same when columns are moved;
            // the handler gets the place on screen. Section 2 dragged to the front arrives as 0.
            connect(h, &QHeaderView::sectionPressed, this, [call, h](int logical) { call({h->visualIndex(logical)}); });
        } else if (ev == QLatin1String("ConstructContextualMenu")) {
            connect(grid, &DataGrid::contextMenuRequested, this, [call](QMenu *menu, int row, int column) {
                call({QVariant::fromValue(menu), row, column});
            });
        } else if (ev == QLatin1String("ContextualMenuItemSelected")) {
            connect(grid, &DataGrid::contextMenuItemChosen, this, [call](const QString &item, int row, int column) {
                call({item, row, column});
            });
        } else {
            throw FormError(QStringLiteral("binding %1_%2: the grid has no such event").arg(b.control, ev));
        }
    } else {
        throw FormError(QStringLiteral("binding %1_%2: no such event for this control").arg(b.control, ev));
    }
}

// Takes effect once; a second call does nothing. Controls created later can still be bound but are
// not put in the tab order.
void Form::finish()
{
    if (m_finished)
        return;
    applyTabOrder();
    // allowsTabs is acted on in eventFilter(), so such a control needs the filter even with no
    // event bound.
    for (const Entry &e : m_entries) {
        if (e.row.extra.value(QStringLiteral("allowsTabs")).toBool())
            if (auto *w = qobject_cast<QWidget *>(e.object.data()))
                w->installEventFilter(this);
    }
    m_finished = true;
    const QList<Binding> pending = std::exchange(m_pending, {});
    for (const Binding &b : pending)
        connectBinding(b);
}

void Form::open()
{
    // A copy, so a handler that binds another Opening cannot disturb the loop; the new one is not
    // run in this pass.
    const auto opening = m_opening;
    // Called by the window's own opening, not from the event loop: a failure goes to that caller (the
    // program's start-up ends with its fatal notice), so it is not guarded here.
    for (const auto &[o, h] : opening) {
        ++m_handlerCalls;
        h({});
    }
}

void Form::applyTabOrder()
{
    // Order per group (the window, each page): by the tab path, numbers inside a container counting
    // within it; ties and controls without a number keep creation order.
    auto groupOf = [this](const Entry &e) {
        // Climbs from container to container: a control in a group on page 2 goes by way of the
        // group to "#2".
        const Entry *cur = &e;
        while (!cur->containerName.isEmpty() && !cur->containerName.startsWith(QLatin1Char('#')))
            cur = &m_entries[m_index.value(cur->containerName)];
        return cur->containerName; // "" window, "#n" page
    };
    QList<QString> groups{QString()};
    if (m_pagePanel)
        for (int i = 0; i < m_pagePanel->count(); ++i)
            groups << pageKey(i);
    QList<QWidget *> chain;
    for (const QString &g : groups) {
        QList<const Entry *> members;
        for (const Entry &e : m_entries)
            if (qobject_cast<QWidget *>(e.object.data()) && groupOf(e) == g)
                members << &e;
        // Paths compare number by number, and a shorter one comes before its own extension: {1},
        // {1, 2}, {2}. So a container's controls come after it and before the next number.
        std::stable_sort(members.begin(), members.end(),
                         [](const Entry *a, const Entry *b) { return a->tabPath < b->tabPath; });
        for (const Entry *e : members) {
            auto *w = static_cast<QWidget *>(e->object.data());
            if (auto *rg = qobject_cast<RadioGroup *>(w)) {
                for (int i = 0; i < rg->count(); ++i)
                    if (rg->button(i)->focusPolicy() != Qt::NoFocus)
                        chain << rg->button(i);
            } else if (w->focusPolicy() != Qt::NoFocus) {
                chain << w;
            }
        }
    }
    // A chain of A, B, C is set as A to B, then B to C. Controls on hidden pages are in it too; Qt
    // passes over them while they are not visible.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Moves nothing now; the new anchors count from the next change of the window's size.
void Form::setAnchors(const QString &name, const QString &anchors)
{
    const auto it = m_index.constFind(name);
    if (it == m_index.constEnd())
        throw FormError(QStringLiteral("no control named %1").arg(name));
    m_entries[*it].anchors = parseAnchors(anchors);
}

// Works from the geometry each control has now and the change since the last layout, not from the
// table's box, so a control moved by code keeps that offset.
void Form::relayout()
{
    const QSize now = m_window->size();
    if (now == m_laidOutSize)
        return;
    // Each control follows the change of its container's size; containers come before their controls.
    QHash<QString, QSize> delta;
    // Keyed like containerName, where the window is the empty name. Going from 800 x 600 to 900 x
    // 650 gives 100 x 50: a control of the window anchored L and R grows by 100, one with R but
    // not L moves 100 right.
    delta.insert(QString(), now - m_laidOutSize);
    m_laidOutSize = now;
    for (const Entry &e : m_entries) {
        auto *w = qobject_cast<QWidget *>(e.object.data());
        if (!w)
            continue;
        const QSize d = delta.value(e.containerName);
        if (d.isNull())
            continue;
        QRect g = w->geometry();
        const QSize before = g.size();
        if ((e.anchors & L) && (e.anchors & R))
            g.setWidth(g.width() + d.width());
        else if (e.anchors & R)
            g.moveLeft(g.left() + d.width());
        if ((e.anchors & T) && (e.anchors & B))
            g.setHeight(g.height() + d.height());
        else if (e.anchors & B)
            g.moveTop(g.top() + d.height());
        w->setGeometry(g);
        // What the control grew by, not how far it moved, is what its contents see, since their
        // positions are relative to it.
        const QSize change = g.size() - before;
        delta.insert(e.row.name, change);
        // The stacked widget gives its pages its own size, and pages have no entry of their own,
        // so the panel's change is entered for each.
        if (w == m_pagePanel)
            for (int i = 0; i < m_pagePanel->count(); ++i)
                delta.insert(pageKey(i), change);
    }
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    // The window has its new size by the time the resize event arrives. False lets the window
    // handle the event as well.
    if (watched == m_window) {
        if (event->type() == QEvent::Resize)
            relayout();
        return false;
    }
    QObject *control = watched;
    if (QObject *owner = watched->property("_formOwner").value<QObject *>())
        control = owner;
    auto *w = qobject_cast<QWidget *>(control);
    if (!w)
        return false;
    bool found = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        // Filters see presses on a disabled control too: a disabled control does nothing.
        if (!w->isEnabled())
            return false;
        auto *me = static_cast<QMouseEvent *>(event);
        // The position is relative to the widget hit: a press at (10, 5) on a view that sits at
        // (0, 24) in its grid becomes (10, 29).
        QPoint p = me->position().toPoint();
        if (watched != control)
            p = static_cast<QWidget *>(watched)->mapTo(w, p);
        const bool press = event->type() == QEvent::MouseButtonPress;
        // A press on a drawn button that shows itself disabled does nothing, on every page and window.
        if (auto *button = qobject_cast<CanvasButton *>(w); button && button->state() == CanvasButton::State::Disabled)
            return true;
        return dispatchIfBound(control, press ? QStringLiteral("MouseDown") : QStringLiteral("MouseUp"), {p.x(), p.y()},
                               &found);
    }
    case QEvent::Enter:
        // Events of a grid's inner views are left out, so crossing between its inner parts reports
        // nothing. The handler's result is ignored, as the widget needs these events for its own
        // state.
        if (watched == control)
            dispatch(control, QStringLiteral("MouseEnter"), {});
        return false;
    case QEvent::Leave:
        if (watched == control)
            dispatch(control, QStringLiteral("MouseExit"), {});
        return false;
    case QEvent::FocusIn:
        if (watched == control)
            dispatch(control, QStringLiteral("FocusReceived"), {});
        return false;
    case QEvent::FocusOut:
        if (watched == control)
            dispatch(control, QStringLiteral("FocusLost"), {});
        return false;
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool consumed = dispatchIfBound(control, QStringLiteral("KeyDown"), {ke->key(), ke->text()}, &found);
        const bool tabKey = ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab;
        if (tabKey) {
            // Found by object name, which create() and addObject() set to the entry's name;
            // renaming the widget would lose its allowsTabs.
            if (m_index.contains(control->objectName())) {
                const Entry &e = m_entries[m_index.value(control->objectName())];
                if (e.row.extra.value(QStringLiteral("allowsTabs")).toBool())
                    return true; // the Tab key belongs to the control, the focus stays
            }
            // A control that swallows typed keys must not keep the focus: Tab and Shift+Tab move it on.
            return false;
        }
        return consumed;
    }
    case QEvent::Wheel: {
        // A list whose keys are swallowed (chosen only by opening it) takes no wheel either: one notch while
        // scrolling past would choose another item.
        const auto it = m_eventHandlers.constFind(control);
        return qobject_cast<QComboBox *>(w) && it != m_eventHandlers.constEnd() &&
               it->contains(QStringLiteral("KeyDown"));
    }
    case QEvent::Paint: {
        if (watched != control)
            return false;
        const auto it = m_eventHandlers.constFind(control);
        if (it == m_eventHandlers.constEnd() || !it->contains(QStringLiteral("Paint")))
            return false;
        // The control paints itself first; the handler draws on top, inside the same paint event.
        static_cast<QObject *>(w)->event(event);
        // The direct call of event() goes past the filters, so it does not come back here, and the
        // control's own painter has ended before this one begins on the same widget. The handler
        // gets a plain pointer that is valid only while this block runs. Returning true keeps Qt
        // from painting the control again over the drawing.
        QPainter painter(w);
        ++m_paintCalls;
        dispatch(control, QStringLiteral("Paint"), {QVariant::fromValue(static_cast<void *>(&painter))});
        return true;
    }
    default:
        return false;
    }
}
