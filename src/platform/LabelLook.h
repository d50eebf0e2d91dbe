#pragma once

#include <QColor>

class QLabel;

// A label's text colour and weight as the pages set them at run time.
namespace LabelLook
{

void setTextColor(QLabel *label, const QColor &color);
QColor textColor(const QLabel *label);
void setBold(QLabel *label, bool bold = true);

} // namespace LabelLook
