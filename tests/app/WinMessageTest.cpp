#include "app/WinMessage.h"
#include "app/App.h"
#include "app/AppConfig.h"
#include "app/Startup.h"
#include "mainwindow/WinMain.h"
#include "platform/MessageDialog.h"
#include "support/FileModes.h"
#include "support/LeftBehind.h"
#include "support/ScreenClick.h"
#include "support/TestSupport.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"
#include "support/WinMainFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

using Kind = WinMessage::IconKind;

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the icon area shows for a kind, set after the window is on screen.
QImage canvasFor(WinMessage *w, const QString &kind)
{
    w->p_iconType = kind;
    w->Canvas1->update();
    return w->Canvas1->grab().toImage();
}

bool isUniform(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// What the shared window showed when it came up modally, read before pressing its OK button.
struct Seen {
    bool shown = false;
    QString title, text, kind;
};

// The text as the user reads it: a long word may carry invisible break points (which a copy leaves out).
// The message windows and boxes on screen.
QList<QWidget *> openMessages()
{
    QList<QWidget *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<WinMessage *>(w) || qobject_cast<QMessageBox *>(w)))
            open << w;
    return open;
}

QString readText(WinMessage *w)
{
    return WinMessage::plainText(w->message_Label->text());
}

// Closes a message with its OK, a box or a question with its OK or "Go" button; false when it has neither.
bool closeAsTheUser(QWidget *w)
{
    if (auto *message = qobject_cast<WinMessage *>(w)) {
        message->OK_Button->click();
        return true;
    }
    if (auto *box = qobject_cast<QMessageBox *>(w))
        for (QAbstractButton *b : box->buttons())
            if (const QString caption = b->text().remove('&'); caption == "Go" || caption == "OK") {
                b->click();
                return true;
            }
    return false;
}

void pressOkWhenShown(Seen *seen)
{
    QTimer::singleShot(0, LeftBehind::testContext(), [seen] {
        WinMessage *w = WinMessage::current();
        if (!w)
            return;
        seen->shown = w->isVisible();
        seen->title = w->windowTitle();
        seen->text = readText(w);
        seen->kind = w->p_iconType;
        w->OK_Button->click();
    });
}

// The window shown without waiting, as the import's notice shows it.
WinMessage *shownWithoutWaiting(const QString &title = QStringLiteral("Notice"), const QString &text = QString())
{
    WinMessage::showWithoutWaiting(nullptr, title, text);
    return WinMessage::current();
}

class WinMessageTest : public ::testing::Test
{
protected:
    // What a test left on screen or waiting goes before the next test, and nothing that follows it runs: it belongs to
    // a test whose state is gone.
    void TearDown() override
    {
        WinMessage::endWithoutUser();
        for (QWidget *w : openMessages())
            w->close();
        WAIT_TRUE_FOR(!WinMessage::anyOpen(), 2000);
        WinMessage::setUserGone(false);
        flushDeletes();
    }
};

} // namespace

TEST_F(WinMessageTest, IconKindIgnoresLetterCase)
{
    const struct {
        const char *type;
        Kind kind;
    } cases[] = {
        {"Caution", Kind::Caution}, {"warn", Kind::Caution}, {"WARNING", Kind::Caution}, {"Stop", Kind::Stop},
        {"stop", Kind::Stop},       {"Halt", Kind::Stop},    {"Note", Kind::Note},       {"Information", Kind::Note},
        {"INFO", Kind::Note},       {"Error", Kind::None},   {"", Kind::None},           {" Stop", Kind::None},
        {"Cautious", Kind::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WinMessage::iconKindFor(c.type), c.kind) << c.type;
}

TEST_F(WinMessageTest, IconIsReadWhenPainted)
{
    WinMessage *w = shownWithoutWaiting();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    const QImage byDefault = w->Canvas1->grab().toImage();
    const QImage caution = canvasFor(w, "Warning");
    const QImage stop = canvasFor(w, "stop");
    const QImage note = canvasFor(w, "Information");
    const QImage none = canvasFor(w, "Error");

    EXPECT_EQ(byDefault, caution);
    EXPECT_FALSE(isUniform(caution));
    EXPECT_FALSE(isUniform(stop));
    EXPECT_FALSE(isUniform(note));
    EXPECT_TRUE(isUniform(none));
    EXPECT_NE(caution, stop);
    EXPECT_NE(stop, note);
    EXPECT_NE(caution, note);
    EXPECT_EQ(canvasFor(w, "HALT"), stop);
    EXPECT_EQ(canvasFor(w, "info"), note);
}

TEST_F(WinMessageTest, ResizingKeepsTheButtonCentredAndTheLabelGrowing)
{
    WinMessage *w = shownWithoutWaiting();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->size(), QSize(656, 216));
    EXPECT_EQ(w->OK_Button->geometry(), QRect(288, 176, 80, 20));
    EXPECT_EQ(w->message_Label->geometry(), QRect(117, 20, 519, 144));

    const QSize sizes[] = {{657, 216}, {900, 300}, {1501, 640}, {656, 216}};
    for (const QSize &s : sizes) {
        w->resize(s);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->size(), s);
        EXPECT_EQ(w->OK_Button->geometry(), QRect((s.width() - 80) / 2, s.height() - 40, 80, 20)) << s.width();
        EXPECT_EQ(w->message_Label->geometry(), QRect(117, 20, s.width() - 137, s.height() - 72));
        EXPECT_EQ(w->Canvas1->geometry(), QRect(20, 20, 85, 85));
    }
    w->resize(300, 100);
    EXPECT_EQ(w->size(), QSize(656, 216));
}

