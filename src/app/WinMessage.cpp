#include "app/WinMessage.h"

#include "app/DatabaseDamage.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <deque>
#include <memory>
#include <stdexcept>
#include <utility>

QPointer<WinMessage> WinMessage::s_instance;

namespace
{

constexpr int kDesignWidth = 656;
constexpr int kDesignHeight = 216;
constexpr int kMargin = 20;
constexpr int kLabelLeft = 117;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 20;
constexpr int kCanvasSize = 85;
constexpr double kIconScale = 2.7; // a 32-point system icon drawn at 2.7 times its size
// Room left around a window for its frame and title bar.
constexpr int kScreenMargin = 60;
// The width a plain message box gives its text at least.
constexpr int kBoxTextWidth = 480;
// What a plain message box needs beside its text: the icon, the margins and the spacing.
constexpr int kBoxBeside = 200;
// What a word's measured width may grow by as a line lays it out.
constexpr int kWordSlack = 4;
const QChar kSoftBreak(0x200B); // zero width space: a break point that shows nothing
// Word joiner: no break here. The line layout would break a file name, a path or an e-mail after a hyphen or a
// slash; a word breaks only where it is wider than its box, at the break points put in.
const QChar kWordJoiner(0x2060);

// One message, question or step in the queue of messages. A modal window opened inside another's event loop would
// leave that one's loop under it, and two messages on screen at once would hide one another: one is open at a time.
struct Turn {
    // A press is one that opens a window (an import's choices, a file picker, a calendar) or acts and then tells: it
    // waits as a question does.
    enum class Kind { Message, Question, Step, Press } kind = Kind::Message;
    QPointer<QObject> asker; // the window (or part of one) that asked, when one did
    // A question's own words and what its answer acts on, a message's kind and words: one press asks it, the same
    // press again adds nothing.
    QStringList identity;
    bool asked = false;
    bool askerShown = false;   // the asker's window was on screen when it asked: hidden since, it has closed
    bool follows = false;      // an answer or a step follows: dropped once the asker has closed
    bool ownedByAsker = false; // the asker is the message's parent window
    // Makes the message's window with its parent (or none), unshown; null for a step.
    std::function<QDialog *(QWidget *owner)> make;
    // From the event loop once the message has closed (a step: its work).
    std::function<void()> then;
    // Told the window once it is on screen.
    std::function<void(QDialog *)> shown;
    // A question: whether what its answer acts on still stands as its turn comes.
    std::function<bool()> stands;
    // A press: what runs in its place where its asker has closed by its turn.
    std::function<void()> givenUp;
};

std::deque<Turn> &waiting()
{
    static std::deque<Turn> queue;
    return queue;
}
// The message on screen: from its show until what follows its close has run.
bool isOpen = false;
Turn::Kind openKind = Turn::Kind::Message;
QPointer<QObject> openAsker;
QStringList openIdentity;
QPointer<QDialog> openMessage;
bool nextPosted = false;
// Presses under way in their turn (a modal window they opened not yet closed): the turns that waited behind one wait
// until it has closed.
int windowsHolding = 0;
// While what follows a turn runs (a step's work, a message's `then`, a question's answer): what it asks for belongs
// to that turn and comes before what waited behind it. `ownTurns` counts those of its turns still at the front of
// the queue; -1 outside.
int ownTurns = -1;
QPointer<QObject> followingAsker;
// The program ends with nobody there to read or answer (a signal): nothing more shows, nothing follows what showed.
bool noUser = false;

// What follows a turn, its own messages and questions put ahead of the waiting ones.
class Following
{
public:
    explicit Following(QObject *asker) : m_outer(std::exchange(ownTurns, 0)), m_outerAsker(followingAsker)
    {
        followingAsker = asker;
    }
    ~Following()
    {
        // An outer turn's later ones go behind those of this one.
        ownTurns = m_outer < 0 ? -1 : m_outer + ownTurns;
        followingAsker = m_outerAsker;
    }
    Following(const Following &) = delete;
    Following &operator=(const Following &) = delete;

private:
    int m_outer;
    QPointer<QObject> m_outerAsker;
};

bool askerClosed(const Turn &t)
{
    if (!t.asked)
        return false;
    if (!t.asker)
        return true;
    if (auto *w = qobject_cast<QWidget *>(t.asker.data()); w && t.askerShown)
        return !w->window()->isVisible();
    return false;
}

WinMessage::Runner &runner()
{
    static WinMessage::Runner run;
    return run;
}

// What follows a message runs as a handler of the window that asked does: a failure is told, never thrown into the
// event loop.
void runGuarded(const QPointer<QObject> &asker, const std::function<void()> &work)
{
    if (const WinMessage::Runner &run = runner()) {
        auto *w = qobject_cast<QWidget *>(asker.data());
        run(w ? w->window() : nullptr, work);
        return;
    }
    try {
        work();
    } catch (const std::exception &e) {
        qWarning("What followed a message failed: %s", e.what());
        WinMessage::showFailure(nullptr, e);
    } catch (...) {
        qWarning("What followed a message failed");
        WinMessage::showFailure(nullptr, std::runtime_error("unknown error"));
    }
}

void openNow(Turn t);

// A press in its turn: a modal window it opens runs its own loop until it closes, and holds the turns behind it
// meanwhile.
void pressNow(const Turn &t)
{
    ++windowsHolding;
    const Following following(t.asker);
    runGuarded(t.asker, t.then);
    --windowsHolding;
}

// Whether the things a question's answer acts on still stand; a question about nothing left is not asked.
bool stillStands(const Turn &t)
{
    if (!t.stands)
        return true;
    bool stands = true;
    const Following following(t.asker);
    runGuarded(t.asker, [&] { stands = t.stands(); });
    return stands;
}

// The turn that has come: a step or a press runs, a message or a question shows.
void takeTurn(Turn t)
{
    switch (t.kind) {
    case Turn::Kind::Step: {
        const Following following(t.asker);
        runGuarded(t.asker, t.then);
        return;
    }
    case Turn::Kind::Press:
        pressNow(t);
        return;
    case Turn::Kind::Question:
        if (!stillStands(t))
            return;
        break;
    case Turn::Kind::Message:
        break;
    }
    openNow(std::move(t));
}

// The waiting turns, in order, from the event loop while no message is open.
void showNext()
{
    // Under a modal window a press opened in its turn, only what was asked since it opened comes (on top of it).
    while (!isOpen && !waiting().empty() && !(windowsHolding > 0 && ownTurns <= 0)) {
        Turn t = std::move(waiting().front());
        waiting().pop_front();
        if (ownTurns > 0)
            --ownTurns;
        if (t.follows && askerClosed(t)) {
            // Its window has closed: never shown, nothing follows; a press that would have written says it did not.
            if (t.givenUp && !noUser) {
                const Following following(nullptr);
                runGuarded(nullptr, t.givenUp);
            }
            continue;
        }
        takeTurn(std::move(t));
    }
}

void postNext()
{
    if (std::exchange(nextPosted, true))
        return;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            nextPosted = false;
            showNext();
        },
        Qt::QueuedConnection);
}

