/*
 * Edits a label's palette or font as a copy and sets it back, and measures text against the
 * label's contents rectangle. Fitting and the fit check share one width measure.
 */
#include "platform/LabelLook.h"

#include <QFontMetrics>
#include <QLabel>

namespace LabelLook
{

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

QColor textColor(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

void setBold(QLabel *label, bool bold)
{
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

namespace
{

const char *const kDesignSize = "_designPixelSize";

int textWidth(const QFont &font, const QString &text)
{
    const QFontMetrics m(font);
    // Glyphs can be drawn beyond their advance, so the larger of the two widths counts.
    return qMax(m.horizontalAdvance(text), m.boundingRect(text).width());
}

} // namespace

void fitText(QLabel *label)
{
    QFont font = label->font();
    // An unset property reads as 0: the first call stores the font's size, as later the font may
    // already be shrunk.
    int design = label->property(kDesignSize).toInt();
    if (design <= 0) {
        design = font.pixelSize();
        if (design <= 0)
            return; // a size in points is none of the form tables'
        label->setProperty(kDesignSize, design);
    }
    font.setPixelSize(design);
    const int room = label->contentsRect().width();
    // Stops at 6 pixels even if the text is still too wide.
    while (font.pixelSize() > 6 && textWidth(font, label->text()) > room)
        font.setPixelSize(font.pixelSize() - 1);
    if (font != label->font())
        label->setFont(font);
}

bool textFits(const QLabel *label)
{
    return textWidth(label->font(), label->text()) <= label->contentsRect().width();
}

} // namespace LabelLook
