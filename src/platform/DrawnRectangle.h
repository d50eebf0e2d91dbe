#pragma once

#include <QColor>
#include <QWidget>

// A plain rectangle of the forms: fill (a colour with alpha 0 fills nothing), a border of 0 or
// 1 pixel, square corners or rounded ones (corner size 16 is the width of the corner ellipse).
// Controls may lie inside it; a press on its own area is reported.
class DrawnRectangle : public QWidget
{
    Q_OBJECT
public:
    explicit DrawnRectangle(QWidget *parent = nullptr);

    void setFillColor(const QColor &color);
    QColor fillColor() const;
    void setBorderColor(const QColor &color);
    QColor borderColor() const;
    void setBorderThickness(int pixels);
    int borderThickness() const;
    void setCornerSize(int size);
    int cornerSize() const;

signals:
    void pressed(const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_fill{0xFF, 0xFF, 0xFF};
    QColor m_border{0x00, 0x00, 0x00};
    int m_borderThickness = 0;
    int m_cornerSize = 0;
};
