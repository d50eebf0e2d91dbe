#include "AdminFixture.h"

#include "clients/ClientFileCodec.h"
#include "clients/ClientFileName.h"
#include "clients/ClientFileReader.h"
#include "clients/ClientJobs.h"
#include "platform/ColumnMemory.h"
#include "platform/WorkerThread.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QTimer>

namespace
{

const QString kAnn = QStringLiteral("ann@example.com");
const QString kBob = QStringLiteral("bob@example.com");

} // namespace

class WinClientFilesTest : public AdminFixture
{
protected:
    // Ann's file, written by the export job as the window starts it, and its name.
    QString exportAnn(const QString &key)
    {
        ClientJobs::exportAll(db(), {kAnn}, docs(), QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)),
                              [](const ClientJobReport &) {});
        Q_UNUSED(key);
        return ClientFileName::fileName(kAnn, QStringLiteral("2024-01-05_13.45.10.123"));
    }
    // Import Selected pressed, its dialog answered with the import that keeps the records already there.
    void importMissing(WinClientFiles *w)
    {
        DialogAnswerer answer(
            QStringLiteral("Import missing client records - doesn't touch and doesn't merge existing records."));
        press(w->canBtn_ImportSelected);
    }
    QStringList trades(const QString &key)
    {
        QStringList out;
        Stmt s = db().prepare(QStringLiteral("SELECT tl_trade_referenceNumber, tl_trade_shares FROM %1 ORDER BY 1")
                                  .arg(DbNames::tradeLog(key)));
        while (s.step())
            out << s.text(0) + QLatin1Char('=') + s.text(1);
        return out;
    }
};

