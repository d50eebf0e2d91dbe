/*
 * Builds small windows from tables of FormControl rows and checks what comes out: geometry,
 * parents, stacking, focus order, fonts, validators and the events that reach handlers. The window
 * classes build in one order: create makes the controls, FORM_ON or bind attaches handlers to them
 * by name, and finish ends the building and refuses bindings that cannot work. Tests then act on
 * the real widgets and read the counters and logs that the handlers fill. Tests that need a window
 * make their own, so no count or changed state passes from one to the next.
 */
#include "platform/FormTable.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"
#include "platform/FontMap.h"
#include "platform/HandlerGuard.h"
#include "platform/RadioGroup.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QValidator>

namespace
{

// A small window built from a table, with a handler for every kind of change its controls can report.
class DemoWindow : public QWidget
{
public:
    // The page panel has to exist before rows can be put on page 0 or 1, so the window-level table
    // comes first. Handlers are bound once the controls are there, and finish comes last.
    DemoWindow()
    {
        // The boxes in the tables are window coordinates at this size, and anchors measure growth
        // from it. The resize test goes to 1400 x 900 and back to exactly this minimum.
        resize(1222, 800);
        setMinimumSize(1222, 800);
        // Panel starts on page 1 of its two pages, so the controls of page 0 are out of sight
        // until a test switches pages. Hint names Right as its container, yet its box is still
        // given in window coordinates.
        form.create({
            {.name = "Panel",
             .kind = ControlKind::PagePanel,
             .in = "window",
             .box = {0, 109, 1222, 691},
             .anchors = "LTRB",
             .selected = 1,
             .extra = {{"pages", 2}}},
            {.name = "Wide",
             .kind = ControlKind::Label,
             .in = "window",
             .box = {20, 20, 300, 20},
             .anchors = "LTR",
             .text = "wide"},
            {.name = "Right", .kind = ControlKind::Canvas, .in = "window", .box = {1100, 20, 100, 30}, .anchors = "TR"},
            {.name = "Hint",
             .kind = ControlKind::Label,
             .in = "Right",
             .box = {1110, 25, 50, 20},
             .state = "hidden",
             .text = "x"},
            {.name = "Banner",
             .kind = ControlKind::Canvas,
             .in = "window",
             .box = {102, 435, 1010, 100},
             .anchors = "LTR"},
        });
        // The trailing 0 is the page: rows without a container of their own go there. Box names
        // Frame instead and becomes its child, so its tab number 0 counts only inside Frame.
        form.create(
            {
                {.name = "Field", .kind = ControlKind::TextField, .box = {20, 117, 201, 32}, .text = "abc", .tab = 0},
                {.name = "Frame",
                 .kind = ControlKind::Rectangle,
                 .box = {935, 117, 157, 32},
                 .fillColor = "#FFFFFF",
                 .borderColor = "#000000",
                 .tab = 6,
                 .extra = {{"borderThickness", 1}}},
                {.name = "Box",
                 .kind = ControlKind::CheckBox,
                 .in = "Frame",
                 .box = {944, 122, 141, 22},
                 .text = "Tick",
                 .tab = 0,
                 .value = 1},
                {.name = "Tall", .kind = ControlKind::Rectangle, .box = {20, 161, 1182, 599}, .anchors = "LTRB"},
                {.name = "Slider",
                 .kind = ControlKind::Slider,
                 .box = {20, 764, 1182, 30},
                 .anchors = "LRB",
                 .tab = 9,
                 .minimum = 8,
                 .maximum = 100,
                 .value = 13},
                {.name = "Combo",
                 .kind = ControlKind::ComboBox,
                 .box = {400, 117, 120, 22},
                 .items = {"a", "b", "c"},
                 .selected = 2,
                 .tab = 3},
                {.name = "Radio",
                 .kind = ControlKind::RadioGroup,
                 .box = {540, 117, 200, 27},
                 .items = {"Open", "Closed", "All"},
                 .selected = 0,
                 .tab = 4,
                 .extra = {{"horizontal", true}}},
            },
            0);
        form.create({{.name = "Other", .kind = ControlKind::TextField, .box = {20, 200, 100, 22}, .tab = 0}}, 1);

        // The macro joins control and event into the method name, here Field_TextChanged. Handlers
        // may take the event's arguments or none, and those for presses and keys return a bool
        // that decides whether the control still gets the event.
        FORM_ON(form, DemoWindow, Field, TextChanged);
        FORM_ON(form, DemoWindow, Box, ValueChanged);
        FORM_ON(form, DemoWindow, Box, MouseDown);
        FORM_ON(form, DemoWindow, Slider, ValueChanged);
        FORM_ON(form, DemoWindow, Combo, SelectionChanged);
        FORM_ON(form, DemoWindow, Radio, SelectionChanged);
        FORM_ON(form, DemoWindow, Panel, PanelChanged);
        FORM_ON(form, DemoWindow, Field, KeyDown);
        FORM_ON(form, DemoWindow, Banner, Paint);
        // Values such as the slider's 13 or the combo's index 2 are set during the build, yet the
        // handlers bound above must not have run for them once this returns.
        form.finish();
    }

