#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>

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
    // Fills in the shared window and shows it modally; returns when the user has closed it.
    static void showModal(QWidget *parent, const QString &title, const QString &text,
                          const QString &iconType = QStringLiteral("Caution"));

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
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit WinMessage(QWidget *parent);
    static QPointer<WinMessage> s_instance;
};
