/*
 * Drives a CanvasButton through setters, synthetic events and simulated input, then checks its
 * state, its face and sometimes its painted pixels. Enabled, look-enabled, hover and mark flags
 * together select one state, and that state selects the face to paint. Hover can come from the
 * mouse, the focus or the owner, all writing the same flag. Presses and keys are observed through
 * signals, and only the key test needs a shown, active window.
 */
#include "platform/CanvasButton.h"
#include "app/App.h"
#include "platform/AppLook.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

namespace
{

// The widget's own painting on a transparent image (no window background).
QColor pixel(QWidget &w, int x, int y)
{
    // The image starts transparent, so alpha 0 in the result means the button painted nothing at
    // that point. The size comes from the widget, so resize it first when the coordinates matter.
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img.pixelColor(x, y);
}

void enter(QWidget &w)
{
    // sendEvent delivers before it returns, so a caller can check the hover flag on the next line
    // without running an event loop or moving the real pointer.
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&w, &e);
}

void leave(QWidget &w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

void focus(QWidget &w, bool in)
{
    // Only the event is sent; the application's real focus does not move, so hasFocus() is no
    // guide after this helper.
    QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(&w, &e);
}

} // namespace

TEST(CanvasButton, LookFollowsEnabledHoverAndMark)
{
    CanvasButton b("Save");
    b.resize(100, 34);
    const QColor blue = AppLook::p_colorBlueOnBrown, white = AppLook::p_colorTextOnBlueButton;
    const QColor grey = AppLook::p_colorButtonDisabledBackground, greyText = AppLook::p_colorButtonDisabledForeground;

    const struct {
        bool enabled, lookEnabled, hover, marked;
        CanvasButton::State state;
        QColor fill, caption;
        bool underline, bold;
    } cases[] = {
        {true, true, false, false, CanvasButton::State::Normal, blue, white, false, false},
        {true, true, true, false, CanvasButton::State::Hover, blue, white, false, true},
        {true, true, false, true, CanvasButton::State::Marked, blue, white, true, false},
        {true, true, true, true, CanvasButton::State::MarkedHover, blue, white, true, true},
        {false, true, true, false, CanvasButton::State::Disabled, grey, greyText, false, false},
        {true, false, true, true, CanvasButton::State::Disabled, grey, greyText, false, false}, // no symbol chosen
    };
    // One button serves all the rows, so each pass sets all four flags; leaving one out would
    // carry over the value from the row before. The last two rows show that either enabled flag
    // being false outranks hover and mark, while isHover() still reports the flag as set.
    for (const auto &c : cases) {
        b.setEnabled(c.enabled);
        b.setLookEnabled(c.lookEnabled);
        b.setHover(c.hover);
        b.setMarked(c.marked);
        const CanvasButton::Face f = b.currentFace();
        EXPECT_EQ(b.state(), c.state);
        EXPECT_EQ(f.fill, c.fill);
        EXPECT_EQ(f.captionColor, c.caption);
        EXPECT_EQ(f.underline, c.underline);
        EXPECT_EQ(f.bold, c.bold);
        // What is painted is that fill (left middle lies inside the rounded face, off the caption).
        EXPECT_EQ(pixel(b, 3, 17), c.fill) << int(c.state);
        EXPECT_EQ(b.isHover(), c.hover); // painting changed nothing
    }
}

TEST(CanvasButton, OwnerFacesAndCaptionPosition)
{
    CanvasButton b("Stocks");
    b.resize(74, 32);
    CanvasButton::Face idle{QColor("#007AE0"), Qt::white, 20, false, false, QPoint(5, 24)};
    CanvasButton::Face hover{QColor("#68C3FD"), Qt::white, 21, true, false, QPoint(2, 25)};
    b.setFace(CanvasButton::State::Normal, idle);
    b.setFace(CanvasButton::State::Hover, hover);
    // The marked looks follow with an underline until set themselves.
    EXPECT_TRUE(b.face(CanvasButton::State::Marked).underline);
    // MarkedHover has not been set either, so it takes its fill from the Hover face.
    EXPECT_EQ(b.face(CanvasButton::State::MarkedHover).fill, QColor("#68C3FD"));
    CanvasButton::Face marked = idle;
    marked.pixelSize = 21;
    marked.underline = true;
    b.setFace(CanvasButton::State::Marked, marked);
    // Setting Normal again must not overwrite the Marked face, which now has its own value: the
    // size stays 21 and does not fall back to idle's 20.
    b.setFace(CanvasButton::State::Normal, idle);
    EXPECT_EQ(b.face(CanvasButton::State::Marked).pixelSize, 21);

    b.setMarked(true);
    EXPECT_EQ(b.currentFace().pixelSize, 21);
    EXPECT_EQ(pixel(b, 1, 16), QColor("#007AE0"));
    b.setHover(true);
    EXPECT_EQ(pixel(b, 1, 16), QColor("#68C3FD"));
    // MarkedHover was never set, so its caption position is also the one given for Hover.
    EXPECT_EQ(b.currentFace().captionAt, QPoint(2, 25));

    b.setCaption("Min");
    EXPECT_EQ(b.caption(), "Min");
    // The corner outside the rounded face stays unpainted.
    b.setCornerArc(16);
    EXPECT_EQ(pixel(b, 0, 0).alpha(), 0);
}

