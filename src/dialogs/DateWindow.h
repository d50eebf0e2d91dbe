#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>

// Base of the calendar and its pickers: the shared backdrop picture, placement of the content
// area at a screen point, and activation changes turned into Event_Activated / Event_Deactivated.
class DateWindow : public QWidget
{
    Q_OBJECT
public:
    // The shared backdrop picture (Pictures::background6).
    static QPixmap background6();

    // Puts the window's content area (not its frame) at the screen point.
    void placeAt(qint64 left, qint64 top);
    // Shows the window without modality, in front, as the active window.
    void showActivated();

    // Font for the drawn parts: "Helvetica" maps to the system's sans font; sizes are pixels.
    static QFont drawingFont(const QString &family, double pixelSize, bool bold);
    // The font made smaller, if need be, so that text stays within maxWidth.
    static QFont fittedFont(QFont font, const QString &text, double maxWidth);

    virtual void Event_Activated() {}
    virtual void Event_Deactivated() {}

protected:
    DateWindow(const QString &name, Qt::WindowFlags flags);
    // The backdrop stands in for the window's background colour, which is never painted.
    void setBackdrop(const QPixmap &picture) { m_backdrop = picture; }
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_backdrop;
};
