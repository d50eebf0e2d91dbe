#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// A canvas drawn entirely by its window: paint and mouse-down go to the window's handlers.
// The handlers test presses by x alone against limits that the paint stored, so the canvas
// keeps no button state of its own.
class DialogCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DialogCanvas(const QString &name, bool opaque, QWidget *parent);

    std::function<void(QPainter &)> onPaint;
    // x and y of the press in the canvas's pixels; a true result consumes the press.
    std::function<bool(int x, int y)> onMouseDown;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
