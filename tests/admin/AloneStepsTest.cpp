// A step that runs alone (a backup, a restore, a client import) runs alone, both ways: while one goes on, every other
// job started is refused in the gate's words and stores nothing; while any job runs, one is refused. The jobs are
// found in the program: the market data jobs by their count, the file windows' jobs by the buttons and job threads
// each window holds, so that a job added later joins the table or fails it. The recalculation is no job of that
// kind: a backup is made beside it, a restore or an import waits for its end and then runs.
#include "AdminFixture.h"

#include "admin/WinBackups.h"
#include "admin/WinFollowedStockSetBackups.h"
#include "backup/BackupFileList.h"
#include "backup/DatabaseBackup.h"
#include "backup/DatabaseRestore.h"
#include "backup/FollowedStockStore.h"
#include "clients/ClientJobs.h"
#include "mainwindow/StatusBanner.h"
#include "marketdata/MarketDataJobs.h"
#include "platform/CanvasButton.h"
#include "platform/StepGate.h"
#include "platform/WorkerThread.h"
#include "support/LocalService.h"
#include "support/Recalculation.h"
#include "support/Wait.h"
#include "support/WriteLock.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <semaphore>

namespace
{

LocalService::Reply quote(const httplib::Request &req)
{
    const std::string symbol = req.get_param_value("symbol");
    return {200, "{\n\"Global Quote\": {\n\"01. symbol\": \"" + symbol +
                     "\",\n\"05. price\": \"160.8600\",\n\"07. latest trading day\": \"2024-01-05\"\n}\n}"};
}

// A job held at a point of its run until the test lets it go on.
struct Pause {
    std::atomic<bool> armed{false};
    std::atomic<bool> held{false};
    std::binary_semaphore go{0};

    void arm()
    {
        held = false;
        armed = true;
    }
    // On the job's thread.
    void reached()
    {
        if (!armed.exchange(false))
            return;
        held = true;
        go.try_acquire_for(std::chrono::seconds(30));
    }
    void release()
    {
        if (held.exchange(false))
            go.release();
    }
};

// Runs `work` from an event of an event loop opened inside the caller: as a press taken up while the caller's own
// press runs (its notice open, say).
void fromANestedLoop(const std::function<void()> &work)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        work();
        loop.quit();
    });
    loop.exec();
}

} // namespace

class AloneSteps : public AdminFixture
{
protected:
    AloneSteps()
        : service([this](const httplib::Request &req) {
              if (requestPause.armed)
                  requestPause.reached();
              return quote(req);
          })
    {
    }