TEST_F(WinMessageTest, ReturnClosesEscapeDoesNot)
{
    QPointer<WinMessage> w = shownWithoutWaiting();
    ASSERT_FALSE(w.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w, Qt::Key_Return);
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

TEST_F(WinMessageTest, TextIsSelectedWithTheMouseAndCopiedWithTheCopyKey)
{
    QPointer<WinMessage> w = shownWithoutWaiting("Export Symbols", "AAPL MSFT T");
    ASSERT_FALSE(w.isNull());
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QApplication::clipboard()->clear();

    // A drag over the text from its first letter to past its end, then the copy key.
    QLabel *label = w->message_Label;
    const QFontMetrics metrics(label->font());
    const int y = metrics.height() / 2;
    const QPoint end(metrics.horizontalAdvance("AAPL MSFT T") + 10, y);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(1, y));
    QTest::mouseMove(label, (QPoint(1, y) + end) / 2);
    QTest::mouseMove(label, end);
    QTest::mouseRelease(label, Qt::LeftButton, {}, end);
    EXPECT_EQ(label->selectedText(), "AAPL MSFT T");
    // The key goes where the keyboard focus is, as a real key press does.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "AAPL MSFT T");

    // Return still presses OK.
    QTest::keyClick(w, Qt::Key_Return);
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

TEST_F(WinMessageTest, OneSharedWindowThatStartsAfreshAfterClosing)
{
    // A notice with a smaller text, shown without modality.
    WinMessage::showWithoutWaiting(nullptr, "Intraday", "first", "Note", 20);
    WinMessage *w = WinMessage::current();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->message_Label->font().pixelSize(), 20);
    EXPECT_TRUE(w->OK_Button->isDefault());

    // The next caller waits for it: the open window keeps its contents.
    WinMessage::showWithoutWaiting(nullptr, "Second", "second");
    EXPECT_EQ(WinMessage::current(), w);
    EXPECT_EQ(w->windowTitle(), "Intraday");
    EXPECT_EQ(readText(w), "first");
    EXPECT_EQ(w->p_iconType, "Note");

    // Closed, it gives way to a new window with the design font.
    QPointer<WinMessage> first = w;
    w->OK_Button->click();
    WAIT_TRUE(WinMessage::current() != nullptr && WinMessage::current() != first);
    WinMessage *next = WinMessage::current();
    EXPECT_EQ(next->windowTitle(), "Second");
    EXPECT_EQ(readText(next), "second");
    EXPECT_EQ(next->p_iconType, "Caution");
    EXPECT_EQ(next->message_Label->font().pixelSize(), 22);
    EXPECT_TRUE(next->message_Label->font().bold());
    next->OK_Button->click();
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(WinMessage::current(), nullptr);
}

// The call returns at once; what follows the message runs once the user has pressed OK, from the event loop.
TEST_F(WinMessageTest, WhatFollowsAMessageRunsOnlyOnceTheUserHasPressedOk)
{
    Seen seen;
    bool followed = false;
    bool closedFirst = false;
    WinMessage::showModal(nullptr, "Date Error", "The sell date is before the buy date.", "Stop", [&] {
        followed = true;
        closedFirst = !WinMessage::current();
    });
    ASSERT_TRUE(WinMessage::current());
    EXPECT_TRUE(WinMessage::current()->isModal());
    QCoreApplication::processEvents();
    EXPECT_FALSE(followed) << "nothing follows before the user's close";
    pressOkWhenShown(&seen);
    WAIT_TRUE(followed);
    EXPECT_TRUE(closedFirst);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Date Error");
    EXPECT_EQ(seen.text, "The sell date is before the buy date.");
    EXPECT_EQ(seen.kind, "Stop");
    flushDeletes();
    EXPECT_EQ(WinMessage::current(), nullptr);
    EXPECT_FALSE(WinMessage::anyOpen());
}

// A message asked for while another is open (a check's finding, a job's report, a handler's failure, each taken up
// inside the open message's event loop) waits for the user to close that one and then shows in its turn: no message
// opens inside another's loop, and none is lost.
TEST_F(WinMessageTest, AMessageAskedForWhileAnotherIsOpenShowsOnceTheUserHasClosedIt)
{
    QStringList seen;
    int overlaps = 0;
    bool asked = false;
    // The user: reads the message on screen and closes it with its OK button.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        const QList<QWidget *> open = openMessages();
        if (open.isEmpty())
            return;
        overlaps += open.size() > 1;
        if (!asked) {
            // Two more, asked for from the event loop while the first is open, as a check's finding arrives.
            asked = true;
            QTimer::singleShot(0, [] {
                WinMessage::showModal(nullptr, "Damaged database", "second", "Caution");
                WinMessage::showBox(nullptr, "third");
            });
            return;
        }
        if (auto *message = qobject_cast<WinMessage *>(open.first())) {
            seen << readText(message);
            message->OK_Button->click();
        } else if (auto *box = qobject_cast<QMessageBox *>(open.first())) {
            seen << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    user.start(10);
    WinMessage::showModal(nullptr, "Database Error", "first", "Stop");
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 3; }, 5000));
    EXPECT_EQ(seen, (QStringList{"first", "second", "third"}));
    EXPECT_EQ(overlaps, 0);
}