TEST_F(WinClientFilesTest, TheListShowsClientFilesOnlyWithTheirSizesAndDates)
{
    writeDoc(QStringLiteral("ann@example.com_2024-01-05_13.45.10.123.client"), QByteArray(321, '1'));
    writeDoc(QStringLiteral("B_2024-01-05_09.05.03.007.CLIENT"), "12");
    writeDoc(QStringLiteral("notes.client"));
    writeDoc(QStringLiteral("mervolin.db_2024-01-05_13.45.10.123.backup"));
    QDir(docs()).mkdir(QStringLiteral("dir_2024-01-05_13.45.10.123.client"));

    WinClientFiles *w = openClientFiles();
    EXPECT_FALSE(WinAdmin::existing()->isVisible());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Client Backups (Exports)"));
    DataGrid *grid = w->DataView_FileNames;
    EXPECT_EQ(grid->captions(), QStringList({"Row", "Name", "Size", "Date Modified", "Date Created", "Date Added"}));
    EXPECT_EQ(grid->columnWidths(), QStringLiteral("50,350,131,131,131,131"));
    EXPECT_DOUBLE_EQ(grid->zoom(), 1.2);
    QStringList names = column(grid, QStringLiteral("Name"));
    names.sort();
    EXPECT_EQ(names,
              QStringList({"B_2024-01-05_09:05:03.007.client", "ann@example.com_2024-01-05_13:45:10.123.client"}));
    const int ann = rowOf(w, QStringLiteral("ann@example.com_2024-01-05_13.45.10.123.client"));
    ASSERT_GE(ann, 0);
    // The space the file system allocated to the file, not its length.
    EXPECT_EQ(grid->cellByCaption(ann, QStringLiteral("Size")),
              allocated(QStringLiteral("ann@example.com_2024-01-05_13.45.10.123.client")));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_TRUE(grid->cellByCaption(ann, QStringLiteral("Date Modified")).startsWith(today));
    EXPECT_TRUE(grid->cellByCaption(ann, QStringLiteral("Date Added")).startsWith(today));
    EXPECT_EQ(column(grid, QStringLiteral("Row")), QStringList({"1", "2"}));
    expectEveryCellWhole(grid);

    // The button row is centred at the opening and on every resize; Clear keeps to the top right.
    auto lefts = [w] {
        return QList<int>{w->canBtn_ExportSingleClient->x(), w->canBtn_ExportAllClients->x(),
                          w->canBtn_ImportSelected->x(), w->canBtn_DeleteSelectedExports->x()};
    };
    EXPECT_EQ(lefts(), QList<int>({97, 306, 519, 706}));
    resizeTo(*w, QSize(1000, 478));
    EXPECT_EQ(lefts(), QList<int>({109, 318, 531, 718}));
    EXPECT_EQ(w->width() - w->canBtn_Clear->geometry().right() - 1, 20);
    EXPECT_EQ(w->canBtn_Clear->y(), 35);

    w->close();
    EXPECT_TRUE(WinAdmin::existing()->isVisible());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WinClientFilesTest, ImportAndDeleteFollowHowManyRowsAreSelected)
{
    for (const char *name :
         {"a_2024-01-05_13.45.10.123.client", "b_2024-01-05_13.45.10.123.client", "c_2024-01-05_13.45.10.123.client"})
        writeDoc(QString::fromLatin1(name));
    WinClientFiles *w = openClientFiles();
    auto enabled = [w] {
        return std::pair{w->canBtn_ImportSelected->isEnabled(), w->canBtn_DeleteSelectedExports->isEnabled()};
    };
    WAIT_TRUE(!w->Timer_updateButtons->isRunning());
    EXPECT_EQ(enabled(), std::pair(false, false));
    clickRow(w->DataView_FileNames, 0);
    WAIT_EQ(enabled(), std::pair(true, true));
    clickRow(w->DataView_FileNames, 2, Qt::ControlModifier);
    WAIT_TRUE(!w->Timer_updateButtons->isRunning());
    EXPECT_EQ(enabled(), std::pair(true, true));
    EXPECT_EQ(w->DataView_FileNames->selectedRowCount(), 2);
    press(w->canBtn_Clear);
    EXPECT_EQ(w->DataView_FileNames->selectedRowCount(), 0);
    WAIT_EQ(enabled(), std::pair(false, false));
    // The buttons that need no selection never change.
    EXPECT_TRUE(w->canBtn_ExportAllClients->isEnabled());
    EXPECT_TRUE(w->canBtn_ExportSingleClient->isEnabled());
    // Their caption places: normal, and disabled where it differs.
    EXPECT_EQ(w->canBtn_ImportSelected->currentFace().captionAt, QPoint(13, 24));
    EXPECT_EQ(w->canBtn_ExportAllClients->currentFace().captionAt, QPoint(24, 24));
    hover(w->canBtn_ExportAllClients, true);
    EXPECT_EQ(w->canBtn_ExportAllClients->currentFace().captionAt, QPoint(16, 25));
}

TEST_F(WinClientFilesTest, ExportAllWritesEveryClientButTheDemoAndShowsComplete)
{
    const QString annKey = addClient(kAnn);
    openTrade(annKey, QStringLiteral("A_1"), QStringLiteral("AAPL"), QStringLiteral("10"), QStringLiteral("100"));
    addClient(kBob);
    WinClientFiles *w = openClientFiles();
    press(w->canBtn_ExportAllClients);
    waitForBox(QStringLiteral("Complete"));
    EXPECT_EQ(boxes, QStringList({"Complete"}));
    const QStringList files = docFiles(QStringLiteral("client"));
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[0].startsWith(kAnn + QLatin1Char('_')));
    EXPECT_TRUE(files[1].startsWith(kBob + QLatin1Char('_')));
    // One stamp for the run.
    EXPECT_EQ(files[0].mid(kAnn.size()), files[1].mid(kBob.size()));
    // At rest again, and the list holds the new files.
    EXPECT_EQ(w->DataView_FileNames->rowCount(), 2);
    EXPECT_FALSE(w->ProgressBar_ClientPtr->isVisible());
    EXPECT_FALSE(w->ProgressBar_EncryptionCharCount->isVisible());
    EXPECT_EQ(w->LabelFiles->text(), QStringLiteral("Files"));
    EXPECT_FALSE(w->LabelStatusData->isVisible());
}

