#include "platform/LabelLook.h"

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

} // namespace LabelLook