// Every way to show a message or ask a question, each asked for while a message of every kind is open: the second
// waits until the user has closed the first, then shows; neither is lost, neither changes while it is on screen, a
// question's answer reaches its caller, and no modal window opens inside another's loop.
TEST_F(WinMessageTest, EveryMessageAndQuestionWaitsForTheOpenOne)
{
    QStringList answers;
    const struct {
        const char *name;
        std::function<void(const QString &text)> show;
    } paths[] = {
        {"window", [](const QString &text) { WinMessage::showModal(nullptr, "Title " + text, text, "Stop"); }},
        {"box", [](const QString &text) { WinMessage::showBox(nullptr, text, "Title " + text); }},
        {"notice",
         [](const QString &text) { WinMessage::showWithoutWaiting(nullptr, "Title " + text, text, "Stop", 20); }},
        {"question",
         [&answers](const QString &text) {
             MessageDialog::ask(nullptr, text, "Go", MessageDialog::Icon::None, {},
                                [&answers, text](bool yes) { answers << text + (yes ? " Go" : " Cancel"); });
         }},
        {"choice",
         [&answers](const QString &text) {
             MessageDialog::choose(nullptr, text, "Go", "Other", MessageDialog::Icon::Caution, {},
                                   [&answers, text](MessageDialog::Choice c) {
                                       answers << text + (c == MessageDialog::Choice::Action ? " Go" : " Other");
                                   });
         }},
    };
    static QStringList warnings;
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &m) {
        if (m.contains("Recursive"))
            warnings << m;
        if (previous)
            previous(type, context, m);
    });
    for (const auto &first : paths) {
        for (const auto &second : paths) {
            const std::string name = std::string(first.name) + " then " + second.name;
            SCOPED_TRACE(name);
            answers.clear();
            warnings.clear();
            QStringList seen;
            int overlaps = 0, changed = 0;
            bool asked = false;
            // What each window showed when it came up, to see that it keeps it.
            QHash<QWidget *, QString> shown;
            // The user: reads the message on screen and closes it, or answers a question with its action.
            QTimer user;
            QObject::connect(&user, &QTimer::timeout, [&] {
                const QList<QWidget *> open = openMessages();
                if (open.isEmpty())
                    return;
                overlaps += open.size() > 1;
                QWidget *w = open.first();
                auto *message = qobject_cast<WinMessage *>(w);
                auto *box = qobject_cast<QMessageBox *>(w);
                const QString now = w->windowTitle() + "|" + (message ? readText(message) : box->text());
                if (!shown.contains(w)) {
                    shown.insert(w, now);
                    // A later window may be made at the address of one that went.
                    QObject::connect(w, &QObject::destroyed, &user, [&shown, w] { shown.remove(w); });
                    seen << (message ? readText(message) : box->text());
                } else if (shown.value(w) != now) {
                    ++changed;
                }
                if (!asked) {
                    // From the open message's event loop, as a job's report or a check's finding arrives.
                    asked = true;
                    QTimer::singleShot(0, &user, [&] { second.show("second"); });
                    return;
                }
                closeAsTheUser(w);
            });
            user.start(10);
            first.show("first");
            EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 2 && !WinMessage::current(); }, 5000));
            QTest::qWait(30);
            user.stop();
            EXPECT_EQ(seen, (QStringList{"first", "second"}));
            EXPECT_EQ(overlaps, 0);
            EXPECT_EQ(changed, 0);
            QStringList expected;
            auto asks = [](const char *path) {
                return std::string(path) == "question" || std::string(path) == "choice";
            };
            if (asks(first.name))
                expected << "first Go";
            if (asks(second.name))
                expected << "second Go";
            EXPECT_EQ(answers, expected);
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
            flushDeletes();
        }
    }
    qInstallMessageHandler(previous);
}

// However the open message closes (its button, Escape on a box, the window manager's close, its parent's end), the
// question waiting behind it shows next and its answer reaches the caller.
TEST_F(WinMessageTest, TheQueueMovesOnHoweverTheOpenMessageCloses)
{
    const auto box = [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); };
    const struct {
        const char *how;
        bool asBox;
        std::function<void(QWidget *message, std::unique_ptr<QWidget> &parent)> close;
    } ways[] = {
        {"its OK button", false,
         [](QWidget *m, std::unique_ptr<QWidget> &) {
             QTest::mouseClick(static_cast<WinMessage *>(m)->OK_Button, Qt::LeftButton);
         }},
        {"Escape on a box", true, [](QWidget *m, std::unique_ptr<QWidget> &) { QTest::keyClick(m, Qt::Key_Escape); }},
        {"the window manager's close", false,
         [](QWidget *m, std::unique_ptr<QWidget> &) { m->windowHandle()->close(); }},
        {"the window manager's close of a box", true,
         [](QWidget *m, std::unique_ptr<QWidget> &) { m->windowHandle()->close(); }},
        {"its parent's end", false, [](QWidget *, std::unique_ptr<QWidget> &parent) { parent.reset(); }},
        {"the parent's end of a box", true, [](QWidget *, std::unique_ptr<QWidget> &parent) { parent.reset(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        auto parent = std::make_unique<QWidget>();
        parent->show();
        if (way.asBox)
            WinMessage::showBox(parent.get(), QStringLiteral("first"));
        else
            WinMessage::showModal(parent.get(), QStringLiteral("Notice"), QStringLiteral("first"));
        QWidget *open = QApplication::activeModalWidget();
        ASSERT_TRUE(open && open->isVisible());
        std::optional<WinMessage::Answer> answer;
        WinMessage::ask({QStringLiteral("next?"), QStringLiteral("Go"), QString(), WinMessage::IconKind::None, {}},
                        nullptr, [&](WinMessage::Answer a) { answer = a; });
        ASSERT_EQ(QApplication::activeModalWidget(), open) << "the question waits";
        way.close(open, parent);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box() && box()->text() == QStringLiteral("next?"); }, 30000));
        for (QAbstractButton *b : box()->buttons())
            if (b->text() == QStringLiteral("Go"))
                QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30000));
        EXPECT_EQ(*answer, WinMessage::Answer::Action);
        EXPECT_FALSE(WinMessage::anyOpen());
        flushDeletes();
    }
}