    void Field_TextChanged() { ++calls; }
    void Box_ValueChanged() { ++calls; }
    // Returning true stops the press before the check box sees it, and false lets it through to
    // toggle. Tests flip stopPress to try both.
    bool Box_MouseDown(int, int)
    {
        ++calls;
        return stopPress;
    }
    void Slider_ValueChanged() { ++calls; }
    void Combo_SelectionChanged(int index, const QString &item)
    {
        ++calls;
        lastIndex = index;
        lastItem = item;
    }
    void Radio_SelectionChanged(int index)
    {
        ++calls;
        lastIndex = index;
    }
    void Panel_PanelChanged(int index)
    {
        ++calls;
        lastIndex = index;
    }
    // Only the X key is consumed. Any other key goes on to the line edit and is typed as usual.
    bool Field_KeyDown(int key, const QString &)
    {
        ++calls;
        return key == Qt::Key_X; // swallow "x"
    }
    void Banner_Paint(QPainter &g) { g.fillRect(0, 0, 10, 10, Qt::red); }

    // Members are initialised before the constructor body runs, so the form and the counters below
    // are ready when the first table is created.
    Form form{this};
    int calls = 0;
    // No test expects this index, so a handler that never ran cannot be mistaken for one that
    // reported 0 or -1.
    int lastIndex = -99;
    QString lastItem;
    bool stopPress = false;
};

// The rectangle is relative to the control's parent, not to the window. An unknown name makes find
// throw FormError, so a misspelt name fails the test rather than dereferencing null.
QRect geo(Form &f, const char *name)
{
    return f.find<QWidget>(QString::fromLatin1(name))->geometry();
}

} // namespace

// Counts handler runs twice, in the window's own counter and in the form's handlerCalls, and
// expects the two to agree before and after the changes.
TEST(FormTable, BuildingRunsNoHandlerAndBindingsAreLiveAfterwards)
{
    DemoWindow w;
    EXPECT_EQ(w.calls, 0);
    EXPECT_EQ(w.form.handlerCalls(), 0);
    // Initial values were applied.
    EXPECT_EQ(w.form.find<QLineEdit>("Field")->text(), "abc");
    EXPECT_TRUE(w.form.find<QCheckBox>("Box")->isChecked());
    EXPECT_EQ(w.form.find<QSlider>("Slider")->value(), 13);
    EXPECT_EQ(w.form.find<QComboBox>("Combo")->currentIndex(), 2);
    EXPECT_EQ(w.form.find<RadioGroup>("Radio")->selectedIndex(), 0);
    EXPECT_EQ(w.form.pagePanel()->currentIndex(), 1);

    // Changes made by code reach the handlers with the event's arguments.
    w.form.find<QComboBox>("Combo")->setCurrentIndex(1);
    // The combo started at index 2, so moving it to 1 is a real change. Setting the value it
    // already has would send no signal and leave lastIndex at -99.
    EXPECT_EQ(w.lastIndex, 1);
    EXPECT_EQ(w.lastItem, "b");
    w.form.find<RadioGroup>("Radio")->setSelectedIndex(2);
    EXPECT_EQ(w.lastIndex, 2);
    w.form.pagePanel()->setCurrentIndex(0);
    EXPECT_EQ(w.lastIndex, 0);
    w.form.find<QLineEdit>("Field")->setText("x");
    w.form.find<QSlider>("Slider")->setValue(20);
    // One call for each change above: combo, radio, panel, field and slider. A higher number would
    // mean that one change was reported twice.
    EXPECT_EQ(w.calls, 5);
    EXPECT_EQ(w.form.handlerCalls(), 5);
}

