/*
 * Draws a rounded button and turns mouse and focus changes into signals. The hover look goes round
 * through the owner: entering emits mouseEntered(), the owner answers with setHover(true), and
 * that stores the flag and asks for a repaint. The class never sets the flag by itself.
 */
#include "pages/DetailsCanvasButton.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

DetailsCanvasButton::DetailsCanvasButton(const QString &caption, const Look &look, QWidget *parent)
    : QWidget(parent), m_caption(caption), m_look(look)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

void DetailsCanvasButton::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void DetailsCanvasButton::setLook(const Look &look)
{
    m_look = look;
    update();
}

void DetailsCanvasButton::setHover(bool hover)
{
    m_hover = hover;
    update();
}

QFont DetailsCanvasButton::captionFont(const QString &family, int pixelSize, bool bold)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const bool mono = family.compare(QLatin1String("Lucida Console"), Qt::CaseInsensitive) == 0
                      || family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0;
    if (mono)
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Qt refuses a pixel size of zero or less, so 0 or -3 becomes 1 here.
    f.setPixelSize(qMax(1, pixelSize));
    f.setBold(bold);
    return f;
}

void DetailsCanvasButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // An arc is the width of the corner's ellipse: the radius is half of it.
    const qreal radius = m_look.arc / 2.0;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    // The flag may still be set when the button is disabled; it then counts for nothing, and fill,
    // size and position stay the disabled ones.
    const bool hovered = enabled && m_hover;
    const QColor fill = !enabled ? m_look.disabledFill : hovered && m_look.hoverFill ? *m_look.hoverFill : m_look.fill;
    p.fillPath(path, fill);

    p.setPen(enabled ? m_look.text : m_look.disabledText);
    // With the default look the caption goes from plain 26 at (21, 26) to bold 30 at (17, 27).
    const bool bold = hovered || (enabled ? m_look.bold : m_look.disabledBold);
    p.setFont(captionFont(m_look.family, hovered ? m_look.hoverSize : m_look.size, bold));
    p.drawText(hovered ? m_look.hoverAt : m_look.at, m_caption);
}

void DetailsCanvasButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled())
        emit pressed();
}

void DetailsCanvasButton::enterEvent(QEnterEvent *)
{
    emit mouseEntered();
}

void DetailsCanvasButton::leaveEvent(QEvent *)
{
    emit mouseExited();
}

void DetailsCanvasButton::focusInEvent(QFocusEvent *)
{
    // The base class handler is not called, so a changed look on focus depends on the owner
    // calling setHover().
    emit focusReceived();
}

void DetailsCanvasButton::focusOutEvent(QFocusEvent *)
{
    emit focusLost();
}

void DetailsCanvasButton::keyPressEvent(QKeyEvent *event)
{
    // No key presses a drawn button; the key takes its ordinary course.
    event->ignore();
}
