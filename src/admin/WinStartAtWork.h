#pragma once

#include <QString>
#include <QWidget>

class QCloseEvent;
class QLabel;

// The window that shows what the start is doing where a step of it runs long (StartWork): the program's window is
// not open yet, and its event loop not running, so that nothing else would show that the program is at work. It
// takes no input meanwhile and goes once the start has ended.
class WinStartAtWork : public QWidget
{
    Q_OBJECT
public:
    // StartWork::Notice, which main() gives the application: shows the one window with `words` and paints it; the
    // empty words close it. Runs no timer and takes no input, so that nothing reaches the data from here.
    static void tell(const QString &words);
    // The window shown now; none before the start tells it or once it has ended.
    static WinStartAtWork *shown();

    QLabel *heading_Label = nullptr;
    QLabel *words_Label = nullptr;

protected:
    // The start goes on whatever the user does: the window goes when it ends.
    void closeEvent(QCloseEvent *event) override;

private:
    WinStartAtWork();
};
