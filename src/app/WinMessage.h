#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QLabel;
class QPushButton;

// The one message window: a system icon, a large message text and an OK button.
// There is one at a time; closing it destroys it, so the next use starts from the design values
// (title "Something went wrong", text "Error", icon kind "Caution", label font 22 px).
//
// Every message and every question opens through the queue below, one at a time: one asked for while another is
// open (a job's report, a handler's failure, a check's finding, or a notice arriving while the user reads another)
// waits until the user has closed the open one, then shows, in the order asked. Nothing else can show the window:
// its show is the queue's own. No message runs an event loop of its own: each call returns at once, and what
// follows a message (`then`, a question's answer) runs from the event loop once the user has closed it, whichever
// way (its buttons, Return or Escape where they answer, the title bar, its parent's end). A message with something to
// follow belongs to the window that asked: once that window has closed it is never shown and nothing follows.
// A message open when a modal window comes up goes with that window, on top of it, so the user can still close it; a
// window of the program shown while a message is open goes under it, and a press told that it waits brings what it
// waits for into sight. A window a press opens (pressInTurn) waits its turn as a question does.
// What follows a message or a step asks for (a restore's notice, an answer's report) belongs to that turn: it comes
// before what waited behind it. A message window or box with nothing to follow, asked for again by the same window in
// the same words while it still waits (the same press again under an open message), tells nothing more.
class WinMessage : public QDialog
{
    Q_OBJECT
public:
    enum class IconKind { None, Caution, Stop, Note };
    // What follows a message, once the user has closed it.
    using Then = std::function<void()>;

    // Fills in a new window and shows it modally, now or once the open message has closed; `then` runs after the user
    // has closed it. The window grows to the text, within the screen; a text that would not fit is cut (see fitText).
    static void showModal(QWidget *parent, const QString &title, const QString &text,
                          const QString &iconType = QStringLiteral("Caution"), const Then &then = {});
    // Shows the window without modality: the caller goes on while the user reads it. A label font size above 0
    // replaces the design size for this message. `shown` gets the window when it appears.
    static void showWithoutWaiting(QWidget *parent, const QString &title, const QString &text,
                                   const QString &iconType = QStringLiteral("Caution"), int textPixelSize = 0,
                                   const std::function<void(WinMessage *)> &shown = {});
    // A plain message box (text and OK) that fits the screen: a text too long for it shows its first
    // lines and how many more there are, and the whole text in the box's scrollable detail area. A title and an
    // icon are optional; `then` runs after the user has closed it.
    static void showBox(QWidget *parent, const QString &text, const QString &title = QString(),
                        IconKind icon = IconKind::None, const Then &then = {});
    // A failure in words for the user (a damaged database told as such), as every guard shows one.
    static void showFailure(QWidget *parent, const std::exception &failure);

    // A question with an action button, an alternate button (none when its caption is empty) and a cancel button,
    // the default; modal for the whole application, its text plain.
    // `about` names what the answer acts on (the rows, files or symbols of the press), given by every caller: with the
    // asker and the words it is the question's identity.
    struct Question {
        QString text, action, alternate;
        IconKind icon = IconKind::None;
        QStringList about;
    };
    enum class Answer { Action, Alternate, Cancel };
    // Asks in its turn; `answered` gets the user's answer from the event loop once the question has closed (a close
    // by Escape or the title bar is Cancel). Each press is asked in its turn and answered once: the same question of
    // `context` asked again while it waits or is on screen (the same press again) asks nothing more; any other waits
    // for those before it. `stands`, when given, is asked as the question's turn comes: whether anything the answer
    // acts on still stands (a file an earlier answer deleted is gone). A question about nothing left is not asked, and
    // no answer comes.
    static void ask(const Question &question, QObject *context, const std::function<void(Answer)> &answered,
                    const std::function<bool()> &stands = {});
    // A press of `context` that opens a window (an import's choices, a file picker, Manual Entry, the note editor, the
    // pace window, a calendar) or acts and then tells (an export), `about` naming what it was made on: `act` runs in
    // its turn, as a question is asked: at once when no message is open or waits, else once those asked before it
    // have been shown and closed, in press order, and never once `context` has closed. The same press again while it
    // waits does nothing more. A modal window opened so holds the turns that waited behind it until it has closed;
    // what it, or anything else, asks meanwhile comes on top of it. `act` acts on what the press chose (captured at
    // the press) and what still stands then. `givenUp`, when given, runs in `act`'s place where `context` has closed
    // (or is hidden) by the turn: a press that writes tells that nothing was written. It must not reach `context`.
    static void pressInTurn(QObject *context, const QStringList &about, const Then &act, const Then &givenUp = {});
    // A step of `context` that must not run under a message (a restore, whose notice says the program will close):
    // `step` runs at once when no message is open or waits, else from the event loop once those asked for before it
    // have been shown and closed. Asked again before it ran, the later step takes its place. Dropped once `context`
    // has closed (the window that asked says what it gave up).
    static void inTurn(QObject *context, const Then &step);
    // For a step that ends the program (a restore putting its backup in place): `step` runs once every message
    // that only tells, open or waiting, has been shown and closed, ahead of the questions and steps waiting, so that
    // nothing said is left unread behind it. At once when none is.
    static void onceTold(const Then &step);
    // The program ends (a restore has put its backup in place): what still waits to be asked or done is dropped, as
    // every window goes with the program. Only questions and steps can wait by then (see onceTold).
    static void programEnded();
    // The program ends with nobody there to read or answer (a signal): as programEnded, and from here on nothing more
    // shows (a message, a question or a step asked for is dropped) and nothing follows a message on screen, however
    // it closes; until the next window's guard (HandlerGuard), as the guard's own end.
    static void endWithoutUser();
    // Whether the program has ended so; kept per window by its guard, which takes it back at the window's end.
    static bool userGone();
    static void setUserGone(bool gone);
    // Whether `window` is the queue's message on screen (a message window, a box or a question).
    static bool isMessageWindow(const QWidget *window);
    // Whether a message or question is on screen or waits for its turn.
    static bool anyOpen();
    // What is on screen and what waits, in order, each in a few words (its kind, the window that asked, its words):
    // for the tests, which fail one that ends with anything left.
    static QStringList turnsInWords();
    // How what follows a message runs, from the event loop: as every handler of the asking window runs, through the
    // guard that tells a failure on that window (HandlerGuard installs its own). The default tells it plainly.
    using Runner = std::function<void(QWidget *window, const std::function<void()> &work)>;
    static void setRunner(Runner runner);

    // The message window on screen, or null.
    static WinMessage *current();

    // The text as a box `width` pixels wide shows it within `maxHeight`: a word that fits the box is kept whole (a
    // line breaks at a file name's end or before it, never after a hyphen or a slash inside it), a word wider than
    // the box gets invisible break points (so it wraps instead of running off the edge), and lines that would reach
    // below `maxHeight` give way to a last line counting them. The windows that show it are as wide as its widest
    // word, within the screen.
    static QString fitText(const QString &text, const QFont &font, int width, int maxHeight);
    // The text as the user reads it, without the invisible marks fitText puts in (a copy leaves them out).
    static QString plainText(const QString &shown);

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
    // A new window with the design values, shown by the queue.
    static WinMessage *made(QWidget *parent, const QString &title, const QString &text, const QString &iconType);
    // Only the queue shows the window.
    using QDialog::exec;
    using QDialog::open;
    using QDialog::show;
    // Sizes the window to the text (within the screen) and shows the fitted text.
    void fitTo(const QString &text);
    static QPointer<WinMessage> s_instance;
};
