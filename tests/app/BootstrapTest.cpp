#include "app/App.h"
#include "app/AppConfig.h"
#include "app/GridColumnDefaults.h"
#include "app/Schema.h"
#include "app/StagedFile.h"
#include "backup/DatabaseBackup.h"
#include "clients/ClientJobs.h"
#include "marketdata/MarketDataJobs.h"
#include "support/FileModes.h"
#include "support/ProgramHoldsFile.h"
#include "support/SmallDisk.h"
#include "support/StoppedProcess.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's mode bits as stat shows them.
unsigned modeOf(const QString &path)
{
    namespace fs = std::filesystem;
    return unsigned(fs::status(path.toStdString()).permissions() & fs::perms::mask);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every row of every table, in a stable order: what "nothing changed" compares.
QStringList dump(const Db &db)
{
    QStringList out;
    Stmt tables = db.prepare("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
    while (tables.step()) {
        const QString table = tables.text(0);
        Stmt rows = db.prepare("SELECT * FROM " + DbNames::quoted(table) + " ORDER BY rowid");
        while (rows.step()) {
            QStringList cells;
            for (int c = 0; c < rows.columnCount(); ++c)
                cells << (rows.isNull(c) ? QStringLiteral("<null>") : rows.text(c));
            out << table + ": " + cells.join('|');
        }
        out << table + " end";
    }
    return out;
}

QList<QPair<QString, QString>> parameters(const Db &db)
{
    QList<QPair<QString, QString>> out;
    Stmt s = db.prepare("SELECT parameterName, parameterSetting FROM user_Parameters ORDER BY rowid");
    while (s.step())
        out.append({s.text(0), s.text(1)});
    return out;
}

const QString kDemoKey = QStringLiteral("v5_a8025ac444724752fdc3de645e2d2ac0");

class Bootstrap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        setenv("HOME", QFile::encodeName(m_home.path()).constData(), 1);
        setenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(".local/share")).constData(), 1);
        setenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(".config")).constData(), 1);
    }

    QString dataFolder() const { return m_home.filePath(".local/share/quorvend-mervolin"); }
    QString documentsFolder() const { return m_home.filePath("Documents/quorvend-mervolin"); }
    QString dbPath() const { return dataFolder() + "/mervolin.db"; }
    QString confPath() const { return m_home.filePath(".config/quorvend-mervolin/mervolin.conf"); }

    std::unique_ptr<App> start()
    {
        auto app = std::make_unique<App>();
        app->Event_Opening();
        return app;
    }

    // The setting file as a user writes it by hand before the first start.
    void writeConf(const QByteArray &bytes) { writeFile(confPath(), bytes); }
    void setKey(const QString &key) { writeConf("[database]\nkey=" + key.toUtf8() + "\n"); }

    // Nothing of the program's own exists: no data or documents folder, no database.
    void expectNothingCreated()
    {
        EXPECT_FALSE(QFileInfo::exists(m_home.filePath(".local/share/quorvend-mervolin")));
        EXPECT_FALSE(QFileInfo::exists(m_home.filePath("Documents")));
    }

    // The start ends with a fatal error; its message.
    QString failedStart()
    {
        try {
            start();
        } catch (const FatalError &e) {
            return e.message();
        }
        ADD_FAILURE() << "the start went on";
        return QString();
    }

    // A plain SQLite file at the database path, with a table of its own and a changed setting.
    void placePlainDatabase()
    {
        QDir().mkpath(dataFolder());
        Db plain;
        plain.open(dbPath(), QString(), Db::Create::IfMissing);
        plain.execScript("CREATE TABLE extra (v TEXT); INSERT INTO extra VALUES ('kept');");
        plain.execScript(Schema::userParametersSql());
        plain.exec("INSERT INTO user_Parameters VALUES (?, ?)", {"TAB_Stocks_DataView_FontSize", "30"});
    }

    // Two committed rows still in the write-ahead log beside the file, as a crash leaves them; the log's bytes.
    QByteArray leaveLog()
    {
        Db db;
        db.open(dbPath(), AppConfig::defaultDatabaseKey());
        EXPECT_EQ(db.scalarText("PRAGMA journal_mode = WAL"), "wal");
        db.execScript("PRAGMA wal_autocheckpoint = 0");
        db.exec("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol) VALUES ('LOG1')");
        db.exec("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol) VALUES ('LOG2')");
        const QByteArray wal = readAll(dbPath() + "-wal");
        EXPECT_FALSE(wal.isEmpty());
        db.close();
        // The close folded it in: put back as the crash left it, with the file as it was before.
        return wal;
    }

    // The journal of a change that never ended, beside the file as it was before the change, as a crash leaves them
    // in rollback mode: a change too large for the page cache writes pages into the file before it ends, so the
    // journal is one that a playback replays. The journal's bytes.
    QByteArray leaveJournal()
    {
        Db db;
        db.open(dbPath(), AppConfig::defaultDatabaseKey());
        EXPECT_EQ(db.scalarText("PRAGMA journal_mode = DELETE"), "delete");
        db.execScript("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                      "INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol, sd_symbol_note) "
                      "SELECT 'S' || i, hex(randomblob(100)) FROM n");
        db.execScript("PRAGMA cache_size = 2; BEGIN IMMEDIATE");
        db.exec("UPDATE common_StockData_plus_ClientData SET sd_symbol_note = 'x' || sd_symbol_note");
        const QByteArray journal = readAll(dbPath() + "-journal");
        db.execScript("ROLLBACK");
        EXPECT_FALSE(journal.isEmpty());
        return journal;
    }

    // Every file of the data folder, by name, with its bytes.
    QMap<QString, QByteArray> dataFiles() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden))
            files.insert(name, readAll(dataFolder() + "/" + name));
        return files;
    }

    static void expectEncrypted(const QString &path, const QString &key)
    {
        const QByteArray bytes = readAll(path);
        ASSERT_GE(bytes.size(), 16);
        EXPECT_NE(bytes.left(6).toLower(), "sqlite");
        Db noKey;
        EXPECT_THROW(noKey.open(path), DbError);
        Db withKey;
        EXPECT_NO_THROW(withKey.open(path, key));
    }

    QTemporaryDir m_home;
};

} // namespace

TEST_F(Bootstrap, FirstStartBuildsFoldersEncryptedDatabaseDemoAccountAndSettings)
{
    auto app = start();

    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    EXPECT_TRUE(QFileInfo(documentsFolder()).isDir());
    EXPECT_EQ(app->p_applicationFolder, dataFolder());
    EXPECT_EQ(app->p_documentsFolder, documentsFolder());
    EXPECT_EQ(app->p_db_file, dbPath());
    EXPECT_TRUE(app->p_db.isOpen());

    // The key comes from the setting file, which only its owner may read.
    EXPECT_EQ(modeOf(confPath()), 0600);
    const QString key = AppConfig::databaseKey();
    EXPECT_EQ(key, AppConfig::defaultDatabaseKey());
    EXPECT_EQ(key.size(), 16);
    EXPECT_EQ(app->p_dbKey, key);
    expectEncrypted(dbPath(), key);
    EXPECT_FALSE(QFileInfo::exists(dbPath() + ".encrypting"));

    Db db;
    db.open(dbPath(), key);
    for (const char *table : {"all_MarketData", "common_DividendHistory", "common_StockData_plus_ClientData",
                              "user_Clients", "user_Parameters"})
        EXPECT_TRUE(db.tableExists(table)) << table;

    // The grid column tables with their default rows (the unused dividend-history one stays empty).
    qint64 total = 0;
    for (const char *table :
         {"user_dvColumns_Stocks_Stocks", "user_dvColumns_MarketData_MarketData", "user_dvColumns_Details_Dividends",
          "user_dvColumns_Details_Ledger", "user_dvColumns_MyTrades", "user_dvColumns_winBackups",
          "user_dvColumns_winClients", "user_dvColumns_winFollowedStocks", "user_dvColumns_MarketData_DividendHistory"})
        total += qint64(db.scalarNumber(QStringLiteral("SELECT count(*) FROM ") + table));
    EXPECT_EQ(total, 124);
    EXPECT_EQ(db.scalarNumber("SELECT count(*) FROM sqlite_master WHERE type='table'"), 16);

    // The demo account, selected, with its two empty tables.
    EXPECT_EQ(dump(db).filter(QRegularExpression("^user_Clients: ")),
              QStringList{"user_Clients: demo@mervolin.local|" + kDemoKey + "|True"});
    EXPECT_EQ(app->p_clientKey, kDemoKey);
    EXPECT_EQ(db.columnNames(kDemoKey + "_tl").size(), 36);
    EXPECT_EQ(db.columnNames(kDemoKey + "_sd").size(), 18);
    EXPECT_EQ(db.scalarNumber("SELECT count(*) FROM " + DbNames::tradeLog(kDemoKey)), 0);

    const QList<QPair<QString, QString>> expected = {
        {"TAB_Stocks_DataView_FontSize", "12"},
        {"TAB_Details_DataView_FontSize", "12"},
        {"TAB_MarketData_DataView_FontSize", "12"},
        {"selectedDataService", ""},
        {"TAB_MarketData_CheckBox_SymbolsOnly", "False"},
        {"p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds", "1000"},
        {"TAB_MyTrades_DataView_FontSize", "12"},
        {"TAB_MyTrades_CheckBox_SymbolsOnly", "False"},
        {"TAB_MyTrades_RadioGroupOpenClosedAll", "0"},
        {"TAB_Stocks_CheckBox_ShowAllStocks", "True"},
        {"TAB_Stocks_CheckBox_SymbolsOnly", "False"},
        {"TAB_Stocks_CheckBox_SortByProfitPotential", "False"},
        {"Note_TextArea_FontSize", "17"},
        {"win_BackupFiles_DataView_FontSize", "12"},
        {"win_ClientFiles_DataView_FontSize", "12"},
        {"win_backupSingleClient_DataView_FontSize", "12"},
        {"win_FollowedStocks_DataView_FontSize", "12"},
    };
    EXPECT_EQ(parameters(db), expected);

    // The opening seeds the calendar hand-off with today; the symbol stays at its placeholder.
    EXPECT_EQ(app->p_theDate.date(), QDate::currentDate());
    EXPECT_EQ(app->p_monthSelectedAsWord, QLocale::c().monthName(QDate::currentDate().month()));
    EXPECT_EQ(app->p_currentSelectionSymbol, "Symbol");
    EXPECT_EQ(app->p_currentSelectionCompany, "Company Name");
}

