/*
 * Reads the program's messages as they show and answers them later from a timer. An
 * application-wide event filter records each message's text and puts its dialog on an open list; a
 * 5 ms poll walks that list, runs the test's hook once, and clicks the button. Waiting for answers
 * checks the same list together with the message queue, so the event loop must turn for anything
 * to be answered.
 */
#include "support/MessageCatcher.h"

#include "app/WinMessage.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace
{

// A question carries the answer its caller waits for: it is not the catcher's.
bool isQuestion(const QObject *o)
{
    return o->objectName() == QLatin1String("MessageDialog");
}

QDialog *messageOf(QObject *o)
{
    if (auto *m = qobject_cast<WinMessage *>(o))
        return m;
    if (auto *box = qobject_cast<QMessageBox *>(o); box && !isQuestion(box))
        return box;
    return nullptr;
}

// The text as the user reads it: a box cut to the screen holds the whole text in its detail area.
MessageCatcher::Notice read(QDialog *message)
{
    if (auto *m = qobject_cast<WinMessage *>(message))
        return {m->windowTitle(), WinMessage::plainText(m->message_Label->text()), m->p_iconType};
    auto *box = static_cast<QMessageBox *>(message);
    const QString text = box->detailedText().isEmpty() ? box->text() : box->detailedText();
    return {box->windowTitle(), WinMessage::plainText(text), QString()};
}

QAbstractButton *okOf(QDialog *message)
{
    if (auto *m = qobject_cast<WinMessage *>(message))
        return m->OK_Button;
    auto *box = static_cast<QMessageBox *>(message);
    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
        return ok;
    // A box without an Ok gets its first button; with no buttons at all this is null, and the poll
    // then skips the click.
    return box->buttons().value(0);
}

} // namespace

MessageCatcher::MessageCatcher()
{
    qApp->installEventFilter(this);
    QObject::connect(&m_poll, &QTimer::timeout, this, [this] { answerOpen(); });
    m_poll.start(5);
}

MessageCatcher::~MessageCatcher()
{
    qApp->removeEventFilter(this);
}

bool MessageCatcher::eventFilter(QObject *watched, QEvent *event)
{
    // A message moved onto a modal window shows again: it is read once.
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() &&
        !caught(watched)) {
        if (QDialog *message = messageOf(watched)) {
            // Marked before anything else, so that a second Show of the same dialog fails the
            // caught() test above and is not recorded twice.
            message->setProperty(kRead, true);
            const Notice shown = read(message);
            if (qobject_cast<WinMessage *>(message))
                notices.append(shown);
            else
                boxes << shown.text;
            m_open.append(message);
        }
    }
    return false;
}

bool MessageCatcher::answers(const QDialog *message) const
{
    // Asked afresh at each poll: a message left open stays listed while visible, so clearing the
    // flag lets the next poll click it.
    return qobject_cast<const WinMessage *>(message) ? !m_leaveWindows : !m_leaveBoxes;
}

void MessageCatcher::answerOpen()
{
    // The hook or the click may turn the event loop and let the timer fire again inside this call;
    // that inner tick does nothing.
    if (m_answering)
        return;
    m_answering = true;
    // Walks a copy, since a message shown during the hook or the click appends to m_open.
    const QList<QPointer<QDialog>> open = m_open;
    for (const QPointer<QDialog> &message : open) {
        if (!message || !message->isVisible()) {
            // A destroyed dialog leaves a null pointer here, and removing null drops every such
            // entry at once.
            m_open.removeAll(message);
            continue;
        }
        if (!answers(message))
            continue;
        if (whileOpen && m_seen != message) {
            m_seen = message;
            whileOpen(read(message));
            // The hook may have closed or destroyed the message.
            if (!message || !message->isVisible())
                continue;
        }
        // A click that does not close the message leaves it listed, so the next tick tries again
        // without repeating the hook.
        QWindow *window = message->windowHandle();
        QAbstractButton *ok = okOf(message);
        if (window && ok)
            QTest::mouseClick(window, Qt::LeftButton, {}, ok->mapTo(message, ok->rect().center()));
    }
    m_answering = false;
}

bool MessageCatcher::restsOpen() const
{
    for (const QPointer<QDialog> &message : m_open)
        if (message && message->isVisible() && answers(message))
            return false;
    if (!WinMessage::anyOpen())
        return true;
    // Something is open or waits: at rest only while what is on screen is not this catcher's to answer.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && (qobject_cast<WinMessage *>(top) || qobject_cast<QMessageBox *>(top)) &&
            (isQuestion(top) || !answers(static_cast<QDialog *>(top))))
            return true;
    return false;
}

bool MessageCatcher::waitAnswered(int timeoutMs)
{
    if (TestWait::until([this] { return restsOpen(); }, timeoutMs))
        return true;
    ADD_FAILURE() << "waited " << timeoutMs << " ms for the messages to be answered and what follows them to run";
    return false;
}