    void SetUp() override
    {
        AdminFixture::SetUp();
        pointServicesAt(service.baseUrl());
        setSetting(QStringLiteral("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds"), QStringLiteral("0"));
        addClient(ann);
        market(QStringLiteral("KO"), QStringLiteral("Coca-Cola Co"), QStringLiteral("150.25"));
        follow(QStringLiteral("KO"), {QStringLiteral("sd_symbol_note"), QStringLiteral("from the set")});
        setFile = QFileInfo(FollowedStockStore::exportTo(db(), docs()).path).fileName();
        db().exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_note = 'mine'"));
        // The figures current, in the backup too: a recalculation that goes on beside a step changes nothing.
        ASSERT_TRUE(recalculateAfterHandWrites(*window));
        ClientJobs::exportAll(db(), {ann}, docs(), QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)),
                              [](const ClientJobReport &) {});
        clientFile = docFiles(QStringLiteral("client")).value(0);
        backupFile = QFileInfo(DatabaseBackup::write(db(), app.p_db_file, app.p_dbKey, docs()).path).fileName();
        metaStock = files.filePath(QStringLiteral("prices.txt"));
        TestFiles::write(metaStock, "KO,20261201,1,1,1,155.5,100\n");
        ASSERT_FALSE(setFile.isEmpty());
        ASSERT_FALSE(clientFile.isEmpty());
        ASSERT_FALSE(backupFile.isEmpty());
        settle(*window);
        holdStores();
        openWindows();
        ASSERT_TRUE(WriteLock::waitForIdleTimers(window.get()));
    }
    // The MetaStock import held inside its store when asked.
    void holdStores()
    {
        MarketDataSettings held = window->marketDataJobs().settings();
        held.insideStore = [this](const QStringList &) { storePause.reached(); };
        window->marketDataJobs().setSettings(held);
    }
    // The next start after a restore ended the program: the main window and the file windows anew.
    void startAgain()
    {
        for (QWidget *w : QList<QWidget *>{clientFiles, oneClient, backups, sets})
            if (w)
                w->close();
        nextStart();
        watched.clear(); // the threads of the windows closed
        settle(*window);
        holdStores();
        openWindows();
        ASSERT_TRUE(WriteLock::waitForIdleTimers(window.get()));
    }
    void TearDown() override
    {
        requestPause.release();
        storePause.release();
        jobPause.release();
        window->marketDataJobs().stopAll();
        for (QWidget *w : QList<QWidget *>{clientFiles, oneClient, backups, sets})
            if (w)
                w->close();
        WAIT_TRUE_FOR(!WorkerThread::anyRunning(), 30000);
        AdminFixture::TearDown();
    }

    // The file windows, each open (a one-client export that completes closes its window), their jobs' threads held at
    // the first report when asked.
    void openWindows()
    {
        // A job's last report, posted before its thread ended, is taken up first: the one-client window closes
        // itself once its export is complete, and is gone before it is opened again.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!clientFiles)
            clientFiles = WinClientFiles::open(*window);
        if (!oneClient)
            oneClient = WinBackupSingleClient::open(*window);
        if (!backups)
            backups = WinBackups::open(*window);
        if (!sets)
            sets = WinFollowedStockSetBackups::open(*window);
        for (FileWindow *w : fileWindows())
            for (ClientJobThread *thread : w->findChildren<ClientJobThread *>()) {
                if (watched.contains(thread))
                    continue;
                watched.insert(thread);
                QObject::connect(
                    thread, &ClientJobThread::reported, thread, [this](const ClientJobReport &) { jobPause.reached(); },
                    Qt::DirectConnection);
            }
    }
    CanvasButton *button(const QString &windowName, const QString &name)
    {
        openWindows();
        for (FileWindow *w : fileWindows())
            if (w->objectName() == windowName)
                return w->findChild<CanvasButton *>(name);
        return nullptr;
    }

    // What the program keeps: every table's rows but the window's own settings, and the documents folder's files.
    QStringList stored() const
    {
        Db own;
        own.open(app.p_db_file, app.p_dbKey);
        QStringList out;
        Stmt tables = own.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> "
                                                 "'user_Parameters' ORDER BY name"));
        while (tables.step()) {
            const QString table = tables.text(0);
            Stmt rows = own.prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table));
            while (rows.step()) {
                QStringList values{table};
                for (int c = 0; c < rows.columnCount(); ++c)
                    values << (rows.isNull(c) ? QStringLiteral("NULL") : rows.text(c));
                out << values.join(QLatin1Char('|'));
            }
        }
        return out;
    }
    QStringList documents() const { return QDir(docs()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The selections the buttons act on: the client file, the backup, the set file, the client.
    void selectWhatTheButtonsTake()
    {
        openWindows();
        const auto pickFile = [](auto *w, const QString &name) {
            w->DataView_FileNames->clearSelection();
            const int row = rowOf(w, name);
            ASSERT_GE(row, 0) << name.toStdString();
            clickRow(w->DataView_FileNames, row);
        };
        pickFile(clientFiles.data(), clientFile);
        pickFile(backups.data(), backupFile);
        pickFile(sets.data(), setFile);
        DataGrid *clients = oneClient->DataView_Clients;
        for (int r = 0; r < clients->rowCount(); ++r)
            if (clients->cell(r, 1).trimmed() == ann)
                clickRow(clients, r);
        // The buttons follow the selections on their timers.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (CanvasButton *b :
                     {clientFiles->canBtn_ImportSelected, clientFiles->canBtn_DeleteSelectedExports,
                      backups->canBtn_RestoreMyData, backups->canBtn_DeleteBackups, sets->canBtn_ImportSelected,
                      sets->canBtn_DeleteSelectedExports, oneClient->canBtn_ExportSingleClient})
                    if (!b->isEnabled())
                        return false;
                return true;
            },
            30000));
    }

    // A job, started as the user starts it, and what it then said.
    struct Job {
        QString name;
        std::function<void()> start;
        QString answer; // the caption it is answered with when it asks first (a deletion's "Delete")
    };

    // Every job a user can start: each market data job, and each button of each file window that starts one. A file
    // window's button that is not known here fails the test, so a new one is added to one of the two lists.
    QList<Job> everyJob()
    {
        QList<Job> jobs;
        for (int i = 0; i < MarketDataJobs::kJobs; ++i) {
            const auto job = MarketDataJob(i);
            jobs.append({QStringLiteral("market data job %1").arg(i),
                         [this, job] {
                             MarketDataJobs &all = window->marketDataJobs();
                             const JobEnds jobEnds(all, job);
                             const QStringList items = MarketDataJobs::isWebJob(job) ? QStringList{QStringLiteral("KO")}
                                                                                     : QStringList{metaStock};
                             // As a download button leaves it: the last job's line is not this one's.
                             window->banner->clear();
                             ASSERT_TRUE(all.start(job, items, QStringLiteral("key-1")));
                             ASSERT_TRUE(jobEnds.waitFor());
                             heard = window->banner->p_Banner_Canvas_Message;
                         },
                         {}});
        }
        // Buttons that start no job: they list, or open a window.
        const QStringList noJob = {QStringLiteral("canBtn_Clear"),
                                   QStringLiteral("canBtn_ExportSingleClient@") + clientFiles->objectName()};
        const QHash<QString, QString> asksFirst = {
            {QStringLiteral("canBtn_DeleteSelectedExports"), QStringLiteral("Delete")},
            {QStringLiteral("canBtn_DeleteBackups"), QStringLiteral("Delete")}};
        for (FileWindow *w : fileWindows())
            for (CanvasButton *button : w->findChildren<CanvasButton *>()) {
                const QString name = button->objectName();
                if (noJob.contains(name) || noJob.contains(name + QLatin1Char('@') + w->objectName()))
                    continue;
                const bool known = name.startsWith(QStringLiteral("canBtn_Export")) ||
                                   name.startsWith(QStringLiteral("canBtn_Import")) ||
                                   name.startsWith(QStringLiteral("canBtn_Delete")) ||
                                   name == QStringLiteral("canBtn_BackupMyData") ||
                                   name == QStringLiteral("canBtn_RestoreMyData");
                EXPECT_TRUE(known) << "a button the table does not know: " << w->objectName().toStdString() << " "
                                   << name.toStdString();
                if (!known)
                    continue;
                jobs.append({w->objectName() + QLatin1Char(' ') + name,
                             [this, windowName = w->objectName(), name] {
                                 CanvasButton *button = this->button(windowName, name);
                                 ASSERT_TRUE(button);
                                 const qsizetype before = boxes.size();
                                 // A disabled button starts nothing.
                                 if (!button->isEnabled())
                                     return;
                                 // At once, also under a step's notice, which no user's press reaches: the step
                                 // refuses it all the same.
                                 const bool underAMessage = WinMessage::current() != nullptr;
                                 pressNow(button);
                                 // Its thread's end (a step that runs alone on a job thread may go on meanwhile),
                                 // and its words, unless a message open meanwhile holds them back.
                                 WAIT_TRUE_FOR(jobPause.held || !jobThreadRunning(), 20000);
                                 WAIT_TRUE_FOR(boxes.size() > before || WinMessage::current(), 30000);
                                 // Its words come in a box, which shows once a message open meanwhile has closed, as
                                 // does a question it asks first.
                                 hearLater = [this, before, underAMessage] {
                                     messages.waitAnswered();
                                     asked = answer ? answer->texts() : QStringList();
                                     messages.waitAnswered();
                                     heard = boxes.value(before);
                                     waitedItsTurn = heard.isEmpty() && underAMessage;
                                 };
                             },
                             asksFirst.value(name)});
            }
        return jobs;
    }
    bool jobThreadRunning() const
    {
        for (FileWindow *w : fileWindows())
            for (ClientJobThread *thread : w->findChildren<ClientJobThread *>())
                if (thread->isRunning())
                    return true;
        return false;
    }
    // The job, answered as the user would answer what it asks first; a window that is not a message box (the set
    // import's choices) is closed.
    // The answers last until what the job said has been heard.
    void run(const Job &job)
    {
        heard.clear();
        asked.clear();
        waitedItsTurn = false;
        hearLater = nullptr;
        answer = std::make_unique<DialogAnswerer>(job.answer);
        closer = std::make_unique<QTimer>();
        // The windows a job's button opens (a file dialog, the import choices) close at once; the messages are the
        // catcher's and the answerer's to close, as the user does: a step's notice closed here would go on with the
        // step under the job.
        QObject::connect(closer.get(), &QTimer::timeout, [] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && !qobject_cast<QMessageBox *>(modal) && !qobject_cast<WinMessage *>(modal))
                modal->close();
        });
        closer->start(5);
        job.start();
        // What it asks is answered now, while the step goes on; a question that waits for a message open meanwhile
        // is answered once that has closed.
        answer->texts();
    }
    // What the job run last said, once the messages open meanwhile have closed.
    void hear()
    {
        if (const std::function<void()> words = std::exchange(hearLater, nullptr))
            words();
        answer.reset();
        closer.reset();
    }
    std::unique_ptr<DialogAnswerer> answer;
    std::unique_ptr<QTimer> closer;
    std::function<void()> hearLater;

    // The steps that run alone, each going on while `during` runs.
    struct AloneStep {
        QString name; // as the refusal names it
        std::function<void(const std::function<void()> &during)> goOn;
    };
    QList<AloneStep> aloneSteps()
    {
        return {
            {QStringLiteral("a backup"),
             [this](const std::function<void()> &during) {
                 const DatabaseBackup::Result r =
                     DatabaseBackup::write(db(), app.p_db_file, app.p_dbKey, docs(), QDateTime::currentDateTime(),
                                           [&] { fromANestedLoop(during); });
                 EXPECT_TRUE(r.ok()) << r.error.toStdString();
             }},
            {QStringLiteral("a restore"),
             [this](const std::function<void()> &during) {
                 const int endsBefore = ends;
                 // While its notice is open, the gate held from its check to its end.
                 messages.whileOpen = [&](const MessageCatcher::Notice &shown) {
                     if (shown.title == QStringLiteral("Restore"))
                         during();
                 };
                 restoreSelected(backups);
                 messages.whileOpen = nullptr;
                 WAIT_EQ_FOR(ends, endsBefore + 1, 20000); // the restore went on
                 hear();
                 startAgain();
             }},
            {QStringLiteral("an import"),
             [this](const std::function<void()> &during) {
                 jobPause.arm();
                 {
                     DialogAnswerer answer(QStringLiteral(
                         "Import missing client records - doesn't touch and doesn't merge existing records."));
                     press(clientFiles->canBtn_ImportSelected);
                 }
                 ASSERT_TRUE(QTest::qWaitFor([&] { return jobPause.held.load(); }, 30000));
                 during();
                 messages.waitAnswered(); // what the press meanwhile said has been read
                 const qsizetype before = boxes.size();
                 jobPause.release();
                 EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() > before; }, 30000));
                 EXPECT_EQ(boxes.value(before), QStringLiteral("Complete")) << "the import went on";
                 WAIT_TRUE_FOR(!jobThreadRunning(), 20000);
             }},
        };
    }

    const QString ann = QStringLiteral("ann@example.com");
    LocalService service;
    Pause requestPause; // a web job in its request
    Pause storePause;   // the MetaStock import inside its store
    Pause jobPause;     // a file job at its first report
    QTemporaryDir files;
    QString setFile, clientFile, backupFile, metaStock;
    QPointer<WinClientFiles> clientFiles;
    QPointer<WinBackupSingleClient> oneClient;
    QPointer<WinBackups> backups;
    QPointer<WinFollowedStockSetBackups> sets;
    // The file windows open now.
    QList<FileWindow *> fileWindows() const
    {
        QList<FileWindow *> out;
        for (FileWindow *w :
             {static_cast<FileWindow *>(clientFiles.data()), static_cast<FileWindow *>(oneClient.data()),
              static_cast<FileWindow *>(backups.data()), static_cast<FileWindow *>(sets.data())})
            if (w)
                out << w;
        return out;
    }
    QSet<const ClientJobThread *> watched;
    QString heard;     // what the job last started said: its banner line or its window's message
    QStringList asked; // the questions it asked
    // It said nothing: it waited for the message open at its press, and its question or its turn was to come only
    // once that message had closed.
    bool waitedItsTurn = false;
};

