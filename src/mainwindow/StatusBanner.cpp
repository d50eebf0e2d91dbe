#include "mainwindow/StatusBanner.h"

#include "app/App.h"
#include "platform/AppLook.h"
#include "platform/FontMap.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>

#include <cmath>
#include <utility>

namespace
{

// The banner fills the band above the menu row, which no page uses for a control: it never hides one, whatever it
// says and however large the window is.
constexpr int kBannerHeight = 70;
constexpr int kBannerMargin = 8; // above and below a text that needs the room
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
    return FontMap::font(a ? a->p_FontName : QStringLiteral("Helvetica"), qMax(1, size));
}

struct Laid {
    QList<QString> texts;
    QList<qreal> tops;
    QList<qreal> heights;
    bool whole = true;
    qsizetype lastStart = 0; // where the last line shown starts
};

// Lays the text out in lines of the width, broken between words, or inside a word longer than a line (a service's
// notice may have no blanks), as far as they fit in maxHeight.
Laid layOut(const QString &text, const QFont &font, int width, qreal maxHeight)
{
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    Laid laid;
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (height + line.height() > maxHeight && !laid.texts.isEmpty()) {
            laid.whole = false;
            break;
        }
        line.setPosition(QPointF(0, height));
        laid.lastStart = line.textStart();
        laid.texts << lines.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
        laid.tops << height;
        laid.heights << line.height();
        height += line.height();
    }
    layout.endLayout();
    if (!laid.whole) {
        // The last line shown gives way to what follows it, cut, and the sign that there is more.
        const QFontMetrics metrics(font);
        QString rest = lines.mid(laid.lastStart, 2000).replace(QChar::LineSeparator, QLatin1Char(' '));
        QString cut =
            metrics.elidedText(rest, Qt::ElideRight, width - metrics.horizontalAdvance(StatusBanner::kMoreSign));
        if (cut.endsWith(QChar(0x2026)))
            cut.chop(1);
        laid.texts.last() = cut.trimmed() + StatusBanner::kMoreSign;
    }
    return laid;
}

} // namespace

const QString StatusBanner::kMoreSign = QStringLiteral("\u2026 (press for all)");

StatusBanner::StatusBanner(QWidget *canvas) : m_canvas(canvas) {}

void StatusBanner::show(const QString &text, Look look)
{
    m_passing = false;
    m_coveredText.clear();
    showAs(text, look);
}

void StatusBanner::showPassing(const QString &text)
{
    if (!m_passing) {
        const bool toRead = m_look != Look::Progress && !p_Banner_Canvas_Message.trimmed().isEmpty();
        m_coveredText = toRead ? p_Banner_Canvas_Message : QString();
        m_coveredLook = m_look;
        m_passing = true;
    }
    showAs(text, Look::Progress);
}

void StatusBanner::passed()
{
    if (!std::exchange(m_passing, false))
        return;
    const QString covered = std::exchange(m_coveredText, QString());
    if (covered.isEmpty())
        clear();
    else
        showAs(covered, m_coveredLook);
}

void StatusBanner::showAs(const QString &text, Look look)
{
    p_Banner_Canvas_Message = text;
    m_look = look;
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
    m_look = Look::Progress;
    m_closing = false;
    m_passing = false;
    m_coveredText.clear();
    refresh();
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
        qMax(p_Banner_Canvas_textY, QFontMetrics(bannerFont(p_Banner_Canvas_Fontsize)).ascent() + kBannerMargin / 2);
    m_lines.clear();
    m_whole = true;
    if (!p_Banner_Canvas_Message.trimmed().isEmpty())
        fitText();
    m_canvas->setVisible(!p_Banner_Canvas_Message.trimmed().isEmpty());
    m_canvas->repaint();
}

int StatusBanner::smallestFontSize() const
{
    return QFontInfo(m_canvas->font()).pixelSize();
}

// The text shows at the look's size and place when it fits, else smaller from the banner's top, never smaller
// than the pages' text; what does not fit even then ends the last line that does with kMoreSign (the banner never
// grows over the page).
void StatusBanner::fitText()
{
    const QString &text = p_Banner_Canvas_Message;
    const int width = m_canvas->width() - kBannerTextMargins;
    const int size = qMax(1, p_Banner_Canvas_Fontsize);
    const int top = p_Banner_Canvas_textY - QFontMetrics(bannerFont(size)).ascent();
    Laid laid = layOut(text, bannerFont(size), width, kBannerHeight - kBannerMargin / 2 - top);
    if (!laid.whole) {
        const int lowest = qMin(size, smallestFontSize());
        int fitted = qMax(size - 1, lowest);
        for (;; --fitted) {
            laid = layOut(text, bannerFont(fitted), width, kBannerHeight - 2 * kBannerMargin);
            if (laid.whole || fitted <= lowest)
                break;
        }
        p_Banner_Canvas_Fontsize = fitted;
        p_Banner_Canvas_textY = kBannerMargin + QFontMetrics(bannerFont(fitted)).ascent();
    }
    m_whole = laid.whole;
    for (qsizetype i = 0; i < laid.texts.size(); ++i)
        m_lines << Line{laid.texts.at(i), laid.tops.at(i), laid.heights.at(i)};
}

QRect StatusBanner::textRect() const
{
    const int width = m_canvas->width() - kBannerTextMargins;
    const int top = p_Banner_Canvas_textY - QFontMetrics(bannerFont(p_Banner_Canvas_Fontsize)).ascent();
    const int height = m_lines.isEmpty() ? 0 : int(std::ceil(m_lines.last().top + m_lines.last().height));
    return QRect(kBannerTextLeft, top, width, height);
}

QStringList StatusBanner::shownLines() const
{
    QStringList lines;
    for (const Line &line : m_lines)
        lines << line.text;
    return lines;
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
    const QFont font = bannerFont(p_Banner_Canvas_Fontsize);
    g.setFont(font);
    const qreal ascent = QFontMetricsF(font).ascent();
    const QRect box = textRect();
    for (const Line &line : m_lines)
        g.drawText(QPointF(box.left(), box.top() + line.top + ascent), line.text);
}
