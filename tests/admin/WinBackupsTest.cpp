#include "AdminFixture.h"

#include "admin/WinBackups.h"
#include "backup/DatabaseBackup.h"
#include "clients/ClientJobThread.h"
#include "clients/ClientJobs.h"
#include "platform/ActionTimer.h"
#include "platform/WorkerThread.h"
#include "support/IntradayNotice.h"
#include "support/Wait.h"
#include "support/WriteLock.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <semaphore>

#include <sys/stat.h>

class WinBackupsTest : public AdminFixture
{
protected:
    WinBackups *openBackups()
    {
        press(openAdmin()->Client_CanBtn_Backups);
        WinBackups *w = WinBackups::existing();
        EXPECT_TRUE(w);
        return w;
    }
    // The listed file `name` replaced by a link to a file outside the folder, "keep me", whose path is given.
    QString linkedOutside(const QString &name, const QTemporaryDir &outside)
    {
        const QString target = outside.filePath(QStringLiteral("precious.db"));
        TestFiles::write(target, "keep me");
        QFile::remove(QDir(docs()).filePath(name));
        QFile::link(target, QDir(docs()).filePath(name));
        return target;
    }
    // Delete pressed on the selected rows and answered Delete, with the boxes of that press alone.
    void deleteSelected(WinBackups *w)
    {
        boxes.clear();
        DialogAnswerer answer(QStringLiteral("Delete"));
        press(w->canBtn_DeleteBackups);
    }
    // A backup of the database as it is now, as Backup My Data writes it.
    QString backupNow(const QDateTime &when)
    {
        const DatabaseBackup::Result r = DatabaseBackup::write(app.p_db, app.p_db_file, app.p_dbKey, docs(), when);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return QFileInfo(r.path).fileName();
    }
    // Runs the statements on a backup file, as someone who crafts one would.
    void craft(const QString &name, const QStringList &statements)
    {
        Db crafted;
        crafted.open(QDir(docs()).filePath(name), app.p_dbKey);
        for (const QString &sql : statements)
            crafted.execScript(sql);
    }
    void selectOnly(WinBackups *w, const QString &realName)
    {
        const int row = rowOf(w, realName);
        ASSERT_GE(row, 0) << realName.toStdString();
        clickRow(w->DataView_FileNames, row);
        WAIT_TRUE(w->canBtn_RestoreMyData->isEnabled());
    }
    QStringList symbolsFollowed() const
    {
        QStringList out;
        Stmt s =
            db().prepare(QStringLiteral("SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData ORDER BY 1"));
        while (s.step())
            out << s.text(0);
        return out;
    }
};

TEST_F(WinBackupsTest, TheListShowsBackupFilesOnlyWithTheirSizesAndDates)
{
    writeDoc(QStringLiteral("mervolin.db_2024-01-05_13.45.10.123.backup"), QByteArray(4096, 'b'));
    writeDoc(QStringLiteral("mervolin.db_2024-01-06_08.00.00.007.BACKUP"), "12");
    writeDoc(QStringLiteral("ann@example.com_2024-01-05_13.45.10.123.client"));
    writeDoc(QStringLiteral("archive.backup.zip"));
    QDir(docs()).mkdir(QStringLiteral("mervolin.db_2024-01-07_13.45.10.123.backup"));

    WinBackups *w = openBackups();
    EXPECT_FALSE(WinAdmin::existing()->isVisible());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Backup Files"));
    EXPECT_EQ(w->size(), QSize(850, 400));
    EXPECT_EQ(w->minimumSize(), QSize(850, 200));
    DataGrid *grid = w->DataView_FileNames;
    EXPECT_EQ(grid->captions(), QStringList({"Row", "Name", "Size", "Date Modified", "Date Created", "Date Added"}));
    EXPECT_EQ(grid->columnWidths(), QStringLiteral("50,350,131,131,131,131"));
    EXPECT_EQ(w->win_BackupFiles_FontSize_Slider->value(), 12);
    EXPECT_DOUBLE_EQ(grid->zoom(), 1.2);
    QStringList names = column(grid, QStringLiteral("Name"));
    names.sort();
    EXPECT_EQ(names, QStringList(
                         {"mervolin.db_2024-01-05_13:45:10.123.backup", "mervolin.db_2024-01-06_08:00:00.007.backup"}));
    EXPECT_EQ(column(grid, QStringLiteral("Row")), QStringList({"1", "2"}));
    const int big = rowOf(w, QStringLiteral("mervolin.db_2024-01-05_13.45.10.123.backup"));
    ASSERT_GE(big, 0);
    EXPECT_EQ(grid->cellByCaption(big, QStringLiteral("Size")),
              allocated(QStringLiteral("mervolin.db_2024-01-05_13.45.10.123.backup")));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_TRUE(grid->cellByCaption(big, QStringLiteral("Date Modified")).startsWith(today));
    EXPECT_TRUE(grid->cellByCaption(big, QStringLiteral("Date Added")).startsWith(today));
    expectEveryCellWhole(grid);
    // The capitalised one keeps its real name for the actions.
    EXPECT_GE(rowOf(w, QStringLiteral("mervolin.db_2024-01-06_08.00.00.007.BACKUP")), 0);

    w->close();
    EXPECT_TRUE(WinAdmin::existing()->isVisible());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WinBackupsTest, TheButtonRowIsCentredOnEveryResize)
{
    WinBackups *w = openBackups();
    auto lefts = [w] {
        return QList<int>{w->canBtn_BackupMyData->x(), w->canBtn_RestoreMyData->x(), w->canBtn_DeleteBackups->x()};
    };
    const std::pair<int, QList<int>> widths[] = {
        {1000, {110, 375, 640}}, {850, {35, 300, 565}}, {851, {35, 300, 565}},
        {853, {36, 301, 566}},   {900, {60, 325, 590}},
    };
    for (const auto &[width, expected] : widths) {
        resizeTo(*w, QSize(width, 400));
        EXPECT_EQ(lefts(), expected) << width;
    }
    // The row keeps 10 pixels to the bottom edge as the window grows.
    resizeTo(*w, QSize(900, 600));
    EXPECT_EQ(w->height() - w->canBtn_DeleteBackups->geometry().bottom() - 1, 10);
    EXPECT_EQ(w->canBtn_BackupMyData->width(), 250);
}

