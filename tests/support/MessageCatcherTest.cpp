#include "support/MessageCatcher.h"
#include "app/WinMessage.h"

#include <gtest/gtest.h>

#include <QWidget>

// The window tests' user of the program's messages reads each as it shows and answers it as the user does, from the
// event loop, through the queue's own path: what follows a message runs only after its OK, in the queue's order, and
// a message whose window has closed before its turn is never shown.
namespace
{

struct Asker : QWidget {
    Asker() { show(); }
};

} // namespace

TEST(MessageCatcher, ReadsEachMessageAsItShowsAndAnswersItInItsTurn)
{
    MessageCatcher messages;
    Asker asker;
    QStringList followed;
    WinMessage::showModal(&asker, QStringLiteral("Title"), QStringLiteral("a notice"), QStringLiteral("Note"),
                          [&] { followed << QStringLiteral("notice"); });
    WinMessage::showBox(&asker, QStringLiteral("a box"), QString(), WinMessage::IconKind::None,
                        [&] { followed << QStringLiteral("box"); });
    // The notice is on screen and read; the box waits for its close; nothing has followed yet.
    ASSERT_EQ(messages.notices.size(), 1);
    EXPECT_EQ(messages.notices[0].title, QStringLiteral("Title"));
    EXPECT_EQ(messages.notices[0].text, QStringLiteral("a notice"));
    EXPECT_EQ(messages.notices[0].icon, QStringLiteral("Note"));
    EXPECT_TRUE(messages.boxes.isEmpty());
    EXPECT_TRUE(followed.isEmpty());

    ASSERT_TRUE(messages.waitAnswered());
    EXPECT_EQ(messages.boxes, QStringList{QStringLiteral("a box")});
    EXPECT_EQ(followed, QStringList({QStringLiteral("notice"), QStringLiteral("box")}));
    EXPECT_FALSE(WinMessage::anyOpen());
}

TEST(MessageCatcher, AMessageWhoseWindowClosedBeforeItsTurnIsNeverShown)
{
    MessageCatcher messages;
    Asker first, second;
    bool followed = false;
    WinMessage::showBox(&first, QStringLiteral("first"));
    WinMessage::showBox(&second, QStringLiteral("second"), QString(), WinMessage::IconKind::None,
                        [&] { followed = true; });
    second.close();
    ASSERT_TRUE(messages.waitAnswered());
    EXPECT_EQ(messages.boxes, QStringList{QStringLiteral("first")});
    EXPECT_FALSE(followed);
}

TEST(MessageCatcher, AMessageLeftOpenWaitsForTheTest)
{
    MessageCatcher messages;
    messages.leaveWindowsOpen();
    Asker asker;
    bool followed = false;
    WinMessage::showModal(&asker, QStringLiteral("Title"), QStringLiteral("read, left open"), QStringLiteral("Stop"),
                          [&] { followed = true; });
    ASSERT_TRUE(messages.waitAnswered());
    ASSERT_NE(WinMessage::current(), nullptr);
    EXPECT_EQ(messages.notices.size(), 1);
    EXPECT_FALSE(followed);
    WinMessage::current()->OK_Button->click();
    ASSERT_TRUE(messages.waitAnswered());
    EXPECT_TRUE(followed);
}