// The window grows by 178 in width and 100 in height, and each expected box is the first one
// shifted or stretched by those amounts. Page 1 is showing, so Tall, Slider and Field lie on a
// page out of sight: anchors must be applied there too.
TEST(FormTable, AnchorsFollowTheWindowFrom1222x800To1400x900)
{
    DemoWindow w;
    // Qt holds back the resize event of a hidden widget until it is shown, so the window must be
    // visible before it is resized.
    w.show();
    const QRect wide = geo(w.form, "Wide"), right = geo(w.form, "Right"), tall = geo(w.form, "Tall");
    const QRect slider = geo(w.form, "Slider"), field = geo(w.form, "Field"), hint = geo(w.form, "Hint");
    w.resize(1400, 900);
    // The window system may apply a new size late. Waiting for it, then running the queued events,
    // keeps the boxes from being read halfway through the change.
    WAIT_EQ(w.size(), QSize(1400, 900));
    QCoreApplication::processEvents();

    EXPECT_EQ(geo(w.form, "Wide"), wide.adjusted(0, 0, 178, 0));         // L+R grows
    EXPECT_EQ(geo(w.form, "Right"), right.translated(178, 0));           // R moves
    EXPECT_EQ(geo(w.form, "Tall"), tall.adjusted(0, 0, 178, 100));       // T+B grows
    EXPECT_EQ(geo(w.form, "Slider"), slider.adjusted(0, 100, 178, 100)); // L+R+B: wider and lower
    EXPECT_EQ(geo(w.form, "Field"), field);                              // L+T stays
    EXPECT_EQ(geo(w.form, "Hint"), hint);                                // stays inside its moved container
    EXPECT_EQ(geo(w.form, "Banner").width(), 1010 + 178);
    // Anchored on all four sides, the panel takes the whole growth: 1222 + 178 = 1400 wide and 691
    // + 100 = 791 high, with its top still at 109.
    EXPECT_EQ(geo(w.form, "Panel"), QRect(0, 109, 1400, 791));

    // Back to the design size: everything returns to its place.
    w.resize(1222, 800);
    WAIT_EQ(w.size(), QSize(1222, 800));
    QCoreApplication::processEvents();
    EXPECT_EQ(geo(w.form, "Right"), right);
    EXPECT_EQ(geo(w.form, "Tall"), tall);
    EXPECT_EQ(w.calls, 0); // resizing changes no value
}

TEST(FormTable, RuntimeAnchorChangeAndMovesSurviveAResize)
{
    DemoWindow w;
    w.show();
    // A handler moved a control and anchored it at the bottom too: the next resize starts from there.
    auto *frame = w.form.find<DrawnRectangle>("Frame");
    // These are page coordinates, since Frame is a child of page 0. The table had put it at (935,
    // 8) there.
    frame->move(900, 50);
    w.form.setAnchors("Frame", "LTB");
    w.resize(1300, 850);
    WAIT_EQ(w.size(), QSize(1300, 850));
    QCoreApplication::processEvents();
    // Without R the width stays 157 and the left edge 900. With T and B together the height takes
    // the window's growth of 850 - 800 = 50, giving 82.
    EXPECT_EQ(frame->geometry(), QRect(900, 50, 157, 32 + 50));
    // Q is no anchor letter, and one bad letter is enough for the whole string to be refused,
    // although L is valid.
    EXPECT_THROW(w.form.setAnchors("Frame", "LQ"), FormError);
}