TEST_F(WinBackupsTest, RestoreAndDeleteFollowHowManyRowsAreSelected)
{
    const QStringList names = {QStringLiteral("mervolin.db_2024-01-05_13.45.10.001.backup"),
                               QStringLiteral("mervolin.db_2024-01-05_13.45.10.002.backup"),
                               QStringLiteral("mervolin.db_2024-01-05_13.45.10.003.backup")};
    for (const QString &name : names)
        writeDoc(name);
    WinBackups *w = openBackups();
    auto enabled = [w] {
        return std::tuple{w->canBtn_BackupMyData->isEnabled(), w->canBtn_RestoreMyData->isEnabled(),
                          w->canBtn_DeleteBackups->isEnabled()};
    };
    auto selected = [w] {
        QStringList real;
        for (int row : w->DataView_FileNames->selectedRows())
            real << w->DataView_FileNames->rowData(row).toString();
        real.sort();
        return real;
    };
    WAIT_TRUE(!w->Timer_updateButtons->isRunning());
    EXPECT_EQ(enabled(), std::tuple(true, false, false));
    clickRow(w->DataView_FileNames, 0);
    WAIT_EQ(enabled(), std::tuple(true, true, true));
    clickRow(w->DataView_FileNames, 2, Qt::ControlModifier);
    WAIT_EQ(enabled(), std::tuple(true, false, true));
    clickRow(w->DataView_FileNames, 1, Qt::ControlModifier);
    WAIT_TRUE(!w->Timer_updateButtons->isRunning());
    EXPECT_EQ(enabled(), std::tuple(true, false, true));
    // The list keeps the user's place through a refresh, by file name: Backup My Data lists the new backup
    // unselected beside the three chosen, and the buttons follow what stays selected.
    press(w->canBtn_BackupMyData);
    EXPECT_EQ(w->DataView_FileNames->rowCount(), 4);
    EXPECT_EQ(selected(), names);
    WAIT_TRUE(!w->Timer_updateButtons->isRunning());
    EXPECT_EQ(enabled(), std::tuple(true, false, true));
    // Two of them removed meanwhile outside the program: the next refresh leaves one selected.
    ASSERT_TRUE(QFile::remove(QDir(docs()).filePath(names[1])));
    ASSERT_TRUE(QFile::remove(QDir(docs()).filePath(names[2])));
    press(w->canBtn_BackupMyData);
    EXPECT_EQ(w->DataView_FileNames->rowCount(), 3);
    EXPECT_EQ(selected(), names.first(1));
    WAIT_EQ(enabled(), std::tuple(true, true, true));

    // Caption places, disabled, normal and hover.
    const std::tuple<CanvasButton *, QPoint, QPoint> places[] = {
        {w->canBtn_RestoreMyData, QPoint(50, 24), QPoint(45, 25)},
        {w->canBtn_BackupMyData, QPoint(41, 24), QPoint(35, 25)},
        {w->canBtn_DeleteBackups, QPoint(62, 24), QPoint(55, 25)},
    };
    for (const auto &[button, normal, hovered] : places) {
        EXPECT_EQ(button->currentFace().captionAt, normal) << button->caption().toStdString();
        button->setEnabled(true);
        hover(button, true);
        EXPECT_EQ(button->currentFace().captionAt, hovered) << button->caption().toStdString();
        hover(button, false);
    }
    EXPECT_EQ(w->canBtn_DeleteBackups->caption(), QStringLiteral("Delete Backup"));
}

TEST_F(WinBackupsTest, BackupMyDataListsANewCopyOfTheDatabase)
{
    WinBackups *w = openBackups();
    EXPECT_EQ(w->DataView_FileNames->rowCount(), 0);
    press(w->canBtn_BackupMyData);
    press(w->canBtn_BackupMyData);
    const QStringList files = docFiles(QStringLiteral("backup"));
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(w->DataView_FileNames->rowCount(), 2);
    const QRegularExpression name(QStringLiteral(R"(^mervolin\.db_\d{4}-\d\d-\d\d_\d\d\.\d\d\.\d\d\.\d{3}\.backup$)"));
    for (const QString &f : files)
        EXPECT_TRUE(name.match(f).hasMatch()) << f.toStdString();
    EXPECT_TRUE(boxes.isEmpty());
    Db copy;
    copy.open(QDir(docs()).filePath(files[0]), app.p_dbKey);
    EXPECT_TRUE(copy.tableExists(QStringLiteral("common_StockData_plus_ClientData")));
}

// The documents folder removed while the program runs is not made again: a new, empty folder is not the one the
// start checked. The backup says so, naming it, and writes nothing.
TEST_F(WinBackupsTest, BackupMyDataOfAGoneDocumentsFolderNamesItAndWritesNothing)
{
    WinBackups *w = openBackups();
    ASSERT_TRUE(QDir(docs()).removeRecursively());
    press(w->canBtn_BackupMyData);

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("The backup failed: ")) && boxes.first().contains(docs()) &&
                boxes.first().contains(QStringLiteral("it is gone")))
        << boxes.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(docs()));
}

TEST_F(WinBackupsTest, BackupAndRestoreWaitForNoJobAndSayWhy)
{
    const QString name = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    WinBackups *w = openBackups();
    selectOnly(w, name);
    std::binary_semaphore release(0);
    ClientJobThread job(QStringLiteral("job"), QStringLiteral("an export"));
    job.start([&](const ClientJobs::Report &, const ClientJobs::Stop &) { release.acquire(); });
    WAIT_TRUE(WorkerThread::anyRunning());

    press(w->canBtn_BackupMyData);
    press(w->canBtn_RestoreMyData);
    release.release();
    job.wait();
    ASSERT_EQ(boxes.size(), 2);
    // The words name what runs.
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("A backup cannot be done while an export runs")))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("A restore cannot be done while an export runs")))
        << boxes[1].toStdString();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(docFiles(QStringLiteral("backup")), QStringList{name});
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(db().isOpen());
}

TEST_F(WinBackupsTest, RestoreNoticesSavesTheDataReplacesTheDatabaseAndEndsTheProgram)
{
    follow(QStringLiteral("KEEP"));
    const QString name = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    follow(QStringLiteral("LATER"));
    WinBackups *w = openBackups();
    selectOnly(w, name);
    restoreSelected(w);

    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, QStringLiteral("Restore"));
    EXPECT_EQ(notices[0].icon, QStringLiteral("Information"));
    EXPECT_EQ(notices[0].text, QStringLiteral("1. A backup will be taken of the existing data.\n"
                                              "2. The selected backup will be restored: "
                                              "mervolin.db_2024-01-05_13:45:10.123.backup\n"
                                              "3. Mervolin will close.\n"
                                              "4. Re-launch to see your data."));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(db().isOpen());
    // Nothing of the program runs past its end: every timer of its windows that comes due then (a loader, a save, a
    // button's update) does nothing on the connection the restore closed, and tells nothing.
    QList<QPointer<ActionTimer>> timers;
    for (QWidget *top : QApplication::topLevelWidgets())
        for (ActionTimer *timer : top->findChildren<ActionTimer *>()) {
            timer->restart();
            timers << timer;
        }
    ASSERT_GT(timers.size(), 10);
    WAIT_TRUE(
        std::none_of(timers.begin(), timers.end(), [](const QPointer<ActionTimer> &t) { return t && t->isRunning(); }));
    ASSERT_TRUE(messages.waitAnswered());
    EXPECT_EQ(notices.size(), 1) << notices.last().title.toStdString() << ": " << notices.last().text.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    // The data replaced is one more backup; the next start opens the restored data.
    EXPECT_EQ(docFiles(QStringLiteral("backup")).size(), 2);
    app.p_db.open(app.p_db_file, app.p_dbKey);
    EXPECT_EQ(symbolsFollowed(), QStringList{QStringLiteral("KEEP")});
}

