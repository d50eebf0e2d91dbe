#pragma once

#include "app/WinMessage.h"
#include "support/MessageCatcher.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

// Answers the message dialogs a test's action brings up, as a user would: records each dialog's text, then
// clicks the button with the given caption, or presses Return (the default button) when the caption is
// empty. Keep it alive around the action. An answer arrives from the event loop, as the user's does: reading the
// texts, and the end of its scope, wait until the questions asked meanwhile are answered and what follows them ran.
class DialogAnswerer
{
public:
    explicit DialogAnswerer(const QString &buttonCaption = QString()) : m_caption(buttonCaption)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A box a MessageCatcher read is its to answer.
            if (!box || !box->isVisible() || MessageCatcher::caught(box))
                return;
            m_texts << box->text();
            if (m_caption.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton *b : box->buttons()) {
                if (b->text().remove(QLatin1Char('&')) == m_caption) {
                    b->click();
                    return;
                }
            }
            box->reject(); // no such button: give up on it rather than hang
        });
        m_poll.start(5);
    }
    ~DialogAnswerer() { settle(); }
    DialogAnswerer(const DialogAnswerer &) = delete;
    DialogAnswerer &operator=(const DialogAnswerer &) = delete;

    // The texts of the dialogs answered so far, once none is left to answer.
    const QStringList &texts()
    {
        settle();
        return m_texts;
    }

private:
    // Until nothing waits for the user but a message this answerer does not answer (a notice of the program's own).
    // One that does not come fails the test, naming what is still open or waiting.
    static void settle()
    {
        constexpr int kWaitMs = 30000;
        const bool rested = QTest::qWaitFor(
            [] {
                WinMessage *notice = WinMessage::current();
                return !WinMessage::anyOpen() || (notice && notice->isVisible());
            },
            kWaitMs);
        if (!rested)
            ADD_FAILURE() << "the dialog answerer waited " << kWaitMs
                          << " ms for the questions to be answered and what follows them to run, or for a notice of "
                             "the program's own to be on screen; open or waiting: "
                          << WinMessage::turnsInWords().join(QStringLiteral("; ")).toStdString();
    }

    QStringList m_texts;
    QString m_caption;
    QTimer m_poll;
};