// A question or a press, known by its asker and what it is about: the same press again.
bool samePress(const Turn &a, const Turn &b)
{
    return (a.kind == Turn::Kind::Question || a.kind == Turn::Kind::Press) && a.kind == b.kind && a.asked && b.asked &&
           a.asker == b.asker && a.identity == b.identity;
}

void raiseOpen(bool keys);

// A message that only tells: nothing follows it and no caller waits for its window.
bool onlyTells(const Turn &t)
{
    return t.kind == Turn::Kind::Message && t.asked && !t.identity.isEmpty() && !t.then && !t.shown;
}

// Takes the turn now, or after the open message and those waiting before it (after the turn's own, when what follows
// a turn asks for it). The same question of an asker, on screen or waiting, is asked once: the press that asked it
// again adds nothing. So is a message that only tells while the same of the same asker still waits. One step of an
// asker at a time: a later one takes the place of one that waits.
void showInTurn(Turn t)
{
    if (noUser)
        return;
    if ((t.kind == Turn::Kind::Question || t.kind == Turn::Kind::Press) && t.asked) {
        if (isOpen && openKind == t.kind && openAsker == t.asker && openIdentity == t.identity) {
            raiseOpen(false);
            return;
        }
        for (const Turn &w : waiting())
            if (samePress(w, t)) {
                raiseOpen(false);
                return;
            }
    }
    if (onlyTells(t))
        for (const Turn &w : waiting())
            if (onlyTells(w) && w.asker == t.asker && w.identity == t.identity) {
                raiseOpen(false);
                return;
            }
    if (t.kind == Turn::Kind::Step && t.asked)
        for (Turn &w : waiting())
            if (w.kind == Turn::Kind::Step && w.asked && w.asker == t.asker) {
                w = std::move(t);
                return;
            }
    if (!isOpen && waiting().empty()) {
        takeTurn(std::move(t));
        return;
    }
    if (ownTurns >= 0) {
        const auto at = waiting().begin() + std::min<qsizetype>(ownTurns++, qsizetype(waiting().size()));
        waiting().insert(at, std::move(t));
    } else {
        waiting().push_back(std::move(t));
    }
    // The press is told that it waits: what it waits for is brought into sight.
    if (isOpen)
        raiseOpen(false);
    else
        postNext();
}