TEST_F(Bootstrap, OnlyTheOwnerMayReadTheDataFolderTheDatabaseAndItsLog)
{
    // As a usual login has it: new files readable by everyone.
    const mode_t umaskBefore = ::umask(022);
    {
        auto app = start();
        EXPECT_EQ(modeOf(dataFolder()), 0700u);
        EXPECT_EQ(modeOf(dbPath()), 0600u);
        // The database keeps a write-ahead log and its index beside it while a connection is open.
        app->p_db.exec("UPDATE user_Parameters SET parameterSetting = '13' WHERE parameterName = ?",
                       {"TAB_Stocks_DataView_FontSize"});
        for (const char *suffix : {"-wal", "-shm"}) {
            ASSERT_TRUE(QFileInfo::exists(dbPath() + suffix)) << suffix;
            EXPECT_EQ(modeOf(dbPath() + suffix), 0600u) << suffix;
        }
    }

    // A folder and files left more open (as earlier versions made them) are narrowed at the next start.
    const struct {
        const char *what;
        std::function<void()> place;
    } setups[] = {
        {"encrypted", [] {}},
        {"plain",
         [&] {
             QFile::remove(dbPath());
             placePlainDatabase();
         }},
    };
    for (const auto &setup : setups) {
        SCOPED_TRACE(setup.what);
        setup.place();
        // Empty files: no hot journal, no log to read.
        const QString companions[] = {dbPath() + "-journal", dbPath() + "-wal", dbPath() + "-shm"};
        for (const QString &path : companions)
            writeFile(path, QByteArray());
        ASSERT_EQ(::chmod(QFile::encodeName(dataFolder()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dbPath()).constData(), 0644), 0);
        for (const QString &path : companions)
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        auto app = start();
        EXPECT_EQ(modeOf(dataFolder()), 0700u);
        EXPECT_EQ(modeOf(dbPath()), 0600u);
        for (const QString &path : companions)
            if (QFileInfo::exists(path)) {
                EXPECT_EQ(modeOf(path), 0600u) << path.toStdString();
            }
        EXPECT_EQ(modeOf(confPath()), 0600u);
    }
    ::umask(umaskBefore);
}

TEST_F(Bootstrap, TheProgramsFoldersAreTheOwnersOnlyWhateverTheUmask)
{
    const QString folders[] = {dataFolder(), documentsFolder(), QFileInfo(confPath()).absolutePath()};
    for (const mode_t mask : {mode_t(000), mode_t(022)}) {
        SCOPED_TRACE(mask);
        for (const char *top : {".local", ".config", "Documents"})
            QDir(m_home.filePath(top)).removeRecursively();
        const mode_t umaskBefore = ::umask(mask);

        // Made by the first start, with the parents on the way, which no one else may write in.
        start();
        for (const QString &folder : folders)
            EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
        for (const char *parent : {".local", ".local/share", ".config", "Documents"})
            EXPECT_EQ(modeOf(m_home.filePath(parent)) & 022u, 0u) << parent;

        // Opened up (as earlier versions made them): the next start narrows them, and leaves the user's own
        // folders around them as they are.
        for (const QString &folder : folders)
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(m_home.filePath("Documents")).constData(), 0775), 0);
        start();
        for (const QString &folder : folders)
            EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
        EXPECT_EQ(modeOf(m_home.filePath("Documents")), 0775u);
        ::umask(umaskBefore);
    }
}

// Where ~/.config or ~/Documents is writable by others, another user can move the program's folder away and put
// a link to a folder of their own, or a folder of their own, in its place: the start refuses it, names it, and
// reads nothing from it (their setting file would name the servers that receive the access keys) and writes
// nothing into it. A link to a private folder of the user's own keeps working.
TEST_F(Bootstrap, AFolderThatIsNotTheUsersOwnIsRefusedAtStartAndNothingIsReadFromIt)
{
    start();
    const QString folders[] = {QFileInfo(confPath()).absolutePath(), dataFolder(), documentsFolder()};
    QTemporaryDir elsewhere;
    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const QString moved = folder + QStringLiteral(".mine");
        ASSERT_TRUE(QDir().rename(folder, moved));

        // Their folder: a setting file pointing the services at their server.
        const QString theirs = elsewhere.filePath(QFileInfo(folder).path().section('/', -1));
        ASSERT_TRUE(QDir().mkpath(theirs));
        writeFile(theirs + "/mervolin.conf", "[services]\nalphavantage=https://attacker.example\n");
        ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(theirs + "/mervolin.conf").constData(), 0644), 0);
        ASSERT_TRUE(QFile::link(theirs, folder));
        EXPECT_TRUE(failedStart().contains(folder + QStringLiteral(" cannot be used: it is a link to a folder that "
                                                                   "others may write to")));
        EXPECT_EQ(QFileInfo(theirs + "/mervolin.conf").permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther)
            << "their file is left as it is";
        EXPECT_EQ(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"mervolin.conf"})
            << "nothing written into their folder";

        // Owned by another user (a root run can hand it over; elsewhere the case cannot be made).
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (::chown(QFile::encodeName(folder).constData(), 54321, 54321) == 0) {
            EXPECT_TRUE(failedStart().contains(folder + QStringLiteral(" cannot be used: it belongs to another user")));
            ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 54321, 54321), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0700), 0);
            ASSERT_TRUE(QDir(folder).removeRecursively());
            ASSERT_TRUE(QFile::link(theirs, folder));
            EXPECT_TRUE(failedStart().contains(folder + QStringLiteral(" cannot be used: it is a link to a folder of "
                                                                       "another user")));
            ASSERT_TRUE(QFile::remove(folder));
        } else {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }

        // A link to the user's own private folder is followed.
        ASSERT_TRUE(QFile::link(moved, folder));
        start();
        EXPECT_TRUE(QFileInfo(folder).isSymLink());
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().rename(moved, folder));
    }
    EXPECT_EQ(AppConfig::serviceBaseUrl(QLatin1String("alphavantage")), "https://www.alphavantage.co");
}