// While each step that runs alone goes on, every other job started is refused, saying what runs, and stores nothing:
// the database and the documents folder hold only what the step itself made (its backup).
TEST_F(AloneSteps, EveryJobStartedWhileAStepThatRunsAloneGoesOnIsRefusedAndStoresNothing)
{
    const QStringList data = stored();
    const QString recalculation = QStringLiteral("market data job %1").arg(int(MarketDataJob::Recalculation));
    const QList<Job> jobs = everyJob();
    ASSERT_GT(jobs.size(), MarketDataJobs::kJobs) << "the file windows' jobs are found too";
    for (const AloneStep &step : aloneSteps())
        for (const Job &job : jobs) {
            SCOPED_TRACE((job.name + QStringLiteral(" while ") + step.name + QStringLiteral(" goes on")).toStdString());
            selectWhatTheButtonsTake();
            const QStringList filesBefore = documents();
            bool started = false;
            step.goOn([&] {
                started = true;
                run(job);
            });
            hear();
            ASSERT_TRUE(started);
            if (job.name == recalculation && step.name == QStringLiteral("a backup"))
                // A copy of one moment holds none of the recalculation's commits: it goes on.
                EXPECT_FALSE(heard.contains(QStringLiteral("cannot be done"))) << heard.toStdString();
            else if (waitedItsTurn) {
                // Pressed under the restore's notice, which no user's press reaches: it waits for the notice's close,
                // which ends the program, and nothing is asked or done then.
                EXPECT_EQ(step.name, QStringLiteral("a restore"));
                EXPECT_TRUE(asked.isEmpty())
                    << "asked once the program had ended: " << asked.join(QStringLiteral(" | ")).toStdString();
            } else if (heard.isEmpty())
                // The only job whose button is off meanwhile: the client files are not deleted from under an import.
                EXPECT_EQ(job.name + QLatin1Char(' ') + step.name,
                          clientFiles->objectName() + QStringLiteral(" canBtn_DeleteSelectedExports an import"));
            else
                EXPECT_TRUE(heard.contains(
                    QStringLiteral(" cannot be done while %1 runs. Try again when it has ended.").arg(step.name)))
                    << heard.toStdString();
            EXPECT_FALSE(heard.contains(QStringLiteral("stopped"))) << "refused, not begun: " << heard.toStdString();
            EXPECT_EQ(stored(), data);
            QStringList made = documents();
            for (const QString &file : filesBefore)
                EXPECT_TRUE(made.removeOne(file)) << "still there: " << file.toStdString();
            EXPECT_EQ(made.size(), 1) << made.join(QStringLiteral(", ")).toStdString();
            EXPECT_TRUE(made.value(0).endsWith(QStringLiteral(".backup"))) << "only the step's own backup";
        }
}