// Watches an open message: its close, however it comes (a button, a key, the title bar, a hide, its parent's end),
// once; and the modal windows that come up while it is open, which would hold back its input: it goes with them.
class MessageWatch : public QObject
{
public:
    MessageWatch(QDialog *message, QWidget *owner, std::function<void()> closed)
        : QObject(message), m_watched(message), m_message(message), m_owner(owner), m_closed(std::move(closed))
    {
        message->installEventFilter(this);
        QObject::connect(message, &QDialog::finished, qApp, [fire = fireOnce()] { fire(); });
        QObject::connect(message, &QObject::destroyed, qApp, [fire = fireOnce()] { fire(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched) {
            if (event->type() == QEvent::WindowBlocked)
                QMetaObject::invokeMethod(
                    this, [this] { goOnTop(); }, Qt::QueuedConnection);
            else if (event->type() == QEvent::Hide && !event->spontaneous() && !m_moving)
                fireOnce()();
        } else if (watched == m_host && event->type() == QEvent::Hide && !event->spontaneous()) {
            // The window it went with is closing: back to where it was shown, before that window goes.
            moveTo(m_owner);
        }
        return false;
    }

private:
    std::function<void()> fireOnce()
    {
        return [done = m_done, closed = m_closed] {
            if (!std::exchange(*done, true))
                closed();
        };
    }
    void goOnTop()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (m_message && m_message->isVisible() && modal && modal != m_message && modal != m_host)
            moveTo(modal);
    }
    void moveTo(QWidget *parent)
    {
        if (!m_message || !m_message->isVisible())
            return;
        if (m_host)
            m_host->removeEventFilter(this);
        m_host = parent != m_owner ? parent : nullptr;
        if (m_host)
            m_host->installEventFilter(this);
        const QRect place = m_message->geometry();
        m_moving = true;
        const Qt::WindowFlags flags = m_message->windowFlags();
        // Shown again, a window keeps its place below the modal one where no window manager stacks it. Raised, for
        // the window systems that stack as asked; and made anew (a child for a moment, then a window again), for
        // those that take no raise but put a new window on top. Its keys go to it.
        if (parent)
            m_message->setParent(parent, Qt::Widget);
        m_message->setParent(parent, flags);
        m_message->setGeometry(place);
        m_message->show();
        m_message->raise();
        m_message->activateWindow();
        m_moving = false;
    }

    // Events come also while the message is being destroyed: it is told by its address, and reached as a widget only.
    const QObject *m_watched;
    QPointer<QWidget> m_message;
    QPointer<QWidget> m_owner; // the window it was shown on
    QPointer<QWidget> m_host;  // the modal window it went with, while it is with one
    std::shared_ptr<bool> m_done = std::make_shared<bool>(false);
    std::function<void()> m_closed;
    bool m_moving = false;
};

// Brings the open message above every window of the program: a window shown after it (one that is not modal) would
// cover it, and a press told that it waits is shown what it waits for. `keys`: it takes the keys back too, as it had
// them before that window came; otherwise they stay where the user types.
void raiseOpen(bool keys)
{
    QDialog *message = openMessage;
    if (!message || !message->isVisible())
        return;
    message->raise();
    if (keys)
        message->activateWindow();
}

// Whether the open message (or a window it holds) has the keys.
bool openHasKeys()
{
    for (const QWidget *w = QApplication::activeWindow(); w; w = w->parentWidget())
        if (w == openMessage)
            return true;
    return false;
}

// While a message is open, a window of the program that shows goes under it.
class WindowsShown : public QObject
{
public:
    using QObject::QObject;

