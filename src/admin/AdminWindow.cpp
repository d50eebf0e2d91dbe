/*
 * Carries the work the administration windows share: setting up the window, running database work
 * under one error notice, keeping a list's zoom, and asking about and deleting files of the
 * documents folder. Exceptions caught by guarded end in a message window and do not reach the
 * caller. File names are checked against the folder again before a question, at its answer and
 * before each removal, since the folder may have changed in between.
 */
#include "admin/AdminWindow.h"

#include "app/App.h"
#include "app/DatabaseDamage.h"
#include "app/UserParameters.h"
#include "pages/PageHost.h"
#include "platform/ActionTimer.h"
#include "platform/ButtonGeometry.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DirectoryListing.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QSlider>

namespace
{

// Slider values are tenths of the grid's zoom, so 6 to 96 stands for 0.6 to 9.6.
constexpr int kSliderMinimum = 6;
constexpr int kSliderMaximum = 96;

} // namespace

AdminWindow::AdminWindow(PageHost &host, const QString &objectName, const QString &title, QSize size, bool resizable,
                         QSize minimum)
    : QWidget(nullptr), m_host(host), m_form(this, size)
{
    setObjectName(objectName);
    // Closing deletes the window, which clears the QPointer that openSingle tests, so the next
    // opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (resizable)
        flags |= Qt::WindowMinMaxButtonsHint;
    setWindowFlags(flags);
    setWindowTitle(title);
    if (resizable) {
        resize(size);
        // The default minimum is an invalid QSize, and then the opening size is also the smallest.
        setMinimumSize(minimum.isValid() ? minimum : size);
    } else {
        setFixedSize(size);
    }
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

void AdminWindow::showOnTop()
{
    show();
    raise();
    activateWindow();
}

// Only exceptions derived from std::exception are caught; anything else thrown by the work passes
// through.
bool AdminWindow::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        m_host.showMessageWindow(QStringLiteral("Major Error"), DatabaseDamage::described(e), QStringLiteral("Stop"));
        return false;
    }
}

void AdminWindow::restoreZoom(const QString &parameter, QSlider *slider, DataGrid *grid)
{
    guarded([&] {
        if (const std::optional<int> value =
                UserParameters(app().p_db).sliderValue(parameter, kSliderMinimum, kSliderMaximum)) {
            // The stored value is set with the slider's signals blocked, so restoring it does not
            // run the handlers of a user's move.
            const QSignalBlocker quiet(slider);
            slider->setValue(*value);
        }
    });
    // This runs even when no value was stored or the reading failed; the grid then takes the
    // slider's present value, 15 giving a zoom of 1.5.
    grid->setZoom(slider->value() / 10.0);
}

void AdminWindow::storeZoom(const QString &parameter, QSlider *slider)
{
    guarded([&] { UserParameters(app().p_db).writeNumber(parameter, slider->value()); });
}

void AdminWindow::flush(ActionTimer *timer, const std::function<void()> &action)
{
    // A timer that is not running has no save waiting, so the action is skipped. Stopping it first
    // keeps the same save from being made twice.
    if (timer->isRunning()) {
        timer->stop();
        action();
    }
}

void AdminWindow::showProgress(QProgressBar *bar, qint64 position, qint64 length)
{
    // The length is raised to at least 1 because a bar whose minimum and maximum are both 0 shows
    // a busy indicator. Position 12 of 10 is shown as 10.
    const qint64 maximum = std::max<qint64>(1, length);
    bar->setMaximum(int(maximum));
    bar->setValue(int(std::clamp<qint64>(position, 0, maximum)));
    bar->show();
    // Draws at once, without waiting for the event loop, which a running job may be holding up.
    bar->repaint();
}

void AdminWindow::centreRow(const QList<CanvasButton *> &row)
{
    QList<int> widths;
    for (CanvasButton *b : row)
        widths << b->width();
    const QList<int> lefts = ButtonGeometry::centredRowLefts(width(), widths);
    for (qsizetype i = 0; i < row.size(); ++i)
        row[i]->move(lefts[i], row[i]->y());
}

StepGate::Step AdminWindow::fileStep(const QString &what, bool alone)
{
    StepGate::Step step;
    step.what = what;
    step.dataFolder = QFileInfo(app().p_db_file).absolutePath();
    step.folders = {app().p_documentsFolder};
    step.alone = alone;
    return step;
}

void AdminWindow::removeFiles(const QStringList &names, const std::function<void()> &afterEach)
{
    // Names listed from the folder the start checked are never removed from another put in its place.
    StepGate::Step step = fileStep(QStringLiteral("A deletion"));
    // A deletion names only the documents folder to the gate, so the data folder fileStep filled
    // in is emptied.
    step.dataFolder.clear();
    if (const QString problem = StepGate::refusal(step); !problem.isEmpty()) {
        m_host.showMessageBox(problem + QStringLiteral("\nNothing was deleted."));
        // afterEach runs once here although no file went, so its calls are no count of deletions.
        guarded(afterEach);
        return;
    }
    QStringList failures;
    for (const QString &name : names) {
        // With three names, the second already gone and the third failing to delete, afterEach
        // runs once and the box reports only the third.
        if (!DirectoryListing::holds(app().p_documentsFolder, name))
            continue;
        QString error;
        if (!DirectoryListing::removeRegularFile(app().p_documentsFolder, name, &error)) {
            failures << error;
            continue;
        }
        // An exception from afterEach is shown and the loop goes on to the next name.
        guarded(afterEach);
    }
    if (!failures.isEmpty())
        m_host.showMessageBox(failures.join(QLatin1Char('\n')));
}

QStringList AdminWindow::stillThere(const QStringList &names)
{
    QStringList there;
    for (const QString &name : names)
        if (DirectoryListing::holds(app().p_documentsFolder, name))
            there << name;
    return there;
}

void AdminWindow::askAboutFiles(const QString &text, const QString &action, const QString &alternate,
                                const QStringList &names,
                                const std::function<void(MessageDialog::Choice, const QStringList &)> &answered,
                                const QString &allGone)
{
    // Both callbacks hold their own copies of the names, since the question may wait its turn. The
    // last one decides whether it is still asked: true while at least one file remains.
    MessageDialog::choose(
        this, text, action, alternate, MessageDialog::Icon::None, names,
        [names, answered](MessageDialog::Choice choice) { answered(choice, stillThere(names)); },
        [this, names, allGone] {
            if (!stillThere(names).isEmpty())
                return true;
            // The text needs a %1, where the joined names go; all the names asked about are
            // listed.
            if (!allGone.isEmpty())
                m_host.showMessageBox(allGone.arg(names.join(QStringLiteral(", "))));
            return false;
        });
}