// The progress area follows the reports as they come: counts, positions against the length, the status text.
TEST_F(WinClientFilesTest, ReportsMoveTheBarsAndLabels)
{
    using Bar = ClientJobReport::Bar;
    WinClientFiles *w = openClientFiles();
    auto post = [w](const ClientJobReport &r) { w->Thread_ImportSelectedClients_UserInterfaceUpdate(r); };
    post(ClientJobReport::status(QStringLiteral("Importing a.client")));
    post(ClientJobReport::progress(Bar::Items, 2, 3));
    EXPECT_EQ(w->LabelFiles->text(), QStringLiteral("File 2 of 3"));
    EXPECT_TRUE(w->ProgressBar_ClientPtr->isVisible());
    EXPECT_EQ(w->ProgressBar_ClientPtr->maximum(), 3);
    EXPECT_EQ(w->ProgressBar_ClientPtr->value(), 2);
    EXPECT_EQ(w->LabelStatusData->text(), QStringLiteral("Importing a.client"));
    EXPECT_TRUE(w->LabelStatusData->isVisible());
    // The count text stays readable: the position goes to the bar alone.
    post(ClientJobReport::status(QStringLiteral("Imported 498")));
    post(ClientJobReport::progress(Bar::Characters, 500, 2000));
    EXPECT_EQ(w->ProgressBar_EncryptionCharCount->maximum(), 2000);
    EXPECT_EQ(w->ProgressBar_EncryptionCharCount->value(), 500);
    EXPECT_EQ(w->LabelStatusData->text(), QStringLiteral("Imported 498"));
    // A late report of a longer position stays within the bar.
    post(ClientJobReport::progress(Bar::Characters, 9000, 100));
    EXPECT_EQ(w->ProgressBar_EncryptionCharCount->value(), 100);
    // A refused file: one message naming it, and no "Complete" after it.
    post(ClientJobReport::refused(QStringLiteral("x.client was not imported: no.")));
    post(ClientJobReport::done(1));
    EXPECT_EQ(boxes, QStringList({"x.client was not imported: no.\nThe other files were imported."}));
    EXPECT_EQ(w->LabelFiles->text(), QStringLiteral("Files"));
    EXPECT_FALSE(w->ProgressBar_ClientPtr->isVisible());
    EXPECT_FALSE(w->LabelStatusData->isVisible());
}

TEST_F(WinClientFilesTest, DeleteThenImportBringsTheExportedTradesBackAfterABackup)
{
    const QString key = addClient(kAnn);
    openTrade(key, QStringLiteral("A_1"), QStringLiteral("AAPL"), QStringLiteral("10"), QStringLiteral("100"));
    const QString name = exportAnn(key);
    const QStringList exported = trades(key);
    openTrade(key, QStringLiteral("A_2"), QStringLiteral("MSFT"), QStringLiteral("5"), QStringLiteral("300"));
    db().exec(QStringLiteral("UPDATE %1 SET tl_trade_shares = 99 WHERE tl_trade_referenceNumber = 'A_1'")
                  .arg(DbNames::tradeLog(key)));

    WinClientFiles *w = openClientFiles();
    clickRow(w->DataView_FileNames, rowOf(w, name));
    WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
    {
        DialogAnswerer answer(QStringLiteral("Delete then import each client."));
        press(w->canBtn_ImportSelected);
        ASSERT_EQ(answer.texts().size(), 1);
        EXPECT_EQ(answer.texts().first(),
                  QStringLiteral("Select desired action.\nNote: A backup will be done prior to importing."));
    }
    EXPECT_EQ(w->p_selectedClientsAsArray, QStringList({name}));
    EXPECT_EQ(docFiles(QStringLiteral("backup")).size(), 1);
    waitForBox(QStringLiteral("Complete"));
    EXPECT_EQ(trades(key), exported);

    // Merging the same file again changes nothing, and takes one more backup.
    clickRow(w->DataView_FileNames, rowOf(w, name));
    WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
    boxes.clear();
    importMissing(w);
    waitForBox(QStringLiteral("Complete"));
    EXPECT_EQ(trades(key), exported);
    WAIT_EQ(docFiles(QStringLiteral("backup")).size(), 2);
}

