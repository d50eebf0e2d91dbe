#include "AdminFixture.h"

#include "admin/WinBackups.h"
#include "admin/WinFollowedStockSetBackups.h"
#include "admin/WinImportStocks.h"
#include "app/StagedFile.h"
#include "backup/DatabaseBackup.h"
#include "backup/FollowedStockSet.h"
#include "clients/ChangeGate.h"
#include "clients/ClientFileName.h"
#include "clients/ClientFileReader.h"
#include "clients/ClientJobThread.h"
#include "clients/ClientJobs.h"
#include "platform/WorkerThread.h"
#include "support/Wait.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>

// Every job of the file windows, its window closed at the job's start, mid-run, and as it publishes a file or
// commits a client: what the job changed is whole, and a message names what was done and what was not. A job
// that runs on a thread stops at the close, finishing only the change in hand; a job that runs within its
// button's press ends before the close is taken up, and its own result is shown.
namespace
{

enum class Job { ExportAll, ExportOne, ImportSelected, BackupMyData, Restore, SetExport, SetImport };
enum class Moment { AtItsStart, MidRun, AsItChanges };

struct Case {
    Job job;
    Moment moment;
    const char *name;
};

std::ostream &operator<<(std::ostream &out, const Case &c)
{
    return out << c.name;
}

const QString kDeleteThenImport = QStringLiteral("Delete then import each client.");
constexpr int kTrades = 3000;
constexpr int kCutTo = 1000;

// The part of the message after `label` up to the next ";" or line end, as a list.
QStringList listAfter(const QString &message, const QString &label)
{
    const qsizetype at = message.indexOf(label + QStringLiteral(": "));
    if (at < 0)
        return {};
    QString rest = message.mid(at + label.size() + 2);
    rest = rest.left(std::min(rest.indexOf(QLatin1Char(';')) < 0 ? rest.size() : rest.indexOf(QLatin1Char(';')),
                              rest.indexOf(QLatin1Char('\n')) < 0 ? rest.size() : rest.indexOf(QLatin1Char('\n'))));
    return rest == QStringLiteral("none") ? QStringList() : rest.split(QStringLiteral(", "));
}

} // namespace

class ClosedFileJobTest : public AdminFixture, public ::testing::WithParamInterface<Case>
{
protected:
    void TearDown() override
    {
        ChangeGate::setChangeHook({});
        StagedFile::setPublishHook({});
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible() && qobject_cast<FileWindow *>(w))
                w->close();
        WAIT_TRUE_FOR(!WorkerThread::anyRunning(), 30000);
        AdminFixture::TearDown();
    }
    int trades(const QString &email) const
    {
        return TestRows::count(db(), DbNames::tradeLog(App::m_1_createClientKey(email)));
    }
    // The first change of the run that reaches the gate makes the window close while it is under way.
    void closeAtChange(int which)
    {
        auto count = std::make_shared<std::atomic<int>>(0);
        ChangeGate::setChangeHook([this, count, which] {
            if (++*count != which)
                return;
            changing = true;
            QThread::msleep(300);
        });
    }
    // The job holds a moment within its item `item` (from 1; 0: its only one), a quarter into the item's characters,
    // so that the window closes mid-run whatever the machine's speed.
    void holdMidRun(ClientJobThread *thread, int item)
    {
        auto current = std::make_shared<std::atomic<qint64>>(0);
        QObject::connect(
            thread, &ClientJobThread::reported, thread,
            [this, current, item](const ClientJobReport &r) {
                if (r.kind != ClientJobReport::Kind::Progress)
                    return;
                if (r.bar == ClientJobReport::Bar::Items) {
                    *current = r.position;
                } else if ((item == 0 || *current == item) && r.position * 4 > r.length && !midway) {
                    midway = true;
                    QThread::msleep(300);
                }
            },
            Qt::DirectConnection);
    }
    // The close comes as the user's: from the main thread, while the job runs on its own.
    void closeWhen(FileWindow *w, const std::function<bool()> &moment)
    {
        ASSERT_TRUE(QTest::qWaitFor(moment, 30000));
        w->close();
        WAIT_TRUE_FOR(!WorkerThread::anyRunning(), 30000);
        QCoreApplication::processEvents(); // any report still queued would arrive now
    }
    // The close the window system queues while a press's work runs: taken up once the press has returned.
    static void queueClose(QWidget *w)
    {
        QTimer::singleShot(0, w, [w] { w->close(); });
    }
    // The close queued as the job publishes a file. A job goes on publishing once its window has gone (a restore
    // puts its backup in place after its window closed at the copy of the data): a later publish finds no window.
    static void queueCloseAsItPublishes(QWidget *w)
    {
        StagedFile::setPublishHook([w = QPointer<QWidget>(w)] {
            if (w)
                queueClose(w);
        });
    }

    const QStringList emails = {QStringLiteral("ann@example.com"), QStringLiteral("bob@example.com"),
                                QStringLiteral("cy@example.com")};
    std::atomic<bool> changing{false};
    std::atomic<bool> midway{false};
};

