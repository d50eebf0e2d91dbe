#include "AdminFixture.h"

#include "app/StagedFile.h"
#include "clients/ClientFileCodec.h"
#include "clients/ClientFileName.h"
#include "clients/ClientFileReader.h"
#include "clients/ClientImport.h"
#include "clients/ClientJobs.h"
#include "platform/WorkerThread.h"
#include "support/Wait.h"
#include "support/WriteLock.h"

#include <QThread>

#include <atomic>

class WinBackupSingleClientTest : public AdminFixture
{
protected:
    WinBackupSingleClient *openOneClient()
    {
        press(openClientFiles()->canBtn_ExportSingleClient);
        WinBackupSingleClient *w = WinBackupSingleClient::existing();
        EXPECT_TRUE(w);
        return w;
    }
    // A written client file, read as an import reads it.
    ClientFileReader::Result readBack(const QString &name)
    {
        QFile f(QDir(docs()).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            ClientFileReader::Result r;
            r.refusal = QStringLiteral("cannot open ") + name;
            return r;
        }
        return ClientFileReader::read(f.readAll());
    }
    // The window with the client's row chosen and the button ready.
    WinBackupSingleClient *openOnRow(int row)
    {
        WinBackupSingleClient *w = openOneClient();
        clickRow(w->DataView_Clients, row);
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->canBtn_ExportSingleClient->isEnabled(); }, 30000));
        EXPECT_TRUE(WriteLock::waitForIdleTimers(w));
        return w;
    }
};

// A large client is read and written by the job: the press returns with the job under way, and the file it
// leaves reads back whole.
TEST_F(WinBackupSingleClientTest, ALargeClientIsExportedWholeByItsJob)
{
    const QString key = addLargeClient(QStringLiteral("big@example.com"), 5000);
    WinBackupSingleClient *w = openOnRow(0);
    press(w->canBtn_ExportSingleClient);
    EXPECT_TRUE(w->Thread_m_0_EncryptAndWriteToFile->isRunning());
    waitForBox(QStringLiteral("Complete"));
    // The window closes itself at the end it has shown: nothing more is said.
    WAIT_TRUE_FOR(!WorkerThread::anyRunning(), 20000);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Complete")});
    const QStringList written = docFiles(QStringLiteral("client"));
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(QDir(docs()).entryList(QDir::Files | QDir::Hidden), written);
    const ClientFileReader::Result r = readBack(written.first());
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    EXPECT_EQ(r.client.key, key);
    EXPECT_EQ(r.client.tradeRows.size(), 5000);
}

// A note of any characters (beyond the two-digit codes, and beyond the 16-bit range) is backed up and reads
// back as it was stored.
TEST_F(WinBackupSingleClientTest, ANoteOfAnyCharactersIsBackedUpAndReadsBackAsItWas)
{
    const QString note = QStringLiteral("M\u00fcller \u20ac ") + QString::fromUcs4(U"\U0001F600");
    const QString key = addClient(QStringLiteral("zoe@example.com"));
    TestRows::trade(db(), key, {"tl_trade_referenceNumber", "Z_1", "tl_trade_note", note});
    WinBackupSingleClient *w = openOnRow(0);
    press(w->canBtn_ExportSingleClient);
    waitForBox(QStringLiteral("Complete"));
    const QStringList written = docFiles(QStringLiteral("client"));
    ASSERT_EQ(written.size(), 1);
    const ClientFileReader::Result r = readBack(written.first());
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    ASSERT_EQ(r.client.tradeRows.size(), 1);
    EXPECT_TRUE(r.client.tradeRows.first().contains(note));
}

// The window closes at the moment its file gets its name: the close waits for the name, and says the file was
// written; no file appears that the window said nothing of.
TEST_F(WinBackupSingleClientTest, AWindowClosedAsItsFileIsPublishedSaysTheFileWasWritten)
{
    addLargeClient(QStringLiteral("big@example.com"), 2000);
    WinBackupSingleClient *w = openOnRow(0);
    std::atomic<bool> publishing{false};
    StagedFile::setPublishHook([&] {
        publishing = true;
        // Long enough for the window to close meanwhile.
        QThread::msleep(300);
    });
    press(w->canBtn_ExportSingleClient);
    ASSERT_TRUE(QTest::qWaitFor([&] { return publishing.load(); }, 30000));
    w->close();
    StagedFile::setPublishHook({});
    WAIT_TRUE_FOR(!WorkerThread::anyRunning(), 20000);
    QCoreApplication::processEvents();
    const QStringList written = docFiles(QStringLiteral("client"));
    ASSERT_EQ(written.size(), 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(),
              QStringLiteral("The export stopped as its window closed. Written before it stopped: ") + written.first());
    EXPECT_TRUE(readBack(written.first()).ok());
}

