/*
 * A read-only line edit used as a coloured cell that can be pressed. Its colours live in the
 * widget's palette, so the getters read back what setColors wrote. A press reaches the base class
 * only when onMouseDown is unset or returns false.
 */
#include "dialogs/CellField.h"

#include <QMouseEvent>
#include <QtMath>

CellField::CellField(const QString &setName, int index, QWidget *parent) : QLineEdit(parent), m_index(index)
{
    setObjectName(setName);
    setReadOnly(true);
    setFrame(true);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setPixelFontSize(13); // the system font at its default size
    setMarked(false);
}

void CellField::setMarked(bool marked)
{
    static const QColor markBackground{0x00, 0x00, 0xAA};
    if (marked)
        setColors(markBackground, Qt::white);
    else
        setColors(Qt::white, Qt::black);
}

void CellField::setColors(const QColor &background, const QColor &text)
{
    QPalette pal = palette();
    // Setting all three groups keeps the cell's look when its window loses focus or it is
    // disabled, and lets the getters read the Active group alone.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, background);
        pal.setColor(group, QPalette::Window, background);
        pal.setColor(group, QPalette::Text, text);
    }
    setPalette(pal);
}

QColor CellField::backgroundColor() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

QColor CellField::textColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

void CellField::setPixelFontSize(int pixels)
{
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
}

void CellField::mousePressEvent(QMouseEvent *event)
{
    // The handler is tested first because calling an empty std::function throws.
    if (onMouseDown && onMouseDown(this, qFloor(event->position().x()), qFloor(event->position().y()))) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}