// The caller goes on at once; the answer comes later, once the user has answered, from the event loop after the
// question has closed: never inside the caller's call nor inside the user's click.
TEST_F(WinMessageTest, AnAnswerArrivesFromTheEventLoopOnceTheQuestionHasClosed)
{
    std::optional<WinMessage::Answer> answer;
    bool questionGoneAtAnswer = false;
    WinMessage::ask({QStringLiteral("Delete it?"), QStringLiteral("Delete"), QString(), WinMessage::IconKind::None, {}},
                    nullptr, [&](WinMessage::Answer a) {
                        answer = a;
                        questionGoneAtAnswer = !QApplication::activeModalWidget();
                    });
    EXPECT_FALSE(answer.has_value());
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    QTest::qWait(200); // the user reads it
    EXPECT_FALSE(answer.has_value()) << "no answer before the user's";
    QAbstractButton *action = nullptr;
    for (QAbstractButton *b : box->buttons())
        if (b->text() == QStringLiteral("Delete"))
            action = b;
    ASSERT_TRUE(action);
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_FALSE(answer.has_value()) << "not inside the click";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30000));
    EXPECT_EQ(*answer, WinMessage::Answer::Action);
    EXPECT_TRUE(questionGoneAtAnswer);
    flushDeletes();
}

// A notice that comes while a window of the program is open modally goes with that window: the user can close it.
TEST_F(WinMessageTest, ANoticeShownUnderAModalWindowTakesTheUsersClick)
{
    QDialog modal;
    modal.resize(300, 200);
    bool closedByClick = false;
    QTimer::singleShot(0, &modal, [&] {
        WinMessage::showWithoutWaiting(nullptr, "Unable to read this file.", "intraday", "Stop", 20);
        QPointer<WinMessage> notice = WinMessage::current();
        if (notice && QTest::qWaitForWindowExposed(notice)) {
            // Where the user sees its OK, through the window system, which holds back the input of a window a modal
            // one blocks.
            clickWhereShown(notice->OK_Button);
            closedByClick = !notice || !notice->isVisible();
        }
        if (notice)
            notice->close();
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(closedByClick);
}

// The user of the queue tests: reads what shows, in order, and closes it: a message with its OK, a box with Return, a
// question with its action button.
class QueueUser
{
public:
    QueueUser()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            const QList<QWidget *> open = openMessages();
            if (open.isEmpty())
                return;
            QWidget *w = open.first();
            auto *message = qobject_cast<WinMessage *>(w);
            auto *box = qobject_cast<QMessageBox *>(w);
            if (m_read != w) {
                m_read = w;
                seen << (message ? readText(message) : box->text());
                if (whenShown)
                    whenShown(seen.last());
                return; // read first, closed at the next look
            }
            if (!closeAsTheUser(w))
                QTest::keyClick(box, Qt::Key_Return);
        });
        m_poll.start(5);
    }
    QStringList seen;
    std::function<void(const QString &shown)> whenShown;

private:
    QPointer<QWidget> m_read;
    QTimer m_poll;
};

// One press asks one question: the same question of the same asker about the same things, asked again while it waits
// (the same press again), asks nothing more; another question, or the same words about other rows, is asked in its
// turn, in the order asked, and each answer comes once.
TEST_F(WinMessageTest, TheSameQuestionAboutTheSameThingsIsAskedOnceAndAnyOtherInItsTurn)
{
    QObject asker;
    QObject other;
    QStringList answers;
    const auto ask = [&](QObject *by, const QString &text, const QStringList &about) {
        WinMessage::ask({text, QStringLiteral("Go"), QString(), WinMessage::IconKind::None, about}, by,
                        [&answers, text, about](WinMessage::Answer a) {
                            if (a == WinMessage::Answer::Action)
                                answers << text + " " + about.join(',');
                        });
    };
    WinMessage *notice = shownWithoutWaiting(QStringLiteral("Notice"), QStringLiteral("open"));
    ASSERT_TRUE(notice);
    ask(&asker, "Delete?", {"a"});
    ask(&asker, "Delete?", {"a"}); // the same press again
    ask(&asker, "Delete?", {"b"});
    ask(&asker, "Download?", {"a"});
    ask(&other, "Delete?", {"a"});
    QueueUser user;
    notice->OK_Button->click();
    WAIT_TRUE(!WinMessage::anyOpen() && answers.size() >= 4);
    QTest::qWait(50);
    EXPECT_EQ(user.seen, (QStringList{"Delete?", "Delete?", "Download?", "Delete?"}));
    EXPECT_EQ(answers, (QStringList{"Delete? a", "Delete? b", "Download? a", "Delete? a"}));
}