    static void watch()
    {
        static QPointer<WindowsShown> watcher;
        if (!watcher && qApp) {
            watcher = new WindowsShown(qApp);
            qApp->installEventFilter(watcher);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::WindowActivate) || !isOpen || !openMessage ||
            !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || w == openMessage || ownedByMessage(w))
            return false;
        if (m_for != openMessage) {
            m_for = openMessage;
            m_tookKeys.clear();
        }
        if (type == QEvent::WindowActivate) {
            // The window took the keys it was shown with (a window system may give them once it has mapped it): the
            // message takes back the keys it had.
            if (m_tookKeys.removeAll(w) > 0)
                QMetaObject::invokeMethod(
                    qApp, [] { raiseOpen(true); }, Qt::QueuedConnection);
            return false;
        }
        switch (w->windowType()) {
        case Qt::Popup: // a menu, a list's drop-down, a tool tip: part of the window under the user's hand
        case Qt::ToolTip:
        case Qt::SplashScreen:
            return false;
        default:
            break;
        }
        // Shown, it goes under the message, which keeps the keys it had when the window takes them.
        const bool keys = openHasKeys();
        m_tookKeys.removeAll(nullptr);
        if (keys && !m_tookKeys.contains(w))
            m_tookKeys << w;
        QMetaObject::invokeMethod(
            qApp, [keys] { raiseOpen(keys); }, Qt::QueuedConnection);
        return false;
    }

private:
    static bool ownedByMessage(const QWidget *w)
    {
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (p == openMessage)
                return true;
        return false;
    }
    // Windows shown while the open message (`m_for`) had the keys, until they take them.
    QPointer<QDialog> m_for;
    QList<QPointer<QWidget>> m_tookKeys;
};

void openNow(Turn t)
{
    QWidget *owner = t.ownedByAsker ? qobject_cast<QWidget *>(t.asker.data()) : nullptr;
    WindowsShown::watch();
    isOpen = true;
    openKind = t.kind;
    openAsker = t.asker;
    openIdentity = t.identity;
    QDialog *message = t.make(owner);
    openMessage = message;
    auto turn = std::make_shared<Turn>(std::move(t));
    new MessageWatch(message, message->parentWidget(), [turn] {
        // Nothing opens between this close and what follows it.
        QMetaObject::invokeMethod(
            qApp,
            [turn] {
                isOpen = false;
                openAsker = nullptr;
                openIdentity.clear();
                openMessage = nullptr;
                if (turn->then && !noUser && !(turn->follows && askerClosed(*turn))) {
                    const Following following(turn->asker);
                    runGuarded(turn->asker, turn->then);
                }
                showNext();
            },
            Qt::QueuedConnection);
    });
    message->show();
    if (turn->shown)
        turn->shown(message);
}

// A turn for a message that `parent` asked for, `then` following its close.
Turn messageTurn(Turn::Kind kind, QObject *asker, bool owned, const std::function<void()> &then)
{
    Turn t;
    t.kind = kind;
    t.asker = asker;
    t.asked = asker != nullptr;
    if (auto *w = qobject_cast<QWidget *>(asker))
        t.askerShown = w->window()->isVisible();
    t.follows = bool(then);
    t.ownedByAsker = owned;
    t.then = then;
    return t;
}

QRect screenArea(const QWidget *near)
{
    const QScreen *screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

int textHeight(const QFontMetrics &metrics, int width, const QString &text)
{
    return metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, text).height();
}

// The width of the text's widest word (a file name, a path, an e-mail): a box that wide breaks no word.
int widestWord(const QString &text, const QFontMetrics &metrics)
{
    int widest = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    // Room for what the layout rounds.
    return widest > 0 ? widest + kWordSlack : 0;
}

