#include "admin/FileWindow.h"

#include "admin/FileListGrid.h"
#include "app/App.h"
#include "app/Db.h"
#include "app/PrivateFolder.h"
#include "clients/ClientJobThread.h"
#include "pages/PageHost.h"
#include "platform/ActionTimer.h"
#include "platform/ColumnMemory.h"
#include "platform/DataGrid.h"
#include "platform/GridEditCommands.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSlider>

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

void FileWindow::setUpFileWindow(const Zoom &zoom, FileListGrid *list, const QList<ClientJobThread *> &jobs)
{
    m_zoom = zoom;
    m_fileList = list;
    m_jobs = jobs;
    m_zoom.slider->setSingleStep(1);
    m_zoom.slider->setPageStep(20);
    m_zoom.slider->setTracking(true);
    m_ready = true;
}

void FileWindow::startJob(
    ClientJobThread *thread,
    const std::function<void(const Db &, const ClientJobs::Report &, const ClientJobs::Stop &)> &job)
{
    const QString dbFile = app().p_db_file;
    const QString key = app().p_dbKey;
    const QString documents = app().p_documentsFolder;
    thread->start([=](const ClientJobs::Report &report, const ClientJobs::Stop &stop) {
        // The folders the start checked, still the same: nothing is read from or written to another place.
        for (const QString &folder : {QFileInfo(dbFile).absolutePath(), documents}) {
            const QString problem = PrivateFolder::unusable(folder);
            if (!problem.isEmpty())
                throw std::runtime_error(problem.toStdString());
        }
        Db db;
        db.open(dbFile, key);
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
    // What the jobs said before the close is shown first: a job that has ended tells of its files itself.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // A running job is asked to stop and left to end on its own, away from this window: the window waits only
    // for a file it is giving its name, and says which files were written. Its reports still on their way go
    // nowhere.
    QStringList written;
    for (ClientJobThread *job : std::as_const(m_jobs)) {
        job->disconnect(this);
        if (!job->isRunning())
            continue;
        for (const QString &path : job->stopAndWaitForPublish())
            written << QFileInfo(path).fileName();
        job->setParent(QCoreApplication::instance());
        connect(job, &QThread::finished, job, &QObject::deleteLater);
        if (job->isFinished())
            job->deleteLater();
    }
    m_jobs.clear();
    if (!written.isEmpty())
        m_host.showMessageBox(QStringLiteral("The export stopped as its window closed. Written before it stopped: %1")
                                  .arg(written.join(QStringLiteral(", "))));
    flush(m_zoom.saveTimer, [this] { storeZoomNow(); });
    if (m_fileList)
        guarded([this] { m_fileList->columns()->savePendingWidths(); });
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
