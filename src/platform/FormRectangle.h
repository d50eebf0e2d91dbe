#pragma once

#include <QColor>
#include <QWidget>

// A plain rectangle control: fill, optional border (thickness 0 or more) and rounded corners.
// Often a background on which a check box or a radio group lies.
class FormRectangle : public QWidget
{
    Q_OBJECT
public:
    explicit FormRectangle(QWidget *parent = nullptr);

    void setFillColor(const QColor &c);
    QColor fillColor() const { return m_fill; }
    void setBorderColor(const QColor &c);
    QColor borderColor() const { return m_border; }
    void setBorderWidth(int w);
    int borderWidth() const { return m_borderWidth; }
    void setCornerSize(int c);
    int cornerSize() const { return m_corner; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill{Qt::white};
    QColor m_border{Qt::black};
    int m_borderWidth = 0;
    int m_corner = 0;
};
