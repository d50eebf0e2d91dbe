#pragma once

#include <QColor>
#include <QLineEdit>

#include <functional>

// One member of a window's set of like cells (days, weekdays, months, years): a read-only,
// bordered text field that knows its index. Presses go to one handler of the window, which
// tells the members apart by the index.
class CellField : public QLineEdit
{
    Q_OBJECT
public:
    CellField(const QString &setName, int index, QWidget *parent);

    int index() const { return m_index; }

    void setColors(const QColor &background, const QColor &text);
    // The picked member of the set: white on dark blue; every other member black on white.
    void setMarked(bool marked);
    QColor backgroundColor() const;
    QColor textColor() const;
    void setPixelFontSize(int pixels);

    // The cell, x and y of the press; a true result consumes the press, false lets the
    // field handle it as usual (focus, caret).
    std::function<bool(CellField *, int x, int y)> onMouseDown;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_index;
};
