#pragma once

#include <QColor>

class QLabel;

// A label's text colour and weight as the pages set them at run time.
namespace LabelLook
{

void setTextColor(QLabel *label, const QColor &color);
QColor textColor(const QLabel *label);
void setBold(QLabel *label, bool bold = true);
// A figure shows whole: when its text is wider than the label's box at the label's design size (the size it had
// the first time it was fitted), the size steps down a pixel at a time until it fits, as the underlined titles
// do; a shorter text gets the design size back. Call it after the text and the weight are set.
void fitText(QLabel *label);
// Whether the label's text, in its font, fits the label's box.
bool textFits(const QLabel *label);

} // namespace LabelLook
