/*
 * Gives the date windows a common base: a brown fill under an optional picture, pixel-sized fonts
 * for drawn text, and virtual handlers that are called when activation changes.
 */
#include "dialogs/DateWindow.h"

#include "platform/Pictures.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace
{
// Shown where the backdrop picture is missing, close to its brown tones.
const QColor kBackdropFallback{0x5C, 0x3A, 0x21};
} // namespace

QPixmap DateWindow::background6()
{
    return Pictures::background6();
}

DateWindow::DateWindow(const QString &name, Qt::WindowFlags flags) : QWidget(nullptr, flags)
{
    setObjectName(name);
    // Qt no longer erases the background, so paintEvent must cover the whole rect; its fill comes
    // first for that reason.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QFont DateWindow::drawingFont(const QString &family, double pixelSize, bool bold)
{
    QFont f(family);
    // Pixel sizes must be positive whole numbers: 38.64 becomes 39, and 0.3 becomes 1 instead of
    // 0.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    return f;
}

QFont DateWindow::fittedFont(QFont font, const QString &text, double maxWidth)
{
    // Shrinks by one pixel per pass and stops at 6, so a very long text can still be wider than
    // maxWidth.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > maxWidth)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void DateWindow::placeAt(qint64 left, qint64 top)
{
    setGeometry(int(left), int(top), width(), height());
}

void DateWindow::showActivated()
{
    show();
    raise();
    activateWindow();
}

void DateWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        Event_Activated();
    else
        Event_Deactivated();
}

void DateWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kBackdropFallback);
    if (!m_backdrop.isNull())
        p.drawPixmap(0, 0, m_backdrop); // drawn at its own size from the top left, not scaled
}
