#include "AdminFixture.h"

#include "clients/ClientFileCodec.h"
#include "clients/ClientFileName.h"
#include "clients/ClientFileReader.h"
#include "clients/ClientImport.h"
#include "clients/ClientJobs.h"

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
};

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
    QTRY_VERIFY(w->canBtn_ExportSingleClient->isEnabled());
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
    QFile f(QDir(docs()).filePath(written.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const ClientFileReader::Result r = ClientFileReader::read(f.readAll());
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
    QTRY_VERIFY(!w->Timer_updateButton->isRunning());
    press(w->canBtn_ExportSingleClient);
    EXPECT_EQ(boxes.last(), QStringLiteral("The demo account cannot be backed up."));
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