TEST_F(WinClientFilesTest, CancelTakesNoBackupAndAFailedBackupImportsNothing)
{
    const QString key = addClient(kAnn);
    const QString name = exportAnn(key);
    db().exec(QStringLiteral("DELETE FROM user_Clients WHERE email = ?"), {kAnn});
    WinClientFiles *w = openClientFiles();
    clickRow(w->DataView_FileNames, rowOf(w, name));
    WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
    {
        DialogAnswerer answer(QStringLiteral("Cancel"));
        press(w->canBtn_ImportSelected);
    }
    EXPECT_TRUE(docFiles(QStringLiteral("backup")).isEmpty());
    EXPECT_FALSE(w->Thread_ImportSelectedClients->isRunning());
    EXPECT_EQ(w->ProgressBar_ClientPtr->maximum(), 1);

    // A backup that cannot be written: the user is told, and the import does not start.
    const QString dbFile = app.p_db_file;
    app.p_db_file = QDir(docs()).filePath(QStringLiteral("no-such.db"));
    {
        DialogAnswerer answer(QStringLiteral("Delete then import each client."));
        press(w->canBtn_ImportSelected);
    }
    app.p_db_file = dbFile;
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Nothing was imported")));
    EXPECT_FALSE(w->Thread_ImportSelectedClients->isRunning());
    EXPECT_EQ(TestRows::count(db(), QStringLiteral("user_Clients"), QStringLiteral("email = ?"), {kAnn}), 0);
}

