#pragma once

#include <QHash>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

class QFont;
class QPainter;
class QStackedWidget;

// A window's controls declared as data: one FormControl per control, created by Form in table order.
//
// Boxes are in WINDOW coordinates (the content area's top-left corner), also for controls on a page or
// inside a container control; Form converts them to the container's own coordinates. Anchors keep a
// control's distance to the same edges of its container: for controls on the window or on a page that
// is the window itself, because the page panel follows the window on all four sides.
enum class ControlKind {
    Label,       // QLabel
    Canvas,      // CanvasButton; with extra "plain" a bare QWidget that only its Paint handler draws
    Rectangle,   // DrawnRectangle
    TextField,   // QLineEdit
    TextArea,    // QPlainTextEdit
    CheckBox,    // QCheckBox
    Slider,      // QSlider (horizontal)
    ComboBox,    // QComboBox
    RadioGroup,  // RadioGroup
    DataGrid,    // DataGrid
    PagePanel,   // QStackedWidget, no tabs
    ProgressBar, // QProgressBar
    PushButton,  // QPushButton
};

// Font as the tables give it: family name and size in pixels. "System" (or empty) is the default sans
// font, size 0 its default size of 13 px; Helvetica and Arial map to the sans font, "Lucida Console"
// and "Courier New" to the monospace font. style holds any of "bold", "italic", "underline".
struct FormFont {
    QString family{};
    int size = 0;
    QString style{};
};

// One row of a control table. Use designated initialisers in this field order; leave out what the
// table leaves empty. Strings stay close to the tables' own wording:
//   in      "window", "page" (the page given to Form::create) or the name of a container control
//   anchors any of the letters L, T, R, B ("LT" when empty)
//   state   "" or any of "hidden", "disabled" (e.g. "hidden, disabled")
//   colours "#RRGGBB" or "none" (fully transparent); empty means not set
//   tab     the place in the keyboard order, counted within the container; -1 for none
struct FormControl {
    QString name{};
    ControlKind kind = ControlKind::Label;
    QString in = QStringLiteral("page");
    QRect box{};
    QString anchors{};
    QString state{};
    QString text{};      // caption, initial text or check box / button caption
    QString hint{};      // text field placeholder
    QStringList items{}; // combo box and radio group items
    int selected = -1;   // selected item (combo box, radio group); -1 none
    FormFont font{};
    QString textColor{};
    QString backColor{};   // label / text field background
    QString fillColor{};   // rectangle fill
    QString borderColor{}; // rectangle border
    int tab = -1;
    int minimum = 0; // slider, progress bar
    int maximum = 100;
    int value = 0;
    Qt::Alignment align = {};
    QString mask{}; // validator mask such as "9999999.9999999" or "9999-99-99"
    // Rarer settings:
    //   "opaque" bool: labels fill their background (check boxes always do, with the window's colour)
    //   "transparent" bool: canvas / slider / radio group / page panel draw no background
    //   "borderThickness" int, "cornerSize" int: rectangles
    //   "password" bool, "readOnly" bool, "maxLength" int: text fields
    //   "takesFocus" bool: canvases and other controls that take the keyboard focus outside the defaults
    //   "noFocus" bool: a focusable kind that never takes the focus (data grids never do)
    //   "allowsTabs" bool: Tab and Backtab are handed to the control instead of moving the focus
    //   "plain" bool: a canvas that is not a button (a banner, a drawn caption)
    //   "horizontal" bool: radio group items side by side
    //   "pages" int: page panel page count
    //   "columns" string (tab-separated captions), "columnCount" int (columns without captions),
    //   "widths" string (comma-separated): data grids
    //   "multipleSelection" bool: data grids
    //   "keyCaption" string or "keyIsRowData" bool: a data grid's row key (DataGrid::RowKey), which every grid has
    //   "tooltip" string; "wordWrap" bool: labels
    QVariantMap extra{};
};

class FormError : public std::runtime_error
{
public:
    explicit FormError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// What an event hands to its handler. Every handler the event loop reaches (not the Opening handlers,
// which the window's own opening runs) runs under HandlerGuard (platform/HandlerGuard.h): an exception is
// shown to the user and the event counts as consumed. Handlers declare as many of the event's
// arguments as they use, in this order (see Form::on):
//   MouseDown, MouseUp (x, y) -> bool  true: the press stops here; false: the control handles it too
//   MouseEnter, MouseExit, FocusReceived, FocusLost, Opening, Action, Pressed, TextChanged,
//   ValueChanged ()
//   KeyDown (int key, QString text) -> bool  true: the key is consumed
//   Paint (QPainter &)  runs after the control's own painting, on top of it
//   SelectionChanged: combo box (int index, QString item); radio group (int index); data grid ()
//   PanelChanged (int index)
//   CellPressed (int row, int column, int x, int y) -> bool; CellDoubleClick (int row, int column) -> bool
//   ColumnReorder (int from, int to); ColumnResize (int column, int width); ColumnSorted, HeaderPressed (int column)
//   ConstructContextualMenu (QMenu *menu, int row, int column): the handler adds its items
//   ContextualMenuItemSelected (QString item, int row, int column)
//   Grid columns are visual indices; the grid's signals carry no result, so a grid handler's bool is not used.
//   Timers (ActionTimer, registered with addObject): Action ().
using FormArgs = QVariantList;
using FormHandler = std::function<bool(const FormArgs &)>;

namespace FormDetail
{
template <class A> struct Arg {
    using V = std::remove_cvref_t<A>;
    static V get(const QVariant &v) { return qvariant_cast<V>(v); }
};
// Handlers taking a reference (the painter) receive the object the event carries as a pointer.
template <class P>
requires(!std::is_const_v<P>) struct Arg<P &> {
    static P &get(const QVariant &v) { return *static_cast<P *>(v.value<void *>()); }
};
template <class T, class R, class... A, std::size_t... I>
bool call(T *obj, R (T::*m)(A...), const FormArgs &args, std::index_sequence<I...>)
{
    if constexpr (std::is_same_v<R, bool>)
        return (obj->*m)(Arg<A>::get(args.value(int(I)))...);
    else {
        (obj->*m)(Arg<A>::get(args.value(int(I)))...);
        return false;
    }
}
} // namespace FormDetail

class Form : public QObject
{
    Q_OBJECT
public:
    explicit Form(QWidget *window, QSize designSize = QSize(1222, 800));
    ~Form() override;