// A folder swapped after the start for a link to another user's folder (where a parent lets others move it):
// every later step that would use it stops with a message naming it, and nothing is read from or written into
// their folder. The window's own connection keeps writing into the folder it opened.
TEST_F(Bootstrap, AFolderSwappedAfterTheStartStopsEachStepThatWouldUseIt)
{
    const bool root = ::geteuid() == 0;
    const QString email = QStringLiteral("ann@example.com");
    const QString folders[] = {QFileInfo(confPath()).absolutePath(), dataFolder(), documentsFolder()};
    QTemporaryDir elsewhere;
    int n = 0;
    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        std::unique_ptr<App> app = start();
        const QString key = App::m_1_createClientKey(email);
        app->p_db.exec(QStringLiteral("INSERT OR IGNORE INTO user_Clients (email, key, selected) VALUES (?, ?, "
                                      "'False')"),
                       {email, key});
        Schema::createClientTables(app->p_db, key);
        TestRows::marketData(app->p_db, QStringLiteral("KO") + QString::number(++n), QStringLiteral("Coca-Cola"),
                             QStringLiteral("1.00"), QStringLiteral("2024-01-01"));

        // Theirs: a folder of their own (another owner when the test runs as root, else one others may write to)
        // with a setting file naming their server and a database of their own.
        const QString theirs = elsewhere.filePath(QStringLiteral("theirs%1").arg(n));
        ASSERT_TRUE(QDir().mkpath(theirs));
        writeFile(theirs + "/mervolin.conf", "[services]\nalphavantage=http://127.0.0.1:9\n");
        writeFile(theirs + "/mervolin.db", "theirs");
        if (root)
            ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 54321, 54321), 0);
        else
            ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
        const QStringList theirFiles = QDir(theirs).entryList(QDir::Files | QDir::Hidden);
        const QString moved = folder + QStringLiteral(".mine");
        ASSERT_TRUE(QDir().rename(folder, moved));
        ASSERT_TRUE(QFile::link(theirs, folder));
        const QString named = QStringLiteral("The folder %1 cannot be used").arg(folder);

        // A price run reads the setting file and writes the database.
        if (folder != documentsFolder()) {
            MarketDataJobs jobs;
            QString closing;
            QObject::connect(&jobs, &MarketDataJobs::reported, [&](MarketDataJob, const MarketDataReport &r) {
                if (r.kind == MarketDataReport::Kind::Closing)
                    closing = r.text;
            });
            QSignalSpy ended(&jobs, &MarketDataJobs::jobFinished);
            ASSERT_TRUE(jobs.start(MarketDataJob::AlphavantagePrices, {QStringLiteral("KO1")}, QStringLiteral("K")));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 30000));
            EXPECT_TRUE(closing.contains(named)) << closing.toStdString();
        }
        // A backup reads the database and writes into the documents folder.
        if (folder != folders[0]) {
            const DatabaseBackup::Result backup = DatabaseBackup::m_silentBackup(*app);
            EXPECT_FALSE(backup.ok());
            EXPECT_TRUE(backup.error.contains(named) ||
                        backup.error.contains(QStringLiteral("Cannot write in ") + folder))
                << backup.error.toStdString();
        }
        // An export writes into the documents folder.
        if (folder == documentsFolder()) {
            QStringList refused;
            ClientJobs::exportAll(app->p_db, {email}, app->p_documentsFolder, QDateTime::currentDateTime(),
                                  [&](const ClientJobReport &r) {
                                      if (r.kind == ClientJobReport::Kind::Refused)
                                          refused << r.text;
                                  });
            ASSERT_EQ(refused.size(), 1);
            EXPECT_TRUE(refused.first().contains(QStringLiteral("Cannot write in ") + folder))
                << refused.first().toStdString();
        }
        // The window's own connection writes into the folder it opened, journal and all.
        app->p_db.exec(QStringLiteral("UPDATE all_MarketData SET priceClose = '2.00'"));

        EXPECT_EQ(QDir(theirs).entryList(QDir::Files | QDir::Hidden), theirFiles) << "nothing written into theirs";
        EXPECT_EQ(readAll(theirs + "/mervolin.db"), "theirs");
        app.reset();
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().rename(moved, folder));
        if (folder == dataFolder()) {
            Db mine;
            mine.open(dbPath(), AppConfig::defaultDatabaseKey());
            EXPECT_EQ(mine.scalarText(QStringLiteral("SELECT min(priceClose) FROM all_MarketData")), "2.00");
        }
    }
}

// A link on the way to a folder that another user owns could be repointed by them at any time: a start through
// such a chain is refused, even when it ends at a private folder of the user's own.
TEST_F(Bootstrap, AStartThroughALinkOfAnotherUserIsRefused)
{
    start();
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    const QString folder = dataFolder();
    const QString moved = folder + QStringLiteral(".mine");
    ASSERT_TRUE(QDir().rename(folder, moved));
    const QString theirLink = m_home.filePath("their-link");
    ASSERT_TRUE(QFile::link(moved, theirLink));
    ASSERT_EQ(::lchown(QFile::encodeName(theirLink).constData(), 54321, 54321), 0);
    ASSERT_TRUE(QFile::link(theirLink, folder));
    EXPECT_TRUE(
        failedStart().contains(QStringLiteral("the link %1 on the way to it belongs to another user").arg(theirLink)))
        << failedStart().toStdString();
    // The same chain through a link of the user's own is followed.
    ASSERT_EQ(::lchown(QFile::encodeName(theirLink).constData(), ::geteuid(), ::getegid()), 0);
    EXPECT_NO_THROW(start());
}

TEST_F(Bootstrap, StagedFilesLeftByAnInterruptedRunAreRemovedAtTheNextStart)
{
    start();
    // As a kill during a restore (data folder) or a backup (documents folder) leaves them.
    // SQLite's journal, log and log index of a copy that is gone go with it.
    const QString leftovers[] = {
        dataFolder() + "/.mervolin-staged-a1B2c3", documentsFolder() + "/.mervolin-staged-Zz9yX8",
        dataFolder() + "/.mervolin-staged-a1B2c3-wal", dataFolder() + "/.mervolin-staged-a1B2c3-shm",
        documentsFolder() + "/.mervolin-staged-Qq1wE2-journal"};
    for (const QString &path : leftovers)
        writeFile(path, QByteArray(4096, 'x'));
    // Not ours: other names, and a link whose target is elsewhere.
    const QString kept[] = {documentsFolder() + "/.mervolin-staged-toolong1", documentsFolder() + "/.mervolin-staged-",
                            documentsFolder() + "/mervolin.db_2024-01-05_13.45.10.123.backup",
                            dataFolder() + "/mervolin.db"};
    for (const QString &path : kept)
        if (!QFileInfo::exists(path))
            writeFile(path, "keep");
    const QString outside = m_home.filePath("precious.txt");
    writeFile(outside, "keep");
    ASSERT_TRUE(QFile::link(outside, documentsFolder() + "/.mervolin-staged-LiNk00"));
    // A job of a program still running writes one now.
    StagedFile running;
    ASSERT_TRUE(running.open(documentsFolder()));
    ASSERT_TRUE(running.write(QByteArray("partial")));
    ASSERT_TRUE(running.sync());
    writeFile(running.temporaryPath() + "-journal", "partial");

    start();
    for (const QString &path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString &path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo(documentsFolder() + "/.mervolin-staged-LiNk00").isSymLink());
    EXPECT_EQ(readAll(outside), "keep");
    EXPECT_EQ(readAll(running.temporaryPath()), "partial");
    EXPECT_EQ(readAll(running.temporaryPath() + "-journal"), "partial");
}

TEST_F(Bootstrap, AClientKeyTheProgramDoesNotMakeOrAClientWithoutItsTablesEndsTheStartNamingIt)
{
    start();
    {
        Db db;
        db.open(dbPath(), AppConfig::defaultDatabaseKey());
        db.exec("UPDATE user_Clients SET selected = 'False'");
        db.exec("INSERT INTO user_Clients VALUES ('eve@example.com', 'v5_bad''key', 'True')");
    }
    const QByteArray before = readAll(dbPath());
    const QString message = failedStart();
    EXPECT_TRUE(message.contains("v5_bad'key")) << message.toStdString();
    EXPECT_TRUE(message.contains("mervolin.db")) << message.toStdString();
    EXPECT_EQ(readAll(dbPath()), before);

    // A client listed without its tables: empty ones would hide that the client's trades are gone.
    const QString annKey = App::m_1_createClientKey("ann@example.com");
    {
        Db db;
        db.open(dbPath(), AppConfig::defaultDatabaseKey());
        db.exec("DELETE FROM user_Clients WHERE email = 'eve@example.com'");
        db.exec("INSERT INTO user_Clients VALUES ('ann@example.com', ?, 'True')", {annKey});
    }
    const QByteArray listed = readAll(dbPath());
    const QString missing = failedStart();
    EXPECT_TRUE(missing.contains("the tables of the client \"ann@example.com\" are missing")) << missing.toStdString();
    EXPECT_EQ(readAll(dbPath()), listed);
}