// A tampered file, one with a record the reader does not know, and one cut short at a line boundary (an
// interrupted copy): each is refused by name with nothing imported, never "Complete".
TEST_F(WinClientFilesTest, ATamperedOrCutFileIsRefusedByNameAndChangesNothing)
{
    const QString key = addClient(kAnn);
    for (const char *ref : {"A_1", "A_2", "A_3"})
        openTrade(key, QString::fromLatin1(ref), QStringLiteral("AAPL"), QStringLiteral("10"), QStringLiteral("100"));
    const QString name = exportAnn(key);
    QFile good(QDir(docs()).filePath(name));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    const QString plain = ClientFileCodec::decode(bytes).text;
    const QStringList exported = trades(key);
    ASSERT_EQ(exported.size(), 3);

    QString blob = plain;
    blob.replace(QStringLiteral("tl_trade_note TEXT"), QStringLiteral("tl_trade_note BLOB"));
    QString intert = plain;
    const qsizetype second = intert.indexOf(QStringLiteral("insert\x1f"), intert.indexOf(QStringLiteral("_tl  (")));
    intert.replace(intert.indexOf(QStringLiteral("insert\x1f"), second + 1), 6, QStringLiteral("intert"));
    // Named by the line of the file where the record starts: 32 digits a line, two a character here.
    const QByteArray intertLine =
        QStringLiteral("its line %1 starts a record of a kind this program does not write (\"intert\")")
            .arg(intert.indexOf(QStringLiteral("intert")) * 2 / 32 + 1)
            .toLatin1();
    // Cut after its second trade, as a copy cut at the end of a record; and cut at a line of the file.
    const QString lastTrade = plain.left(plain.lastIndexOf(QChar(29), plain.size() - 3) + 2);
    const QByteArray lines = bytes.left(int(bytes.size() / 33 * 4 / 5) * 33);
    const struct {
        const char *name;
        QByteArray file;
        const char *reason;
    } cases[] = {
        {"tampered", ClientFileCodec::encode(blob), "its definition of the trade log table is not this program's own"},
        {"intert", ClientFileCodec::encode(intert), intertLine.constData()},
        {"cut", ClientFileCodec::encode(lastTrade),
         "it holds 1 of its 1 position rows and 2 of its 3 trade rows: it was cut short or changed"},
        {"lines", lines, ""},
    };
    db().exec(QStringLiteral("DELETE FROM %1").arg(DbNames::tradeLog(key)));
    db().exec(QStringLiteral("DELETE FROM user_Clients WHERE email = ?"), {kAnn});
    const QString clients = QString::number(TestRows::count(db(), QStringLiteral("user_Clients")));

    WinClientFiles *w = openClientFiles();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = QStringLiteral("%1_2024-01-05_13.45.10.123.client").arg(QLatin1String(c.name));
        writeDoc(bad, c.file);
        w->m_dataView_refresh();
        boxes.clear();
        clickRow(w->DataView_FileNames, rowOf(w, bad));
        WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
        {
            DialogAnswerer answer(QStringLiteral("Delete then import each client."));
            press(w->canBtn_ImportSelected);
        }
        // One message: the file named, why, and that nothing was stored; never "Complete".
        WAIT_EQ_FOR(boxes.size(), 1, 20000);
        EXPECT_TRUE(boxes.first().startsWith(bad + QStringLiteral(" was not imported: ") + QLatin1String(c.reason)))
            << boxes.first().toStdString();
        EXPECT_TRUE(boxes.first().endsWith(QStringLiteral("\nNothing was imported.")));
        QTest::qWait(50);
        EXPECT_EQ(boxes.size(), 1);
        EXPECT_EQ(QString::number(TestRows::count(db(), QStringLiteral("user_Clients"))), clients);
        EXPECT_TRUE(trades(key).isEmpty());
    }

    // The whole file still imports.
    boxes.clear();
    clickRow(w->DataView_FileNames, rowOf(w, name));
    WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
    importMissing(w);
    waitForBox(QStringLiteral("Complete"));
    EXPECT_EQ(trades(key), exported);
}

