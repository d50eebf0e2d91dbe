#pragma once

#include <QWidget>

// A drawn button: rounded rectangle with a centred caption, hover, enabled and underline looks.
class CanvasButton : public QWidget
{
    Q_OBJECT
public:
    explicit CanvasButton(QWidget *parent = nullptr);
    void setCaption(const QString &caption);
    QString caption() const;

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_caption;
};
