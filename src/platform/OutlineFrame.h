#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// The outline of a rounded rectangle over the whole widget, nothing filled: the backdrop shows
// through, and labels inside it lie above the line.
class OutlineFrame : public QWidget
{
    Q_OBJECT
public:
    explicit OutlineFrame(QWidget *parent = nullptr);

    void setOutlineColor(const QColor &color);
    QColor outlineColor() const;
    void setCornerArc(int arc); // width of the corner ellipse
    int cornerArc() const;
    void setLineWidth(int pixels);

    // Draws such an outline over `area` (a canvas's Paint handler draws the same frame on its own).
    static void draw(QPainter &painter, const QRect &area, const QColor &color, int cornerArc = 16, int lineWidth = 1);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    int m_cornerArc = 16;
    int m_lineWidth = 1;
};