TEST(FormTable, WindowBoxesBecomeContainerLocal)
{
    DemoWindow w;
    // Page controls start below the menu row (pages begin at 109); nested ones count from their container.
    EXPECT_EQ(geo(w.form, "Field"), QRect(20, 8, 201, 32));
    // Box is at (944, 122) in the window and Frame at (935, 117), which leaves (9, 5). Hint in
    // Right works the same way: (1110 - 1100, 25 - 20) is (10, 5).
    EXPECT_EQ(geo(w.form, "Box"), QRect(9, 5, 141, 22));
    EXPECT_EQ(geo(w.form, "Hint"), QRect(10, 5, 50, 20));
    EXPECT_EQ(w.form.find<QWidget>("Field")->parentWidget(), w.form.page(0));
    EXPECT_EQ(w.form.find<QWidget>("Other")->parentWidget(), w.form.page(1));
    EXPECT_EQ(w.form.find<QWidget>("Box")->parentWidget(), w.form.find<QWidget>("Frame"));
    // The window was never shown, so isVisible would be false for every control. isVisibleTo asks
    // whether Hint would appear if the window did, which its hidden state rules out.
    EXPECT_FALSE(w.form.find<QLabel>("Hint")->isVisibleTo(&w));
}

TEST(FormTable, LookupByNameIsTypedAndStrict)
{
    DemoWindow w;
    EXPECT_EQ(w.form.find<QLineEdit>("Field")->objectName(), "Field");
    EXPECT_NE(w.form.find<CanvasButton>("Right"), nullptr);
    // The name exists but the type is wrong, and that throws just as an unknown name does. object
    // is the lenient lookup: it returns null for a name it does not know.
    EXPECT_THROW(w.form.find<QCheckBox>("Field"), FormError);
    EXPECT_THROW(w.form.find<QLineEdit>("Nope"), FormError);
    EXPECT_EQ(w.form.object("Nope"), nullptr);
    EXPECT_EQ(w.form.names().first(), "Panel");
}