// While any job runs, each step that runs alone is refused, naming what runs, and makes nothing (each would first
// take a backup). Every job thread of the program is held running in turn: the main window's and the file windows'.
TEST_F(AloneSteps, AStepThatRunsAloneIsRefusedWhileAnyJobRuns)
{
    // Every job thread of the program now: the main window's and the open file windows'.
    const auto everyThread = [this] {
        QList<const WorkerThread *> out;
        for (const WorkerThread *t : window->findChildren<WorkerThread *>())
            out << t;
        for (FileWindow *w : fileWindows())
            for (const WorkerThread *t : w->findChildren<WorkerThread *>())
                out << t;
        return out;
    };
    // The recalculation's thread refuses none of them (BesideTheRecalculation below).
    QSet<QString> threads;
    for (const WorkerThread *t : everyThread())
        if (t->kind() == WorkerThread::Kind::Job)
            threads.insert(t->objectName());
    ASSERT_EQ(qsizetype(threads.size()), MarketDataJobs::kJobs - 1 + 3);
    const auto runningThread = [&]() -> QString {
        for (const WorkerThread *t : everyThread())
            if (t->isRunning())
                return t->objectName();
        return {};
    };
    QSet<QString> held;

    // Each job, started and held in the middle of its run.
    struct Running {
        QString name;
        std::function<void()> start;
    };
    QList<Running> running;
    for (int i = 0; i < MarketDataJobs::kJobs; ++i) {
        const auto job = MarketDataJob(i);
        if (job == MarketDataJob::Recalculation)
            continue;
        running.append({QStringLiteral("market data job %1").arg(i), [this, job] {
                            Pause &pause = MarketDataJobs::isWebJob(job) ? requestPause : storePause;
                            pause.arm();
                            const QStringList items = MarketDataJobs::isWebJob(job) ? QStringList{QStringLiteral("KO")}
                                                                                    : QStringList{metaStock};
                            ASSERT_TRUE(window->marketDataJobs().start(job, items, QStringLiteral("key-1")));
                            ASSERT_TRUE(QTest::qWaitFor([&] { return pause.held.load(); }, 30000));
                        }});
    }
    const auto heldAtFirstReport = [this](const std::function<CanvasButton *()> &button, const QString &answer) {
        return [this, button, answer] {
            jobPause.arm();
            {
                DialogAnswerer yes(answer);
                press(button());
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return jobPause.held.load(); }, 30000));
        };
    };
    running.append({QStringLiteral("the export of all clients"),
                    heldAtFirstReport([this] { return clientFiles->canBtn_ExportAllClients; }, {})});
    running.append({QStringLiteral("the export of one client"),
                    heldAtFirstReport([this] { return oneClient->canBtn_ExportSingleClient; }, {})});
    running.append({QStringLiteral("a client import"),
                    heldAtFirstReport([this] { return clientFiles->canBtn_ImportSelected; },
                                      QStringLiteral("Import missing client records - doesn't touch and doesn't merge "
                                                     "existing records."))});

    const QList<std::pair<QString, std::function<CanvasButton *()>>> alone = {
        {QStringLiteral("A backup"), [this] { return backups->canBtn_BackupMyData; }},
        {QStringLiteral("A restore"), [this] { return backups->canBtn_RestoreMyData; }},
        {QStringLiteral("An import"), [this] { return clientFiles->canBtn_ImportSelected; }},
    };
    for (const Running &job : running)
        for (const auto &[what, button] : alone) {
            SCOPED_TRACE((what + QStringLiteral(" while ") + job.name + QStringLiteral(" runs")).toStdString());
            selectWhatTheButtonsTake();
            job.start();
            held.insert(runningThread());
            const QStringList filesBefore = documents();
            const qsizetype before = boxes.size();
            const int endsBefore = ends;
            {
                // The import's choice, were it not refused, is cancelled.
                DialogAnswerer cancel(QStringLiteral("Cancel"));
                press(button());
            }
            ASSERT_GT(boxes.size(), before) << "the refusal is said";
            EXPECT_TRUE(boxes.value(before).startsWith(what + QStringLiteral(" cannot be done while ")))
                << boxes.value(before).toStdString();
            EXPECT_EQ(documents(), filesBefore) << "no backup is taken";
            EXPECT_EQ(ends, endsBefore);
            EXPECT_TRUE(db().isOpen());
            requestPause.release();
            storePause.release();
            jobPause.release();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return !jobThreadRunning() && !window->marketDataJobs().webJobRunning() &&
                           !window->marketDataJobs().isRunning(MarketDataJob::MetaStockImport);
                },
                30000));
            WAIT_TRUE_FOR(!WorkerThread::anyRunning(), 20000);
            // What the job said at its end (its last report, posted before its thread ended) has been read, and a
            // window that closes once it is read has gone (the one-client export's Complete): the next round's
            // presses go to the windows open then.
            QCoreApplication::processEvents();
            messages.waitAnswered();
        }
    for (const QString &t : std::as_const(threads))
        EXPECT_TRUE(held.contains(t)) << "a job thread no job of the table ran: " << t.toStdString();
}