TEST(CanvasButton, HoverFollowsMouseAndFocus)
{
    CanvasButton b("Cancel");
    b.setTakesFocus(true);
    QSignalSpy changes(&b, &CanvasButton::hoverChanged);

    enter(b);
    EXPECT_TRUE(b.isHover());
    leave(b);
    EXPECT_FALSE(b.isHover());
    focus(b, true);
    EXPECT_TRUE(b.isHover());
    leave(b); // the mouse leaves a focused button: the normal look returns
    EXPECT_FALSE(b.isHover());
    enter(b);
    // Focus loss clears the flag even though the last mouse event was an enter.
    focus(b, false);
    EXPECT_FALSE(b.isHover());
    // Six changes: enter, leave, focus in, leave, enter, focus out. Each of them flips the flag,
    // so each one signals once.
    EXPECT_EQ(changes.count(), 6);
    EXPECT_EQ(changes.last()[0].toBool(), false);

    // The owning window may set the flag; a button that follows neither keeps it.
    b.setFollowsMouse(false);
    b.setFollowsFocus(false);
    b.setHover(true);
    leave(b);
    focus(b, false);
    EXPECT_TRUE(b.isHover());
}

TEST(CanvasButton, PressActsOnPressWhileEnabled)
{
    CanvasButton b("Add");
    b.resize(60, 36);
    QSignalSpy pressed(&b, &CanvasButton::pressed);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(pressed.count(), 1); // before the release
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(10, 10));
    // The right button leaves the count at 1, as did the left button's release.
    QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(pressed.count(), 1);
    b.setEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(pressed.count(), 1);
    b.setEnabled(true);
    b.setLookEnabled(false); // drawn disabled: a press does nothing either
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(pressed.count(), 1);
    b.setLookEnabled(true);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(pressed.count(), 2);
}

TEST(CanvasButton, KeysGoToTheOwnerFirst)
{
    QWidget window;
    auto *first = new CanvasButton("Clear", &window);
    auto *second = new CanvasButton("Add", &window);
    first->setTakesFocus(true);
    second->setTakesFocus(true);
    second->move(0, 50);
    window.show();
    // Keyboard focus needs an active window, so the test stops here if activation fails; the focus
    // and hover checks below would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());

    QList<int> seen;
    bool consumeTab = true;
    // The lambda holds consumeTab by reference, so changing the variable later changes the owner's
    // answer without a new connection. Accepting the event is how the owner claims a key.
    QObject::connect(first, &CanvasButton::keyPressed, [&](QKeyEvent *e) {
        seen << e->key();
        const bool mine = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape ||
                          (e->key() == Qt::Key_Tab && consumeTab);
        if (mine)
            e->accept();
    });

    QTest::keyClick(first, Qt::Key_Return);
    QTest::keyClick(first, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(first, Qt::Key_Escape);
    // Down is reported but not accepted, and the focus still stays on the first button, as the Tab
    // that follows reaches it too.
    QTest::keyClick(first, Qt::Key_Down);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(seen, QList<int>({Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Down, Qt::Key_Tab}));
    EXPECT_TRUE(first->hasFocus()); // the owner took the Tab

    consumeTab = false;
    QTest::keyClick(first, Qt::Key_Tab); // not taken: the focus moves on as usual
    EXPECT_TRUE(second->hasFocus());
    // The real focus change drives hover on both buttons: the one gaining focus lights up and the
    // one losing it goes back.
    EXPECT_TRUE(second->isHover());
    EXPECT_FALSE(first->isHover());
}
