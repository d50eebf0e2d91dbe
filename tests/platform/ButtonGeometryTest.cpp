/*
 * Checks, from tables of expected results, where a button's caption starts and where the buttons
 * of a centred row go. Every table is walked by a loop that calls one pure calculation per
 * expectation, so the cases share no state and their order is free. Expected positions are whole
 * pixels with the fraction cut off, so rounding to nearest instead would break many rows.
 */
#include "platform/ButtonGeometry.h"

#include <gtest/gtest.h>

using ButtonGeometry::captionOrigin;
using ButtonGeometry::CaptionPlace;
using ButtonGeometry::centredRowLefts;

// The administration window's buttons at their design sizes: normal and hover places.
TEST(ButtonGeometry, AdministrationCaptionOrigins)
{
    // In a CaptionPlace the first value divides the width to give x; where it is 0, the second
    // value is x itself. The third scales the height to give y. For "Confirm Delete" at 351 x 33,
    // 351 / 6 = 58.5 gives 58 and 33 * 0.75 = 24.75 gives 24.
    struct Case {
        const char *button;
        QSize size;
        CaptionPlace normal, hover;
        QPoint normalAt, hoverAt;
    };
    const Case cases[] = {
        {"Create", {80, 24}, {8, -1, 0.8}, {0, 9, 0.8}, {10, 19}, {9, 19}},
        {"Clear", {80, 24}, {5, -1, 0.8}, {0, 14, 0.8}, {16, 19}, {14, 19}},
        {"Delete Client", {168, 33}, {6, -1, 0.75}, {7, -1, 0.78}, {28, 24}, {24, 25}},
        {"Confirm Delete", {351, 33}, {6, -1, 0.75}, {7, -1, 0.78}, {58, 24}, {50, 25}},
        {"Client Files", {250, 33}, {3.5, -1, 0.75}, {3.5, -1, 0.78}, {71, 24}, {71, 25}},
        {"Backups", {250, 33}, {3, -1, 0.75}, {3.1, -1, 0.78}, {83, 24}, {80, 25}},
        {"Followed Stocks", {250, 33}, {4.8, -1, 0.75}, {5.1, -1, 0.78}, {52, 24}, {49, 25}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(captionOrigin(c.size, c.normal), c.normalAt) << c.button;
        EXPECT_EQ(captionOrigin(c.size, c.hover), c.hoverAt) << c.button;
    }
    // The fixed hover places do not follow the width.
    EXPECT_EQ(captionOrigin({200, 24}, {0, 9, 0.8}).x(), 9);
}

// The file windows' buttons: x for the disabled, normal and hover looks (divisors d / n / h).
TEST(ButtonGeometry, FileWindowCaptionOrigins)
{
    struct Case {
        const char *button;
        int width;
        double d, n, h;
        int dx, nx, hx;
    };
    const Case cases[] = {
        {"Import Selected", 172, 13, 11, 22, 13, 15, 7},  {"Delete Selected", 172, 13, 11, 22, 13, 15, 7},
        {"Export All Clients", 198, 0, 8, 12, 0, 24, 16}, {"Clear", 68, 0, 7, 8, 0, 9, 8},
        {"Export One Client", 194, 0, 10, 14, 0, 19, 13}, {"Backup a Client", 175, 10, 10, 14, 17, 17, 12},
        {"Restore My Data", 250, 5, 5, 5.5, 50, 50, 45},  {"Backup My Data", 250, 0, 6, 7, 0, 41, 35},
        {"Delete Backup", 250, 4, 4, 4.5, 62, 62, 55},
    };
    for (const Case &c : cases) {
        const QSize size(c.width, 33);
        // A zero divisor marks a button with no disabled place to check, so its dx is only a
        // filler.
        if (c.d != 0) {
            EXPECT_EQ(captionOrigin(size, {c.d, -1, 0.75}), QPoint(c.dx, 24)) << c.button;
        }
        EXPECT_EQ(captionOrigin(size, {c.n, -1, 0.75}), QPoint(c.nx, 24)) << c.button;
        EXPECT_EQ(captionOrigin(size, {c.h, -1, 0.78}), QPoint(c.hx, 25)) << c.button;
    }
}

TEST(ButtonGeometry, CentredRows)
{
    // Neighbours stand 15 pixels apart and the left margin is half of what remains. For 975 the
    // row takes 736 + 3 * 15 = 781, leaving 194, so it starts at 97 and the next button at 97 +
    // 194 + 15 = 306. A row wider than its window starts at a negative x, cut toward zero: (100 -
    // 175) / 2 = -37.5 gives -37.
    struct Case {
        const char *window;
        int width;
        QList<int> buttons;
        QList<int> lefts;
    };
    const QList<int> clientFiles = {194, 198, 172, 172};
    const QList<int> backups = {250, 250, 250};
    const Case cases[] = {
        {"client files 975", 975, clientFiles, {97, 306, 519, 706}},
        {"client files 959", 959, clientFiles, {89, 298, 511, 698}},
        {"client files 960", 960, clientFiles, {89, 298, 511, 698}},
        {"client files 1000", 1000, clientFiles, {109, 318, 531, 718}},
        {"backups 850", 850, backups, {35, 300, 565}},
        {"backups 851", 851, backups, {35, 300, 565}},
        {"backups 853", 853, backups, {36, 301, 566}},
        {"backups 900", 900, backups, {60, 325, 590}},
        {"one client 470", 470, {175}, {147}},
        {"one client 471", 471, {175}, {148}},
        {"one client 472", 472, {175}, {148}},
        {"one client 1000", 1000, {175}, {412}},
        {"narrower than the row", 100, {175}, {-37}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(centredRowLefts(c.width, c.buttons), c.lefts) << c.window;
}