// The width a plain message box gives its text: wide enough for its widest word, within what the box can take
// beside its icon on this screen (past that it would break every word anywhere).
int boxTextWidth(const QString &text, const QFontMetrics &metrics, const QWidget *near)
{
    const int screenWidth = screenArea(near).width();
    const int boxWidest = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    return std::clamp(widestWord(text, metrics), kBoxTextWidth, std::max(kBoxTextWidth, boxWidest - kBoxBeside));
}

// The piece of a word with every place the line layout could break it joined.
QString unbroken(const QString &piece)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, piece);
    QString out;
    qsizetype from = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < piece.size(); at = finder.toNextBoundary()) {
        out += piece.mid(from, at - from) + kWordJoiner;
        from = at;
    }
    return out + piece.mid(from);
}

// Every word kept whole where it fits the box; break points inside every word wider than it.
QString breakLongWords(const QString &text, const QFontMetrics &metrics, int width)
{
    QString out;
    QString word;
    auto flush = [&] {
        if (metrics.horizontalAdvance(word) <= width) {
            out += unbroken(word);
        } else {
            QString piece;
            for (const QChar c : word) {
                if (!piece.isEmpty() && metrics.horizontalAdvance(piece + c) > width) {
                    out += unbroken(piece) + kSoftBreak;
                    piece.clear();
                }
                piece += c;
            }
            out += unbroken(piece);
        }
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flush();
            out += c;
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

// Draws the icon of the window's current kind at every repaint.
class IconCanvas : public QWidget
{
public:
    IconCanvas(WinMessage *window, QWidget *parent) : QWidget(parent), m_window(window)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QIcon icon = WinMessage::iconFor(WinMessage::iconKindFor(m_window->p_iconType));
        if (icon.isNull())
            return;
        // Styles often ship these icons at 32 px only: take the largest and scale it up.
        const int side = qRound(32 * kIconScale);
        const QPixmap pixmap = icon.pixmap(QSize(side, side), devicePixelRatioF());
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRect(0, 0, side, side), pixmap);
    }

private:
    WinMessage *m_window;
};

} // namespace

WinMessage::WinMessage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("win_Message"));
    setWindowTitle(QStringLiteral("Something went wrong"));
    setMinimumSize(kDesignWidth, kDesignHeight);
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight);

    message_Label = new QLabel(QStringLiteral("Error"), this);
    message_Label->setObjectName(QStringLiteral("message_Label"));
    QFont font = message_Label->font();
    font.setPixelSize(22);
    font.setBold(true);
    message_Label->setFont(font);
    QPalette pal = message_Label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    message_Label->setPalette(pal);
    message_Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message_Label->setWordWrap(true);
    // A message may hold what the user needs elsewhere ("Highlight and Copy from here"): the mouse selects
    // it and the copy key copies it.
    message_Label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    message_Label->setTextFormat(Qt::PlainText);

    OK_Button = new QPushButton(QStringLiteral("OK"), this);
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    OK_Button->setDefault(true);
    OK_Button->setAutoDefault(true);
    connect(OK_Button, &QPushButton::clicked, this, &WinMessage::OK_Button_Pressed);

    Canvas1 = new IconCanvas(this, this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(kMargin, kMargin, kCanvasSize, kCanvasSize);

    message_Label->installEventFilter(this);
    OK_Button->setFocus();
}

WinMessage *WinMessage::made(QWidget *parent, const QString &title, const QString &text, const QString &iconType)
{
    auto *w = new WinMessage(parent);
    s_instance = w;
    w->setWindowTitle(title);
    w->fitTo(text);
    w->p_iconType = iconType;
    return w;
}

WinMessage *WinMessage::current()
{
    return s_instance && s_instance->isVisible() ? s_instance.data() : nullptr;
}

void WinMessage::setRunner(Runner run)
{
    runner() = std::move(run);
}

bool WinMessage::anyOpen()
{
    return isOpen || !waiting().empty();
}