// A message that only tells, asked for again by the same window in the same words while it waits (the same press
// again under an open message), tells nothing more; other words, another window, a message with something to follow
// and the same message once read each show in their turn.
TEST_F(WinMessageTest, AMessageThatOnlyTellsIsToldOnceWhileTheSameWaits)
{
    QWidget asker;
    QWidget other;
    int followed = 0;
    WinMessage *notice = shownWithoutWaiting(QStringLiteral("Notice"), QStringLiteral("open"));
    ASSERT_TRUE(notice);
    WinMessage::showModal(&asker, "Actions Required", "Save first.");
    WinMessage::showModal(&asker, "Actions Required", "Save first."); // the same press again
    WinMessage::showBox(&asker, "Saved");
    WinMessage::showBox(&asker, "Saved");
    WinMessage::showModal(&asker, "Actions Required", "Cancel first.");
    WinMessage::showModal(&other, "Actions Required", "Save first.");
    WinMessage::showModal(&asker, "Actions Required", "Save first.", "Caution", [&] { ++followed; });
    QueueUser user;
    notice->OK_Button->click();
    WAIT_TRUE(!WinMessage::anyOpen() && user.seen.size() >= 5 && followed == 1);
    EXPECT_EQ(user.seen, (QStringList{"Save first.", "Saved", "Cancel first.", "Save first.", "Save first."}));

    WinMessage::showModal(&asker, "Actions Required", "Save first.");
    WAIT_TRUE(!WinMessage::anyOpen() && user.seen.size() >= 6);
    EXPECT_EQ(user.seen.last(), "Save first.");
}

// A press that opens a window waits its turn as a question does: in press order with the questions, the same press
// again adds nothing, a press of a window closed meanwhile never runs, and a modal window it opens holds the turns
// behind it until it has closed, what it asks meanwhile coming on top of it.
TEST_F(WinMessageTest, APressWaitsItsTurnAsAQuestionDoesAndItsModalWindowHoldsTheTurnsBehindIt)
{
    QObject asker;
    QWidget closedMeanwhile;
    closedMeanwhile.show();
    QStringList events;
    const auto question = [&](const QString &text) {
        WinMessage::ask({text, QStringLiteral("Go"), QString(), WinMessage::IconKind::None, {}}, &asker, {});
    };
    WinMessage *notice = shownWithoutWaiting(QStringLiteral("Notice"), QStringLiteral("open"));
    ASSERT_TRUE(notice);
    question(QStringLiteral("asked first"));
    const auto choices = [&events] {
        events << QStringLiteral("choices open");
        QDialog window;
        window.setModal(true);
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            // The window's own box, read on top of it; then the user works in the window a while, and closes it.
            if (events.contains(QStringLiteral("the window's box")) && openMessages().isEmpty()) {
                user.stop();
                QTimer::singleShot(150, &window, &QDialog::accept);
            }
        });
        QTimer::singleShot(0, [] { WinMessage::showBox(nullptr, QStringLiteral("the window's box")); });
        user.start(5);
        window.exec();
        events << QStringLiteral("choices closed");
    };
    WinMessage::pressInTurn(&asker, {QStringLiteral("Choices"), QStringLiteral("a")}, choices);
    WinMessage::pressInTurn(&asker, {QStringLiteral("Choices"), QStringLiteral("a")},
                            [&events] { events << QStringLiteral("the same press again"); });
    WinMessage::pressInTurn(&closedMeanwhile, {QStringLiteral("Choices")},
                            [&events] { events << QStringLiteral("a closed window's press"); });
    question(QStringLiteral("asked next"));
    closedMeanwhile.hide();
    EXPECT_TRUE(events.isEmpty()) << "ran under the notice";

    QueueUser user;
    user.whenShown = [&events](const QString &text) { events << text; };
    notice->OK_Button->click();
    WAIT_TRUE(!WinMessage::anyOpen() && events.contains(QStringLiteral("asked next")));
    QTest::qWait(50);
    EXPECT_EQ(events, (QStringList{"asked first", "choices open", "the window's box", "choices closed", "asked next"}));

    // With nothing open or waiting, a press acts at once, within itself.
    bool acted = false;
    WinMessage::pressInTurn(&asker, {QStringLiteral("Choices")}, [&acted] { acted = true; });
    EXPECT_TRUE(acted);
}

// A question whose answer would act on nothing that still stands when its turn comes (a file an earlier answer deleted)
// is not asked and no answer comes; what its check tells shows in its turn; the others are asked as ever.
TEST_F(WinMessageTest, AQuestionAboutWhatNoLongerStandsIsNotAsked)
{
    QObject asker;
    QStringList answers;
    bool aStands = true;
    WinMessage *notice = shownWithoutWaiting(QStringLiteral("Notice"), QStringLiteral("open"));
    ASSERT_TRUE(notice);
    const auto answer = [&answers](const QString &what) {
        return
            [&answers, what](WinMessage::Answer a) { answers << what + (a == WinMessage::Answer::Action ? "" : "?"); };
    };
    WinMessage::ask({QStringLiteral("Delete a?"), QStringLiteral("Go"), QString(), WinMessage::IconKind::None, {"a"}},
                    &asker, answer("a"), [&aStands] {
                        if (!aStands)
                            WinMessage::showBox(nullptr, QStringLiteral("a is gone"));
                        return aStands;
                    });
    WinMessage::ask({QStringLiteral("Delete b?"), QStringLiteral("Go"), QString(), WinMessage::IconKind::None, {"b"}},
                    &asker, answer("b"), [] { return true; });
    aStands = false; // an earlier answer deleted it
    QueueUser user;
    notice->OK_Button->click();
    WAIT_TRUE(!WinMessage::anyOpen() && answers.size() >= 1);
    QTest::qWait(50);
    EXPECT_EQ(user.seen, (QStringList{"a is gone", "Delete b?"}));
    EXPECT_EQ(answers, QStringList{"b"});
}

