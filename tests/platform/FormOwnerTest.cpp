// Controls declared once: the member and its lookup follow from FORM_CONTROL, timers from FORM_TIMER, and a
// table and its owner cannot disagree.
#include "platform/FormOwner.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace
{

QList<FormControl> rows()
{
    return {
        {.name = "Owner_Label", .kind = ControlKind::Label, .in = "window", .box = {10, 10, 100, 20}, .text = "A"},
        {.name = "Owner_Field", .kind = ControlKind::TextField, .in = "window", .box = {10, 40, 100, 20}},
    };
}

// A window owning its controls the way pages, sections and windows do.
class OwnerWindow : public QWidget, public FormOwner
{
public:
    explicit OwnerWindow(const QList<FormControl> &table = rows())
    {
        createControls(form, table, -1, this);
        FORM_ON(form, OwnerWindow, Owner_Field, TextChanged);
        FORM_ON(form, OwnerWindow, Owner_Timer, Action);
        form.finish();
    }
    void Owner_Field_TextChanged() { ++textChanges; }
    void Owner_Timer_Action() { ++actions; }

    Form form{this};
    FORM_CONTROL(QLabel, Owner_Label);
    FORM_CONTROL(QLineEdit, Owner_Field);
    FORM_TIMER(Owner_Timer, 10);
    int textChanges = 0;
    int actions = 0;
};

TEST(FormOwner, DeclaredMembersAreTheTablesControlsAndTimers)
{
    OwnerWindow w;
    ASSERT_NE(w.Owner_Label, nullptr);
    EXPECT_EQ(w.Owner_Label->text(), "A");
    EXPECT_EQ(w.Owner_Field, w.form.find<QLineEdit>("Owner_Field"));
    EXPECT_EQ(w.declaredNames(), (QStringList{"Owner_Label", "Owner_Field", "Owner_Timer"}));

    // The timer is made idle with its period and is on the form under its name, so its Action binds.
    ASSERT_NE(w.Owner_Timer, nullptr);
    EXPECT_EQ(w.form.object("Owner_Timer"), w.Owner_Timer);
    EXPECT_EQ(w.Owner_Timer->period(), 10);
    EXPECT_FALSE(w.Owner_Timer->isRunning());
    w.Owner_Timer->restart();
    WAIT_EQ(w.actions, 1);

    // The bindings of the declared controls are live.
    w.Owner_Field->setText("x");
    EXPECT_EQ(w.textChanges, 1);
}

TEST(FormOwner, TableAndDeclarationsMustAgree)
{
    struct Case {
        const char *what;
        QList<FormControl> table;
    };
    QList<FormControl> extra = rows();
    extra.append({.name = "Owner_Undeclared", .kind = ControlKind::Label, .in = "window", .box = {0, 0, 5, 5}});
    const Case cases[] = {
        {"a row without a member", extra},
        {"a member without a row", {rows().first()}},
        {"a member of another kind",
         {rows().first(), {.name = "Owner_Field", .kind = ControlKind::Label, .in = "window", .box = {0, 0, 5, 5}}}},
    };
    for (const Case &c : cases)
        EXPECT_THROW(OwnerWindow w(c.table), FormError) << c.what;
}

} // namespace
