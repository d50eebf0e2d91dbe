#include "app/WinMessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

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

    OK_Button->setFocus();
}

WinMessage *WinMessage::instance(QWidget *parent)
{
    if (!s_instance)
        s_instance = new WinMessage(parent);
    return s_instance;
}

void WinMessage::showModal(QWidget *parent, const QString &title, const QString &text, const QString &iconType)
{
    WinMessage *w = instance(parent);
    w->setWindowTitle(title);
    w->message_Label->setText(text);
    w->p_iconType = iconType;
    w->Canvas1->update();
    w->exec();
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

void WinMessage::keyPressEvent(QKeyEvent *event)
{
    // OK is not a cancel button: Escape does not close the window, Return presses OK.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
