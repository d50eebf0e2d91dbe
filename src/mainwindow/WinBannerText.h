#pragma once

#include <QDialog>
#include <QPointer>

class QPlainTextEdit;
class QPushButton;

// A banner message the band could not show whole, in a window of its own: the text wraps and scrolls, the user
// selects and copies any part of it, or all of it with Copy. One at a time; it does not wait for its close, so a
// running job goes on saying what it does on the banner. Closing it hides it for the next message.
class WinBannerText : public QDialog
{
    Q_OBJECT
public:
    // Shows the text in the window, made over `parent` the first time.
    static WinBannerText *showText(QWidget *parent, const QString &text);
    static WinBannerText *existing() { return s_instance; }

    QPlainTextEdit *BannerText_TextArea = nullptr;
    QPushButton *Copy_Button = nullptr;
    QPushButton *Close_Button = nullptr;

private:
    explicit WinBannerText(QWidget *parent);
    static QPointer<WinBannerText> s_instance;
};