TEST(FormTable, BadRowsAreRefusedAndEarlierControlsStay)
{
    QWidget win;
    Form form(&win);
    const QList<FormControl> rows = {
        {.name = "A", .kind = ControlKind::Label, .in = "window", .box = {0, 0, 10, 10}},
        {.name = "B", .kind = ControlKind::Label, .in = "Missing", .box = {0, 0, 10, 10}},
        {.name = "C", .kind = ControlKind::Label, .in = "window", .box = {0, 0, 10, 10}},
    };
    // Rows are made in order and nothing is rolled back. A is already there when B fails for want
    // of its container, and C is never reached.
    EXPECT_THROW(form.create(rows), FormError);
    EXPECT_TRUE(form.contains("A"));
    EXPECT_FALSE(form.contains("B"));
    EXPECT_FALSE(form.contains("C"));

    // A survived the failed call above, so its name is taken and a second row with it is refused.
    EXPECT_THROW(form.create({{.name = "A", .kind = ControlKind::Label, .in = "window"}}), FormError);
    // Qt itself knows red as a colour name, but the table does not take it. The accepted rows in
    // this file write colours like #FFFFFF.
    EXPECT_THROW(form.create({{.name = "D", .kind = ControlKind::Label, .in = "window", .textColor = "red"}}),
                 FormError);
    // This form has no page panel, so there is no page 0 to put the control on.
    EXPECT_THROW(form.create({{.name = "E", .kind = ControlKind::Label, .in = "page"}}, 0), FormError);
    // A grid is made only with what tells its rows apart, and only one such thing.
    const auto grid = [](const char *name, QVariantMap extra) {
        return FormControl{.name = name, .kind = ControlKind::DataGrid, .in = "window", .extra = std::move(extra)};
    };
    // Three ways to get the key wrong: none given, an empty caption, and both a caption and
    // keyIsRowData. G4 and G5 below each give exactly one and are accepted.
    EXPECT_THROW(form.create({grid("G1", {{"columns", "A\tB"}})}), FormError);
    EXPECT_THROW(form.create({grid("G2", {{"keyCaption", ""}})}), FormError);
    EXPECT_THROW(form.create({grid("G3", {{"keyCaption", "A"}, {"keyIsRowData", true}})}), FormError);
    EXPECT_FALSE(form.contains("G1") || form.contains("G2") || form.contains("G3"));
    form.create({grid("G4", {{"keyCaption", "A"}}), grid("G5", {{"keyIsRowData", true}})});
    EXPECT_TRUE(form.contains("G4") && form.contains("G5"));
    // A handler for an event the control cannot have is a mistake found while building.
    form.bind("A", "ValueChanged", [](const FormArgs &) { return false; });
    // bind accepts the pair without complaint. The check that a label has no ValueChanged comes
    // only here, so a form that never calls finish would not notice it.
    EXPECT_THROW(form.finish(), FormError);
}

TEST(FormTable, LaterControlsLieAbove)
{
    DemoWindow w;
    w.show();
    // "Box" lies on "Frame", created before it.
    QWidget *page = w.form.page(0);
    // childAt passes over hidden widgets, and the window opens on page 1, so page 0 has to be
    // brought to the front first.
    w.form.pagePanel()->setCurrentIndex(0);
    EXPECT_EQ(page->childAt(QPoint(950, 20)), w.form.find<QWidget>("Box"));
    // On the page Frame starts at (935, 8) and Box at (944, 13). The point (936, 10) is therefore
    // on Frame but left of Box, while (950, 20) above is on both and must find Box.
    EXPECT_EQ(page->childAt(QPoint(936, 10)), w.form.find<QWidget>("Frame"));
    // The banner, created after the page panel, lies above the page.
    EXPECT_EQ(w.childAt(QPoint(500, 480)), w.form.find<QWidget>("Banner"));
}

TEST(FormTable, PressAndKeyHandlersDecideWhetherTheControlGoesOn)
{
    DemoWindow w;
    w.show();
    w.form.pagePanel()->setCurrentIndex(0);
    auto *box = w.form.find<QCheckBox>("Box");
    // The point is at the left end of the box and half way down its 22 pixels, where the tick mark
    // is drawn.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 11));
    EXPECT_FALSE(box->isChecked()); // handler returned false: the press toggled the box
    w.stopPress = true;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 11));
    // Box went from ticked to unticked with the first click. Had the second press got through, it
    // would be ticked again, so staying unticked proves that the press was stopped.
    EXPECT_FALSE(box->isChecked()); // handler returned true: the press stopped there
    // A disabled control's press reaches no handler.
    const int calls = w.calls;
    box->setEnabled(false);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(8, 11));
    EXPECT_EQ(w.calls, calls);
    box->setEnabled(true);

    auto *field = w.form.find<QLineEdit>("Field");
    field->clear();
    field->setFocus();
    QTest::keyClicks(field, "axb");
    EXPECT_EQ(field->text(), "ab");
}