// Blank lines after the digits: a damaged file is refused by name like any other, with the database as it
// was; a whole client file followed by blank lines reads as the client, since line feeds carry nothing.
TEST_F(WinClientFilesTest, FilesWithBlankLinesAfterTheirDigitsAreReadSafely)
{
    const QString seeds = QStringLiteral(MERVOLIN_FIXTURES "/fuzz/client_file/");
    const QString damaged = QStringLiteral("damaged_2024-01-05_13.45.10.123.client");
    const QString sample = QStringLiteral("sample@example.com_2024-01-05_13.45.10.123.client");
    ASSERT_TRUE(
        QFile::copy(seeds + QStringLiteral("blank-lines-after-four-digits.client"), QDir(docs()).filePath(damaged)));
    ASSERT_TRUE(QFile::copy(seeds + QStringLiteral("sample-blank-lines.client"), QDir(docs()).filePath(sample)));
    auto tables = [this] {
        QStringList out;
        Stmt s = db().prepare(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name"));
        while (s.step())
            out << s.text(0);
        return out << QString::number(TestRows::count(db(), QStringLiteral("user_Clients")));
    };
    const QStringList before = tables();

    WinClientFiles *w = openClientFiles();
    clickRow(w->DataView_FileNames, rowOf(w, damaged));
    WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
    importMissing(w);
    WAIT_EQ_FOR(boxes.size(), 1, 20000);
    EXPECT_EQ(boxes.first(),
              damaged + QStringLiteral(" was not imported: its line 1 holds \"n\", which is not a hexadecimal digit.\n"
                                       "Nothing was imported."));
    EXPECT_EQ(tables(), before);

    boxes.clear();
    clickRow(w->DataView_FileNames, rowOf(w, sample));
    WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
    importMissing(w);
    waitForBox(QStringLiteral("Complete"));
    EXPECT_EQ(boxes, QStringList({"Complete"}));
    const QString key = App::m_1_createClientKey(QStringLiteral("sample@example.com"));
    EXPECT_EQ(TestRows::count(db(), DbNames::tradeLog(key)), 2);
    EXPECT_EQ(TestRows::tradeValue(db(), key, QStringLiteral("KO_2"), QStringLiteral("tl_trade_note")),
              QStringLiteral("bought 'cheap'\nsold:\tnever"));
}

TEST_F(WinClientFilesTest, DeleteSelectedAsksThenRemovesTheFilesByTheirRealNames)
{
    writeDoc(QStringLiteral("a_2024-01-05_13.45.10.123.CLIENT"));
    writeDoc(QStringLiteral("b_2024-01-05_13.45.10.123.client"));
    writeDoc(QStringLiteral("c_2024-01-05_13.45.10.123.client"));
    WinClientFiles *w = openClientFiles();
    clickRow(w->DataView_FileNames, rowOf(w, QStringLiteral("a_2024-01-05_13.45.10.123.CLIENT")));
    clickRow(w->DataView_FileNames, rowOf(w, QStringLiteral("c_2024-01-05_13.45.10.123.client")), Qt::ControlModifier);
    WAIT_TRUE(w->canBtn_DeleteSelectedExports->isEnabled());
    {
        DialogAnswerer answer(QStringLiteral("Cancel"));
        press(w->canBtn_DeleteSelectedExports);
        EXPECT_EQ(answer.texts(), QStringList({"Confirm delete of these client backups."}));
    }
    EXPECT_EQ(docFiles(QStringLiteral("*")).size(), 3);
    EXPECT_EQ(w->DataView_FileNames->selectedRowCount(), 2);
    {
        DialogAnswerer answer(QStringLiteral("Delete"));
        press(w->canBtn_DeleteSelectedExports);
    }
    EXPECT_EQ(QDir(docs()).entryList(QDir::Files), QStringList({"b_2024-01-05_13.45.10.123.client"}));
    EXPECT_EQ(w->DataView_FileNames->rowCount(), 1);
    WAIT_TRUE(!w->canBtn_DeleteSelectedExports->isEnabled());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(WinClientFilesTest, TheZoomSliderAndColumnWidthsAreKept)
{
    setSetting(Param::win_ClientFiles_DataView_FontSize, QStringLiteral("30"));
    WinClientFiles *w = openClientFiles();
    EXPECT_EQ(w->win_ClientFiles_FontSize_Slider->value(), 30);
    EXPECT_DOUBLE_EQ(w->DataView_FileNames->zoom(), 3.0);
    w->win_ClientFiles_FontSize_Slider->setValue(20);
    EXPECT_DOUBLE_EQ(w->DataView_FileNames->zoom(), 2.0);
    w->fileList()->columns()->resetWidths();
    w->close();
    EXPECT_EQ(setting(Param::win_ClientFiles_DataView_FontSize), QStringLiteral("20"));
}

// How long the event loop takes to run an event posted now: the shortest of three tries, since a timer of
// the main window may take one turn; a wait for a job would hold all three.
// The bound is well above the few milliseconds a close takes, so a loaded or sanitized run passes, and well
// below the seconds a wait for a job over 20,000 trades would hold the window.
constexpr qint64 kAnswersAtOnceMs = 500;
static qint64 answerTime()
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        bool answered = false;
        QTimer::singleShot(0, [&answered] { answered = true; });
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        best = std::min(best, timer.elapsed());
    }
    return best;
}

