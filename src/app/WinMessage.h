#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

// The one message window: a system icon, a large message text and an OK button.
// There is one at a time; closing it destroys it, so the next use starts from the design values
// (title "Something went wrong", text "Error", icon kind "Caution", label font 22 px).
//
// Every message and every question opens through the queue below, one at a time: one asked for while another is
// open (a job's report, a handler's failure, a check's finding, taken up inside that message's event loop, or a
// notice arriving while the user reads another) waits until the user has closed the open one, then shows, in the
// order asked. Nothing else can show the window: its show and exec are the queue's own.
class WinMessage : public QDialog
{
    Q_OBJECT
public:
    enum class IconKind { None, Caution, Stop, Note };

    // Fills in the shared window and shows it modally; returns when the user has closed it (at once when it has to
    // wait for an open message). The window grows to the text, within the screen; a text that would not fit is cut
    // (see fitText).
    static void showModal(QWidget *parent, const QString &title, const QString &text,
                          const QString &iconType = QStringLiteral("Caution"));
    // Shows the window without modality and returns at once: the caller goes on while the user reads it. A label
    // font size above 0 replaces the design size for this message. `shown` gets the window when it appears.
    static void showWithoutWaiting(QWidget *parent, const QString &title, const QString &text,
                                   const QString &iconType = QStringLiteral("Caution"), int textPixelSize = 0,
                                   const std::function<void(WinMessage *)> &shown = {});
    // A plain message box (text and OK) that fits the screen: a text too long for it shows its first
    // lines and how many more there are, and the whole text in the box's scrollable detail area. A title and an
    // icon are optional.
    static void showBox(QWidget *parent, const QString &text, const QString &title = QString(),
                        IconKind icon = IconKind::None);

    // A question with an action button, an alternate button (none when its caption is empty) and a cancel button,
    // the default; modal for the whole application, its text plain.
    struct Question {
        QString text, action, alternate;
        IconKind icon = IconKind::None;
    };
    enum class Answer { Action, Alternate, Cancel };
    // Asks now, or once the open message has closed; `answered` gets the user's answer after the question has
    // closed (before ask returns when it was asked at once), unless `context` is gone by then.
    static void ask(const Question &question, QObject *context, const std::function<void(Answer)> &answered);

    // The message window on screen, or null.
    static WinMessage *current();

    // The text as a box `width` pixels wide shows it within `maxHeight`: a word wider than the box gets
    // invisible break points (so it wraps instead of running off the edge), and lines that would reach
    // below `maxHeight` give way to a last line counting them.
    static QString fitText(const QString &text, const QFont &font, int width, int maxHeight);

    // "Caution"/"Warn"/"Warning", "Stop"/"Halt", "Note"/"Information"/"Info", letter case ignored.
    static IconKind iconKindFor(const QString &iconType);
    static QIcon iconFor(IconKind kind);

    // Read when the icon is painted, so a kind set after the window appeared shows at the next repaint.
    QString p_iconType = QStringLiteral("Caution");

    QLabel *message_Label = nullptr;
    QPushButton *OK_Button = nullptr;
    QWidget *Canvas1 = nullptr;

    void OK_Button_Pressed();
    void m_center_Buttons();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit WinMessage(QWidget *parent);
    // The shared window: the open one, or a new one with the design values.
    static WinMessage *instance(QWidget *parent);
    // Only the queue shows the window.
    using QDialog::exec;
    using QDialog::open;
    using QDialog::show;
    // Sizes the window to the text (within the screen) and shows the fitted text.
    void fitTo(const QString &text);
    static QPointer<WinMessage> s_instance;
};
