#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>

// A drawn button of the Details page family: a filled rounded rectangle over the whole widget with a caption
// drawn at fixed baseline positions. Three looks: disabled (grey fill, grey caption), enabled (blue fill,
// white caption) and enabled with hover (bold, larger caption). The hover flag belongs to the owning window:
// the button reports mouse and focus changes and the window sets the flag back with setHover().
// A press acts on mouse-down; no key presses it.
class DetailsCanvasButton : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QString family = QStringLiteral("Helvetica");
        int arc = 15;
        int size = 26;         // caption without hover; also the disabled caption
        QPoint at{21, 26};     // baseline start of that caption
        bool bold = false;     // weight of that caption when enabled
        bool disabledBold = false;
        int hoverSize = 30;    // caption with hover, always bold
        QPoint hoverAt{17, 27};
        QColor fill{0x00, 0x96, 0xFF};
        std::optional<QColor> hoverFill; // the menu-style small buttons change their fill with hover
        QColor text{0xFF, 0xFF, 0xFF};
        QColor disabledFill{0xD4, 0xD4, 0xD4};
        QColor disabledText{0x80, 0x80, 0x80};
    };

    DetailsCanvasButton(const QString &caption, const Look &look, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setHover(bool hover);
    bool hover() const { return m_hover; }
    const Look &look() const { return m_look; }
    void setLook(const Look &look);

    // "Helvetica" and "System" map to the sans font this machine has.
    static QFont captionFont(const QString &family, int pixelSize, bool bold);

signals:
    void pressed(); // mouse-down on an enabled button
    void mouseEntered();
    void mouseExited();
    void focusReceived();
    void focusLost();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_caption;
    Look m_look;
    bool m_hover = false;
};
