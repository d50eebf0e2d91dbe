/*
 * Checks a painted button from outside, through its pixels and its signal. One test sets enabled
 * and hover, grabs the widget and compares the fill at a single sample point; the other counts the
 * presses reported before and after the button is disabled.
 */
#include "pages/DetailsCanvasButton.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

// The small menu-style button over a grid: its fill changes with hover, unlike the family's blue buttons.
DetailsCanvasButton::Look maxLook()
{
    DetailsCanvasButton::Look look;
    look.arc = 5;
    look.size = 12;
    look.at = QPoint(6, 12);
    look.bold = true;
    look.disabledBold = true;
    look.hoverSize = 14;
    look.hoverAt = QPoint(4, 13);
    look.fill = QColor(0x00, 0x7A, 0xE0);
    look.hoverFill = QColor(0x68, 0xC3, 0xFD);
    return look;
}

QColor fillOf(DetailsCanvasButton &b)
{
    // Samples one pixel in from the left edge at half height, (1, 17) on the 105 x 34 button and
    // (1, 8) on the 36 x 16 one: away from the corners and left of the positions set in maxLook().
    return b.grab().toImage().pixelColor(1, b.height() / 2);
}

TEST(DetailsCanvasButton, FillFollowsEnabledAndHover)
{
    DetailsCanvasButton blue(QStringLiteral("Save"), DetailsCanvasButton::Look{});
    blue.resize(105, 34);
    DetailsCanvasButton max(QStringLiteral("Max"), maxLook());
    max.resize(36, 16);

    struct Case
    {
        DetailsCanvasButton *button;
        bool enabled, hover;
        QColor fill;
    };
    // Disabled wins over hover: both buttons expect grey with hover still set. The default look
    // keeps its fill under hover.
    const Case cases[] = {
        {&blue, true, false, QColor(0x00, 0x96, 0xFF)}, {&blue, true, true, QColor(0x00, 0x96, 0xFF)},
        {&blue, false, true, QColor(0xD4, 0xD4, 0xD4)}, {&max, true, false, QColor(0x00, 0x7A, 0xE0)},
        {&max, true, true, QColor(0x68, 0xC3, 0xFD)},   {&max, false, true, QColor(0xD4, 0xD4, 0xD4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button->caption().toStdString() + (c.enabled ? " enabled" : " disabled")
                     + (c.hover ? " hover" : ""));
        // The buttons are shared between the rows, so both states are set anew for each row.
        c.button->setEnabled(c.enabled);
        c.button->setHover(c.hover);
        EXPECT_EQ(fillOf(*c.button), c.fill);
    }
}

TEST(DetailsCanvasButton, OnlyAnEnabledButtonReportsAPress)
{
    DetailsCanvasButton b(QStringLiteral("Save"), DetailsCanvasButton::Look{});
    b.resize(105, 34);
    QSignalSpy spy(&b, &DetailsCanvasButton::pressed);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
    // The spy keeps counting, so a total still at 1 means the second click emitted nothing.
    b.setEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