// A restore waiting for the recalculation's end, pressed again on another row, restores the backup of the last press,
// byte for byte, and its notice names that one.
TEST_F(AloneSteps, ARestorePressedAgainOnAnotherRowWhileItWaitsRestoresTheLastOneChosen)
{
    follow(QStringLiteral("LATER"));
    const QString later = QFileInfo(DatabaseBackup::write(db(), app.p_db_file, app.p_dbKey, docs(),
                                                          QDateTime(QDate(2024, 2, 1), QTime(9, 0)))
                                        .path)
                              .fileName();
    const QByteArray laterBytes = TestFiles::read(QDir(docs()).filePath(later));
    ASSERT_NE(laterBytes, TestFiles::read(QDir(docs()).filePath(backupFile)));
    backups->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    selectWhatTheButtonsTake(); // the first backup

    storePause.arm();
    ASSERT_TRUE(window->runCalculations());
    ASSERT_TRUE(QTest::qWaitFor([&] { return storePause.held.load(); }, 20000));
    press(backups->canBtn_RestoreMyData);
    EXPECT_EQ(backups->LabelWaiting->text(), QStringLiteral("Waiting for the recalculation to end…"));
    backups->DataView_FileNames->clearSelection();
    clickRow(backups->DataView_FileNames, rowOf(backups.data(), later));
    WAIT_TRUE(backups->canBtn_RestoreMyData->isEnabled());
    press(backups->canBtn_RestoreMyData);
    const qsizetype noticesBefore = notices.size();
    storePause.release();
    WAIT_EQ_FOR(ends, 1, 20000);
    ASSERT_EQ(notices.size(), noticesBefore + 1);
    EXPECT_EQ(notices.last().title, QStringLiteral("Restore"));
    EXPECT_TRUE(notices.last().text.contains(
        QStringLiteral("The selected backup will be restored: %1").arg(BackupFileList::shownName(later))))
        << notices.last().text.toStdString();
    EXPECT_EQ(TestFiles::read(app.p_db_file), laterBytes);
    // The next start.
    app.p_db.open(app.p_db_file, app.p_dbKey);
}