class WinClientFilesLargeTest : public WinClientFilesTest
{
protected:
    // A client large enough to keep a job busy for a while.
    QString addLargeClient(const QString &email, int trades)
    {
        const QString key = addClient(email);
        Transaction t(db());
        for (int n = 0; n < trades; ++n)
            TestRows::trade(db(), key,
                            {"tl_trade_symbol", "AAPL", "tl_trade_referenceNumber", QStringLiteral("T_%1").arg(n),
                             "tl_trade_note", QString(300, QLatin1Char('n')), "tl_trade_shares", "1"});
        t.commit();
        return key;
    }
};

// Closing the window mid-export: the main windows answer at once, the job stops at its next step, and
// only whole files are left.
TEST_F(WinClientFilesLargeTest, ClosingTheWindowStopsAnExportAtOnceAndLeavesOnlyWholeFiles)
{
    addLargeClient(QStringLiteral("big@example.com"), 20000);
    addClient(kBob);
    WinClientFiles *w = openClientFiles();
    press(w->canBtn_ExportAllClients);
    WAIT_TRUE_FOR(w->ProgressBar_ClientPtr->isVisible(), 20000);
    ASSERT_TRUE(w->Thread_m_0_BuildASCIIEncryptAndWriteToFile->isRunning());
    QElapsedTimer closing;
    closing.start();
    w->close();
    EXPECT_LT(closing.elapsed(), kAnswersAtOnceMs);
    EXPECT_LT(answerTime(), kAnswersAtOnceMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WinClientFiles::existing());
    EXPECT_TRUE(WinAdmin::existing()->isVisible());
    WAIT_TRUE_FOR(!WorkerThread::anyRunning(), 20000);
    QCoreApplication::processEvents(); // any report still queued would arrive now
    // The close says what was written and what was not.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("The export stopped as its window closed. Written before it "
                                                        "stopped: ")))
        << boxes.first().toStdString();
    // Every file left is whole and named; nothing half-written is left.
    const QStringList all = QDir(docs()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(all, docFiles(QStringLiteral("client")));
    for (const QString &name : all) {
        QFile f(QDir(docs()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(ClientFileReader::read(f.readAll()).ok()) << name.toStdString();
    }
}

// Closing the window mid-import: the main windows answer at once, and the client is either wholly as it
// was or wholly the file's, never a mix.
TEST_F(WinClientFilesLargeTest, ClosingTheWindowStopsAnImportAtOnceWithTheDatabaseWhole)
{
    const QString key = addLargeClient(QStringLiteral("big@example.com"), 20000);
    const QString name =
        ClientFileName::fileName(QStringLiteral("big@example.com"), QStringLiteral("2024-01-05_13.45.10.123"));
    ClientJobs::exportAll(db(), {QStringLiteral("big@example.com")}, docs(),
                          QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)), [](const ClientJobReport &) {});
    db().exec(QStringLiteral("DELETE FROM %1 WHERE tl_trade_referenceNumber LIKE 'T_1%'").arg(DbNames::tradeLog(key)));
    const int before = TestRows::count(db(), DbNames::tradeLog(key));

    WinClientFiles *w = openClientFiles();
    clickRow(w->DataView_FileNames, rowOf(w, name));
    WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
    {
        DialogAnswerer answer(QStringLiteral("Delete then import each client."));
        press(w->canBtn_ImportSelected);
    }
    WAIT_TRUE_FOR(w->ProgressBar_EncryptionCharCount->isVisible(), 20000);
    QElapsedTimer closing;
    closing.start();
    w->close();
    EXPECT_LT(closing.elapsed(), kAnswersAtOnceMs);
    EXPECT_LT(answerTime(), kAnswersAtOnceMs);
    WAIT_TRUE_FOR(!WorkerThread::anyRunning(), 20000);
    QCoreApplication::processEvents();
    const int after = TestRows::count(db(), DbNames::tradeLog(key));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), after == before
                                 ? QStringLiteral("The import stopped as its window closed. Imported before "
                                                  "it stopped: none; not imported: ") +
                                       name
                                 : QStringLiteral("The import stopped as its window closed. Imported before "
                                                  "it stopped: ") +
                                       name);
    EXPECT_TRUE(after == before || after == 20000) << after;
}