// A window whose handlers fail: each failure reaches the installed report, the event counts as consumed and
// the program goes on, for presses, keys, timers and painting alike.
class FailingWindow : public QWidget
{
public:
    // Each handler throws. The timer's throws an int, which is no std::exception, to show that
    // such a failure is caught and reported too.
    FailingWindow()
    {
        resize(400, 200);
        form.create({
            {.name = "Button", .kind = ControlKind::Canvas, .in = "window", .box = {10, 10, 100, 30}},
            {.name = "Field", .kind = ControlKind::TextField, .in = "window", .box = {10, 50, 100, 22}},
            {.name = "Picture",
             .kind = ControlKind::Canvas,
             .in = "window",
             .box = {10, 80, 100, 30},
             .extra = {{"plain", true}}},
        });
        // The timer is a plain member and not a table row, so it must be added under a name before
        // bind can refer to that name.
        form.addObject("Timer", &timer);
        form.bind("Button", "MouseDown", [](const FormArgs &) -> bool { throw std::runtime_error("press failed"); });
        form.bind("Field", "KeyDown", [](const FormArgs &) -> bool { throw std::runtime_error("key failed"); });
        form.bind("Timer", "Action", [](const FormArgs &) -> bool { throw 42; });
        form.bind("Picture", "Paint", [this](const FormArgs &) -> bool {
            // Only the first painting fails. If every repaint did, further entries would turn up
            // in the report list and upset the exact comparisons in the test.
            if (paints++ == 0)
                throw std::runtime_error("paint failed");
            return false;
        });
        form.finish();
    }
    Form form{this, QSize(400, 200)};
    ActionTimer timer{10};
    int paints = 0;
};