// While the recalculation runs, Backup My Data makes its backup at the press; an import and Restore My Data are not
// refused: each waits for the recalculation's end, saying so, and then runs.
TEST_F(AloneSteps, BesideTheRecalculationABackupIsMadeAndAnImportOrARestoreRunsAfterItsEnd)
{
    selectWhatTheButtonsTake();
    const QString waiting = QStringLiteral("Waiting for the recalculation to end…");
    MarketDataJobs &jobs = window->marketDataJobs();
    // The recalculation a press asks for, held in its first store.
    const auto recalculationHeld = [&] {
        storePause.arm();
        ASSERT_TRUE(window->runCalculations());
        ASSERT_TRUE(QTest::qWaitFor([&] { return storePause.held.load(); }, 30000));
    };
    const auto madeSince = [this](const QStringList &before) {
        QStringList made = documents();
        for (const QString &file : before)
            made.removeOne(file);
        return made;
    };

    recalculationHeld();
    QStringList before = documents();
    qsizetype boxesBefore = boxes.size();
    press(backups->canBtn_BackupMyData);
    EXPECT_EQ(boxes.size(), boxesBefore) << boxes.value(boxesBefore).toStdString();
    QStringList made = madeSince(before);
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made[0].endsWith(QStringLiteral(".backup")));
    EXPECT_EQ(DatabaseRestore::check(QDir(docs()).filePath(made[0]), app.p_dbKey), QString()) << "a whole backup";
    EXPECT_TRUE(jobs.isRunning(MarketDataJob::Recalculation)) << "made beside it";
    storePause.release();
    WAIT_TRUE_FOR(!jobs.isRunning(MarketDataJob::Recalculation), 20000);

    recalculationHeld();
    before = documents();
    {
        DialogAnswerer answer(
            QStringLiteral("Import missing client records - doesn't touch and doesn't merge existing records."));
        press(clientFiles->canBtn_ImportSelected);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return clientFiles->LabelStatusData->text() == waiting; }, 30000))
        << clientFiles->LabelStatusData->text().toStdString();
    EXPECT_TRUE(clientFiles->LabelStatusData->isVisible());
    EXPECT_EQ(boxes.size(), boxesBefore) << "neither refused nor ended: " << boxes.value(boxesBefore).toStdString();
    EXPECT_EQ(madeSince(before).size(), 1) << "its own backup, taken at the press";
    storePause.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() > boxesBefore; }, 30000));
    EXPECT_EQ(boxes.value(boxesBefore), QStringLiteral("Complete"));
    WAIT_TRUE_FOR(!jobThreadRunning(), 20000);

    // A restore still waiting is given up with its window, and the user told.
    recalculationHeld();
    const int endsBefore = ends;
    const qsizetype toldBefore = boxes.size();
    press(backups->canBtn_RestoreMyData);
    EXPECT_TRUE(backups->LabelWaiting->isVisible());
    backups->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    storePause.release();
    WAIT_TRUE_FOR(!jobs.isRunning(MarketDataJob::Recalculation), 20000);
    QTest::qWait(100);
    EXPECT_EQ(ends, endsBefore) << "no restore after its window closed";
    ASSERT_EQ(boxes.size(), toldBefore + 1);
    EXPECT_TRUE(
        boxes.last().startsWith(QStringLiteral("The restore was given up as its window closed while it waited")))
        << boxes.last().toStdString();
    selectWhatTheButtonsTake();

    recalculationHeld();
    boxesBefore = boxes.size();
    const qsizetype noticesBefore = notices.size();
    press(backups->canBtn_RestoreMyData);
    EXPECT_TRUE(backups->LabelWaiting->isVisible());
    EXPECT_EQ(backups->LabelWaiting->text(), waiting);
    QTest::qWait(100);
    EXPECT_EQ(ends, endsBefore) << "not before the recalculation's end";
    EXPECT_EQ(notices.size(), noticesBefore);
    EXPECT_EQ(boxes.size(), boxesBefore) << boxes.value(boxesBefore).toStdString();
    storePause.release();
    WAIT_EQ_FOR(ends, endsBefore + 1, 20000);
    ASSERT_GT(notices.size(), noticesBefore);
    EXPECT_EQ(notices.value(noticesBefore).title, QStringLiteral("Restore"));
    EXPECT_EQ(boxes.size(), boxesBefore) << boxes.value(boxesBefore).toStdString();
    EXPECT_FALSE(backups->LabelWaiting->isVisible());
    // The next start.
    app.p_db.open(app.p_db_file, app.p_dbKey);
}
