#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

// Answers the message dialogs a test's action brings up, as a user would: records each dialog's text, then
// clicks the button with the given caption, or presses Return (the default button) when the caption is
// empty. Keep it alive around the action.
class DialogAnswerer
{
public:
    explicit DialogAnswerer(const QString &buttonCaption = QString()) : m_caption(buttonCaption)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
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
    QStringList texts;

private:
    QString m_caption;
    QTimer m_poll;
};