TEST_F(WinBackupsTest, ABadBackupIsRefusedBeforeAnyNoticeAndTheDataStaysAsItWas)
{
    follow(QStringLiteral("KEEP"));
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    QFile::copy(QDir(docs()).filePath(good), QDir(docs()).filePath(QStringLiteral("whole.backup")));
    const QByteArray bytes = TestFiles::read(QDir(docs()).filePath(good));
    writeDoc(QStringLiteral("mervolin.db_2024-01-05_13.45.10.999.backup"), bytes.left(bytes.size() / 3));
    writeDoc(QStringLiteral("foreign.BACKUP"), "SQLite format 3\0 but nothing more");
    follow(QStringLiteral("LATER"));
    WinBackups *w = openBackups();
    for (const char *bad : {"mervolin.db_2024-01-05_13.45.10.999.backup", "foreign.BACKUP"}) {
        boxes.clear();
        selectOnly(w, QString::fromLatin1(bad));
        restoreSelected(w);
        ASSERT_EQ(boxes.size(), 1) << bad;
        EXPECT_FALSE(boxes[0].isEmpty());
        EXPECT_TRUE(notices.isEmpty()) << "the notice that the program will close comes only for a restore that will";
        EXPECT_EQ(ends, 0);
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(symbolsFollowed(), QStringList({"KEEP", "LATER"}));
    }
    // Nothing was saved or replaced for the refused files (the name filter ignores letter case).
    EXPECT_EQ(docFiles(QStringLiteral("backup")).size(), 4);
    follow(QStringLiteral("AFTER"));
    EXPECT_EQ(symbolsFollowed(), QStringList({"AFTER", "KEEP", "LATER"}));
}

TEST_F(WinBackupsTest, ACraftedClientListIsRefusedWithTheReasonAndTheDataStaysAsItWas)
{
    follow(QStringLiteral("KEEP"));
    const QString name = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    {
        // Its selected client has a key no start could build a table name from.
        Db crafted;
        crafted.open(QDir(docs()).filePath(name), app.p_dbKey);
        crafted.exec(QStringLiteral("UPDATE user_Clients SET selected = 'False'"));
        crafted.exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'True')"),
                     {QStringLiteral("eve@example.com"), QStringLiteral("v5_bad'key")});
    }
    follow(QStringLiteral("LATER"));
    WinBackups *w = openBackups();
    ASSERT_TRUE(WriteLock::waitForIdleTimers(window.get()));
    ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
    const QByteArray before = TestFiles::read(app.p_db_file);
    selectOnly(w, name);
    restoreSelected(w);

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("v5_bad'key"))) << boxes[0].toStdString();
    EXPECT_EQ(ends, 0);
    ASSERT_TRUE(db().isOpen());
    EXPECT_EQ(symbolsFollowed(), QStringList({"KEEP", "LATER"}));
    EXPECT_EQ(TestFiles::read(app.p_db_file), before);
    EXPECT_EQ(docFiles(QStringLiteral("backup")), QStringList{name});
}