TEST_P(ClosedFileJobTest, TheChangesMadeAreWholeAndNamedWithWhatWasNotDone)
{
    const Case c = GetParam();
    for (const QString &email : emails)
        addLargeClient(email, kTrades);

    switch (c.job) {
    case Job::ExportAll:
    case Job::ExportOne: {
        const bool all = c.job == Job::ExportAll;
        FileWindow *w = nullptr;
        QList<QString> asked = all ? emails : QStringList{emails.first()};
        if (all) {
            WinClientFiles *files = openClientFiles();
            w = files;
            if (c.moment == Moment::AsItChanges)
                closeAtChange(2);
            if (c.moment == Moment::MidRun)
                holdMidRun(files->Thread_m_0_BuildASCIIEncryptAndWriteToFile, 2);
            press(files->canBtn_ExportAllClients);
        } else {
            press(openClientFiles()->canBtn_ExportSingleClient);
            WinBackupSingleClient *one = WinBackupSingleClient::existing();
            w = one;
            clickRow(one->DataView_Clients, 0);
            ASSERT_TRUE(QTest::qWaitFor([one] { return one->canBtn_ExportSingleClient->isEnabled(); }, 30000));
            if (c.moment == Moment::AsItChanges)
                closeAtChange(1);
            if (c.moment == Moment::MidRun)
                holdMidRun(one->Thread_m_0_EncryptAndWriteToFile, 0);
            press(one->canBtn_ExportSingleClient);
        }
        switch (c.moment) {
        case Moment::AtItsStart:
            closeWhen(w, [] { return true; });
            break;
        case Moment::MidRun:
            // Within the second client's file (the only one's, for one client).
            closeWhen(w, [&] { return midway.load(); });
            break;
        case Moment::AsItChanges:
            closeWhen(w, [&] { return changing.load(); });
            break;
        }
        const QStringList written = docFiles(QStringLiteral("client"));
        ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral(" | ")).toStdString();
        const QString message = boxes.first();
        EXPECT_TRUE(message.startsWith(QStringLiteral("The export stopped as its window closed.")))
            << message.toStdString();
        EXPECT_EQ(listAfter(message, QStringLiteral("Written before it stopped")), written) << message.toStdString();
        QStringList notWritten;
        for (const QString &email : asked)
            if (std::none_of(written.begin(), written.end(), [&](const QString &f) { return f.startsWith(email); }))
                notWritten << email;
        EXPECT_EQ(listAfter(message, QStringLiteral("not written")), notWritten) << message.toStdString();
        if (c.moment == Moment::AsItChanges) {
            EXPECT_EQ(written.size(), all ? 2 : 1);
        } else if (c.moment == Moment::MidRun) {
            EXPECT_EQ(written.size(), all ? 1 : 0);
        }
        // Only whole files are left.
        EXPECT_EQ(QDir(docs()).entryList(QDir::Files | QDir::Hidden), written);
        for (const QString &name : written) {
            QFile f(QDir(docs()).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(ClientFileReader::read(f.readAll()).ok()) << name.toStdString();
        }
        break;
    }
    case Job::ImportSelected: {
        ClientJobs::exportAll(db(), emails, docs(), QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)),
                              [](const ClientJobReport &) {});
        const QStringList files = docFiles(QStringLiteral("client"));
        ASSERT_EQ(files.size(), 3);
        for (const QString &email : emails)
            db().exec(QStringLiteral("DELETE FROM %1 WHERE CAST(substr(tl_trade_referenceNumber, 3) AS INTEGER) > ?")
                          .arg(DbNames::tradeLog(App::m_1_createClientKey(email))),
                      {QString::number(kCutTo)});
        WinClientFiles *w = openClientFiles();
        w->DataView_FileNames->view()->selectAll();
        WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
        const QStringList chosen = w->fileList()->selectedFileNames();
        ASSERT_EQ(chosen.size(), 3);
        if (c.moment == Moment::AsItChanges)
            closeAtChange(2);
        if (c.moment == Moment::MidRun)
            holdMidRun(w->Thread_ImportSelectedClients, 2);
        {
            DialogAnswerer answer(kDeleteThenImport);
            press(w->canBtn_ImportSelected);
        }
        switch (c.moment) {
        case Moment::AtItsStart:
            closeWhen(w, [] { return true; });
            break;
        case Moment::MidRun:
            closeWhen(w, [&] { return midway.load(); });
            break;
        case Moment::AsItChanges:
            closeWhen(w, [&] { return changing.load(); });
            break;
        }
        ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral(" | ")).toStdString();
        const QString message = boxes.first();
        EXPECT_TRUE(message.startsWith(QStringLiteral("The import stopped as its window closed.")))
            << message.toStdString();
        QStringList imported;
        QStringList notImported;
        for (const QString &file : chosen) {
            const QString email = file.left(file.indexOf(QLatin1Char('_')));
            const int count = trades(email);
            // Each client is whole: the file's or as it was.
            ASSERT_TRUE(count == kTrades || count == kCutTo) << email.toStdString() << " " << count;
            (count == kTrades ? imported : notImported) << file;
        }
        EXPECT_EQ(listAfter(message, QStringLiteral("Imported before it stopped")), imported) << message.toStdString();
        EXPECT_EQ(listAfter(message, QStringLiteral("not imported")), notImported) << message.toStdString();
        if (c.moment == Moment::AsItChanges) {
            EXPECT_EQ(imported.size(), 2);
        } else if (c.moment == Moment::MidRun) {
            EXPECT_EQ(imported.size(), 1);
        }
        break;
    }
    case Job::BackupMyData:
    case Job::Restore: {
        const DatabaseBackup::Result kept = DatabaseBackup::write(app.p_db, app.p_db_file, app.p_dbKey, docs(),
                                                                  QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10)));
        ASSERT_TRUE(kept.ok());
        press(openAdmin()->Client_CanBtn_Backups);
        WinBackups *w = WinBackups::existing();
        ASSERT_TRUE(w);
        QStringList listedAtClose;
        QObject scope; // the connection ends with this case
        QObject::connect(w, &FileWindow::closed, &scope, [&] {
            for (int r = 0; r < w->DataView_FileNames->rowCount(); ++r)
                listedAtClose << w->DataView_FileNames->rowData(r).toString();
        });
        if (c.job == Job::Restore) {
            clickRow(w->DataView_FileNames, rowOf(w, QFileInfo(kept.path).fileName()));
            WAIT_TRUE(w->canBtn_RestoreMyData->isEnabled());
        }
        if (c.moment == Moment::AtItsStart)
            queueClose(w);
        else
            queueCloseAsItPublishes(w);
        if (c.job == Job::Restore) {
            press(w->canBtn_RestoreMyData);
            WAIT_TRUE(!WinBackups::existing() || !WinBackups::existing()->isVisible());
            // The restore is whole: the data saved first, the chosen backup in place, the program ended; its notice
            // told the user before any of it (what the window's timers meet after the database closed is the test's:
            // the program has ended by then).
            WAIT_EQ_FOR(ends, 1, 20000);
            ASSERT_GE(notices.size(), 1);
            EXPECT_EQ(notices.first().title, QStringLiteral("Restore"));
            EXPECT_EQ(docFiles(QStringLiteral("backup")).size(), 2);
            break;
        }
        press(w->canBtn_BackupMyData);
        WAIT_TRUE(!WinBackups::existing() || !WinBackups::existing()->isVisible());
        // The new file was listed before the window went: the list is the backup's only word.
        const QStringList backups = docFiles(QStringLiteral("backup"));
        ASSERT_EQ(backups.size(), 2);
        for (const QString &name : backups)
            EXPECT_TRUE(listedAtClose.contains(name)) << name.toStdString();
        EXPECT_TRUE(boxes.isEmpty());
        break;
    }
    case Job::SetExport:
    case Job::SetImport: {
        follow(QStringLiteral("ABC"), {QStringLiteral("sd_symbol_targetPrice"), QStringLiteral("10.5")});
        const QString name = QStringLiteral("FollowedStocks_2024-01-05_13.45.10.123.followedStocks");
        writeDoc(name, FollowedStockSet::encode({{"res F", "ana F", "ABC", "12.25", "from file"}}));
        press(openAdmin()->Client_CanBtn_FollowedStockSetBackups);
        WinFollowedStockSetBackups *w = WinFollowedStockSetBackups::existing();
        ASSERT_TRUE(w);
        if (c.job == Job::SetExport) {
            if (c.moment == Moment::AtItsStart)
                queueClose(w);
            else
                queueCloseAsItPublishes(w);
            press(w->canBtn_ExportFollowedStocks);
            WAIT_TRUE(!WinFollowedStockSetBackups::existing() || !WinFollowedStockSetBackups::existing()->isVisible());
            EXPECT_EQ(docFiles(QStringLiteral("followedStocks")).size(), 2);
            EXPECT_EQ(boxes, QStringList{QStringLiteral("Exported 1 entries.")});
            break;
        }
        clickRow(w->DataView_FileNames, rowOf(w, name));
        WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
        // The close comes as the choices are confirmed, the import starting.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<WinImportStocks *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            queueClose(w);
            QTest::mouseClick(dialog->Button_Confirm, Qt::LeftButton, {}, QPoint(5, 5));
        });
        poll.start(5);
        press(w->canBtn_ImportSelected);
        poll.stop();
        WAIT_TRUE(!WinFollowedStockSetBackups::existing() || !WinFollowedStockSetBackups::existing()->isVisible());
        EXPECT_EQ(stock(QStringLiteral("ABC"), QStringLiteral("sd_symbol_targetPrice")), QStringLiteral("12.25"));
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Updated 1 followed stock.")});
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryJob, ClosedFileJobTest,
                         ::testing::Values(Case{Job::ExportAll, Moment::AtItsStart, "ExportAllAtItsStart"},
                                           Case{Job::ExportAll, Moment::MidRun, "ExportAllMidRun"},
                                           Case{Job::ExportAll, Moment::AsItChanges, "ExportAllAsItPublishes"},
                                           Case{Job::ExportOne, Moment::AtItsStart, "ExportOneAtItsStart"},
                                           Case{Job::ExportOne, Moment::MidRun, "ExportOneMidRun"},
                                           Case{Job::ExportOne, Moment::AsItChanges, "ExportOneAsItPublishes"},
                                           Case{Job::ImportSelected, Moment::AtItsStart, "ImportSelectedAtItsStart"},
                                           Case{Job::ImportSelected, Moment::MidRun, "ImportSelectedMidRun"},
                                           Case{Job::ImportSelected, Moment::AsItChanges, "ImportSelectedAsItCommits"},
                                           Case{Job::BackupMyData, Moment::AtItsStart, "BackupMyDataAtItsStart"},
                                           Case{Job::BackupMyData, Moment::AsItChanges, "BackupMyDataAsItPublishes"},
                                           Case{Job::Restore, Moment::AtItsStart, "RestoreAtItsStart"},
                                           Case{Job::Restore, Moment::AsItChanges, "RestoreAsItPublishes"},
                                           Case{Job::SetExport, Moment::AtItsStart, "SetExportAtItsStart"},
                                           Case{Job::SetExport, Moment::AsItChanges, "SetExportAsItPublishes"},
                                           Case{Job::SetImport, Moment::AtItsStart, "SetImportAtItsStart"}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