QStringList WinMessage::turnsInWords()
{
    const auto kindName = [](Turn::Kind kind) {
        switch (kind) {
        case Turn::Kind::Question:
            return QStringLiteral("question");
        case Turn::Kind::Step:
            return QStringLiteral("step");
        case Turn::Kind::Press:
            return QStringLiteral("press");
        case Turn::Kind::Message:
            break;
        }
        return QStringLiteral("message");
    };
    const auto askerName = [](const QObject *asker) {
        return asker ? QStringLiteral("%1 \"%2\"")
                           .arg(QLatin1String(asker->metaObject()->className()), asker->objectName())
                     : QStringLiteral("no window");
    };
    QStringList out;
    if (isOpen) {
        QString words = QStringLiteral("open: %1 of %2").arg(kindName(openKind), askerName(openAsker));
        if (QDialog *message = openMessage) {
            auto *box = qobject_cast<QMessageBox *>(message);
            auto *window = qobject_cast<WinMessage *>(message);
            const QString text = box ? box->text() : window ? window->message_Label->text() : QString();
            words += QStringLiteral(", titled \"%1\", saying \"%2\"").arg(message->windowTitle(), plainText(text));
        }
        out << words;
    }
    for (const Turn &t : waiting())
        out << QStringLiteral("waiting: %1 of %2%3")
                   .arg(kindName(t.kind), askerName(t.asker),
                        t.identity.isEmpty() ? QString()
                                             : QStringLiteral(", ") + t.identity.join(QStringLiteral(" | ")));
    return out;
}

void WinMessage::showModal(QWidget *parent, const QString &title, const QString &text, const QString &iconType,
                           const Then &then)
{
    Turn t = messageTurn(Turn::Kind::Message, parent, true, then);
    t.identity = QStringList{QStringLiteral("window"), title, text, iconType};
    t.make = [title, text, iconType](QWidget *owner) -> QDialog * {
        WinMessage *w = made(owner, title, text, iconType);
        w->setWindowModality(Qt::ApplicationModal);
        return w;
    };
    showInTurn(std::move(t));
}

void WinMessage::showWithoutWaiting(QWidget *parent, const QString &title, const QString &text, const QString &iconType,
                                    int textPixelSize, const std::function<void(WinMessage *)> &shown)
{
    Turn t = messageTurn(Turn::Kind::Message, parent, true, {});
    t.make = [=](QWidget *owner) -> QDialog * {
        // Under a modal window the notice would take no input: it goes with that window.
        if (QWidget *modal = QApplication::activeModalWidget())
            owner = modal;
        WinMessage *w = made(owner, title, QString(), iconType);
        if (textPixelSize > 0) {
            QFont font = w->message_Label->font();
            font.setPixelSize(textPixelSize);
            w->message_Label->setFont(font);
        }
        w->fitTo(text);
        return w;
    };
    if (shown)
        t.shown = [shown](QDialog *w) { shown(static_cast<WinMessage *>(w)); };
    showInTurn(std::move(t));
}

void WinMessage::fitTo(const QString &text)
{
    const QFontMetrics metrics(message_Label->font());
    // Wide enough for the widest word (a file name breaks at its end or before it), within the screen.
    const int widest = std::max(width(), screenArea(this).width() - kScreenMargin);
    if (const int wanted = std::min(widestWord(text, metrics) + kLabelLeft + kMargin, widest); wanted > width())
        resize(wanted, height());
    const int labelWidth = width() - kLabelLeft - kMargin;
    const int chrome = kDesignHeight - 164 + kMargin; // what the window needs beside the label
    const int highest = std::max(kDesignHeight, screenArea(this).height() - kScreenMargin);
    const QString shown = fitText(text, message_Label->font(), labelWidth, highest - chrome);
    message_Label->setText(shown);
    const int wanted = std::clamp(textHeight(metrics, labelWidth, shown) + chrome, kDesignHeight, highest);
    if (wanted > height())
        resize(width(), wanted);
}