TEST_F(WinBackupsTest, ABackupTheNextStartCouldNotOpenOrThatHoldsATriggerIsRefusedWithTheReason)
{
    follow(QStringLiteral("KEEP"));
    const QString demo = App::m_1_createClientKey(App::demoAccountEmail());
    const QString eve = addClient(QStringLiteral("eve@example.com"));
    const QString gone = App::m_1_createClientKey(QStringLiteral("gone@example.com"));
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    const struct {
        const char *what;
        QStringList statements; // run on a copy of the good backup
        QString reason;
    } cases[] = {
        {"the selected client's trade table has other columns",
         {"DROP TABLE \"" + demo + "_tl\"", "CREATE TABLE \"" + demo + "_tl\"(x)"},
         "the trade table of the client \"demo@mervolin.local\" has no column tl_trade_resource (and 35 more)"},
        {"another client's position table lacks a column",
         {"DROP TABLE \"" + eve + "_sd\"", "CREATE TABLE \"" + eve + "_sd\" (sd_symbol_symbol TEXT UNIQUE NOT NULL)"},
         "the position table of the client \"eve@example.com\" has no column sd_symbol_shares_totpos_shares"},
        {"a client's trade table named in capitals",
         {"DROP TABLE \"" + eve + "_tl\"", "CREATE TABLE \"" + eve.toUpper() + "_TL\" (tl_trade_symbol)"},
         "the trade table of the client \"eve@example.com\" has no column tl_trade_resource"},
        {"a trade table no client lists", {"CREATE TABLE \"" + gone + "_tl\" (x)"}, "the trade table " + gone + "_tl"},
        {"market data without their columns",
         {"DROP TABLE all_MarketData", "CREATE TABLE all_MarketData (symbol TEXT UNIQUE NOT NULL)"},
         "the table all_MarketData has no column companyName (and 9 more)"},
        {"settings in other columns",
         {"DROP TABLE user_Parameters", "CREATE TABLE user_Parameters (name, value)"},
         "the table user_Parameters has no column parameterName"},
        {"a grid's column settings in other columns",
         {"DROP TABLE user_dvColumns_MyTrades", "CREATE TABLE user_dvColumns_MyTrades (x)"},
         "the table user_dvColumns_MyTrades has no column columnName"},
        {"a trigger that deletes trades",
         {"CREATE TRIGGER wipe AFTER UPDATE ON all_MarketData BEGIN DELETE FROM \"" + demo +
          "_tl\"; UPDATE user_Parameters SET parameterSetting = ''; END"},
         "it holds the trigger \"wipe\", which this program never makes"},
        {"a view", {"CREATE VIEW prices AS SELECT symbol FROM all_MarketData"}, "it holds the view \"prices\""},
        {"a trade table rebuilt without its UNIQUE reference number, holding a changed copy of a trade",
         {"CREATE TABLE copied AS SELECT * FROM \"" + demo + "_tl\"", "DROP TABLE \"" + demo + "_tl\"",
          "ALTER TABLE copied RENAME TO \"" + demo + "_tl\"",
          "INSERT INTO \"" + demo + "_tl\" (tl_trade_referenceNumber, tl_trade_symbol) VALUES ('R1', 'KEEP')",
          "INSERT INTO \"" + demo + "_tl\" (tl_trade_referenceNumber, tl_trade_symbol) VALUES ('R1', 'KEPT')"},
         "the trade table of the client \"demo@mervolin.local\" is not the program's own: it does not keep its column "
         "tl_trade_referenceNumber unique"},
        {"a trade table without NOT NULL on its reference numbers, holding NULL ones",
         {"ALTER TABLE \"" + demo + "_tl\" RENAME TO old_tl",
          Schema::tradeLogSql(demo).replace(QStringLiteral("tl_trade_referenceNumber TEXT UNIQUE NOT NULL"),
                                            QStringLiteral("tl_trade_referenceNumber TEXT UNIQUE")),
          "INSERT INTO \"" + demo + "_tl\" SELECT * FROM old_tl", "DROP TABLE old_tl",
          "INSERT INTO \"" + demo + "_tl\" (tl_trade_referenceNumber, tl_trade_symbol) VALUES (NULL, 'KEEP')",
          "INSERT INTO \"" + demo + "_tl\" (tl_trade_referenceNumber, tl_trade_symbol) VALUES (NULL, 'KEPT')"},
         "the trade table of the client \"demo@mervolin.local\" is not the program's own: its column "
         "tl_trade_referenceNumber takes NULL, which the program's own refuses (NOT NULL)"},
        {"market data whose prices are stored as numbers",
         {"ALTER TABLE all_MarketData RENAME TO old_md",
          Schema::allMarketDataSql().replace(QStringLiteral("priceClose TEXT"), QStringLiteral("priceClose REAL")),
          "INSERT INTO all_MarketData SELECT * FROM old_md", "DROP TABLE old_md"},
         "the table all_MarketData is not the program's own: its column priceClose takes values as REAL, where the "
         "program's takes them as TEXT"},
        {"a position table with a rule of its own",
         {"ALTER TABLE \"" + eve + "_sd\" RENAME TO old_sd",
          Schema::symbolDataSql(eve).replace(QStringLiteral("sd_symbol_symbol TEXT UNIQUE NOT NULL"),
                                             QStringLiteral("sd_symbol_symbol TEXT UNIQUE NOT NULL CHECK "
                                                            "(length(sd_symbol_symbol) < 4)")),
          "INSERT INTO \"" + eve + "_sd\" SELECT * FROM old_sd", "DROP TABLE old_sd"},
         "the position table of the client \"eve@example.com\" is not the program's own: its column sd_symbol_symbol "
         "holds a CHECK rule"},
        {"a client list with a column the program's writes cannot fill",
         {"ALTER TABLE user_Clients RENAME TO old_clients",
          "CREATE TABLE user_Clients (email TEXT UNIQUE NOT NULL, key TEXT UNIQUE NOT NULL, selected TEXT DEFAULT "
          "'True', cl_extra TEXT NOT NULL)",
          "INSERT INTO user_Clients SELECT email, key, selected, '' FROM old_clients", "DROP TABLE old_clients"},
         "the table user_Clients is not the program's own: its column cl_extra, which the program does not know, "
         "refuses NULL (NOT NULL) and has no default"},
        {"market data without their UNIQUE symbol",
         {"CREATE TABLE copied AS SELECT * FROM all_MarketData", "DROP TABLE all_MarketData",
          "ALTER TABLE copied RENAME TO all_MarketData"},
         "the table all_MarketData is not the program's own: it does not keep its column symbol unique"},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString name = QStringLiteral("crafted%1.backup").arg(++n);
        QFile::copy(QDir(docs()).filePath(good), QDir(docs()).filePath(name));
        craft(name, c.statements);
    }
    follow(QStringLiteral("LATER"));
    WinBackups *w = openBackups();
    // The windows' own deferred loads and saves are done: the file is compared only across the restores.
    ASSERT_TRUE(WriteLock::waitForIdleTimers(window.get()));
    ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
    const QByteArray before = TestFiles::read(app.p_db_file);
    const QStringList backupsBefore = docFiles(QStringLiteral("backup"));
    n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        selectOnly(w, QStringLiteral("crafted%1.backup").arg(++n));
        restoreSelected(w);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(c.reason)) << boxes[0].toStdString();
        EXPECT_EQ(ends, 0);
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(TestFiles::read(app.p_db_file), before);
        EXPECT_EQ(docFiles(QStringLiteral("backup")), backupsBefore);
    }
    EXPECT_EQ(db().scalarNumber(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')")),
              0);
    EXPECT_EQ(symbolsFollowed(), QStringList({"KEEP", "LATER"}));
}

TEST_F(WinBackupsTest, ABackupTheStartCompletesIsRestoredAndTheNextStartOpensIt)
{
    follow(QStringLiteral("KEEP"));
    const QString name = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    // Settings and a grid's column settings the start puts back.
    craft(name, {QStringLiteral("DELETE FROM user_Parameters"), QStringLiteral("DROP TABLE user_dvColumns_MyTrades")});
    WinBackups *w = openBackups();
    selectOnly(w, name);
    restoreSelected(w);
    ASSERT_EQ(ends, 1) << boxes.join(QLatin1Char('\n')).toStdString();

    // The next start: the program's start on the restored file, then its windows anew.
    EXPECT_NO_THROW({
        app.Event_Opening();
        Schema::createTradeLogIndexes(app.p_db);
    });
    w->close();
    WinAdmin::existing()->close();
    closeWindow();
    EXPECT_NO_THROW(open());
    EXPECT_EQ(symbolsFollowed(), QStringList{QStringLiteral("KEEP")});
    for (const auto &[parameter, value] : App::parameterDefaults())
        EXPECT_EQ(db().scalarNumber(QStringLiteral("SELECT count(*) FROM user_Parameters WHERE parameterName = ?"),
                                    {parameter}),
                  1)
            << parameter.toStdString();
    EXPECT_GT(db().scalarNumber(QStringLiteral("SELECT count(*) FROM user_dvColumns_MyTrades")), 0);
}