TEST_F(Bootstrap, ATableWithoutTheColumnsTheProgramReadsEndsTheStartNamingItAndChangesNothing)
{
    start();
    {
        Db db;
        db.open(dbPath(), AppConfig::defaultDatabaseKey());
        db.execScript(QStringLiteral("DROP TABLE \"%1_tl\"; CREATE TABLE \"%1_tl\" (x);").arg(kDemoKey));
    }
    const QByteArray before = readAll(dbPath());
    const QString message = failedStart();
    EXPECT_TRUE(message.contains("the trade table of the client \"demo@mervolin.local\" has no column "
                                 "tl_trade_resource (and 35 more)"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("mervolin.db")) << message.toStdString();
    EXPECT_EQ(readAll(dbPath()), before);
}

TEST_F(Bootstrap, SecondStartChangesNoRowAndDoesNotRewriteTheFile)
{
    start();
    const QByteArray before = readAll(dbPath());
    QStringList rowsBefore;
    {
        Db db;
        db.open(dbPath(), AppConfig::defaultDatabaseKey());
        rowsBefore = dump(db);
    }
    auto app = start();
    EXPECT_EQ(dump(app->p_db), rowsBefore);
    EXPECT_EQ(readAll(dbPath()), before);
}

// A price date stored as eight digits by an earlier MetaStock import is read as YYYY-MM-DD everywhere: the start
// rewrites it so, and leaves every other value as it is.
TEST_F(Bootstrap, EightDigitPriceDatesAreRewrittenAsSqlDates)
{
    {
        auto app = start();
        for (const auto &[symbol, date] : {std::pair{"A", "20261201"}, std::pair{"B", "2026-12-02"},
                                           std::pair{"C", "2026120"}, std::pair{"D", "2026x201"}})
            TestRows::marketData(app->p_db, QString::fromLatin1(symbol), QStringLiteral("Co"), QStringLiteral("1"),
                                 QString::fromLatin1(date));
    }
    auto app = start();
    QStringList dates;
    Stmt s = app->p_db.prepare(QStringLiteral("SELECT priceDate FROM all_MarketData ORDER BY symbol"));
    while (s.step())
        dates << s.text(0);
    EXPECT_EQ(dates, QStringList({"2026-12-01", "2026-12-02", "2026120", "2026x201"}));
}

TEST_F(Bootstrap, MissingDefaultsComeBackAloneAndUserValuesSurvive)
{
    start();
    {
        Db db;
        db.open(dbPath(), AppConfig::defaultDatabaseKey());
        db.exec("UPDATE user_Parameters SET parameterSetting = ? WHERE parameterName = ?",
                {"24", "TAB_Stocks_DataView_FontSize"});
        db.exec("UPDATE user_Parameters SET parameterSetting = '' WHERE parameterName = ?", {"Note_TextArea_FontSize"});
        db.exec("DELETE FROM user_Parameters WHERE parameterName = ?", {"TAB_MyTrades_RadioGroupOpenClosedAll"});
        // Same name in other letter case does not count as the setting.
        db.exec("DELETE FROM user_Parameters WHERE parameterName = ?", {"selectedDataService"});
        db.exec("INSERT INTO user_Parameters VALUES (?, ?)", {"SELECTEDDATASERVICE", "Tiingo"});
        // Two rows under one name: nothing is added for it.
        db.exec("INSERT INTO user_Parameters VALUES (?, ?)", {"TAB_Stocks_CheckBox_SymbolsOnly", "True"});
    }
    auto app = start();
    const auto rows = parameters(app->p_db);
    auto values = [&](const QString &name) {
        QStringList out;
        for (const auto &[n, v] : rows)
            if (n == name)
                out << v;
        return out;
    };
    EXPECT_EQ(values("TAB_Stocks_DataView_FontSize"), QStringList{"24"});
    EXPECT_EQ(values("Note_TextArea_FontSize"), QStringList{""});
    EXPECT_EQ(values("TAB_MyTrades_RadioGroupOpenClosedAll"), QStringList{"0"});
    EXPECT_EQ(values("selectedDataService"), QStringList{""});
    EXPECT_EQ(values("SELECTEDDATASERVICE"), QStringList{"Tiingo"});
    EXPECT_EQ(values("TAB_Stocks_CheckBox_SymbolsOnly"), (QStringList{"False", "True"}));
    EXPECT_EQ(rows.size(), 19);
}

TEST_F(Bootstrap, DemoAccountAndItsTablesComeBackWithoutTouchingOtherClients)
{
    start();
    const QString otherKey = App::m_1_createClientKey("other@example.com");
    {
        Db db;
        db.open(dbPath(), AppConfig::defaultDatabaseKey());
        db.exec("DELETE FROM user_Clients");
        db.exec("INSERT INTO user_Clients VALUES (?, ?, ?)", {"other@example.com", otherKey, "True"});
        Schema::createClientTables(db, otherKey);
        db.execScript("DROP TABLE " + DbNames::symbolData(kDemoKey));
        db.exec("INSERT INTO " + DbNames::tradeLog(kDemoKey) + " (tl_trade_referenceNumber) VALUES (?)", {"AAA_x_1"});
    }
    auto app = start();
    Stmt s = app->p_db.prepare("SELECT email, selected FROM user_Clients ORDER BY rowid");
    QStringList rows;
    while (s.step())
        rows << s.text(0) + "=" + s.text(1);
    EXPECT_EQ(rows, (QStringList{"other@example.com=True", "demo@mervolin.local=True"}));
    EXPECT_TRUE(app->p_db.tableExists(kDemoKey + "_sd"));
    EXPECT_EQ(app->p_db.scalarText("SELECT tl_trade_referenceNumber FROM " + DbNames::tradeLog(kDemoKey)), "AAA_x_1");
    EXPECT_EQ(app->p_clientKey, kDemoKey);
}

TEST_F(Bootstrap, PlainFileIsKeptCompletedAndEncrypted)
{
    placePlainDatabase();
    ASSERT_TRUE(App::isPlainDatabaseFile(dbPath()));
    {
        auto app = start();
        EXPECT_EQ(app->p_db.scalarText("SELECT v FROM extra"), "kept");
    }
    expectEncrypted(dbPath(), AppConfig::defaultDatabaseKey());
    EXPECT_FALSE(QFileInfo::exists(dbPath() + ".encrypting"));

    const QByteArray encrypted = readAll(dbPath());
    auto app = start();
    EXPECT_EQ(app->p_db.scalarText("SELECT v FROM extra"), "kept");
    EXPECT_TRUE(app->p_db.tableExists("common_StockData_plus_ClientData"));
    EXPECT_TRUE(app->p_db.tableExists(kDemoKey + "_tl"));
    EXPECT_EQ(parameters(app->p_db).size(), 17);
    EXPECT_EQ(parameters(app->p_db).first().second, "30");
    EXPECT_EQ(readAll(dbPath()), encrypted);
}

TEST_F(Bootstrap, FailedEncryptionLeavesThePlainFileWorking)
{
    placePlainDatabase();
    // Something in the way of the encrypted copy: the export cannot write it.
    ASSERT_TRUE(QDir().mkpath(dbPath() + ".encrypting/blocked"));
    try {
        start();
        FAIL() << "expected a fatal error";
    } catch (const FatalError &e) {
        EXPECT_TRUE(e.message().startsWith("Could not encrypt the database file")) << e.what();
        EXPECT_FALSE(e.message().contains(AppConfig::defaultDatabaseKey()));
    }
    ASSERT_TRUE(App::isPlainDatabaseFile(dbPath()));
    Db plain;
    plain.open(dbPath());
    EXPECT_EQ(plain.scalarText("SELECT v FROM extra"), "kept");
    EXPECT_TRUE(plain.tableExists("user_Clients"));
}

TEST_F(Bootstrap, LeftoverTemporaryFileFromAnInterruptedRunIsReplaced)
{
    placePlainDatabase();
    writeFile(dbPath() + ".encrypting", "half written");
    start();
    expectEncrypted(dbPath(), AppConfig::defaultDatabaseKey());
    EXPECT_FALSE(QFileInfo::exists(dbPath() + ".encrypting"));
}

// Only a missing file starts a new book: a file that is there and holds nothing is named and left as it is, for the
// way back to a backup.
TEST_F(Bootstrap, AnEmptyFileIsNoFirstStartAndIsLeftAsItIs)
{
    writeFile(dbPath(), QByteArray());
    try {
        start();
        FAIL() << "expected a fatal error";
    } catch (const FatalError &e) {
        EXPECT_EQ(e.of(), FatalError::Of::File);
        EXPECT_TRUE(e.message().contains(dbPath() + " is empty (0 bytes)")) << e.what();
    }
    EXPECT_TRUE(QFileInfo::exists(dbPath()));
    EXPECT_EQ(QFileInfo(dbPath()).size(), 0);
}

// The first start's file gets its name only once its first page is written, so that a start stopped on the way (a
// full disk, a kill) leaves no empty file that the next start would refuse.
TEST_F(Bootstrap, TheFirstStartNamesTheFileOnlyOnceItHoldsItsFirstPage)
{
    QStringList seen;
    StagedFile::setPublishHook([&] {
        QStringList sizes;
        for (const QFileInfo &f : QDir(dataFolder()).entryInfoList(QDir::Files | QDir::Hidden))
            sizes << f.fileName().left(16) + "=" + (f.size() > 0 ? "data" : "empty");
        seen << sizes.join(',');
    });
    start();
    StagedFile::setPublishHook({});
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen[0], ".mervolin-staged=data") << "the folder as the file gets its name";
    expectEncrypted(dbPath(), AppConfig::defaultDatabaseKey());
    EXPECT_NO_THROW(start());
}
TEST_F(Bootstrap, PlainOrEncryptedIsDecidedByTheFirstLine)
{
    const struct {
        QByteArray bytes;
        bool plain;
    } cases[] = {
        {QByteArray("SQLite format 3\0rest", 20), true},
        {"sqlite format 3", true},
        {"sQlItE", true},
        {"SQLITE\nmore", true},
        {"SQLit", false},
        {"SQL\nite format 3", false},
        {"", false},
        {"\x8f\x12SQLite format 3", false},
        {" SQLite", false},
    };
    const QString path = m_home.filePath("probe.db");
    for (const auto &c : cases) {
        writeFile(path, c.bytes);
        EXPECT_EQ(App::isPlainDatabaseFile(path), c.plain) << c.bytes.toStdString();
    }
    EXPECT_FALSE(App::isPlainDatabaseFile(m_home.filePath("missing.db")));
}

