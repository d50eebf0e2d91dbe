/*
 * Paints a button from a table of five faces and turns mouse, key and focus events into signals
 * for its owner. Setters and events only change flags and ask for a repaint; state() reduces the
 * flags to one state, and paintEvent draws the face stored for it. Mouse and focus share one hover
 * flag, so whichever event came last decides it. Keys go to the owner through keyPressed before
 * the widget's own handling, and the accepted flag of the event carries the owner's answer back.
 */
#include "platform/CanvasButton.h"

#include "platform/AppLook.h"
#include "platform/FontMap.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CanvasButton::CanvasButton(QWidget *parent) : QWidget(parent)
{
    setDefaultFaces();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);
}

CanvasButton::CanvasButton(const QString &caption, QWidget *parent) : CanvasButton(parent)
{
    m_caption = caption;
}

void CanvasButton::setDefaultFaces()
{
    // The palette of the drawn buttons on the pages and in the dialogs.
    const QColor fill = AppLook::p_colorBlueOnBrown;
    const QColor text = AppLook::p_colorTextOnBlueButton;
    const QColor offFill = AppLook::p_colorButtonDisabledBackground;
    const QColor offText = AppLook::p_colorButtonDisabledForeground;

    // The hover face differs only by a larger, bold caption: 22 pixels instead of 20.
    Face normal{fill, text, 20, false, false, std::nullopt};
    Face hover{fill, text, 22, true, false, std::nullopt};
    Face disabled{offFill, offText, 20, false, false, std::nullopt};
    m_faces[size_t(State::Normal)] = normal;
    m_faces[size_t(State::Hover)] = hover;
    m_faces[size_t(State::Disabled)] = disabled;
    // The normal and hover faces are already stored as copies, so these underlines reach only the
    // two marked faces.
    normal.underline = true;
    hover.underline = true;
    m_faces[size_t(State::Marked)] = normal;
    m_faces[size_t(State::MarkedHover)] = hover;
}

void CanvasButton::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

QString CanvasButton::caption() const
{
    return m_caption;
}

void CanvasButton::setFontName(const QString &name)
{
    m_fontName = name;
    update();
}

QString CanvasButton::fontName() const
{
    return m_fontName;
}

void CanvasButton::setCornerArc(int arc)
{
    // A negative arc becomes 0, which draws square corners.
    m_cornerArc = std::max(0, arc);
    update();
}

int CanvasButton::cornerArc() const
{
    return m_cornerArc;
}

void CanvasButton::setFace(State state, const Face &face)
{
    m_faces[size_t(state)] = face;
    Face marked = face;
    marked.underline = true;
    if (state == State::Marked)
        m_markedSet = true;
    else if (state == State::MarkedHover)
        m_markedHoverSet = true;
    else if (state == State::Normal && !m_markedSet)
        m_faces[size_t(State::Marked)] = marked;
    else if (state == State::Hover && !m_markedHoverSet)
        m_faces[size_t(State::MarkedHover)] = marked;
    update();
}

CanvasButton::Face CanvasButton::face(State state) const
{
    return m_faces[size_t(state)];
}

CanvasButton::State CanvasButton::state() const
{
    // Disabled wins over hover and mark. Their flags are kept, so the button returns to the right
    // look once it is enabled again.
    if (!isEnabled() || !m_lookEnabled)
        return State::Disabled;
    if (m_hover)
        return m_marked ? State::MarkedHover : State::Hover;
    return m_marked ? State::Marked : State::Normal;
}

CanvasButton::Face CanvasButton::currentFace() const
{
    return m_faces[size_t(state())];
}

void CanvasButton::setHover(bool hover)
{
    // Stopping on an unchanged value lets an owner call setHover from its hoverChanged handler
    // without starting an endless exchange.
    if (hover == m_hover)
        return;
    m_hover = hover;
    update();
    emit hoverChanged(hover);
}

bool CanvasButton::isHover() const
{
    return m_hover;
}

void CanvasButton::setMarked(bool marked)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    update();
}

bool CanvasButton::isMarked() const
{
    return m_marked;
}

void CanvasButton::setLookEnabled(bool enabled)
{
    if (enabled == m_lookEnabled)
        return;
    m_lookEnabled = enabled;
    update();
}

bool CanvasButton::isLookEnabled() const
{
    return m_lookEnabled;
}

void CanvasButton::setFollowsMouse(bool follows)
{
    m_followsMouse = follows;
}

void CanvasButton::setFollowsFocus(bool follows)
{
    m_followsFocus = follows;
}

void CanvasButton::setTakesFocus(bool takes)
{
    setFocusPolicy(takes ? Qt::StrongFocus : Qt::NoFocus);
}

bool CanvasButton::event(QEvent *event)
{
    // Tab normally moves the focus before keyPressEvent sees it; the owner may want it first.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool wasAccepted = key->isAccepted();
            // The event is cleared to ignored before it is offered, so an accepted flag afterwards
            // can only mean that the owner consumed the key.
            key->ignore();
            emit keyPressed(key);
            if (key->isAccepted())
                return true;
            key->setAccepted(wasAccepted); // the focus moves once, here, not again in the parent
        }
    }
    return QWidget::event(event);
}

void CanvasButton::paintEvent(QPaintEvent *)
{
    const Face f = currentFace();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (f.fill.isValid() && f.fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(f.fill);
        const qreal radius = m_cornerArc / 2.0;
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    if (m_caption.isEmpty())
        return;
    QFont font = FontMap::font(m_fontName, f.pixelSize);
    font.setBold(f.bold);
    font.setUnderline(f.underline);
    // A caption wider than its room (a bold hover look) is drawn a size smaller until it fits, never cut.
    const int room = f.captionAt ? width() - f.captionAt->x() - 1 : width() - 2;
    // Each pass sets size - 1 while size is above 6, so a caption that starts at 22 can shrink to
    // 6 pixels and no further.
    for (int size = f.pixelSize; size > 6 && QFontMetrics(font).horizontalAdvance(m_caption) > room; --size)
        font.setPixelSize(size - 1);
    p.setFont(font);
    p.setPen(f.captionColor);
    if (f.captionAt)
        p.drawText(*f.captionAt, m_caption);
    else
        p.drawText(rect(), int(Qt::AlignCenter | Qt::TextSingleLine), m_caption);
}

void CanvasButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Accepted even when the button looks disabled, so that the press does not travel on to the
    // parent widget.
    event->accept();
    // Disabled, or only looking so: a press does nothing.
    if (state() != State::Disabled)
        emit pressed();
}

void CanvasButton::keyPressEvent(QKeyEvent *event)
{
    // Key events arrive accepted; without this the owner's silence would count as consuming the
    // key and the parent would never see it.
    event->ignore();
    emit keyPressed(event);
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

void CanvasButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_followsMouse)
        setHover(true);
}

void CanvasButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_followsMouse)
        setHover(false);
}

void CanvasButton::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_followsFocus)
        setHover(true);
}

void CanvasButton::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (m_followsFocus)
        setHover(false);
}

void CanvasButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}