// What a step or an answer asks for belongs to its turn: it shows before what was asked for after that step or
// question and waited behind it.
TEST_F(WinMessageTest, WhatAStepOrAnAnswerAsksForComesInItsTurn)
{
    QObject asker;
    WinMessage *notice = shownWithoutWaiting(QStringLiteral("Notice"), QStringLiteral("open"));
    ASSERT_TRUE(notice);
    WinMessage::inTurn(&asker, [] {
        WinMessage::showModal(nullptr, QStringLiteral("Restore"), QStringLiteral("the step's notice"));
        WinMessage::showBox(nullptr, QStringLiteral("the step's box"));
    });
    WinMessage::ask({QStringLiteral("asked first"), QStringLiteral("Go"), QString(), WinMessage::IconKind::None, {}},
                    &asker,
                    [](WinMessage::Answer) { WinMessage::showBox(nullptr, QStringLiteral("its answer's box")); });
    WinMessage::ask({QStringLiteral("asked next"), QStringLiteral("Go"), QString(), WinMessage::IconKind::None, {}},
                    &asker, {});
    QueueUser user;
    notice->OK_Button->click();
    WAIT_TRUE(!WinMessage::anyOpen() && user.seen.size() >= 5);
    EXPECT_EQ(user.seen,
              (QStringList{"the step's notice", "the step's box", "asked first", "its answer's box", "asked next"}));
}

// A step that ends the program (a restore's replacement) waits, once its notice is closed, until every message that
// only tells has been read, those that come meanwhile too; what waits to be asked is then dropped with the program.
TEST_F(WinMessageTest, AStepThatEndsTheProgramComesOnceWhatWasToldHasBeenRead)
{
    QObject asker;
    bool ended = false;
    QStringList seenAtTheEnd;
    QueueUser user;
    user.whenShown = [](const QString &shown) {
        if (shown == QStringLiteral("told later"))
            WinMessage::showBox(nullptr, QStringLiteral("told meanwhile"));
    };
    WinMessage *notice = shownWithoutWaiting(QStringLiteral("Notice"), QStringLiteral("open"));
    ASSERT_TRUE(notice);
    WinMessage::inTurn(&asker, [&] {
        WinMessage::showModal(nullptr, QStringLiteral("Restore"), QStringLiteral("Mervolin will close."),
                              QStringLiteral("Note"), [&] {
                                  WinMessage::onceTold([&] {
                                      seenAtTheEnd = user.seen;
                                      ended = !WinMessage::current();
                                      WinMessage::programEnded();
                                  });
                              });
    });
    WinMessage::ask({QStringLiteral("asked later"), QStringLiteral("Go"), QString(), WinMessage::IconKind::None, {}},
                    &asker, {});
    WinMessage::showBox(nullptr, QStringLiteral("told later"));
    notice->OK_Button->click();
    WAIT_TRUE(ended);
    EXPECT_EQ(seenAtTheEnd, (QStringList{"Mervolin will close.", "told later", "told meanwhile"}));
    WAIT_TRUE(!WinMessage::anyOpen());
    QTest::qWait(50);
    EXPECT_FALSE(user.seen.contains(QStringLiteral("asked later"))) << "nothing is asked once the program has ended";
}

// ---------------------------------------------------------------- start order and fatal failures

namespace
{

class StartupTest : public WinMessageTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        setenv("HOME", QFile::encodeName(m_home.path()).constData(), 1);
        setenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(".local/share")).constData(), 1);
        setenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(".config")).constData(), 1);
    }
    QString dbPath() const { return m_home.filePath(".local/share/quorvend-mervolin/mervolin.db"); }
    QTemporaryDir m_home;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every message window that comes up, in order; each is closed with its OK button as a user would.
class MessageWatch : public QObject
{
public:
    MessageWatch() { qApp->installEventFilter(this); }
    ~MessageWatch() override { qApp->removeEventFilter(this); }
    QList<Seen> seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<WinMessage *>(watched);
        if (w && event->type() == QEvent::Show) {
            seen.append({true, w->windowTitle(), readText(w), w->p_iconType});
            QTimer::singleShot(0, w, [w] { w->OK_Button->click(); });
        }
        return false;
    }
};

// The program's start as main() runs it: the application's opening, then the main window's.
bool startProgram(App &app, WinMain &window)
{
    return Startup::open(app, [&] {
        window.Event_Opening();
        window.show();
    });
}

} // namespace