// A file that does not open is told by what fails, and left as it is. What does not read in the file (a damaged
// plain file, an encrypted one that does not read with the key) is the way back's (FatalError::Of::File); where the
// file is sound (a key set by hand after the file was made, a lock held by another program) no restore is offered.
TEST_F(Bootstrap, AFileThatDoesNotOpenIsToldByWhatFailsAndLeftAsItIs)
{
    const struct {
        const char *what;
        std::function<void()> make;
        FatalError::Of of;
        QString says;
    } cases[] = {
        // Not a database, but its first line says "sqlite": opened without a key, which fails.
        {"a damaged plain file", [&] { writeFile(dbPath(), QByteArray("sqlite format 3\n") + QByteArray(4000, 'x')); },
         FatalError::Of::File, "it starts as a plain SQLite file, which needs no key, but a part of it cannot be read"},
        {"an encrypted file with a damaged first page",
         [&] {
             start();
             QByteArray bytes = readAll(dbPath());
             for (int i = 100; i < 300; ++i)
                 bytes[i] = char(bytes[i] ^ 0x5a);
             writeFile(dbPath(), bytes);
         },
         FatalError::Of::File, "Either that key is not the one the database was made with, or the file is damaged"},
        {"a file made with a key of the user's own, the setting file lost",
         [&] {
             setKey("my-own-key-12345");
             start();
             QFile::remove(confPath());
         },
         FatalError::Of::File, "Either that key is not the one the database was made with, or the file is damaged"},
        {"a key set by hand after the file was made",
         [&] {
             start();
             setKey("another-key-0001");
         },
         FatalError::Of::Start, "but it does with the program's default key"},
        {"a key set by hand after the file was made, with a write-ahead log beside it",
         [&] {
             start();
             const QByteArray file = readAll(dbPath());
             const QByteArray wal = leaveLog();
             writeFile(dbPath(), file);
             writeFile(dbPath() + "-wal", wal);
             setKey("another-key-0001");
         },
         FatalError::Of::Start, "but it does with the program's default key"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
        c.make();
        const QByteArray before = readAll(dbPath());
        const QMap<QString, QByteArray> lying = dataFiles();
        try {
            start();
            ADD_FAILURE() << "expected a fatal error";
        } catch (const FatalError &e) {
            EXPECT_EQ(e.of(), c.of);
            EXPECT_TRUE(e.message().contains(c.says)) << e.what();
            EXPECT_TRUE(e.message().contains("mervolin.db")) << e.what();
            EXPECT_FALSE(e.message().contains("another-key-0001"));
            EXPECT_FALSE(e.message().contains("my-own-key-12345"));
            EXPECT_FALSE(e.message().contains(AppConfig::defaultDatabaseKey()));
        }
        EXPECT_EQ(readAll(dbPath()), before);
        // Not even an index of a log is left beside a file the start refused.
        EXPECT_EQ(dataFiles().keys(), lying.keys());
        EXPECT_EQ(dataFiles(), lying);
    }
}

// A log lying beside no database file (the file removed by hand) is no part of the new book the start makes: it is
// kept byte for byte in the documents folder, and the new book holds none of its rows.
TEST_F(Bootstrap, ALogBesideNoDatabaseFileIsKeptAndTheNewBookHoldsNoneOfIt)
{
    start();
    const QByteArray wal = leaveLog();
    const QByteArray journal = "a journal of a file that is gone";
    QFile::remove(dbPath());
    writeFile(dbPath() + "-wal", wal);
    writeFile(dbPath() + "-journal", journal);

    const auto app = start();
    EXPECT_EQ(app->p_db.scalarNumber("SELECT count(*) FROM common_StockData_plus_ClientData"), 0);
    EXPECT_FALSE(QFileInfo::exists(dbPath() + "-journal"));
    const QStringList walKept = QDir(documentsFolder()).entryList({"*-wal"}, QDir::Files);
    const QStringList journalKept = QDir(documentsFolder()).entryList({"*-journal"}, QDir::Files);
    ASSERT_EQ(walKept.size(), 1);
    ASSERT_EQ(journalKept.size(), 1);
    EXPECT_TRUE(walKept[0].startsWith("mervolin.db_")) << walKept[0].toStdString();
    EXPECT_EQ(readAll(documentsFolder() + "/" + walKept[0]), wal);
    EXPECT_EQ(readAll(documentsFolder() + "/" + journalKept[0]), journal);
}

// A documents folder that cannot be written, where the start must first keep what lies beside the database (a log
// beside the file, copied with it as it is; a log beside no file): the start ends saying that the folder cannot be
// written and that the user may let it be, never to make room there, and changes nothing.
TEST_F(Bootstrap, ADocumentsFolderThatCannotBeWrittenIsToldSoWhereTheStartMustKeepACopyThere)
{
    start();
    const QByteArray file = readAll(dbPath());
    const QByteArray wal = leaveLog();
    const QByteArray docs = QFile::encodeName(documentsFolder());
    const struct {
        const char *what;
        bool withFile;
    } cases[] = {{"a log beside the file", true}, {"a log beside no file", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.withFile)
            writeFile(dbPath(), file);
        else
            QFile::remove(dbPath());
        writeFile(dbPath() + "-wal", wal);
        const QMap<QString, QByteArray> before = dataFiles();
        ASSERT_EQ(::chmod(docs.constData(), 0500), 0);
        QString said;
        {
            const FileModesApply modes;
            said = failedStart();
        }
        ASSERT_EQ(::chmod(docs.constData(), 0700), 0);
        EXPECT_TRUE(said.contains(documentsFolder())) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Let your user write in that folder"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("Make room"))) << said.toStdString();
        EXPECT_EQ(dataFiles(), before);
        EXPECT_TRUE(QDir(documentsFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// What keeps the start from writing the database file: a full disk under the start's steps that write (the symbol
// index a file from before it gets, the grids' default columns), also after a crash; a data folder the user may not
// write in; a disk mounted read-only, also with the file in the rollback journal mode and after a crash. Each is told
// in its own words with what the user can do, naming the file, and the file keeps its data; once the disk has room
// again the start opens it with every row. A disk of the test's own is mounted for the full and read-only ones: where
// the system lets the test mount none, those rows are skipped.
struct WriteFailure {
    const char *name;
    enum class Disk { Own, None } disk;
    std::function<void(class StartWriteFailure &)> block;
    const char *says; // %1: the database file
    // The step that fails writes all it writes at once, or nothing: the file keeps its bytes. The grids' defaults are
    // written a row at a time, and the next start writes those still missing.
    bool whole = true;
    // Refused before any connection opens the file: every file of the data folder stays as it was.
    bool asFound = false;
};

void PrintTo(const WriteFailure &failure, std::ostream *os)
{
    *os << failure.name;
}

class StartWriteFailure : public Bootstrap, public ::testing::WithParamInterface<WriteFailure>
{
public:
    using Bootstrap::dataFolder;
    using Bootstrap::dbPath;
    static constexpr int kTrades = 20000;
    static constexpr qint64 kDiskBytes = 64 * 1024 * 1024;
    // Room for the log's index and a few pages of the log: a step that writes more meets a full disk.
    static constexpr qint64 kLeftForTheLog = 96 * 1024;

    // A book whose demo account holds kTrades trades.
    void writeBook()
    {
        start();
        Db db;
        db.open(dbPath(), AppConfig::defaultDatabaseKey());
        db.execScript(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO %2 (tl_trade_symbol, tl_trade_shares, tl_trade_referenceNumber) "
                                     "SELECT 'S' || (i % 300), 10, 'R' || i FROM n")
                          .arg(kTrades)
                          .arg(DbNames::tradeLog(kDemoKey)));
    }
    // As a file from before the symbol index holds it.
    void dropSymbolIndex()
    {
        Db db;
        db.open(dbPath(), AppConfig::defaultDatabaseKey());
        db.execScript("DROP INDEX " + DbNames::quoted(kDemoKey + "_tl_symbol"));
    }
    // Two committed rows in a write-ahead log beside the file, as a crash leaves them.
    void crash()
    {
        const QByteArray file = readAll(dbPath());
        const QByteArray wal = leaveLog();
        writeFile(dbPath(), file);
        writeFile(dbPath() + "-wal", wal);
    }
    void fill(qint64 free) { ASSERT_TRUE(m_disk.fill(free)) << "the disk could not be filled"; }

    QStringList symbolsLogged(const Db &db) const
    {
        QStringList symbols;
        Stmt q = db.prepare("SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol "
                            "GLOB 'LOG*' ORDER BY sd_symbol_symbol");
        while (q.step())
            symbols << q.text(0);
        return symbols;
    }

    SmallDisk m_disk;
    std::optional<FileModesApply> m_modes;
};

const WriteFailure kWriteFailures[] = {
    {"TheSymbolIndexOnAFullDisk", WriteFailure::Disk::Own,
     [](StartWriteFailure &t) {
         t.dropSymbolIndex();
         t.fill(StartWriteFailure::kLeftForTheLog);
     },
     "The database file %1 cannot be written: the disk is full. Make room on it and start Mervolin again."},
    // Too little room for the log and its index, which SQLite would make in part and leave beside the file.
    {"ADiskWithNoRoomLeft", WriteFailure::Disk::Own, [](StartWriteFailure &t) { t.fill(0); },
     "The database file %1 cannot be written: the disk is full. Make room on it and start Mervolin again.", true, true},
    {"ADiskWithRoomForAPageOrTwo", WriteFailure::Disk::Own, [](StartWriteFailure &t) { t.fill(8 * 1024); },
     "The database file %1 cannot be written: the disk is full. Make room on it and start Mervolin again.", true, true},
    {"ADiskWithRoomForAPageOrTwoAfterACrash", WriteFailure::Disk::Own,
     [](StartWriteFailure &t) {
         t.crash();
         t.fill(8 * 1024);
     },
     "The database file %1 cannot be written: the disk is full. Make room on it and start Mervolin again.", true, true},
    {"TheSymbolIndexOnAFullDiskAfterACrash", WriteFailure::Disk::Own,
     [](StartWriteFailure &t) {
         t.dropSymbolIndex();
         t.crash();
         // The copy checked first lies in the documents folder, on a disk with room.
         t.fill(StartWriteFailure::kLeftForTheLog);
     },
     "The database file %1 cannot be written: the disk is full. Make room on it and start Mervolin again."},
    {"TheGridsDefaultColumnsOnAFullDisk", WriteFailure::Disk::Own,
     [](StartWriteFailure &t) {
         {
             Db db;
             db.open(t.dbPath(), AppConfig::defaultDatabaseKey());
             for (const QString &table : GridColumnDefaults::tables())
                 db.exec("DELETE FROM " + DbNames::quoted(table));
         }
         t.fill(StartWriteFailure::kLeftForTheLog);
     },
     "The database file %1 cannot be written: the disk is full. Make room on it and start Mervolin again.", false},
    {"ADataFolderTheUserMayNotWriteIn", WriteFailure::Disk::None,
     [](StartWriteFailure &t) {
         ASSERT_EQ(::chmod(QFile::encodeName(t.dataFolder()).constData(), 0500), 0);
         t.m_modes.emplace();
     },
     "The database file %1 cannot be written: Permission denied. Let your user write in that folder and start "
     "Mervolin again."},
    {"ADiskMountedReadOnly", WriteFailure::Disk::Own,
     [](StartWriteFailure &t) { ASSERT_TRUE(t.m_disk.remountReadOnly()); },
     "The database file %1 cannot be written: the disk is mounted read-only. Mount it for writing and start Mervolin "
     "again."},
    {"ADiskMountedReadOnlyUnderAFileInTheRollbackJournalMode", WriteFailure::Disk::Own,
     [](StartWriteFailure &t) {
         {
             Db db;
             db.open(t.dbPath(), AppConfig::defaultDatabaseKey());
             ASSERT_EQ(db.scalarText("PRAGMA journal_mode = DELETE"), "delete");
         }
         ASSERT_TRUE(t.m_disk.remountReadOnly());
     },
     "The database file %1 cannot be written: the disk is mounted read-only. Mount it for writing and start Mervolin "
     "again."},
    {"ADiskMountedReadOnlyAfterACrash", WriteFailure::Disk::Own,
     [](StartWriteFailure &t) {
         t.crash();
         ASSERT_TRUE(t.m_disk.remountReadOnly());
     },
     "The database file %1 cannot be written: the disk is mounted read-only. Mount it for writing and start Mervolin "
     "again."},
};

TEST_P(StartWriteFailure, IsToldInItsOwnWordsWithWhatToDoAndTheFileKeepsItsData)
{
    const WriteFailure &c = GetParam();
    if (c.disk == WriteFailure::Disk::Own) {
        if (const QString why = m_disk.mount(m_home.filePath(".local/share"), kDiskBytes); !why.isEmpty())
            GTEST_SKIP() << "no disk of the test's own (" << why.toStdString() << "): a full or read-only disk is "
                         << "not tried here";
    }
    writeBook();
    c.block(*this);
    if (HasFatalFailure())
        return;
    const bool crashed = QFileInfo::exists(dbPath() + "-wal");
    const QMap<QString, QByteArray> before = dataFiles();

    EXPECT_EQ(failedStart(), QString::fromUtf8(c.says).arg(dbPath()));
    // Nothing new stands beside the file: no log or log index the refused start made.
    for (const QString &name : dataFiles().keys())
        EXPECT_TRUE(before.contains(name)) << name.toStdString() << " was left beside the file";
    m_modes.reset();
    ASSERT_EQ(::chmod(QFile::encodeName(dataFolder()).constData(), 0700) == 0, !m_disk.readOnly());
    // A read-only disk keeps every file as it was; elsewhere the file keeps its bytes, but where a start after a
    // crash read the log, which its close may fold in.
    if (m_disk.readOnly()) {
        EXPECT_EQ(dataFiles(), before);
        return;
    }
    if (c.asFound) {
        EXPECT_EQ(dataFiles(), before);
    } else if (!crashed && c.whole) {
        EXPECT_EQ(readAll(dbPath()), before.value("mervolin.db"));
    }

    // Room again, and the right to write: the start opens the file with every row.
    m_disk.unfill();
    auto app = start();
    EXPECT_EQ(app->p_db.scalarNumber("SELECT count(*) FROM " + DbNames::tradeLog(kDemoKey)), kTrades);
    EXPECT_EQ(app->p_db.scalarNumber("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                                     {kDemoKey + "_tl_symbol"}),
              1);
    EXPECT_EQ(symbolsLogged(app->p_db), crashed ? QStringList({"LOG1", "LOG2"}) : QStringList());
    qint64 gridRows = 0;
    for (const QString &table : GridColumnDefaults::tables())
        gridRows += qint64(app->p_db.scalarNumber("SELECT count(*) FROM " + DbNames::quoted(table)));
    EXPECT_EQ(gridRows, 124);
}

INSTANTIATE_TEST_SUITE_P(Each, StartWriteFailure, ::testing::ValuesIn(kWriteFailures),
                         [](const ::testing::TestParamInfo<WriteFailure> &info) { return info.param.name; });

// The record of the figures older versions kept beside the file goes by its name: a link of that name goes, and
// what it points at stays.
TEST_F(Bootstrap, TheOldRecordOfTheFiguresGoesByNameAndALinkInItsPlaceLeavesItsTarget)
{
    start();
    const QString record = dataFolder() + "/mervolin.figures";
    writeFile(record, "old figures");
    start();
    EXPECT_FALSE(QFileInfo::exists(record));
    const QString outside = m_home.filePath("precious.txt");
    writeFile(outside, "keep");
    ASSERT_TRUE(QFile::link(outside, record));
    start();
    EXPECT_FALSE(QFileInfo(record).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(record));
    EXPECT_EQ(readAll(outside), "keep");
}

// A lock another program holds on a sound file is no fault of the file: the start ends as before, without the way
// back that would replace it.
TEST_F(Bootstrap, AFileLockedByAnotherProgramIsNoFaultOfTheFile)
{
    start();
    Db other;
    other.open(dbPath(), AppConfig::defaultDatabaseKey());
    other.execScript("BEGIN EXCLUSIVE");
    other.execScript("CREATE TABLE held (x)");
    try {
        start();
        FAIL() << "expected a fatal error";
    } catch (const FatalError &e) {
        EXPECT_EQ(e.of(), FatalError::Of::Start);
        // What is wrong with the file and what the user can do, in plain words: no step of the start is named.
        EXPECT_TRUE(e.message().contains("is in use: another program holds it locked")) << e.what();
        EXPECT_TRUE(e.message().contains("Close the other program")) << e.what();
        EXPECT_FALSE(e.message().contains("failed on")) << e.what();
        EXPECT_FALSE(e.message().contains("price dates")) << e.what();
    }
    other.execScript("ROLLBACK");
}

TEST_F(Bootstrap, OwnKeySetBeforeTheFirstStartIsUsedAndKept)
{
    setKey("my-own-key-12345");
    start();
    expectEncrypted(dbPath(), "my-own-key-12345");
    Db withDefault;
    EXPECT_THROW(withDefault.open(dbPath(), AppConfig::defaultDatabaseKey()), DbError);
    EXPECT_EQ(AppConfig::databaseKey(), "my-own-key-12345");
}

TEST_F(Bootstrap, SettingFileGetsMissingEntriesAndKeepsTheUsersOwn)
{
    const QByteArray own = "[services]\ntiingo=http://127.0.0.1:8080\n";
    writeConf(own);
    QFile::setPermissions(confPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    AppConfig::ensureDefaults();
    EXPECT_EQ(modeOf(confPath()), 0600);
    EXPECT_TRUE(readAll(confPath()).startsWith(own)) << readAll(confPath()).toStdString();
    EXPECT_EQ(AppConfig::databaseKey(), AppConfig::defaultDatabaseKey());
    EXPECT_EQ(AppConfig::serviceBaseUrl("tiingo"), "http://127.0.0.1:8080");
    EXPECT_EQ(AppConfig::serviceBaseUrl("alphavantage"), "https://www.alphavantage.co");
    EXPECT_EQ(AppConfig::serviceBaseUrl("marketstack"), "https://api.marketstack.com");
    // Complete now: the next start leaves the file as it is.
    const QByteArray complete = readAll(confPath());
    AppConfig::ensureDefaults();
    EXPECT_EQ(readAll(confPath()), complete);
}

TEST_F(Bootstrap, OwnKeyWrittenByHandIsTheWholeTextAfterTheSignAndIsNeverRewritten)
{
    const QString keys[] = {
        "my,secret,key",        "abc;def",  "a#b c", "back\\slash\\", "\"quoted\"", "k=v=w", "inner  two  blanks",
        " blank at both ends ", "ünï-cødé", "x'41'",
    };
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        QTemporaryDir home;
        setenv("HOME", QFile::encodeName(home.path()).constData(), 1);
        setenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(".local/share")).constData(), 1);
        setenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")).constData(), 1);
        const QString conf = home.filePath(".config/quorvend-mervolin/mervolin.conf");
        const QString db = home.filePath(".local/share/quorvend-mervolin/mervolin.db");
        // Written by hand, with a Windows line end for good measure on one of them.
        const QByteArray written = "[database]\nkey=" + key.toUtf8() + (key == "abc;def" ? "\r\n" : "\n");
        writeFile(conf, written);

        {
            auto app = start();
            EXPECT_EQ(app->p_dbKey, key);
        }
        Db withKey;
        EXPECT_NO_THROW(withKey.open(db, key));
        Db withDefault;
        EXPECT_THROW(withDefault.open(db, AppConfig::defaultDatabaseKey()), DbError);
        // The missing service entries come after the key's line, which keeps its bytes.
        EXPECT_TRUE(readAll(conf).startsWith(written)) << readAll(conf).toStdString();
        if (&key == &keys[0]) { // the next start reads the same key again
            EXPECT_NO_THROW(start());
        }
    }
}

TEST_F(Bootstrap, EmptyKeyEndsTheStartNamingTheSettingFileAndCreatesNothing)
{
    const QByteArray written = "[database]\nkey=\n";
    writeConf(written);
    const QString message = failedStart();
    EXPECT_TRUE(message.contains(confPath())) << message.toStdString();
    EXPECT_TRUE(message.contains("empty")) << message.toStdString();
    expectNothingCreated();
    EXPECT_EQ(readAll(confPath()), written);
}

TEST_F(Bootstrap, SettingFileThatIsNoTextIsReportedUnreadableAndLeftUntouched)
{
    QByteArray garbage;
    for (int i = 0; i < 512; ++i)
        garbage.append(char((i * 151 + 7) % 256));
    const QByteArray cases[] = {garbage, QByteArray("[database]\nkey=abc\0def\n", 23), "[database]\nkey=\xff\xfe\n"};
    for (const QByteArray &bytes : cases) {
        writeConf(bytes);
        QFile::setPermissions(confPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        const QString message = failedStart();
        EXPECT_TRUE(message.contains(confPath())) << message.toStdString();
        EXPECT_TRUE(message.contains("cannot be read")) << message.toStdString();
        EXPECT_EQ(readAll(confPath()), bytes);
        EXPECT_EQ(modeOf(confPath()), 0604);
        expectNothingCreated();
    }
}

TEST_F(Bootstrap, DemoAccountWrittenInOtherLetterCaseOrWithBlanksIsTheDemoAccount)
{
    start();
    {
        Db db;
        db.open(dbPath(), AppConfig::defaultDatabaseKey());
        db.exec("DELETE FROM user_Clients");
        // As a restored backup can hold it: the identifier typed another way, so the same key.
        db.exec("INSERT INTO user_Clients VALUES (?, ?, ?)", {" Demo@Mervolin.LOCAL", kDemoKey, "True"});
    }
    auto app = start();
    EXPECT_EQ(dump(app->p_db).filter(QRegularExpression("^user_Clients: ")),
              QStringList{"user_Clients:  Demo@Mervolin.LOCAL|" + kDemoKey + "|True"});
    EXPECT_EQ(app->p_clientKey, kDemoKey);
}

TEST_F(Bootstrap, FailingConnectionTestNamesTheStep)
{
    // The first step with a connection test meets a closed connection.
    App app;
    EXPECT_FALSE(app.p_db.isOpen());
    try {
        app.m_0_CreateTable_all_MarketData();
        FAIL() << "expected a fatal error";
    } catch (const FatalError &e) {
        EXPECT_EQ(e.message(), "Failed to connect m_0_CreateTable_all_MarketData");
    }
    const struct {
        void (App::*step)();
        const char *message;
    } steps[] = {
        {&App::m_0_CreateTable_common_DividendHistory, "Failed Alphavantage common_DividendHistory"},
        {&App::m_0_CreateTable_user_Clients, "Failed to connect m_0_CreateTable_user_Clients"},
        {&App::m_0_CreateTable_user_Parameters, "Failed to connect m_0_CreateTable_user_Parameters"},
    };
    for (const auto &s : steps) {
        try {
            (app.*s.step)();
            ADD_FAILURE() << s.message;
        } catch (const FatalError &e) {
            EXPECT_EQ(e.message(), s.message);
        }
    }
    // The one step without a test runs its statement and meets the closed connection as a database error.
    EXPECT_THROW(app.m_0_CreateTable_common_StockData_plus_ClientData(), DbError);
}

TEST(ClientKey, DependsOnTheIdentifierWithoutBlanksAndCapitals)
{
    const struct {
        QString identifier;
        QString key;
    } known[] = {
        {"a", "v5_9f8829c71c75bdc6cb8acc7d5864cb4a"},
        {"", "v5_74be16979710d4c4e7c6647856088456"},
        {"demo@mervolin.local", kDemoKey},
        {"Ünïcode@X.de", "v5_b4c09a11351cf4d35f885663f378d611"},
        {QString::fromUtf8("a\xF0\x9F\x98\x80"
                           "b"),
         "v5_8db786e5191faaca652c8c9c39c7011d"},
    };
    for (const auto &k : known)
        EXPECT_EQ(App::m_1_createClientKey(k.identifier), k.key) << k.identifier.toStdString();

    const QString plain = App::m_1_createClientKey("jane@example.com");
    EXPECT_EQ(App::m_1_createClientKey("jane@example.com"), plain);
    EXPECT_EQ(App::m_1_createClientKey(" J A N E @Example.COM "), plain);
    EXPECT_NE(App::m_1_createClientKey("jane@example.com\t"), plain);
    EXPECT_NE(App::m_1_createClientKey("jane@example.co"), plain);
    EXPECT_TRUE(DbNames::isValidClientKey(plain));
    EXPECT_EQ(App::demoAccountEmail(), "demo@mervolin.local");
}

TEST(MonthAsWord, NamesTheMonthOfTheDate)
{
    App app;
    const struct {
        int month;
        const char *name;
    } cases[] = {{12, "December"}, {5, "May"}, {1, "January"}, {9, "September"}};
    for (const auto &c : cases) {
        app.p_theDate = QDateTime(QDate(2024, c.month, 15), QTime(10, 0));
        app.m_storeMonthAsWord();
        EXPECT_EQ(app.p_monthSelectedAsWord, c.name);
    }
    // Without a date the name stays as it was.
    app.p_theDate = QDateTime();
    app.m_storeMonthAsWord();
    EXPECT_EQ(app.p_monthSelectedAsWord, "September");
}

TEST_F(Bootstrap, OpeningKeepsADateAlreadySet)
{
    App app;
    app.p_theDate = QDateTime(QDate(2020, 2, 3), QTime(1, 2));
    app.p_monthSelectedAsWord = "kept";
    app.Event_Opening();
    EXPECT_EQ(app.p_theDate.date(), QDate(2020, 2, 3));
    EXPECT_EQ(app.p_monthSelectedAsWord, "kept");
}

// A reader on another connection (the start's integrity check reads the whole file on one) never holds a write of the
// window's: the write commits at once, with no patience at all, while the reader stays on what it began with. A
// connection that names the file by its own path (another client of the file) shares the same log.
TEST_F(Bootstrap, TheWindowsWriteCommitsWhileAnotherConnectionHoldsALongRead)
{
    auto app = start();
    Db reader;
    reader.open(app->databaseOpenPath(), app->p_dbKey);
    const QString fontSize = QStringLiteral("SELECT parameterSetting FROM user_Parameters WHERE parameterName = ?");
    const QStringList name{QStringLiteral("TAB_Stocks_DataView_FontSize")};
    reader.execScript(QStringLiteral("BEGIN"));
    const QString before = reader.scalarText(fontSize, name);

    sqlite3_busy_timeout(app->p_db.handle(), 0);
    Transaction change(app->p_db);
    app->p_db.exec(QStringLiteral("UPDATE user_Parameters SET parameterSetting = '17' WHERE parameterName = ?"), name);
    EXPECT_NO_THROW(change.commit());

    EXPECT_EQ(reader.scalarText(fontSize, name), before);
    reader.execScript(QStringLiteral("COMMIT"));
    EXPECT_EQ(reader.scalarText(fontSize, name), QStringLiteral("17"));
    Db byItsPath;
    byItsPath.open(dbPath(), app->p_dbKey);
    EXPECT_EQ(byItsPath.scalarText(fontSize, name), QStringLiteral("17"));
}

namespace
{

// Waits, up to `ms`, for a file whose name ends with `ending` to be made in the folder `watched` watches (inotify).
bool madeThere(int watched, const QByteArray &ending, int ms)
{
    alignas(inotify_event) char events[4096];
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        pollfd ready = {watched, POLLIN, 0};
        if (::poll(&ready, 1, int(ms - waited.elapsed())) <= 0)
            return false;
        const ssize_t read = ::read(watched, events, sizeof events);
        for (ssize_t at = 0; at < read;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            if (event->len > 0 && QByteArray(event->name).endsWith(ending))
                return true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

} // namespace

// A start after a crash while another program commits to the file and closes it during the start's check of its copy
// (its close folds the log in, or its first read plays the journal back, and the log goes): the start opens the file
// as that program left it, with what the crash left committed and that program's row, and keeps no copy of it. The
// start runs as the program's own process, which the test stops once the copy and its log are made (and still there:
// the check has not ended) while the other program commits and closes, then lets go on.
TEST_F(Bootstrap, AnotherProgramsCommitAndCloseDuringTheCheckAfterACrashLeavesTheFileToOpen)
{
    const struct {
        const char *what;
        const char *log;
        QStringList rows;
    } cases[] = {
        {"a write-ahead log", "-wal", {"LOG1", "LOG2", "OTHER"}},
        {"a rollback journal of a change that never ended", "-journal", {"OTHER"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The start is stopped in time where its copy is still there; a start that ran past it is tried anew.
        bool stoppedInTheCheck = false;
        for (int attempt = 0; attempt < 5 && !stoppedInTheCheck; ++attempt) {
            QDir(m_home.path()).removeRecursively();
            QDir().mkpath(m_home.path());
            start();
            const QByteArray file = readAll(dbPath());
            const QString log = dbPath() + QLatin1String(c.log);
            if (QLatin1String(c.log) == QLatin1String("-wal")) {
                const QByteArray wal = leaveLog();
                writeFile(dbPath(), file);
                writeFile(log, wal);
            } else {
                const QByteArray journal = leaveJournal();
                writeFile(log, journal);
            }
            const int watched = ::inotify_init1(IN_CLOEXEC);
            ASSERT_GE(watched, 0);
            ASSERT_GE(
                ::inotify_add_watch(watched, QFile::encodeName(documentsFolder()).constData(), IN_CREATE | IN_MOVED_TO),
                0);
            QProcess program;
            program.start(QStringLiteral(MERVOLIN_START_PROGRAM),
                          {"SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol NOT "
                           "GLOB 'S[0-9]*' ORDER BY sd_symbol_symbol"});
            ASSERT_TRUE(program.waitForStarted());
            const pid_t pid = pid_t(program.processId());
            // The log's copy is made last, beside the file's: the check on them comes next.
            const bool copied = madeThere(watched, QByteArray(c.log), 30000);
            ::close(watched);
            ASSERT_TRUE(copied) << "the start made no copy of the log to check";
            ASSERT_EQ(::kill(pid, SIGSTOP), 0);
            WAIT_EQ(processState(pid), 'T');
            stoppedInTheCheck = !QDir(documentsFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty();
            if (stoppedInTheCheck) {
                ProgramHoldsFile::otherProgram(
                    {"sql", dbPath(), AppConfig::defaultDatabaseKey(),
                     "INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol) VALUES ('OTHER')"});
                EXPECT_FALSE(QFileInfo::exists(log)) << "the other program's close left its log";
            }
            ASSERT_EQ(::kill(pid, SIGCONT), 0);
            ASSERT_TRUE(program.waitForFinished(30000));
            if (!stoppedInTheCheck)
                continue;
            EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
            EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), c.rows);
            EXPECT_TRUE(QDir(documentsFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty())
                << "nothing to keep of a file as a clean close leaves it";
        }
        EXPECT_TRUE(stoppedInTheCheck) << "the start was never stopped before its check of the copy had ended";
    }
}

// A start after a crash that cannot copy the file or its log for its check, in a documents folder with room: the
// start ends naming what failed, in sentences that end once, and never asks for room that is there.
TEST_F(Bootstrap, ACopyForTheCheckThatFailsWithRoomThereIsNotBlamedOnRoom)
{
    start();
    const QByteArray file = readAll(dbPath());
    const QByteArray wal = leaveLog();
    for (const char *unreadable : {"", "-wal"}) {
        SCOPED_TRACE(unreadable);
        writeFile(dbPath(), file);
        writeFile(dbPath() + "-wal", wal);
        const QByteArray path = QFile::encodeName(dbPath() + QLatin1String(unreadable));
        ASSERT_EQ(::chmod(path.constData(), 0), 0);
        QString said;
        {
            const FileModesApply modes;
            said = failedStart();
        }
        ASSERT_EQ(::chmod(path.constData(), 0600), 0);
        EXPECT_TRUE(said.contains("cannot be read")) << said.toStdString();
        EXPECT_FALSE(said.contains("Make room")) << said.toStdString();
        EXPECT_FALSE(said.contains("..")) << said.toStdString();
        EXPECT_EQ(readAll(dbPath()), file);
        EXPECT_EQ(readAll(dbPath() + "-wal"), wal);
    }
}
