#include "pages/mystats/MyStatsPage.h"
#include "mainwindow/WinMain.h"
#include "support/TestSupport.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

namespace
{

struct MyStatsWindow {
    MyStatsWindow()
    {
        w.show();
        w.winMain_PagePanel->setCurrentIndex(MyStatsPage::PageIndex);
        QCoreApplication::processEvents();
    }
    WinMain w;
    MyStatsPage &s = *w.myStatsPage;

    QList<QLabel *> labels() const
    {
        QList<QLabel *> out;
        for (const FormControl &r : MyStatsPage::controls())
            out << w.findChild<QLabel *>(r.name);
        return out;
    }
};

} // namespace

// Every label of the page's table is on the page at its box and shows (the hidden page name aside), covers no
// other label and has room for its text at the font it got: nothing is missing, hidden under another or cut.
TEST(MyStatsPage, EveryLabelShowsWholeAndApart)
{
    MyStatsWindow f;
    QList<QPair<QString, QRect>> placed;
    int captions = 0, values = 0;
    for (const FormControl &r : MyStatsPage::controls()) {
        const std::string name = r.name.toStdString();
        QLabel *l = f.w.findChild<QLabel *>(r.name);
        ASSERT_NE(l, nullptr) << name;
        if (r.state == QLatin1String("hidden")) {
            EXPECT_FALSE(l->isVisible()) << name;
            continue;
        }
        EXPECT_TRUE(l->isVisible()) << name;
        const QRect box = windowBox(l);
        EXPECT_EQ(box, r.box) << name;
        const QFontMetrics m(l->font());
        EXPECT_LE(m.horizontalAdvance(l->text()), box.width()) << name;
        // The line height includes the font's leading; what must fit is the ink of the text.
        EXPECT_LE(m.tightBoundingRect(l->text()).height(), box.height()) << name;
        for (const auto &[other, otherBox] : placed)
            EXPECT_FALSE(box.intersects(otherBox)) << name << " overlaps " << other.toStdString();
        placed.append({r.name, box});
        if (r.name.contains(QLatin1String("Data")))
            ++values;
        else if (!l->font().underline()) // the section titles are underlined
            ++captions;
    }
    EXPECT_EQ(values, captions); // a value beside each caption
}

// Each tooltip of the table reaches its label, and only those labels have one.
TEST(MyStatsPage, TooltipsReachTheirLabels)
{
    MyStatsWindow f;
    int tips = 0;
    for (const FormControl &r : MyStatsPage::controls()) {
        const QLabel *l = f.w.findChild<QLabel *>(r.name);
        ASSERT_NE(l, nullptr) << r.name.toStdString();
        EXPECT_EQ(l->toolTip(), r.extra.value(QStringLiteral("tooltip")).toString()) << r.name.toStdString();
        tips += !l->toolTip().isEmpty();
    }
    EXPECT_GT(tips, 0);
}

TEST(MyStatsPage, LabelsKeepTheirBoxesWhenTheWindowGrows)
{
    MyStatsWindow f;
    QHash<QLabel *, QRect> before;
    for (QLabel *l : f.labels())
        before.insert(l, windowBox(l));
    f.w.resize(1400, 900);
    WAIT_EQ(f.w.size(), QSize(1400, 900));
    QCoreApplication::processEvents();
    for (QLabel *l : f.labels())
        EXPECT_EQ(windowBox(l), before.value(l)) << l->objectName().toStdString();
    EXPECT_EQ(f.w.form().page(MyStatsPage::PageIndex)->size(), QSize(1400, 791));
}
