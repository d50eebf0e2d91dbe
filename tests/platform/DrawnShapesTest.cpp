/*
 * Paints the two shape widgets into images and checks single pixels at the edge, centre and
 * corner, where fill, border and rounding can be told apart. Mouse presses are simulated on the
 * rectangle and counted through its signal.
 */
#include "platform/DrawnRectangle.h"
#include "platform/OutlineFrame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace
{
// The widget's own painting on a transparent image (no window background).
QImage shot(QWidget &w)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this the alpha checks would mean nothing.
    img.fill(Qt::transparent);
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}
} // namespace

TEST(DrawnRectangle, FillBorderAndCorner)
{
    DrawnRectangle r;
    r.resize(157, 32);
    r.setFillColor(Qt::white);
    r.setBorderColor(Qt::black);

    r.setBorderThickness(0);
    // With no border the fill reaches the outermost column.
    EXPECT_EQ(shot(r).pixelColor(0, 16), QColor(Qt::white));
    r.setBorderThickness(1);
    EXPECT_EQ(shot(r).pixelColor(0, 16), QColor(Qt::black));
    EXPECT_EQ(shot(r).pixelColor(78, 16), QColor(Qt::white));
    EXPECT_EQ(shot(r).pixelColor(0, 0), QColor(Qt::black)); // square corner

    // 16 is half the height of 32, so the ends become half circles and pixel (0, 0) lies outside
    // the shape.
    r.setCornerSize(16);
    EXPECT_EQ(shot(r).pixelColor(0, 0).alpha(), 0); // rounded: the corner stays open
    EXPECT_EQ(shot(r).pixelColor(78, 16), QColor(Qt::white));

    // Fill "none": only the border shows.
    r.setFillColor(Qt::transparent);
    EXPECT_EQ(shot(r).pixelColor(78, 16).alpha(), 0);
    EXPECT_EQ(shot(r).pixelColor(78, 0), QColor(Qt::black));
}

TEST(DrawnRectangle, PressOnItsMarginIsReported)
{
    DrawnRectangle r;
    r.resize(166, 32);
    auto *label = new QLabel("inside", &r); // a label takes no press: it reaches the rectangle
    label->setGeometry(40, 5, 60, 20);
    QSignalSpy pressed(&r, &DrawnRectangle::pressed);
    QTest::mouseClick(&r, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed[0][0].toPoint(), QPoint(3, 3));
    // Only the left button reports a press, so the count stays at 1.
    QTest::mouseClick(&r, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(pressed.count(), 1);
}

TEST(OutlineFrame, OutlineOnlyNothingFilled)
{
    OutlineFrame f;
    f.resize(368, 266);
    const QImage img = shot(f);
    EXPECT_EQ(img.pixelColor(184, 133).alpha(), 0);
    // The exact colour matters: an outline blended across two pixels would fail here.
    EXPECT_EQ(img.pixelColor(184, 0), QColor(0x79, 0x79, 0x79));
    EXPECT_EQ(img.pixelColor(0, 133), QColor(0x79, 0x79, 0x79));
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0); // rounded corner
}