TEST(FormTable, AFailingHandlerIsReportedAndTheWindowGoesOn)
{
    QStringList reported;
    QList<QWidget *> windows;
    // Declared before the window, so it is destroyed after it and still receives failures while
    // the window is closing. The two lists it writes to by reference are declared earlier still.
    const HandlerGuard guard([&](QWidget *window, const std::exception &e) {
        reported << QString::fromUtf8(e.what());
        windows << window;
    });
    FailingWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Painting may not open a window: its failure is reported once the event has ended.
    WAIT_TRUE(reported.contains("paint failed"));
    // Only the texts are cleared. The list of windows keeps the painting's entry, so the check at
    // the end covers that failure as well.
    reported.clear();

    QTest::mouseClick(w.form.find<QWidget>("Button"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(reported, QStringList{"press failed"});
    auto *field = w.form.find<QLineEdit>("Field");
    field->setFocus();
    QTest::keyClicks(field, "a");
    EXPECT_EQ(reported.last(), "key failed");
    EXPECT_EQ(field->text(), QString()); // a failed key handler consumed the key
    w.timer.restart();
    // last needs a list that is not empty, which the press and key failures have already seen to.
    // The thrown 42 carries no message, so a fixed text stands in for it.
    WAIT_EQ(reported.last(), QString("unknown error"));
    for (QWidget *window : windows)
        EXPECT_EQ(window, &w);
    EXPECT_TRUE(w.isVisible());
}

TEST(FormTable, PaintHandlerDrawsOverTheControl)
{
    DemoWindow w;
    w.show();
    // grab renders the widget into a pixmap, which runs the Paint handler. The handler fills 10 x
    // 10 pixels from the banner's corner, so (5, 5) lies inside the red.
    const QImage img = w.form.find<QWidget>("Banner")->grab().toImage();
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
}

// Walks Qt's focus chain from Field and notes the form's name for each stop. Box has tab 0 but
// comes after Radio with 4, because its container Frame has 6 and places everything within it.
TEST(FormTable, KeyboardOrderFollowsTabNumbersWithinContainers)
{
    DemoWindow w;
    w.show();
    w.form.pagePanel()->setCurrentIndex(0);
    // Field 0, Combo 3, Radio 4 (its buttons), Box 0 inside Frame 6, Slider 9.
    QStringList seen;
    QWidget *cur = w.form.find<QWidget>("Field");
    // The chain is a ring that also holds widgets Tab never stops at, so the walk is capped at 40
    // steps and ends early once five names are found.
    for (int i = 0; i < 40 && seen.size() < 5; ++i) {
        QWidget *named = (cur->focusPolicy() & Qt::TabFocus) ? cur : nullptr;
        // The single radio buttons are not controls of the form, so the search climbs to the first
        // ancestor that is. Several buttons in a row then give Radio only once.
        while (named && !w.form.contains(named->objectName()))
            named = named->parentWidget();
        if (named && named->isVisible() && (seen.isEmpty() || seen.last() != named->objectName()))
            seen << named->objectName();
        cur = cur->nextInFocusChain();
    }
    EXPECT_EQ(seen, QStringList({"Field", "Combo", "Radio", "Box", "Slider"}));
}

// A size of 0 falls back to 13 pixels, and both System and an empty family give the sans font. The
// style is a list of words, any of which may be left out.
TEST(FormTable, FontsArePixelSizesWithFamilyMapping)
{
    struct Case {
        FormFont in;
        QString family;
        int px;
        bool bold, italic, underline;
    };
    const QString system = FontMap::sansFamily(); // the forms' sans font
    const QList<Case> cases = {
        {{"System", 0}, system, 13, false, false, false},
        {{"", 0}, system, 13, false, false, false},
        {{"System", 18}, system, 18, false, false, false},
        {{"Arial", 46, "bold italic underline"}, "Nimbus Sans", 46, true, true, true},
        {{"Helvetica", 12, "bold"}, "Nimbus Sans", 12, true, false, false},
        {{"Lucida Console", 0}, "DejaVu Sans Mono", 13, false, false, false},
        {{"Courier New", 14}, "DejaVu Sans Mono", 14, false, false, false},
    };
    for (const Case &c : cases) {
        const QFont f = Form::font(c.in);
        SCOPED_TRACE(c.in.family.toStdString());
        // QFont::family returns the family that was asked for, not the one the system picked to
        // draw with.
        EXPECT_EQ(f.family(), c.family);
        EXPECT_EQ(f.pixelSize(), c.px);
        EXPECT_EQ(f.bold(), c.bold);
        EXPECT_EQ(f.italic(), c.italic);
        EXPECT_EQ(f.underline(), c.underline);
    }
}

TEST(FormTable, MaskedFieldsUseValidatorsAndReadEmptyWhenEmpty)
{
    struct Case {
        const char *mask;
        const char *text;
        bool ok; // acceptable or intermediate as typed
    };
    const QList<Case> cases = {
        {"9999999.9999999", "", true},
        {"9999999.9999999", "12.5", true},
        {"9999999.9999999", "1234567.1234567", true},
        {"9999999.9999999", "12345678", false},
        {"9999999.9999999", "1.2.3", false},
        {"9999999.9999999", "abc", false},
        {"9999-99-99", "", true},
        {"9999-99-99", "2024-01-31", true},
        {"9999-99-99", "2024/01/31", false},
    };
    QWidget win;
    Form form(&win);
    int n = 0;
    for (const Case &c : cases) {
        // A form refuses a second control of the same name, so each case gets its own, from F0 to
        // F8.
        const QString name = QStringLiteral("F%1").arg(n++);
        form.create({{.name = name,
                      .kind = ControlKind::TextField,
                      .in = "window",
                      .box = {0, 0, 80, 22},
                      .mask = QString::fromLatin1(c.mask)}});
        auto *field = form.find<QLineEdit>(name);
        // A validator, never a Qt input mask: the field reads as empty while it is empty.
        EXPECT_TRUE(field->inputMask().isEmpty());
        // With a Qt input mask an empty date field would read as "--", its bare literals, instead
        // of an empty string.
        EXPECT_EQ(field->text(), "");
        ASSERT_NE(field->validator(), nullptr);
        QString text = QString::fromLatin1(c.text);
        // validate takes text and cursor by reference and may change both, hence the local copies.
        // The cursor is at the end, as after typing.
        int pos = int(text.size());
        EXPECT_EQ(field->validator()->validate(text, pos) != QValidator::Invalid, c.ok)
            << c.mask << " \"" << c.text << "\"";
    }
}

namespace
{

class GridWindow : public QWidget
{
public:
    // Columns are separated by tabs and widths by commas. Column A is the row key, so its cells a0
    // and a1 tell the two rows apart.
    GridWindow()
    {
        resize(600, 400);
        form.create({{.name = "Grid",
                      .kind = ControlKind::DataGrid,
                      .in = "window",
                      .box = {10, 10, 500, 300},
                      .anchors = "LTRB",
                      .extra = {{"columns", "A\tB\tC"}, {"widths", "100,100,100"}, {"keyCaption", "A"}}}});
        grid = form.find<DataGrid>("Grid");
        grid->addRow({"a0", "b0", "c0"});
        grid->addRow({"a1", "b1", "c1"});
        FORM_ON(form, GridWindow, Grid, CellPressed);
        FORM_ON(form, GridWindow, Grid, MouseDown);
        FORM_ON(form, GridWindow, Grid, ColumnReorder);
        FORM_ON(form, GridWindow, Grid, ColumnResize);
        FORM_ON(form, GridWindow, Grid, HeaderPressed);
        form.finish();
    }
    // Returning false lets the grid go on with the press. The press handlers below do the same, so
    // one click can log several entries.
    bool Grid_CellPressed(int row, int column)
    {
        log << QStringLiteral("cell %1 %2").arg(row).arg(column);
        return false;
    }
    bool Grid_MouseDown(int, int)
    {
        log << QStringLiteral("down");
        return false;
    }
    void Grid_ColumnReorder(int from, int to) { log << QStringLiteral("move %1 %2").arg(from).arg(to); }
    void Grid_ColumnResize(int column, int width) { log << QStringLiteral("size %1 %2").arg(column).arg(width); }
    bool Grid_HeaderPressed(int column)
    {
        log << QStringLiteral("header %1").arg(column);
        return false;
    }

    Form form{this, QSize(600, 400)};
    DataGrid *grid = nullptr;
    QStringList log;
};

} // namespace

// Column numbers given to handlers are positions on screen. After A is dragged to the end the
// order is B, C, A, and the checks below tell these positions from the logical numbers, which do
// not change.
TEST(FormTable, GridEventsReachTheirHandlersWithVisualColumns)
{
    GridWindow w;
    w.show();
    QCoreApplication::processEvents();
    // Adding rows came before the bindings, but showing the window came after them. Laying out the
    // columns for the first time must not be reported as a resize by the user.
    EXPECT_TRUE(w.log.isEmpty());
    EXPECT_EQ(w.grid->focusPolicy(), Qt::NoFocus);

    // The user drags column A to the end: the handler hears it, and a press then reports the visual column.
    w.grid->header()->moveSection(0, 2);
    EXPECT_EQ(w.log.value(0), "move 0 2");
    QTableView *view = w.grid->view();
    const QRect cellRect = view->visualRect(view->model()->index(1, 0)); // column A, now shown last
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect.center());
    EXPECT_TRUE(w.log.contains("down"));
    EXPECT_TRUE(w.log.contains("cell 1 2")) << w.log.join(", ").toStdString();

    w.log.clear();
    // Position 1 now shows C, whose logical index is 2. The log must say 1, and a 2 would mean
    // that the logical index had leaked through.
    w.grid->header()->resizeSection(w.grid->header()->logicalIndex(1), 150);
    EXPECT_EQ(w.log, QStringList({"size 1 150"}));

    w.log.clear();
    // Aims 5 pixels inside the left edge of the first header shown, which is B after the move. The
    // handler must report 0, not B's logical index 1.
    const int x = w.grid->header()->sectionViewportPosition(w.grid->header()->logicalIndex(0)) + 5;
    QTest::mousePress(w.grid->header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    QTest::mouseRelease(w.grid->header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_TRUE(w.log.contains("header 0")) << w.log.join(", ").toStdString();
}