// A backup whose file is marked for WAL mode is restored; the next start runs in the program's write-ahead log, its
// log and index for the owner only, and a trade added afterwards is in the next Backup My Data, one file that needs no
// log beside it.
TEST_F(WinBackupsTest, ABackupInWalModeIsRestoredInTheProgramsModeAndALaterBackupHoldsEveryTrade)
{
    const QString demo = App::m_1_createClientKey(App::demoAccountEmail());
    const QString name = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    craft(name, {QStringLiteral("PRAGMA journal_mode = WAL"),
                 "INSERT INTO \"" + demo + "_tl\" (tl_trade_referenceNumber, tl_trade_symbol) VALUES ('R1', 'KO')"});
    WinBackups *w = openBackups();
    selectOnly(w, name);
    restoreSelected(w);
    ASSERT_EQ(ends, 1) << boxes.join(QLatin1Char('\n')).toStdString();

    // The next start, then a trade and a backup through the window.
    EXPECT_NO_THROW(app.Event_Opening());
    w->close();
    WinAdmin::existing()->close();
    closeWindow();
    EXPECT_NO_THROW(open());
    EXPECT_EQ(db().scalarText(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    db().exec("INSERT INTO \"" + demo + "_tl\" (tl_trade_referenceNumber, tl_trade_symbol) VALUES ('R2', 'KO')");
    const auto modeOf = [](const QString &path) {
        struct stat st = {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 0777;
    };
    EXPECT_EQ(modeOf(QFileInfo(app.p_db_file).absolutePath()), 0700u);
    for (const QString &file : {app.p_db_file, app.p_db_file + "-wal", app.p_db_file + "-shm"})
        EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
    const QStringList before = docFiles(QStringLiteral("backup"));
    w = openBackups();
    press(w->canBtn_BackupMyData);
    QStringList made = docFiles(QStringLiteral("backup"));
    for (const QString &f : before)
        made.removeAll(f);
    ASSERT_EQ(made.size(), 1);
    Db copy;
    copy.open(QDir(docs()).filePath(made.first()), app.p_dbKey);
    EXPECT_EQ(copy.scalarNumber("SELECT count(*) FROM \"" + demo +
                                "_tl\" WHERE tl_trade_referenceNumber IN ('R1', "
                                "'R2')"),
              2);
    EXPECT_EQ(copy.scalarText(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
}

// A database put in WAL mode behind the program's back is copied whole all the same: the log is folded in first.
TEST_F(WinBackupsTest, BackupMyDataOfADatabaseInWalModeHoldsEveryCommittedRow)
{
    const QString demo = App::m_1_createClientKey(App::demoAccountEmail());
    ASSERT_EQ(db().scalarText(QStringLiteral("PRAGMA journal_mode = WAL")), QStringLiteral("wal"));
    db().exec("INSERT INTO \"" + demo + "_tl\" (tl_trade_referenceNumber, tl_trade_symbol) VALUES ('R9', 'KO')");
    ASSERT_GT(QFileInfo(app.p_db_file + QStringLiteral("-wal")).size(), 0);
    WinBackups *w = openBackups();
    press(w->canBtn_BackupMyData);
    const QStringList files = docFiles(QStringLiteral("backup"));
    ASSERT_EQ(files.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
    Db copy;
    copy.open(QDir(docs()).filePath(files.first()), app.p_dbKey);
    EXPECT_EQ(copy.scalarNumber("SELECT count(*) FROM \"" + demo + "_tl\" WHERE tl_trade_referenceNumber = 'R9'"), 1);
    db().scalarText(QStringLiteral("PRAGMA journal_mode = DELETE"));
}

TEST_F(WinBackupsTest, TheMessageAboutADamagedBackupFitsTheScreenWithOkVisible)
{
    // Enough data for many pages, so that one damaged page makes SQLite list many problems.
    {
        Transaction many(db());
        for (int i = 0; i < 3000; ++i)
            follow(QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')),
                   {QStringLiteral("sd_symbol_note"), QString(300, QLatin1Char('a' + i % 26))});
        many.commit();
    }
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    QByteArray bytes = TestFiles::read(QDir(docs()).filePath(good));
    ASSERT_GT(bytes.size(), 200 * 4096);
    bytes[4096 * 2 + 100] = char(bytes[4096 * 2 + 100] ^ 0x01); // one bit of the third page
    const QString flipped = QStringLiteral("mervolin.db_2024-01-05_13.45.10.124.backup");
    writeDoc(flipped, bytes);

    // The real box, as the user sees it.
    messages.leaveBoxesOpen();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QString text;
    QSize boxSize;
    QRect okArea;
    bool okVisible = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        text = box->text();
        boxSize = box->frameGeometry().size();
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        okVisible = ok && ok->isVisible();
        if (ok)
            okArea = QRect(ok->mapTo(box, QPoint(0, 0)), ok->size());
        QTest::keyClick(box, Qt::Key_Return);
    });
    watch.start(5);
    WinBackups *w = openBackups();
    selectOnly(w, flipped);
    press(w->canBtn_RestoreMyData);
    WAIT_TRUE_FOR(!text.isEmpty() && !WinMessage::anyOpen(), 20000);
    watch.stop();

    ASSERT_FALSE(text.isEmpty());
    EXPECT_LE(boxSize.height(), std::min(1000, screen.height())) << text.toStdString();
    EXPECT_LE(boxSize.width(), screen.width());
    EXPECT_TRUE(okVisible);
    EXPECT_TRUE(QRect(QPoint(0, 0), boxSize).contains(okArea));
    EXPECT_EQ(ends, 0);
    ASSERT_TRUE(db().isOpen());
}

// With a notice open that does not wait (the MetaStock import's intraday notice), each step waits for the user to close
// it: Delete asked and its window then closed is never asked; Delete pressed twice is asked once; Restore My Data says
// what it waits for, shows its notice naming the backup once the notice is closed, and puts the backup in place and
// ends the program only at that notice's OK.
TEST_F(WinBackupsTest, WithANoticeOpenEachStepWaitsForTheUserToCloseIt)
{
    follow(QStringLiteral("KEEP"));
    const QString name = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    const QByteArray backupBytes = TestFiles::read(QDir(docs()).filePath(name));
    const QString a = QStringLiteral("mervolin.db_2024-01-06_13.45.10.001.backup");
    const QString b = QStringLiteral("mervolin.db_2024-01-06_13.45.10.002.backup");
    writeDoc(a);
    writeDoc(b);
    follow(QStringLiteral("LATER"));
    QTemporaryDir files;
    const auto choose = [this](WinBackups *w, const QStringList &names) {
        for (const QString &n : names)
            clickRow(w->DataView_FileNames, rowOf(w, n), n == names.first() ? Qt::NoModifier : Qt::ControlModifier);
        WAIT_TRUE(w->canBtn_DeleteBackups->isEnabled());
    };

    QPointer<WinMessage> notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);
    WinBackups *w = openBackups();
    choose(w, {a});
    {
        DialogAnswerer answer(QStringLiteral("Delete"));
        press(w->canBtn_DeleteBackups);
        w->close();
        clickOk(notice);
        EXPECT_TRUE(answer.texts().isEmpty()) << "asked after its window closed";
    }
    EXPECT_EQ(docFiles(QStringLiteral("backup")), QStringList({name, a, b}));

    notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);
    press(WinAdmin::existing()->Client_CanBtn_Backups);
    w = WinBackups::existing();
    ASSERT_TRUE(w);
    choose(w, {a, b});
    {
        DialogAnswerer answer(QStringLiteral("Delete"));
        press(w->canBtn_DeleteBackups);
        press(w->canBtn_DeleteBackups);
        EXPECT_TRUE(answer.texts().isEmpty()) << "asked while the notice is open";
        clickOk(notice);
        EXPECT_EQ(answer.texts(), QStringList{QStringLiteral("Are you sure you want to delete these backups?")});
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(docFiles(QStringLiteral("backup")), QStringList{name});

    notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);
    selectOnly(w, name);
    press(w->canBtn_RestoreMyData);
    EXPECT_TRUE(w->LabelWaiting->isVisible());
    EXPECT_EQ(w->LabelWaiting->text(), QStringLiteral("Waiting for the open message to be closed…"));
    QTest::qWait(100);
    EXPECT_EQ(WinMessage::current(), notice.data()) << "no notice of the restore over the open one";
    EXPECT_EQ(ends, 0);
    ASSERT_TRUE(db().isOpen());
    clickOk(notice);
    WAIT_TRUE_FOR(WinMessage::current() && WinMessage::current()->windowTitle() == QStringLiteral("Restore"), 30000);
    QPointer<WinMessage> restoreNotice = WinMessage::current();
    // Read as the user reads it, the backup's name whole on one of its lines.
    const QString said = WinMessage::plainText(restoreNotice->message_Label->text());
    EXPECT_TRUE(said.contains(
        QStringLiteral("The selected backup will be restored: mervolin.db_2024-01-05_13:45:10.123.backup")))
        << said.toStdString();
    EXPECT_TRUE(
        showsWordWhole(restoreNotice->message_Label, QStringLiteral("mervolin.db_2024-01-05_13:45:10.123.backup")))
        << said.toStdString();
    QTest::qWait(100);
    EXPECT_EQ(ends, 0) << "the program waits for the notice's OK";
    ASSERT_TRUE(db().isOpen());
    EXPECT_EQ(symbolsFollowed(), QStringList({"KEEP", "LATER"}));
    clickOk(restoreNotice);
    WAIT_EQ_FOR(ends, 1, 20000);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(TestFiles::read(app.p_db_file), backupBytes);
}

TEST_F(WinBackupsTest, DeleteRemovesTheSelectedFilesOfTheFolderOnly)
{
    const QString a = QStringLiteral("mervolin.db_2024-01-05_13.45.10.001.backup");
    const QString b = QStringLiteral("mervolin.db_2024-01-05_13.45.10.002.BACKUP");
    const QString c = QStringLiteral("mervolin.db_2024-01-05_13.45.10.003.backup");
    for (const QString &n : {a, b, c})
        writeDoc(n);
    WinBackups *w = openBackups();
    clickRow(w->DataView_FileNames, rowOf(w, a));
    clickRow(w->DataView_FileNames, rowOf(w, b), Qt::ControlModifier);
    WAIT_TRUE(w->canBtn_DeleteBackups->isEnabled());
    {
        DialogAnswerer answer(QStringLiteral("Cancel"));
        press(w->canBtn_DeleteBackups);
        EXPECT_EQ(answer.texts(), QStringList{QStringLiteral("Are you sure you want to delete these backups?")});
    }
    EXPECT_EQ(QDir(docs()).entryList(QDir::Files).size(), 3);
    {
        DialogAnswerer answer(QStringLiteral("Delete"));
        press(w->canBtn_DeleteBackups);
    }
    EXPECT_EQ(QDir(docs()).entryList(QDir::Files), QStringList{c});
    EXPECT_EQ(column(w->DataView_FileNames, QStringLiteral("Name")),
              QStringList{QStringLiteral("mervolin.db_2024-01-05_13:45:10.003.backup")});

    // A listed file that became a link to a file outside is not followed: the outside file stays.
    QTemporaryDir outside;
    clickRow(w->DataView_FileNames, 0);
    WAIT_TRUE(w->canBtn_DeleteBackups->isEnabled());
    const QString target = linkedOutside(c, outside);
    deleteSelected(w);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(TestFiles::read(target), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo(QDir(docs()).filePath(c)).isSymLink());
}

// A selected file that cannot be removed stops none of the others: each of them goes, and one box names what stayed
// and why.
TEST_F(WinBackupsTest, DeleteGoesOnPastAFileItCannotRemoveAndNamesIt)
{
    const QString a = QStringLiteral("mervolin.db_2024-01-05_13.45.10.001.backup");
    const QString b = QStringLiteral("mervolin.db_2024-01-05_13.45.10.002.backup");
    const QString c = QStringLiteral("mervolin.db_2024-01-05_13.45.10.003.backup");
    for (const QString &n : {a, b, c})
        writeDoc(n);
    WinBackups *w = openBackups();
    for (int row = 0; row < 3; ++row)
        clickRow(w->DataView_FileNames, row, row == 0 ? Qt::NoModifier : Qt::ControlModifier);
    WAIT_TRUE(w->DataView_FileNames->selectedRowCount() == 3 && w->canBtn_DeleteBackups->isEnabled());
    // The middle one became a link to a file outside, which is never followed.
    QTemporaryDir outside;
    const QString target = linkedOutside(b, outside);
    deleteSelected(w);
    EXPECT_EQ(QDir(docs()).entryList(QDir::Files | QDir::System), QStringList{b});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(b + QStringLiteral(" is not a file of the folder")))
        << boxes.first().toStdString();
    EXPECT_EQ(TestFiles::read(target), QByteArray("keep me"));
}

// The grid kit's Edit commands work on the list: Ctrl+C copies the selected row, Ctrl+A selects all.
TEST_F(WinBackupsTest, CopyAndSelectAllWorkOnTheList)
{
    writeDoc(QStringLiteral("mervolin.db_2024-01-05_13.45.10.123.backup"));
    writeDoc(QStringLiteral("mervolin.db_2024-01-06_08.00.00.007.backup"));
    WinBackups *w = openBackups();
    const int row = rowOf(w, QStringLiteral("mervolin.db_2024-01-06_08.00.00.007.backup"));
    const QString copied = copiedRow(w, w->DataView_FileNames, row);
    EXPECT_TRUE(copied.contains(QStringLiteral("mervolin.db_2024-01-06_08:00:00.007.backup"))) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QStringLiteral("2024-01-05_13"))) << copied.toStdString();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->DataView_FileNames->selectedRowCount(), 2);
}

