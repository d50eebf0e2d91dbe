#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <array>
#include <optional>

class QKeyEvent;

// A drawn button: a filled rounded rectangle over the whole widget with a caption. Which look
// shows follows from its state alone (enabled, hover, mark), so painting changes nothing.
//
// The hover flag follows the mouse and, for a button that takes the focus, the focus; the
// owning window may also set it (hoverChanged tells it about every change, so it can keep its
// own flag in step). A press acts on the press itself. Keys the button gets (Return, keypad
// Enter, Escape, arrows, Tab and the rest) are offered to the owner through keyPressed first:
// the owner accepts the event to consume it; otherwise it takes its ordinary course.
class CanvasButton : public QWidget
{
    Q_OBJECT
public:
    // One look of the button. The caption stands at captionAt (start of its baseline, in
    // widget pixels) or, without it, centred.
    struct Face {
        QColor fill;
        QColor captionColor;
        int pixelSize = 20;
        bool bold = false;
        bool underline = false;
        std::optional<QPoint> captionAt;
    };
    // Marked: the underline mark of a page button; MarkedHover: marked under the pointer.
    enum class State { Normal, Hover, Marked, MarkedHover, Disabled };

    explicit CanvasButton(QWidget *parent = nullptr);
    explicit CanvasButton(const QString &caption, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;
    void setFontName(const QString &name); // mapped like the forms' font names
    QString fontName() const;
    // Width and height of the corner ellipse (the radius is half of it).
    void setCornerArc(int arc);
    int cornerArc() const;

    // Sets one look. Marked and MarkedHover follow Normal and Hover with an underline until
    // they are set themselves.
    void setFace(State state, const Face &face);
    Face face(State state) const;
    State state() const;      // the state the button is in now
    Face currentFace() const; // the look painted now

    void setHover(bool hover);
    bool isHover() const;
    void setMarked(bool marked);
    bool isMarked() const;
    // While false the disabled look shows although the widget is enabled (for example while no
    // symbol is chosen). Either way a disabled button ignores presses: neither pressed() nor a
    // form's MouseDown handler hears of them.
    void setLookEnabled(bool enabled);
    bool isLookEnabled() const;

    void setFollowsMouse(bool follows);
    void setFollowsFocus(bool follows);
    void setTakesFocus(bool takes);

signals:
    void pressed();
    void hoverChanged(bool hover);
    void keyPressed(QKeyEvent *event);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setDefaultFaces();

    QString m_caption;
    QString m_fontName = QStringLiteral("Helvetica");
    int m_cornerArc = 15;
    std::array<Face, 5> m_faces;
    bool m_markedSet = false;
    bool m_markedHoverSet = false;
    bool m_hover = false;
    bool m_marked = false;
    bool m_lookEnabled = true;
    bool m_followsMouse = true;
    bool m_followsFocus = true;
};
