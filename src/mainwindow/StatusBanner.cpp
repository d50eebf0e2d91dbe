#include "mainwindow/StatusBanner.h"

#include "app/App.h"
#include "platform/AppLook.h"
#include "platform/FontMap.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>

#include <cmath>

namespace
{

constexpr int kBannerHeight = 100; // the banner's height when its text fits
constexpr int kBannerMargin = 8;   // above and below a text that needs the room
constexpr int kBannerMinFontSize = 12;
constexpr int kBannerTextLeft = 35;
constexpr int kBannerTextMargins = 80; // the text's width is the banner's less this

// The looks: a progress text is large (the banner places a large text low); a problem is small enough to fit
// its text, near the top.
constexpr int kProgressFontSize = 65;
constexpr int kProblemFontSize = 22;
constexpr int kProblemTextY = 45;

QFont bannerFont(int size)
{
    const App *a = App::instance();
    return FontMap::font(a ? a->p_FontName : QStringLiteral("Helvetica"), size);
}

// Lays the text out in lines of the width, broken between words, or inside a word longer than a line (a
// service's notice may have no blanks); gives the height of the lines.
int layOut(QTextLayout &layout, const QString &text, const QFont &font, int width)
{
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(lines);
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

int textHeight(const QString &text, int size, int width)
{
    QTextLayout layout;
    return layOut(layout, text, bannerFont(size), width);
}

} // namespace

StatusBanner::StatusBanner(QWidget *canvas, QWidget *window) : m_canvas(canvas), m_window(window) {}

void StatusBanner::show(const QString &text, Look look)
{
    p_Banner_Canvas_Message = text;
    if (look == Look::Progress) {
        p_Banner_Canvas_Fontsize = kProgressFontSize;
    } else {
        p_Banner_Canvas_Fontsize = kProblemFontSize;
        p_Banner_Canvas_textY = kProblemTextY;
    }
    m_closing = look == Look::Closing;
    refresh();
}

void StatusBanner::clear()
{
    p_Banner_Canvas_Message.clear();
    m_closing = false;
    refresh();
}

void StatusBanner::pageChanged()
{
    if (m_closing)
        clear();
}

void StatusBanner::refresh()
{
    m_canvas->resize(m_canvas->width(), kBannerHeight);
    const int h = kBannerHeight;
    if (p_Banner_Canvas_Fontsize >= 35)
        p_Banner_Canvas_textY = int(h * 0.7);
    if (p_Banner_Canvas_Message.left(5).compare(QLatin1String("Thank"), Qt::CaseInsensitive) == 0) {
        p_Banner_Canvas_textY = int(h * 0.3);
        p_Banner_Canvas_Fontsize = 21;
    }
    if (!p_Banner_Canvas_Message.trimmed().isEmpty())
        fitText();
    m_canvas->setVisible(!p_Banner_Canvas_Message.trimmed().isEmpty());
    m_canvas->repaint();
}

// The whole text shows: at the look's size and place when it fits, else smaller from the banner's top, and
// at the smallest size the banner grows down as far as the window lets it.
void StatusBanner::fitText()
{
    const QString &text = p_Banner_Canvas_Message;
    const int width = m_canvas->width() - kBannerTextMargins;
    const int size = qMax(1, p_Banner_Canvas_Fontsize);
    if (p_Banner_Canvas_textY - QFontMetrics(bannerFont(size)).ascent() + textHeight(text, size, width) <=
        kBannerHeight - kBannerMargin / 2)
        return;
    int fitted = size;
    while (fitted > kBannerMinFontSize &&
           kBannerMargin + textHeight(text, fitted, width) > kBannerHeight - kBannerMargin)
        --fitted;
    p_Banner_Canvas_Fontsize = fitted;
    p_Banner_Canvas_textY = kBannerMargin + QFontMetrics(bannerFont(fitted)).ascent();
    const int needed = 2 * kBannerMargin + textHeight(text, fitted, width);
    const int room = m_window->height() - m_canvas->y() - kBannerMargin;
    if (needed > kBannerHeight)
        m_canvas->resize(m_canvas->width(), qMax(kBannerHeight, qMin(needed, room)));
}

QRect StatusBanner::textRect() const
{
    const int width = m_canvas->width() - kBannerTextMargins;
    const QFont font = bannerFont(p_Banner_Canvas_Fontsize);
    return QRect(kBannerTextLeft, p_Banner_Canvas_textY - QFontMetrics(font).ascent(), width,
                 textHeight(p_Banner_Canvas_Message, p_Banner_Canvas_Fontsize, width));
}

void StatusBanner::paint(QPainter &g) const
{
    if (p_Banner_Canvas_Message.trimmed().isEmpty())
        return;
    const int w = m_canvas->width();
    const int h = m_canvas->height();
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(AppLook::p_colorCanvasBackgroundOnBrown);
    g.drawRoundedRect(QRectF(0, 0, w, h), 7.5, 7.5);
    g.setPen(AppLook::p_colorWhiteOnBrown);
    // Wrapped to w - 80 with the first line's baseline at textY; drawn as plain text.
    const QRect box = textRect();
    QTextLayout layout;
    layOut(layout, p_Banner_Canvas_Message, bannerFont(p_Banner_Canvas_Fontsize), box.width());
    layout.draw(&g, box.topLeft());
}