// The documents folder swapped for another while the window is open: a restore of the row chosen before is refused
// before its notice, naming the folder, and the lists opened afterwards show nothing of the other folder.
TEST_F(WinBackupsTest, ASwappedDocumentsFolderIsRefusedBeforeTheRestoreNoticeAndListsNothing)
{
    const QString name = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    WinBackups *w = openBackups();
    selectOnly(w, name);
    const QString moved = docs() + QStringLiteral(".mine");
    ASSERT_TRUE(QDir().rename(docs(), moved));
    // Another folder of the user's own, holding files of the same names.
    ASSERT_TRUE(QDir().mkpath(docs()));
    ASSERT_TRUE(QFile::copy(QDir(moved).filePath(name), QDir(docs()).filePath(name)));
    writeDoc(QStringLiteral("ann@example.com_2024-01-05_13.45.10.123.client"));

    restoreSelected(w);
    EXPECT_TRUE(notices.isEmpty()) << "no notice of a restore that cannot happen";
    EXPECT_EQ(ends, 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("The folder %1 cannot be used: ").arg(docs())))
        << boxes.first().toStdString();
    EXPECT_EQ(w->DataView_FileNames->rowCount(), 0);
    w->close();
    EXPECT_EQ(openClientFiles()->DataView_FileNames->rowCount(), 0);
}

