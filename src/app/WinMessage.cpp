#include "app/WinMessage.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <deque>
#include <memory>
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
// The width a plain message box gives its text.
constexpr int kBoxTextWidth = 480;
const QChar kSoftBreak(0x200B); // zero width space: a break point that shows nothing

// The messages open now (a window, a box or a question) and those asked for meanwhile, which wait for them: a
// modal window opened inside another's event loop would leave that one's exec() under it, and the shared window
// cannot be shown twice.
int openMessages = 0;
struct Waiting {
    QPointer<QWidget> parent;
    std::function<void(QWidget *parent)> show;
};
std::deque<Waiting> &waiting()
{
    static std::deque<Waiting> queue;
    return queue;
}

void showInTurn(QWidget *parent, std::function<void(QWidget *parent)> show);

// The next waiting message, from the event loop once the closed message's own exec() has returned.
void messageClosed()
{
    if (--openMessages > 0 || waiting().empty())
        return;
    QTimer::singleShot(0, qApp, [] {
        if (openMessages > 0 || waiting().empty())
            return;
        Waiting next = std::move(waiting().front());
        waiting().pop_front();
        // A window closed meanwhile leaves the message without a parent, never without a showing.
        showInTurn(next.parent, std::move(next.show));
    });
}

// Runs `show`, which returns once its message has closed, counting that message as open.
void whileOpen(const std::function<void()> &show)
{
    ++openMessages;
    struct Closed {
        ~Closed() { messageClosed(); }
    } closed;
    show();
}

// Shows a message now, or once the open one has closed. `show` opens it within whileOpen, or counts it open
// itself until it closes.
void showInTurn(QWidget *parent, std::function<void(QWidget *parent)> show)
{
    if (openMessages > 0) {
        waiting().push_back({parent, std::move(show)});
        return;
    }
    show(parent);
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

// Break points inside every word wider than the box.
QString breakLongWords(const QString &text, const QFontMetrics &metrics, int width)
{
    QString out;
    QString word;
    auto flush = [&] {
        if (metrics.horizontalAdvance(word) <= width) {
            out += word;
        } else {
            QString piece;
            for (const QChar c : word) {
                if (!piece.isEmpty() && metrics.horizontalAdvance(piece + c) > width) {
                    out += piece + kSoftBreak;
                    piece.clear();
                }
                piece += c;
            }
            out += piece;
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

WinMessage *WinMessage::instance(QWidget *parent)
{
    if (!s_instance)
        s_instance = new WinMessage(parent);
    return s_instance;
}

WinMessage *WinMessage::current()
{
    return s_instance && s_instance->isVisible() ? s_instance.data() : nullptr;
}

void WinMessage::showModal(QWidget *parent, const QString &title, const QString &text, const QString &iconType)
{
    showInTurn(parent, [title, text, iconType](QWidget *owner) {
        whileOpen([&] {
            WinMessage *w = instance(owner);
            w->setWindowTitle(title);
            w->fitTo(text);
            w->p_iconType = iconType;
            w->Canvas1->update();
            w->exec();
        });
    });
}

void WinMessage::showWithoutWaiting(QWidget *parent, const QString &title, const QString &text, const QString &iconType,
                                    int textPixelSize, const std::function<void(WinMessage *)> &shown)
{
    showInTurn(parent, [=](QWidget *owner) {
        // Under a modal window the notice would take no input: it goes with that window.
        if (QWidget *modal = QApplication::activeModalWidget())
            owner = modal;
        WinMessage *w = instance(owner);
        ++openMessages;
        // Closed by its button, its title bar or its parent's end, once.
        auto counted = std::make_shared<bool>(false);
        auto closed = [counted] {
            if (std::exchange(*counted, true))
                return;
            // Its deletion waits for the event loop; the next message starts from a new window.
            s_instance = nullptr;
            messageClosed();
        };
        connect(w, &QDialog::finished, qApp, closed);
        connect(w, &QObject::destroyed, qApp, closed);
        w->setWindowTitle(title);
        if (textPixelSize > 0) {
            QFont font = w->message_Label->font();
            font.setPixelSize(textPixelSize);
            w->message_Label->setFont(font);
        }
        w->fitTo(text);
        w->p_iconType = iconType;
        w->Canvas1->update();
        w->show();
        if (shown)
            shown(w);
    });
}

void WinMessage::fitTo(const QString &text)
{
    const QFontMetrics metrics(message_Label->font());
    const int labelWidth = width() - kLabelLeft - kMargin;
    const int chrome = kDesignHeight - 164 + kMargin; // what the window needs beside the label
    const int highest = std::max(kDesignHeight, screenArea(this).height() - kScreenMargin);
    const QString shown = fitText(text, message_Label->font(), labelWidth, highest - chrome);
    message_Label->setText(shown);
    const int wanted = std::clamp(textHeight(metrics, labelWidth, shown) + chrome, kDesignHeight, highest);
    if (wanted > height())
        resize(width(), wanted);
}

void WinMessage::showBox(QWidget *parent, const QString &text, const QString &title, IconKind icon)
{
    showInTurn(parent, [text, title, icon](QWidget *owner) {
        whileOpen([&] {
            QMessageBox box(owner);
            box.setTextFormat(Qt::PlainText); // symbols and names are data, never markup
            if (!title.isEmpty())
                box.setWindowTitle(title);
            box.setIcon(icon == IconKind::Caution ? QMessageBox::Warning
                        : icon == IconKind::Stop  ? QMessageBox::Critical
                        : icon == IconKind::Note  ? QMessageBox::Information
                                                  : QMessageBox::NoIcon);
            const int highest = screenArea(owner).height() - kScreenMargin;
            // Half the screen for the text leaves room for the detail area when the user opens it.
            const QString shown = fitText(text, box.font(), kBoxTextWidth, highest / 2);
            box.setText(shown);
            if (shown != text && QString(shown).remove(kSoftBreak) != text)
                box.setDetailedText(text);
            box.exec();
        });
    });
}

void WinMessage::ask(const Question &question, QObject *context, const std::function<void(Answer)> &answered)
{
    const QPointer<QObject> asker(context);
    showInTurn(nullptr, [question, asker, hadAsker = context != nullptr, answered](QWidget *) {
        Answer answer = Answer::Cancel;
        whileOpen([&] {
            QMessageBox box;
            box.setObjectName(QStringLiteral("MessageDialog"));
            box.setWindowModality(Qt::ApplicationModal);
            box.setTextFormat(Qt::PlainText);
            box.setText(question.text);
            box.setIcon(question.icon == IconKind::Caution ? QMessageBox::Warning : QMessageBox::NoIcon);
            QPushButton *action = box.addButton(question.action, QMessageBox::AcceptRole);
            QPushButton *alternate = question.alternate.isEmpty()
                                         ? nullptr
                                         : box.addButton(question.alternate, QMessageBox::DestructiveRole);
            QPushButton *cancel = box.addButton(QMessageBox::Cancel);
            box.setDefaultButton(cancel);
            box.setEscapeButton(cancel);
            box.exec();
            if (box.clickedButton() == action)
                answer = Answer::Action;
            else if (alternate && box.clickedButton() == alternate)
                answer = Answer::Alternate;
        });
        // The window that asked may have closed while the question waited.
        if (answered && (!hadAsker || asker))
            answered(answer);
    });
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
            first.left(length) +
            QStringLiteral("… (%1 more characters)").arg(first.size() - length - first.mid(length).count(kSoftBreak));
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
        QApplication::clipboard()->setText(message_Label->selectedText().remove(kSoftBreak));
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