void WinMessage::showBox(QWidget *parent, const QString &text, const QString &title, IconKind icon, const Then &then)
{
    Turn t = messageTurn(Turn::Kind::Message, parent, true, then);
    t.identity = QStringList{QStringLiteral("box"), text, title, QString::number(int(icon))};
    t.make = [text, title, icon](QWidget *owner) -> QDialog * {
        auto *box = new QMessageBox(owner);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->setTextFormat(Qt::PlainText); // symbols and names are data, never markup
        if (!title.isEmpty())
            box->setWindowTitle(title);
        box->setIcon(icon == IconKind::Caution ? QMessageBox::Warning
                     : icon == IconKind::Stop  ? QMessageBox::Critical
                     : icon == IconKind::Note  ? QMessageBox::Information
                                               : QMessageBox::NoIcon);
        const int highest = screenArea(owner).height() - kScreenMargin;
        // Half the screen for the text leaves room for the detail area when the user opens it.
        const QString shown =
            fitText(text, box->font(), boxTextWidth(text, QFontMetrics(box->font()), owner), highest / 2);
        box->setText(shown);
        if (plainText(shown) != text)
            box->setDetailedText(text);
        return box;
    };
    showInTurn(std::move(t));
}

void WinMessage::showFailure(QWidget *parent, const std::exception &failure)
{
    showModal(parent, QStringLiteral("Something went wrong"), DatabaseDamage::described(failure));
}

void WinMessage::ask(const Question &question, QObject *context, const std::function<void(Answer)> &answered,
                     const std::function<bool()> &stands)
{
    auto answer = std::make_shared<Answer>(Answer::Cancel);
    // The question is not attached to the window that asks: modal for the whole application.
    Turn t = messageTurn(Turn::Kind::Question, context, false, [answer, answered] {
        if (answered)
            answered(*answer);
    });
    t.identity = QStringList{question.text, question.action, question.alternate, QString::number(int(question.icon))} +
                 question.about;
    t.stands = stands;
    t.make = [question, answer](QWidget *) -> QDialog * {
        auto *box = new QMessageBox;
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName(QStringLiteral("MessageDialog"));
        box->setWindowModality(Qt::ApplicationModal);
        box->setTextFormat(Qt::PlainText);
        box->setText(question.text);
        box->setIcon(question.icon == IconKind::Caution ? QMessageBox::Warning : QMessageBox::NoIcon);
        QPushButton *action = box->addButton(question.action, QMessageBox::AcceptRole);
        QPushButton *alternate =
            question.alternate.isEmpty() ? nullptr : box->addButton(question.alternate, QMessageBox::DestructiveRole);
        QPushButton *cancel = box->addButton(QMessageBox::Cancel);
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
        // Read as it is pressed, before the box closes.
        QObject::connect(box, &QMessageBox::buttonClicked, box, [answer, action, alternate](QAbstractButton *b) {
            *answer = b == action ? Answer::Action : alternate && b == alternate ? Answer::Alternate : Answer::Cancel;
        });
        return box;
    };
    showInTurn(std::move(t));
}

void WinMessage::pressInTurn(QObject *context, const QStringList &about, const Then &act, const Then &givenUp)
{
    Turn t = messageTurn(Turn::Kind::Press, context, false, act);
    t.follows = true;
    t.identity = about;
    t.givenUp = givenUp;
    showInTurn(std::move(t));
}

void WinMessage::inTurn(QObject *context, const Then &step)
{
    Turn t = messageTurn(Turn::Kind::Step, context, false, step);
    t.follows = true;
    showInTurn(std::move(t));
}

void WinMessage::onceTold(const Then &step)
{
    if (noUser)
        return;
    std::deque<Turn> &queue = waiting();
    const auto tells = [](const Turn &t) { return t.kind == Turn::Kind::Message; };
    if (!(isOpen && openKind == Turn::Kind::Message) && std::none_of(queue.begin(), queue.end(), tells)) {
        runGuarded(followingAsker, step);
        return;
    }
    // What tells goes first, in its order; the questions and steps wait behind the step. Told more meanwhile, the
    // step waits for that too.
    const auto behind = std::stable_partition(queue.begin(), queue.end(), tells);
    Turn t;
    t.kind = Turn::Kind::Step;
    t.asker = followingAsker; // its failure is told as that window's; it runs whatever has closed meanwhile
    t.then = [step] { onceTold(step); };
    const auto at = queue.insert(behind, std::move(t));
    if (ownTurns >= 0)
        ownTurns = std::max(ownTurns, int(at - queue.begin()) + 1);
    if (!isOpen)
        postNext();
}