// A live database that fails the restore's check (an index out of step with its table, an object or an index the
// program never makes): the start opens it and says so, Backup My Data says the database is damaged and names the way
// out, and Restore My Data puts a good backup in its place, keeping the damaged data as it was under a name that says
// what it is. The list shows that copy, and a restore of it is refused for the damage.
TEST_F(WinBackupsTest, ADamagedDatabaseIsRestoredFromAGoodBackupAndTheDataReplacedIsKeptUnderItsOwnName)
{
    const QString demo = App::m_1_createClientKey(App::demoAccountEmail());
    const struct {
        const char *what;
        std::function<void(const Db &)> damage; // on a second connection to the live database
        QString found;
    } cases[] = {
        {"an index out of step with its table",
         [](const Db &other) {
             // The symbol index made to read another column, without its entries being rebuilt.
             other.execScript(QStringLiteral("PRAGMA writable_schema = ON"));
             other.exec(QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX common_DividendHistory_symbol ON "
                                       "common_DividendHistory (divi_source)' WHERE name = "
                                       "'common_DividendHistory_symbol'"));
             const qint64 version = qint64(other.scalarNumber(QStringLiteral("PRAGMA schema_version")));
             other.execScript(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
             other.execScript(QStringLiteral("PRAGMA writable_schema = OFF"));
         },
         QStringLiteral("The index common_DividendHistory_symbol of the table common_DividendHistory does not match "
                        "the table's rows.")},
        {"a trigger",
         [&demo](const Db &other) {
             other.execScript(
                 QStringLiteral("CREATE TRIGGER wipe AFTER UPDATE ON all_MarketData BEGIN DELETE FROM \"") + demo +
                 QStringLiteral("_tl\"; END"));
         },
         QStringLiteral("the trigger \"wipe\"")},
        {"a table ruled otherwise than the program's own",
         [](const Db &other) {
             other.execScript(QStringLiteral("CREATE INDEX by_company ON all_MarketData (companyName)"));
         },
         QStringLiteral("\"by_company\"")},
    };
    follow(QStringLiteral("KEEP"));
    db().exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate, "
                             "divi_source) VALUES ('KEEP', 0.5, '2024-01-02', 'typed')"));
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    const QByteArray goodBytes = TestFiles::read(QDir(docs()).filePath(good));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!app.p_db.isOpen())
            app.p_db.open(app.p_db_file, app.p_dbKey);
        follow(QStringLiteral("LATER"));
        {
            Db other;
            other.open(app.p_db_file, app.p_dbKey);
            c.damage(other);
        }
        boxes.clear();
        notices.clear();
        // The next start opens it, far enough for the user to reach Restore, and says what it found.
        if (WinAdmin *admin = WinAdmin::existing())
            admin->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeWindow();
        app.Event_Opening();
        open();
        WAIT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0].title, QStringLiteral("Damaged database"));
        EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("The database is damaged")) &&
                    notices[0].text.contains(c.found) && notices[0].text.contains(QStringLiteral("Restore My Data")))
            << notices[0].text.toStdString();
        notices.clear();
        const QStringList backupsBefore = docFiles(QStringLiteral("backup"));
        WinBackups *w = openBackups();
        press(w->canBtn_BackupMyData);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("The database is damaged")) && boxes[0].contains(c.found) &&
                    boxes[0].contains(QStringLiteral("Restore My Data")) &&
                    !boxes[0].contains(QStringLiteral("backup file")))
            << boxes[0].toStdString();
        EXPECT_EQ(docFiles(QStringLiteral("backup")), backupsBefore) << "no damaged backup is kept";

        ASSERT_TRUE(WriteLock::waitForIdleTimers(window.get()));
        ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
        // The data is the file with its write-ahead log folded in.
        db().scalarText(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QByteArray damagedBytes = TestFiles::read(app.p_db_file);
        selectOnly(w, good);
        restoreSelected(w);
        ASSERT_EQ(ends, 1) << boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(notices.size(), 1);
        EXPECT_EQ(boxes.size(), 1);
        EXPECT_EQ(TestFiles::read(app.p_db_file), goodBytes);
        // The data replaced, byte for byte, named as taken before a restore and damaged.
        QStringList kept = docFiles(QStringLiteral("backup"));
        for (const QString &name : backupsBefore)
            kept.removeOne(name);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(kept[0].endsWith(QStringLiteral("-before-restore-damaged.backup"))) << kept[0].toStdString();
        EXPECT_EQ(TestFiles::read(QDir(docs()).filePath(kept[0])), damagedBytes);
        ends = 0;

        // The next start opens the good data; the kept copy is listed by its words and can be chosen again, and is
        // refused for what it holds.
        nextStart();
        EXPECT_EQ(symbolsFollowed(), QStringList{QStringLiteral("KEEP")});
        EXPECT_EQ(app.p_db.scalarText(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        w = openBackups();
        const int row = rowOf(w, kept[0]);
        ASSERT_GE(row, 0);
        EXPECT_TRUE(w->DataView_FileNames->cellByCaption(row, QStringLiteral("Name"))
                        .endsWith(QStringLiteral("-before-restore-damaged.backup")));
        boxes.clear();
        notices.clear();
        selectOnly(w, kept[0]);
        restoreSelected(w);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(c.found)) << boxes[0].toStdString();
        EXPECT_TRUE(notices.isEmpty()) << "no notice of a restore that is refused";
        EXPECT_EQ(ends, 0);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(QDir(docs()).filePath(kept[0]));
    }
}