    // Creates the rows in order: each control is named, placed, given its colours, settings and state.
    // Rows with in == "page" go onto page `page` of the page panel (created earlier from a PagePanel row).
    // A bad row (unknown container, duplicate name, bad colour) throws FormError; what was created stays.
    void create(const QList<FormControl> &rows, int page = -1);
    // Registers a non-widget object (timer, worker thread) under its name, like a control.
    void addObject(const QString &name, QObject *object);

    bool contains(const QString &name) const;
    QObject *object(const QString &name) const; // nullptr when missing
    // The control of that name as T; throws FormError when missing or of another type.
    template <class T> T *find(const QString &name) const
    {
        QObject *o = object(name);
        if (!o)
            throw FormError(QStringLiteral("no control named %1").arg(name));
        T *t = qobject_cast<T *>(o);
        if (!t)
            throw FormError(QStringLiteral("control %1 is not a %2")
                                .arg(name, QString::fromLatin1(T::staticMetaObject.className())));
        return t;
    }
    QStringList names() const; // creation order
    const FormControl *row(const QString &name) const;
    QStackedWidget *pagePanel() const;
    QWidget *page(int index) const;
    QWidget *window() const { return m_window; }

    // Binds an event of a control to a handler method; the binding takes effect at finish(), so that
    // setting the controls' initial values runs no handler. Unknown events for the control's kind throw.
    template <class T, class R, class... A>
    void on(const QString &control, const QString &event, T *obj, R (T::*method)(A...))
    {
        static_assert(std::is_same_v<R, bool> || std::is_void_v<R>, "handlers return bool or nothing");
        bind(control, event, [obj, method](const FormArgs &args) {
            return FormDetail::call(obj, method, args, std::index_sequence_for<A...>{});
        });
    }
    void bind(const QString &control, const QString &event, FormHandler handler);

    // Ends building: applies the keyboard order and connects every binding made so far (later ones
    // connect at once).
    void finish();
    // Runs the Opening handlers in creation order (the window calls this when it opens).
    void open();

    // Anchors: applied on every resize of the window; runtime code may change a control's anchors.
    void setAnchors(const QString &name, const QString &anchors);
    void relayout();

    // Handler calls since creation (building must leave this at 0).
    int handlerCalls() const { return m_handlerCalls; }
    // Of those, the Paint handlers' calls (a shown window paints).
    int paintCalls() const { return m_paintCalls; }
    // Bindings whose event the control cannot deliver yet (listed, not dropped silently).
    QStringList unconnected() const { return m_unconnected; }

    // Helpers shared with windows that build controls by hand.
    static QFont font(const FormFont &f);
    static QColor color(const QString &text); // "#RRGGBB" or "none"; throws FormError otherwise
    static int parseAnchors(const QString &anchors);

    enum Anchor { L = 1, T = 2, R = 4, B = 8 };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        FormControl row;
        QPointer<QObject> object;
        QWidget *container = nullptr; // widget parent
        QString containerName;        // "" for the window, "#<page>" for a page
        int anchors = L | T;
        QList<int> tabPath;
    };
    struct Binding {
        QString control;
        QString event;
        FormHandler handler;
    };
    QWidget *make(const FormControl &r, QWidget *parent);
    void applySettings(QWidget *w, const FormControl &r);
    void connectBinding(const Binding &b);
    bool dispatch(QObject *control, const QString &event, const FormArgs &args);
    bool dispatchIfBound(QObject *control, const QString &event, const FormArgs &args, bool *found);
    // Every handler call goes through here, guarded: a failure is shown and counts as consumed.
    bool invoke(const FormHandler &handler, const FormArgs &args, bool painting = false);
    void applyTabOrder();

    QWidget *m_window;
    QSize m_designSize;
    QSize m_laidOutSize;
    QList<Entry> m_entries;
    QHash<QString, int> m_index;
    QHash<QString, QSize> m_containerSize; // last laid-out size per container name
    QStackedWidget *m_pagePanel = nullptr;
    QString m_pagePanelName;
    QList<Binding> m_pending;
    QHash<QObject *, QHash<QString, FormHandler>> m_eventHandlers;
    QList<QPair<QObject *, FormHandler>> m_opening;
    QStringList m_unconnected;
    bool m_finished = false;
    std::atomic_int m_handlerCalls = 0;
    int m_paintCalls = 0;
};

// Binds <control>_<Event> of `cls` to the control's Event; the name is built from the two, so the
// handler's name always follows the control.
#define FORM_ON(form, cls, control, Event)                                                                             \
    (form).on(QStringLiteral(#control), QStringLiteral(#Event), this, &cls::control##_##Event)
