#include "admin/WinStartAtWork.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

constexpr int kTextWidth = 480;

QPointer<WinStartAtWork> &instance()
{
    static QPointer<WinStartAtWork> window;
    return window;
}

} // namespace

WinStartAtWork::WinStartAtWork() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("win_StartAtWork"));
    setWindowTitle(QStringLiteral("Mervolin"));
    heading_Label = new QLabel(QStringLiteral("Mervolin is starting…"), this);
    QFont heading = heading_Label->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    heading_Label->setFont(heading);
    words_Label = new QLabel(this);
    words_Label->setTextFormat(Qt::PlainText);
    words_Label->setWordWrap(true);
    words_Label->setFixedWidth(kTextWidth);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(24, 20, 24, 20);
    all->setSpacing(12);
    all->addWidget(heading_Label);
    all->addWidget(words_Label);
}

void WinStartAtWork::tell(const QString &words)
{
    QPointer<WinStartAtWork> &window = instance();
    if (words.isEmpty()) {
        delete window.data();
        return;
    }
    if (!window)
        window = new WinStartAtWork;
    const QString shown = words + QStringLiteral("…");
    // What the start said it did, in the program's log as on the screen, once each time it changes.
    if (!window->isVisible() || window->words_Label->text() != shown)
        qInfo("Mervolin is starting: %s", qPrintable(shown));
    window->words_Label->setText(shown);
    // Words of another length take another height: the window follows them, so that they show whole.
    window->adjustSize();
    if (!window->isVisible()) {
        // In the middle of the screen, where the main window comes, also where no window manager places it.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        window->show();
    }
    // The window system's own events alone, which map and paint the window: the program's timers and the user's
    // input wait for the event loop, which has not started.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

WinStartAtWork *WinStartAtWork::shown()
{
    return instance().data();
}

void WinStartAtWork::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