TEST_F(StartupTest, WindowOpensOnlyAfterTheApplicationOpening)
{
    App app;
    bool windowOpened = false;
    const bool ok = Startup::open(app, [&] {
        // Everything the window's opening relies on is in place by now.
        EXPECT_TRUE(app.p_db.isOpen());
        EXPECT_TRUE(app.p_db.tableExists("user_Parameters"));
        EXPECT_FALSE(app.p_clientKey.isEmpty());
        windowOpened = true;
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(windowOpened);
}

TEST_F(StartupTest, AFileWithoutTheSymbolIndexGetsItAtTheStart)
{
    const QString index = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
    QString key;
    {
        App first;
        ASSERT_TRUE(Startup::open(first, {}));
        key = first.p_clientKey;
        ASSERT_EQ(first.p_db.scalarNumber(index, {key + "_tl_symbol"}), 1);
        // As a file from before the index holds it.
        first.p_db.execScript("DROP INDEX " + DbNames::quoted(key + "_tl_symbol"));
    }
    App again;
    ASSERT_TRUE(Startup::open(again, {}));
    EXPECT_EQ(again.p_db.scalarNumber(index, {key + "_tl_symbol"}), 1);
}

TEST_F(StartupTest, WrongKeyShowsMajorErrorAndLeavesTheFile)
{
    {
        App first;
        ASSERT_TRUE(Startup::open(first, {}));
    }
    const QByteArray before = readAll(dbPath());
    {
        // The user edits the key by hand.
        QFile conf(m_home.filePath(".config/quorvend-mervolin/mervolin.conf"));
        ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
        QByteArray text = conf.readAll();
        conf.close();
        text.replace("key=" + AppConfig::defaultDatabaseKey().toUtf8(), "key=not-the-key-0000");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write(text);
    }

    App app;
    bool windowOpened = false;
    Seen seen;
    pressOkWhenShown(&seen);
    EXPECT_FALSE(Startup::open(app, [&] { windowOpened = true; }));
    EXPECT_FALSE(windowOpened);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Major Error");
    EXPECT_EQ(seen.kind, "Stop");
    EXPECT_TRUE(seen.text.contains("mervolin.db")) << seen.text.toStdString();
    EXPECT_FALSE(seen.text.contains("not-the-key-0000"));
    EXPECT_EQ(readAll(dbPath()), before);
}

TEST_F(StartupTest, DatabaseErrorInTheWindowOpeningIsShownNotThrown)
{
    App app;
    Seen seen;
    pressOkWhenShown(&seen);
    EXPECT_FALSE(Startup::open(app, [&] { app.p_db.exec("SELECT * FROM no_such_table"); }));
    EXPECT_EQ(seen.title, "Major Error");
    EXPECT_TRUE(seen.text.contains("no_such_table")) << seen.text.toStdString();
}

TEST_F(StartupTest, DatabaseThatTakesNoChangeEndsTheStartWithOneMessageNamingFileAndCause)
{
    {
        App first;
        first.Event_Opening();
    }
    const QString journal = dbPath() + "-journal";
    const QString dataFolder = QFileInfo(dbPath()).absolutePath();
    std::optional<FileModesApply> readOnly;
    struct rlimit unlimited;
    getrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, SIG_IGN);
    const struct {
        const char *what;
        std::function<void()> block, unblock;
        const char *cause;
    } cases[] = {
        // A read-only data folder: the journal of a change cannot be made in it.
        {"folder",
         [&] {
             readOnly.emplace();
             QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::ExeOwner);
         },
         [&] {
             QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             readOnly.reset();
         },
         "Permission denied"},
        // No file may grow (as on a full disk).
        {"disk",
         [&] {
             struct rlimit none = unlimited;
             none.rlim_cur = 0;
             setrlimit(RLIMIT_FSIZE, &none);
         },
         [&] { setrlimit(RLIMIT_FSIZE, &unlimited); }, "File too large"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = readAll(dbPath());
        MessageWatch watch;
        bool opened = true;
        {
            App app;
            WinMain window;
            c.block();
            opened = startProgram(app, window);
            c.unblock();
        }
        EXPECT_FALSE(opened); // main() ends with exit code 1
        ASSERT_EQ(watch.seen.size(), 1);
        EXPECT_EQ(watch.seen[0].title, "Major Error");
        EXPECT_EQ(watch.seen[0].kind, "Stop");
        EXPECT_TRUE(watch.seen[0].text.contains("mervolin.db")) << watch.seen[0].text.toStdString();
        EXPECT_TRUE(watch.seen[0].text.contains(c.cause)) << watch.seen[0].text.toStdString();
        EXPECT_EQ(readAll(dbPath()), before);
        EXPECT_FALSE(QFileInfo::exists(journal));
    }
    // Unblocked, the program starts as before.
    MessageWatch watch;
    App app;
    WinMain window;
    EXPECT_TRUE(startProgram(app, window));
    EXPECT_TRUE(watch.seen.isEmpty());
}

TEST_F(StartupTest, SettingFileProblemsEndTheStartWithOneMessageBeforeAnythingIsCreated)
{
    const QString conf = m_home.filePath(".config/quorvend-mervolin/mervolin.conf");
    const QByteArray cases[] = {"[database]\nkey=\n", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xd8", 18)};
    for (const QByteArray &bytes : cases) {
        QDir().mkpath(QFileInfo(conf).absolutePath());
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();

        MessageWatch watch;
        App app;
        WinMain window;
        EXPECT_FALSE(startProgram(app, window));
        ASSERT_EQ(watch.seen.size(), 1);
        EXPECT_EQ(watch.seen[0].title, "Major Error");
        EXPECT_TRUE(watch.seen[0].text.contains(conf)) << watch.seen[0].text.toStdString();
        EXPECT_EQ(readAll(conf), bytes);
        EXPECT_FALSE(QFileInfo::exists(m_home.filePath(".local/share/quorvend-mervolin")));
    }
}

// ---------------------------------------------------------------- messages that fit

namespace
{

// What the message window showed when it came up: its text as wrapped in its label.
struct Shown {
    QString text;
    int textWidth = 0; // the widest wrapped line
    int textHeight = 0;
    QRect label; // in the window
    QSize window;
    QRect ok;
};

Shown takeShown(WinMessage *w)
{
    Shown s;
    QLabel *label = w->message_Label;
    const QFontMetrics metrics(label->font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, label->text());
    s.text = label->text();
    s.textWidth = needed.width();
    s.textHeight = needed.height();
    s.label = label->geometry();
    s.window = w->size();
    s.ok = w->OK_Button->geometry();
    return s;
}

} // namespace

TEST_F(WinMessageTest, ADatabaseErrorOfTheMyTradesLoaderWrapsWithinTheWindow)
{
    WinMainFixture program;
    program.open();
    program.messages.leaveWindowsOpen(); // the real window, as the user sees it
    // The current client's trades are gone: SQLite names the table, one long word.
    program.db().execScript("DROP TABLE " + DbNames::tradeLog(program.app.p_clientKey));

    std::optional<Shown> shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *w = qobject_cast<WinMessage *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible() || shown)
            return;
        shown = takeShown(w);
        w->OK_Button->click();
    });
    watch.start(5);
    QTest::mousePress(program.window->MenuButton_Canvas_MyTrades, Qt::LeftButton, {}, QPoint(5, 5));
    WAIT_TRUE_FOR(shown.has_value(), 10000);
    watch.stop();

    EXPECT_TRUE(shown->text.contains("_tl")) << shown->text.toStdString();
    EXPECT_LE(shown->textWidth, shown->label.width()) << shown->text.toStdString();
    EXPECT_LE(shown->label.right(), shown->window.width());
    EXPECT_LE(shown->textHeight, shown->label.height());
    EXPECT_TRUE(QRect(QPoint(0, 0), shown->window).contains(shown->ok));
}