void WinMessage::programEnded()
{
    waiting().clear();
    ownTurns = ownTurns < 0 ? -1 : 0;
}

void WinMessage::endWithoutUser()
{
    noUser = true;
    programEnded();
}

bool WinMessage::userGone()
{
    return noUser;
}

void WinMessage::setUserGone(bool gone)
{
    noUser = gone;
}

bool WinMessage::isMessageWindow(const QWidget *window)
{
    return window && (window == openMessage.data() || window == s_instance.data());
}

QString WinMessage::fitText(const QString &text, const QFont &font, int width, int maxHeight)
{
    const QFontMetrics metrics(font);
    const QString broken = breakLongWords(text, metrics, width);
    if (textHeight(metrics, width, broken) <= maxHeight)
        return broken;
    const QStringList lines = broken.split(QLatin1Char('\n'));
    auto note = [&](qsizetype left) {
        return left == 1 ? QStringLiteral("… and 1 more line") : QStringLiteral("… and %1 more lines").arg(left);
    };
    // Whole lines while they and the count below them fit.
    qsizetype kept = 0;
    while (kept < lines.size() && textHeight(metrics, width,
                                             QStringList(lines.mid(0, kept + 1)).join(QLatin1Char('\n')) +
                                                 QLatin1Char('\n') + note(lines.size() - kept - 1)) <= maxHeight)
        ++kept;
    if (kept > 0)
        return QStringList(lines.mid(0, kept)).join(QLatin1Char('\n')) + QLatin1Char('\n') + note(lines.size() - kept);
    // Even the first line is too long: its beginning, as much as fits with the count of the rest.
    const QString first = lines.first();
    auto cut = [&](qsizetype length) {
        QString out =
            first.left(length) + QStringLiteral("… (%1 more characters)").arg(plainText(first.mid(length)).size());
        if (lines.size() > 1)
            out += QLatin1Char('\n') + note(lines.size() - 1);
        return out;
    };
    qsizetype low = 0, high = first.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (textHeight(metrics, width, cut(mid)) <= maxHeight)
            low = mid;
        else
            high = mid - 1;
    }
    return cut(low);
}

QString WinMessage::plainText(const QString &shown)
{
    return QString(shown).remove(kSoftBreak).remove(kWordJoiner);
}

WinMessage::IconKind WinMessage::iconKindFor(const QString &iconType)
{
    const QString kind = iconType.toLower();
    if (kind == QLatin1String("caution") || kind == QLatin1String("warn") || kind == QLatin1String("warning"))
        return IconKind::Caution;
    if (kind == QLatin1String("stop") || kind == QLatin1String("halt"))
        return IconKind::Stop;
    if (kind == QLatin1String("note") || kind == QLatin1String("information") || kind == QLatin1String("info"))
        return IconKind::Note;
    return IconKind::None;
}

QIcon WinMessage::iconFor(IconKind kind)
{
    QStyle *style = QApplication::style();
    switch (kind) {
    case IconKind::Caution:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case IconKind::Stop:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case IconKind::Note:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case IconKind::None:
        break;
    }
    return QIcon();
}

void WinMessage::OK_Button_Pressed()
{
    accept();
}

void WinMessage::m_center_Buttons()
{
    OK_Button->move((width() - OK_Button->width()) / 2, OK_Button->y());
}

void WinMessage::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The label grows with the window; the button keeps its distance to the bottom edge.
    message_Label->setGeometry(kLabelLeft, kMargin, width() - kLabelLeft - kMargin,
                               height() - kMargin - (kDesignHeight - 164));
    OK_Button->setGeometry(OK_Button->x(), height() - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
    m_center_Buttons();
}

bool WinMessage::eventFilter(QObject *watched, QEvent *event)
{
    // A copy leaves out the break points put into long words.
    if (watched == message_Label && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy) && message_Label->hasSelectedText()) {
        QApplication::clipboard()->setText(plainText(message_Label->selectedText()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void WinMessage::keyPressEvent(QKeyEvent *event)
{
    // OK is not a cancel button: Escape does not close the window, Return presses OK.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