// Two clients whose e-mails make the same file name and a third after them: all three are exported, and
// all three come back, chosen with Select All.
TEST_F(WinClientFilesTest, CollidingClientsAndAThirdAreAllExportedAndImportedBack)
{
    const QStringList emails = {QStringLiteral("a:b@x.com"), QStringLiteral("a_b@x.com"), QStringLiteral("c@x.com")};
    QStringList keys;
    for (const QString &email : emails) {
        keys << addClient(email);
        openTrade(keys.last(), QStringLiteral("T_1"), QStringLiteral("AAPL"), QStringLiteral("10"),
                  QStringLiteral("100"));
    }
    WinClientFiles *w = openClientFiles();
    press(w->canBtn_ExportAllClients);
    waitForBox(QStringLiteral("Complete"));
    EXPECT_EQ(boxes, QStringList({"Complete"}));
    EXPECT_EQ(docFiles(QStringLiteral("client")).size(), 3);
    ASSERT_EQ(w->DataView_FileNames->rowCount(), 3);
    for (const QString &key : keys)
        db().exec(QStringLiteral("DELETE FROM %1").arg(DbNames::tradeLog(key)));

    boxes.clear();
    // The user's click on the list, the box closed, brings the window back to the front.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    clickRow(w->DataView_FileNames, 0);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->DataView_FileNames->selectedRowCount(), 3);
    WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
    importMissing(w);
    waitForBox(QStringLiteral("Complete"));
    EXPECT_EQ(boxes, QStringList({"Complete"}));
    for (const QString &key : keys)
        EXPECT_EQ(TestRows::count(db(), DbNames::tradeLog(key)), 1);
}

// A note of any characters, separators and the mark among them, goes out with Export All and comes back
// through Import Selected exactly as it was stored.
TEST_F(WinClientFilesTest, ANoteOfAnyCharactersIsExportedAndImportedBackAsItWas)
{
    const QString key = addClient(kAnn);
    openTrade(key, QStringLiteral("A_1"), QStringLiteral("AAPL"), QStringLiteral("10"), QStringLiteral("100"));
    const QString note =
        QStringLiteral("M\u00FCller \u20AC \U0001F600 ") + QChar(31) + QChar(29) + QChar(0xFDD0) + QStringLiteral("U'");
    db().exec(QStringLiteral("UPDATE %1 SET tl_trade_note = ?").arg(DbNames::tradeLog(key)), {note});
    WinClientFiles *w = openClientFiles();
    press(w->canBtn_ExportAllClients);
    waitForBox(QStringLiteral("Complete"));
    ASSERT_EQ(docFiles(QStringLiteral("client")).size(), 1);
    db().exec(QStringLiteral("DELETE FROM %1").arg(DbNames::tradeLog(key)));

    boxes.clear();
    clickRow(w->DataView_FileNames, 0);
    WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
    importMissing(w);
    waitForBox(QStringLiteral("Complete"));
    EXPECT_EQ(boxes, QStringList({"Complete"}));
    EXPECT_EQ(TestRows::tradeValue(db(), key, QStringLiteral("A_1"), QStringLiteral("tl_trade_note")), note);
}

TEST_F(WinClientFilesTest, CopyPutsTheSelectedRowOnTheClipboard)
{
    writeDoc(QStringLiteral("a_2024-01-05_13.45.10.123.client"));
    writeDoc(QStringLiteral("b_2024-01-05_13.45.10.123.client"));
    WinClientFiles *w = openClientFiles();
    const QString copied =
        copiedRow(w, w->DataView_FileNames, rowOf(w, QStringLiteral("b_2024-01-05_13.45.10.123.client")));
    EXPECT_TRUE(copied.contains(QStringLiteral("b_2024-01-05_13:45:10.123.client"))) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QStringLiteral("a_2024"))) << copied.toStdString();
}