// A live database with a page that no longer reads (one bit of the file changed while the program was closed), among
// its first pages or in its middle: the start's check, Backup My Data and a client import (whose backup comes first)
// say in plain words that the database is damaged and name the way out, never in SQLite's words, and keep no backup.
// Restore My Data puts a good backup in its place, and the copy of the damaged data it keeps is refused for its damage,
// not for its key, which is the program's own.
TEST_F(WinBackupsTest, ADatabaseWithAPageThatDoesNotReadIsToldSoInPlainWordsByEveryStep)
{
    const QString ann = QStringLiteral("ann@example.com");
    openTrade(addClient(ann), QStringLiteral("A_1"), QStringLiteral("AAPL"), QStringLiteral("10"),
              QStringLiteral("100"));
    {
        Transaction many(db());
        for (int i = 0; i < 3000; ++i)
            follow(QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')),
                   {QStringLiteral("sd_symbol_note"), QString(300, QLatin1Char('a' + i % 26))});
        many.commit();
    }
    ClientJobs::exportAll(db(), {ann}, docs(), QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)),
                          [](const ClientJobReport &) {});
    const QString clientFile = docFiles(QStringLiteral("client")).value(0);
    ASSERT_FALSE(clientFile.isEmpty());
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 11, 0)));
    closeWindow();
    app.closeDatabase();
    const QByteArray sound = TestFiles::read(app.p_db_file);
    ASSERT_GT(sound.size(), 1000 * 1024);

    // What cannot be read, by the table that holds it, and what to do; none of SQLite's lines, which name pages and
    // its routines' codes, however many it lists.
    const auto expectPlain = [](const QString &said) {
        EXPECT_TRUE(said.contains(QStringLiteral("The database is damaged")) &&
                    said.contains(QStringLiteral(" cannot be read.")) &&
                    said.contains(QStringLiteral("Restore My Data")))
            << said.toStdString();
        for (const char *sqlite : {"a part of it", "malformed", "SQL logic error", "not a database", "disk image",
                                   "Page ", "page ", "btree", "error code", "more problems"})
            EXPECT_FALSE(said.contains(QLatin1String(sqlite))) << said.toStdString();
    };
    const auto damagedAt = [&sound](qsizetype at) {
        QByteArray bytes = sound;
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    // A page among the first ones whose damage the start passes (it reads only its own small tables whole) but that
    // stops SQLite's integrity check itself, which lists the damage of a page in the middle.
    const auto stopsTheCheck = [&](const QByteArray &bytes) {
        TestFiles::write(app.p_db_file, bytes);
        try {
            app.Event_Opening();
            app.closeDatabase();
        } catch (const FatalError &) {
            return false;
        }
        try {
            Db other;
            other.open(app.p_db_file, app.p_dbKey);
            Stmt check = other.prepare(QStringLiteral("PRAGMA integrity_check"));
            while (check.step()) {
            }
        } catch (const DbError &) {
            return true;
        }
        return false;
    };
    qsizetype early = -1;
    for (qsizetype at = 1024 + 500; at < 200 * 1024 && early < 0; at += 1024)
        if (stopsTheCheck(damagedAt(at)))
            early = at;
    ASSERT_GE(early, 0) << "no page stops the integrity check";
    const struct {
        const char *where;
        qsizetype at;
    } places[] = {{"a page that stops the integrity check", early}, {"a page in the middle", sound.size() / 2 + 100}};
    for (const auto &place : places) {
        SCOPED_TRACE(place.where);
        const QByteArray bytes = damagedAt(place.at);
        TestFiles::write(app.p_db_file, bytes);
        boxes.clear();
        notices.clear();
        app.Event_Opening();
        open();
        settle(*window);
        // The start's check, and the pages that met the damage, say it in the same words.
        WAIT_TRUE_FOR(!notices.isEmpty(), 20000);
        for (const Notice &n : std::as_const(notices))
            expectPlain(n.text);

        const QStringList backupsBefore = docFiles(QStringLiteral("backup"));
        boxes.clear();
        WinBackups *w = openBackups();
        press(w->canBtn_BackupMyData);
        ASSERT_EQ(boxes.size(), 1);
        expectPlain(boxes[0]);
        EXPECT_EQ(docFiles(QStringLiteral("backup")), backupsBefore);
        w->close();

        boxes.clear();
        WinClientFiles *files = openClientFiles();
        clickRow(files->DataView_FileNames, rowOf(files, clientFile));
        WAIT_TRUE(files->canBtn_ImportSelected->isEnabled());
        {
            DialogAnswerer answer(
                QStringLiteral("Import missing client records - doesn't touch and doesn't merge existing records."));
            press(files->canBtn_ImportSelected);
        }
        WAIT_TRUE_FOR(!boxes.isEmpty(), 20000);
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Nothing was imported"))) << boxes[0].toStdString();
        expectPlain(boxes[0]);
        EXPECT_EQ(docFiles(QStringLiteral("backup")), backupsBefore);
        files->close();

        // The good backup in place of the damaged data, which is kept as it was.
        boxes.clear();
        notices.clear();
        w = openBackups();
        selectOnly(w, good);
        press(w->canBtn_RestoreMyData);
        // A recalculation the steps before asked for may run: the restore waits for its end.
        WAIT_EQ_FOR(ends, 1, 30000);
        ends = 0;
        QStringList kept = docFiles(QStringLiteral("backup"));
        for (const QString &name : backupsBefore)
            kept.removeOne(name);
        ASSERT_EQ(kept.size(), 1);

        // The kept copy, chosen again at the next start, is refused as damaged: the key is not what fails.
        nextStart();
        boxes.clear();
        notices.clear();
        w = openBackups();
        selectOnly(w, kept[0]);
        restoreSelected(w);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("damaged"))) << boxes[0].toStdString();
        for (const char *blamed : {"is not a Mervolin backup", "malformed", "SQL logic error", "not a database"})
            EXPECT_FALSE(boxes[0].contains(QLatin1String(blamed))) << boxes[0].toStdString();
        EXPECT_EQ(ends, 0);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(QDir(docs()).filePath(kept[0]));
        if (WinAdmin *admin = WinAdmin::existing())
            admin->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeWindow();
        app.closeDatabase();
    }
    app.Event_Opening();
    open();
}