// While another program keeps the database from being read, the press still returns at once and the window
// closes, saying the client was not written; the job, stopped by the closing, leaves no file once the database
// can be read again.
TEST_F(WinBackupSingleClientTest, TheWindowClosesWhileItsJobWaitsToReadTheClient)
{
    addLargeClient(QStringLiteral("big@example.com"), 5000);
    WinBackupSingleClient *w = openOnRow(0);
    ASSERT_TRUE(WriteLock::waitForIdleTimers(window.get()));
    Db other;
    other.open(db().path(), app.p_dbKey);
    other.execScript(QStringLiteral("BEGIN EXCLUSIVE"));

    press(w->canBtn_ExportSingleClient);
    EXPECT_TRUE(w->Thread_m_0_EncryptAndWriteToFile->isRunning());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WinBackupSingleClient::existing());
    EXPECT_TRUE(WinClientFiles::existing()->isVisible());

    other.execScript(QStringLiteral("ROLLBACK"));
    WAIT_TRUE_FOR(!WorkerThread::anyRunning(), 20000);
    QCoreApplication::processEvents(); // any report still queued would arrive now
    EXPECT_EQ(boxes, QStringList{QStringLiteral("The export stopped as its window closed. Written before it stopped: "
                                                "none; not written: big@example.com")});
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(QDir(docs()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(WinBackupSingleClientTest, ListsEveryClientButTheDemoAndCentresItsButton)
{
    addClient(QStringLiteral("bob@example.com"));
    addClient(QStringLiteral("Cat@example.com"));
    addClient(QStringLiteral("ann@example.com"));
    WinBackupSingleClient *w = openOneClient();
    EXPECT_FALSE(WinClientFiles::existing()->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Select Client to Backup"));
    EXPECT_EQ(column(w->DataView_Clients, QStringLiteral("Row")), QStringList({"1", "2", "3"}));
    EXPECT_EQ(column(w->DataView_Clients, QStringLiteral("Clients")),
              QStringList({" Cat@example.com", " ann@example.com", " bob@example.com"}));
    EXPECT_FALSE(w->canBtn_ExportSingleClient->isEnabled());
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_EQ(w->canBtn_ExportSingleClient->currentFace().captionAt, QPoint(17, 24));
    EXPECT_EQ(w->canBtn_ExportSingleClient->x(), 147);
    for (const auto &[width, left] : {std::pair(471, 148), std::pair(472, 148), std::pair(1000, 412)}) {
        resizeTo(*w, QSize(width, 406));
        EXPECT_EQ(w->canBtn_ExportSingleClient->x(), left) << width;
    }
    // A press on the disabled button starts nothing.
    press(w->canBtn_ExportSingleClient);
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    w->close();
    EXPECT_TRUE(WinClientFiles::existing()->isVisible());
}

TEST_F(WinBackupSingleClientTest, BackupAClientWritesItsFileAndShowsItInTheClientFiles)
{
    const QString key = addClient(QStringLiteral("ann@example.com"));
    openTrade(key, QStringLiteral("A_1"), QStringLiteral("AAPL"), QStringLiteral("10"), QStringLiteral("100"));
    WinBackupSingleClient *w = openOneClient();
    clickRow(w->DataView_Clients, 0);
    WAIT_TRUE(w->canBtn_ExportSingleClient->isEnabled());
    press(w->canBtn_ExportSingleClient);
    waitForBox(QStringLiteral("Complete"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WinBackupSingleClient::existing());
    WinClientFiles *files = WinClientFiles::existing();
    ASSERT_TRUE(files);
    EXPECT_TRUE(files->isVisible());
    const QStringList written = docFiles(QStringLiteral("client"));
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.first().startsWith(QStringLiteral("ann@example.com_")));
    EXPECT_TRUE(ClientFileName::isClientFileName(written.first()));
    EXPECT_EQ(files->DataView_FileNames->rowCount(), 1);
    EXPECT_EQ(files->DataView_FileNames->rowData(0).toString(), written.first());

    // The file reads back as the client's own.
    const ClientFileReader::Result r = readBack(written.first());
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    EXPECT_EQ(r.client.key, key);
    EXPECT_EQ(r.client.tradeRows.size(), 1);
}

TEST_F(WinBackupSingleClientTest, TheDemoAccountIsRefused)
{
    // An e-mail that is the demo account's but for its letter case (as an old import could leave).
    db().exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'False')"),
              {App::demoAccountEmail().toUpper(), App::m_1_createClientKey(QStringLiteral("x"))});

    WinBackupSingleClient *w = openOneClient();
    clickRow(w->DataView_Clients, 0);
    WAIT_TRUE(!w->Timer_updateButton->isRunning());
    press(w->canBtn_ExportSingleClient);
    // The refusal is read on the window, which goes once the user has closed it.
    waitForBox(QStringLiteral("The demo account cannot be backed up."));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("The demo account cannot be backed up.")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WinBackupSingleClient::existing());
    EXPECT_TRUE(docFiles(QStringLiteral("client")).isEmpty());
}

TEST_F(WinBackupSingleClientTest, CopyPutsTheSelectedClientOnTheClipboard)
{
    addClient(QStringLiteral("ann@example.com"));
    addClient(QStringLiteral("bob@example.com"));
    WinBackupSingleClient *w = openOneClient();
    EXPECT_EQ(copiedRow(w, w->DataView_Clients, 1), QStringLiteral("2\t bob@example.com"));
}
