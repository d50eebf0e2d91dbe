#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

// The one message window: a system icon, a large message text and an OK button.
// There is one at a time; closing it destroys it, so the next use starts from the design values
// (title "Something went wrong", text "Error", icon kind "Caution", label font 22 px).
class WinMessage : public QDialog
{
    Q_OBJECT
public:
    enum class IconKind { None, Caution, Stop, Note };

    // The shared window: the open one, or a new one with the design values.
    static WinMessage *instance(QWidget *parent = nullptr);
    // Fills in the shared window and shows it modally; returns when the user has closed it. The window
    // grows to the text, within the screen; a text that would not fit is cut (see fitText).
    // One message at a time: one asked for while another is open (a job's report, a handler's failure, a check's
    // finding, taken up inside that message's event loop) returns at once and shows once the user has closed the
    // open one, in the order asked.
    static void showModal(QWidget *parent, const QString &title, const QString &text,
                          const QString &iconType = QStringLiteral("Caution"));
    // A plain message box (text and OK) that fits the screen: a text too long for it shows its first
    // lines and how many more there are, and the whole text in the box's scrollable detail area. It waits for an
    // open message as showModal does.
    static void showBox(QWidget *parent, const QString &text);
    // Runs `show`, which opens a modal message of its own (a question), counting it as the open message: a message
    // asked for meanwhile waits for its end.
    static void whileShown(const std::function<void()> &show);

    // The text as a box `width` pixels wide shows it within `maxHeight`: a word wider than the box gets
    // invisible break points (so it wraps instead of running off the edge), and lines that would reach
    // below `maxHeight` give way to a last line counting them.
    static QString fitText(const QString &text, const QFont &font, int width, int maxHeight);

    // "Caution"/"Warn"/"Warning", "Stop"/"Halt", "Note"/"Information"/"Info", letter case ignored.
    static IconKind iconKindFor(const QString &iconType);
    static QIcon iconFor(IconKind kind);

    // Read when the icon is painted, so a kind set after the window appeared shows at the next repaint.
    QString p_iconType = QStringLiteral("Caution");

    QLabel *message_Label = nullptr;
    QPushButton *OK_Button = nullptr;
    QWidget *Canvas1 = nullptr;

    void OK_Button_Pressed();
    void m_center_Buttons();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit WinMessage(QWidget *parent);
    static void showBoxNow(QWidget *parent, const QString &text);
    // Sizes the window to the text (within the screen) and shows the fitted text.
    void fitTo(const QString &text);
    static QPointer<WinMessage> s_instance;
};
