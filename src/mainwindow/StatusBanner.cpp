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

// The banner fills the band above the menu row, which no page uses for a control: it never hides one, whatever it
// says and however large the window is.
constexpr int kBannerHeight = 70;
constexpr int kBannerMargin = 8; // above and below a text that needs the room
constexpr int kBannerMinFontSize = 9;
constexpr int kBannerTextLeft = 35;
constexpr int kBannerTextMargins = 80; // the text's width is the banner's less this

// The looks: a progress text is large (the banner places a large text low); a problem is small enough to fit
// its text, near the top.
constexpr int kProgressFontSize = 40;
constexpr int kProblemFontSize = 18;
constexpr int kProblemTextY = 24;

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

StatusBanner::StatusBanner(QWidget *canvas) : m_canvas(canvas) {}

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
    // A look's first line never starts above the banner.
    p_Banner_Canvas_textY =
        qMax(p_Banner_Canvas_textY,
             QFontMetrics(bannerFont(qMax(1, p_Banner_Canvas_Fontsize))).ascent() + kBannerMargin / 2);
    if (!p_Banner_Canvas_Message.trimmed().isEmpty())
        fitText();
    m_canvas->setVisible(!p_Banner_Canvas_Message.trimmed().isEmpty());
    m_canvas->repaint();
}

// The text shows at the look's size and place when it fits, else smaller from the banner's top; a text that does
// not fit even at the smallest size ends its last line with "…" (the banner never grows over the page).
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
}

QRect StatusBanner::textRect() const
{
    const int width = m_canvas->width() - kBannerTextMargins;
    const QFont font = bannerFont(p_Banner_Canvas_Fontsize);
    const int top = p_Banner_Canvas_textY - QFontMetrics(font).ascent();
    // What is drawn: the lines that fit in the banner.
    const int height = qMin(textHeight(p_Banner_Canvas_Message, p_Banner_Canvas_Fontsize, width),
                            m_canvas->height() - kBannerMargin / 2 - top);
    return QRect(kBannerTextLeft, top, width, height);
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
    const QFont font = bannerFont(p_Banner_Canvas_Fontsize);
    QTextLayout layout;
    layOut(layout, p_Banner_Canvas_Message, font, box.width());
    // Each line that fits; the last of them ends with "…" when more would follow.
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const bool more = i + 1 < layout.lineCount();
        const bool nextFits = more && layout.lineAt(i + 1).rect().bottom() <= box.height();
        if (line.rect().bottom() > box.height() && i > 0)
            break;
        if (more && !nextFits) {
            QString rest = layout.text().mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            g.setFont(font);
            const QString elided = QFontMetrics(font).elidedText(rest, Qt::ElideRight, box.width());
            g.drawText(QPointF(box.left(), box.top() + line.y() + line.ascent()), elided);
            break;
        }
        line.draw(&g, box.topLeft());
    }
}