TEST_F(WinMessageTest, ALongTextIsCutToWhatFitsTheScreenWithTheCountOfTheRest)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList lines;
    for (int i = 1; i <= 400; ++i)
        lines << QStringLiteral("Page %1: unable to get the page. error code=26").arg(i);
    // Longer than any screen shows, even a window as wide as the screen.
    const QString longWord = QString(20000, QLatin1Char('x'));
    const struct {
        const char *what;
        QString text;
        const char *count;
    } cases[] = {
        {"many lines", lines.join('\n'), "more lines"},
        {"one long word", longWord, "more characters"},
        {"a short text", QStringLiteral("Short."), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WinMessage::showModal(nullptr, "Major Error", c.text, "Stop");
        WinMessage *w = WinMessage::current();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        const std::optional<Shown> shown = takeShown(w);
        QTest::keyClick(w, Qt::Key_Return);
        WAIT_TRUE(!WinMessage::anyOpen());
        flushDeletes();
        EXPECT_LE(shown->window.height(), screen.height());
        EXPECT_LE(shown->textWidth, shown->label.width());
        EXPECT_LE(shown->textHeight, shown->label.height());
        EXPECT_TRUE(QRect(QPoint(0, 0), shown->window).contains(shown->ok));
        if (c.count) {
            EXPECT_TRUE(shown->text.contains(c.count)) << shown->text.toStdString();
            EXPECT_TRUE(shown->text.startsWith(c.text.left(10)));
        } else {
            EXPECT_EQ(shown->text, c.text);
            EXPECT_EQ(shown->window, QSize(656, 216));
        }
    }
}

// A file name a message names shows whole, in the message window and in the plain box alike: its line breaks at the
// name's end or before it, never inside it, and every line stays within the text's width.
TEST_F(WinMessageTest, AFileNameBreaksAtItsEndOrBeforeItNeverInsideIt)
{
    const QString backup = QStringLiteral("mervolin.db_2024-01-05_13:45:10.123.backup");
    const QString clientFile = QStringLiteral("ann.lee@example-company.com_2024-01-05_13.45.10.123.client");
    const QString folder = QStringLiteral("/home/ann.lee/Documents/quorvend-mervolin");
    const struct {
        const char *what;
        bool box;
        QString text;
        QString name;
    } cases[] = {
        {"the restore's notice", false,
         "1. A backup will be taken of the existing data.\n2. The selected backup will be restored: " + backup +
             "\n3. Mervolin will close.\n4. Re-launch to see your data.",
         backup},
        {"a message window naming a folder", false,
         "The backup cannot be written: the documents folder " + folder + " is not the user's own.", folder},
        {"a box naming a client file", true,
         "Nothing was imported: the chosen files are no longer in the folder: " + clientFile, clientFile},
        {"a box naming a backup", true, "Nothing was restored: the chosen backup is no longer in the folder: " + backup,
         backup},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.box)
            WinMessage::showBox(nullptr, c.text);
        else
            WinMessage::showModal(nullptr, QStringLiteral("Restore"), c.text, QStringLiteral("Information"));
        WAIT_TRUE(openMessages().size() == 1);
        QWidget *shown = openMessages().first();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        const QLabel *label = c.box ? shown->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))
                                    : static_cast<WinMessage *>(shown)->message_Label;
        ASSERT_NE(label, nullptr);
        QStringList lines;
        for (const LaidOutLine &line : laidOutLines(label)) {
            lines << line.text;
            EXPECT_LE(line.width, label->contentsRect().width()) << line.text.toStdString();
        }
        EXPECT_TRUE(showsWordWhole(label, c.name)) << lines.join(QStringLiteral(" / ")).toStdString();
        EXPECT_LE(shown->frameGeometry().width(), QGuiApplication::primaryScreen()->availableGeometry().width());
        ASSERT_TRUE(closeAsTheUser(shown));
        WAIT_TRUE(!WinMessage::anyOpen());
        flushDeletes();
    }
}
