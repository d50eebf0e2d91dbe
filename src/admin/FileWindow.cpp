#include "admin/FileWindow.h"

#include "admin/FileListGrid.h"
#include "app/App.h"
#include "app/Db.h"
#include "app/WinMessage.h"
#include "clients/ClientJobThread.h"
#include "pages/PageHost.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/ColumnMemory.h"
#include "platform/DataGrid.h"
#include "platform/GridEditCommands.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSlider>

#include <stdexcept>

FileWindow::FileWindow(PageHost &host, const QString &objectName, const QString &title, QSize size, QSize minimum)
    : AdminWindow(host, objectName, title, size, true, minimum)
{
    new GridEditCommands(this);
}

void FileWindow::hideWhileOpen(QWidget *opener, FileWindow *window)
{
    if (!opener || !window)
        return;
    opener->hide();
    connect(window, &FileWindow::closed, opener, &QWidget::show, Qt::UniqueConnection);
}

void FileWindow::setUpFileWindow(const Zoom &zoom, FileListGrid *list, const QList<ClientJobThread *> &jobs,
                                 const QList<CanvasButton *> &writers)
{
    m_zoom = zoom;
    m_fileList = list;
    m_jobs = jobs;
    m_writeButtons = writers;
    m_zoom.slider->setSingleStep(1);
    m_zoom.slider->setPageStep(20);
    m_zoom.slider->setTracking(true);
    m_ready = true;
}

void FileWindow::watchJob(ClientJobThread *thread, const std::function<void(const ClientJobReport &)> &handle)
{
    connect(thread, &ClientJobThread::reported, this, [this, thread, handle](const ClientJobReport &r) {
        // Known before the handling runs: an end's handling may close the window.
        if (r.kind == ClientJobReport::Kind::Done || r.kind == ClientJobReport::Kind::Error)
            m_endHeard.insert(thread);
        guarded([&] { handle(r); });
    });
}

void FileWindow::writeInTurn(CanvasButton *button, const QStringList &choice, const QString &what,
                             const std::function<void(const Turn &)> &write)
{
    // A write press the window did not declare would escape the tests that press every writer.
    if (!m_writeButtons.contains(button))
        throw std::logic_error("a press that writes a file on a button not declared as a writer");
    // The main window tells: it outlives this one.
    PageHost *host = &m_host;
    const QPointer<QWidget> main = host->widget();
    WinMessage::pressInTurn(
        this, QStringList{button->objectName()} + choice, [write] { write(Turn()); },
        [host, main, what] {
            if (main)
                host->showMessageBox(
                    QStringLiteral("%1 was given up as its window was no longer open when its turn came: nothing "
                                   "was written.")
                        .arg(what));
        });
}

void FileWindow::askToWrite(
    const QString &text, const QString &action, const QString &alternate, const QStringList &names,
    const std::function<void(MessageDialog::Choice, const QStringList &, const Turn &)> &answered,
    const QString &allGone)
{
    askAboutFiles(
        text, action, alternate, names,
        [answered](MessageDialog::Choice choice, const QStringList &standing) { answered(choice, standing, Turn()); },
        allGone);
}

DatabaseBackup::Result FileWindow::silentBackup(const Turn &)
{
    return DatabaseBackup::m_silentBackup(app());
}

void FileWindow::startJob(
    const Turn &, ClientJobThread *thread, const JobItems &items, const StepGate::Step &step,
    const std::function<void(const Db &, const ClientJobs::Report &, const ClientJobs::Stop &)> &job)
{
    m_jobItems.insert(thread, items);
    m_endHeard.remove(thread);
    m_refusals.clear();
    const QString openPath = app().databaseOpenPath();
    const QString key = app().p_dbKey;
    thread->start([=](const ClientJobs::Report &report, const ClientJobs::Stop &stop) {
        // The folders the start checked, still the same: nothing is read from or written to another place.
        Db db;
        StepGate::open(db, step, openPath, key,
                       [&report](const QString &text) { report(ClientJobReport::status(text)); });
        job(db, report, stop);
    });
}

void FileWindow::openFileWindow()
{
    centreButtons();
    restoreZoom(m_zoom.parameter, m_zoom.slider, m_zoom.grid);
    if (m_fileList)
        guarded([this] {
            m_fileList->setUpColumns();
            refreshList();
        });
}

void FileWindow::zoomMoved()
{
    m_zoom.grid->setZoom(m_zoom.slider->value() / 10.0);
    m_zoom.saveTimer->restart();
}

void FileWindow::storeZoomNow()
{
    storeZoom(m_zoom.parameter, m_zoom.slider);
}

void FileWindow::Event_Closing()
{
    // A step waiting for the recalculation's end is given up with its window.
    StepGate::cancelWait(this);
    // What the jobs said before the close is shown first: a job that has ended tells of its files itself.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // A running job that has not posted its end is asked to stop and left to end on its own, away from this
    // window: the window waits only for a change under way (a file getting its name, a client's commit), and
    // says what the job did and what it did not. Its reports still on their way go nowhere.
    QStringList messages;
    for (ClientJobThread *job : std::as_const(m_jobs)) {
        job->disconnect(this);
        // A run whose end the window has not shown: also one that ended just now, its report no longer delivered.
        if (m_jobItems.contains(job) && !m_endHeard.contains(job)) {
            const QList<ChangeGate::Change> made = job->stopAndWaitForChanges();
            jobChanged(made);
            messages << stoppedJobMessage(m_jobItems.value(job), made);
        }
        if (!job->isRunning())
            continue;
        job->setParent(QCoreApplication::instance());
        connect(job, &QThread::finished, job, &QObject::deleteLater);
        if (job->isFinished())
            job->deleteLater();
    }
    m_jobs.clear();
    if (!messages.isEmpty())
        m_host.showMessageBox(messages.join(QLatin1Char('\n')));
    flush(m_zoom.saveTimer, [this] { storeZoomNow(); });
    if (m_fileList)
        guarded([this] { m_fileList->columns()->savePendingWidths(); });
}

QString FileWindow::stoppedJobMessage(const JobItems &items, const QList<ChangeGate::Change> &made) const
{
    QStringList done;
    QStringList notDone = items.items;
    for (const ChangeGate::Change &change : made) {
        done << change.shown;
        notDone.removeOne(change.item);
    }
    QString text = QStringLiteral("%1 %2: %3")
                       .arg(items.stopped, items.doneWords,
                            done.isEmpty() ? QStringLiteral("none") : done.join(QStringLiteral(", ")));
    if (!notDone.isEmpty())
        text += QStringLiteral("; %1: %2").arg(items.notDoneWord, notDone.join(QStringLiteral(", ")));
    // Why the items refused before the close were left out.
    for (const QString &refusal : m_refusals)
        text += QLatin1Char('\n') + refusal;
    return text;
}

void FileWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    Event_Closing();
    emit closed();
}

void FileWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_ready)
        centreButtons();
}
