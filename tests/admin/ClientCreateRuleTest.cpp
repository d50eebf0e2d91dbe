#include "AdminFixture.h"

#include "clients/ClientEmailRule.h"

namespace
{

// Types the text key by key, a letter beyond ASCII as the key event that carries it.
void typeText(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

// Create refuses, with the reason, an e-mail that a client file could not carry or read back; the window
// stays open and no client is added. The rule's boundaries are tested with the rule itself.
TEST_F(AdminFixture, CreateRefusesAnEMailThatAClientFileCannotCarry)
{
    const QString at = QStringLiteral("@example.com");
    const struct {
        const char *label;
        QString typed;
    } refused[] = {
        {"256 characters", QString(256 - at.size(), QLatin1Char('a')) + at},
        {"a letter beyond the encoding", QStringLiteral("m\u00FCller@example.de")},
    };
    for (const auto &c : refused) {
        boxes.clear();
        WinAdmin *admin = openAdmin();
        typeText(admin->Client_TextField_NewClient, c.typed);
        ASSERT_TRUE(admin->Client_CanBtn_CreateNewClient->isEnabled()) << c.label;
        press(admin->Client_CanBtn_CreateNewClient);
        ASSERT_EQ(boxes.size(), 1) << c.label;
        EXPECT_EQ(boxes.first(), ClientEmailRule::refusal(c.typed) + QStringLiteral("\nNothing was added."));
        EXPECT_EQ(TestRows::count(db(), QStringLiteral("user_Clients"), QStringLiteral("email = ?"), {c.typed}), 0);
        EXPECT_TRUE(admin->isVisible()) << c.label;
        admin->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // 255 characters is still a client.
    const QString longest = QString(255 - at.size(), QLatin1Char('a')) + at;
    boxes.clear();
    WinAdmin *admin = openAdmin();
    QTest::keyClicks(admin->Client_TextField_NewClient, longest);
    press(admin->Client_CanBtn_CreateNewClient);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(TestRows::count(db(), QStringLiteral("user_Clients"), QStringLiteral("email = ?"), {longest}), 1);
}
