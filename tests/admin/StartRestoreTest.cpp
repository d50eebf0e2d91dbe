#include "admin/WinStartRestore.h"
#include "app/App.h"
#include "app/AppConfig.h"
#include "app/Schema.h"
#include "app/StagedFile.h"
#include "app/Startup.h"
#include "app/WinMessage.h"
#include "backup/DatabaseBackup.h"
#include "backup/DatabaseRestore.h"
#include "mainwindow/WinMain.h"
#include "support/PrivateHome.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{

const QString kDemoKey = App::m_1_createClientKey(App::demoAccountEmail());

// The live file and the files SQLite keeps beside it, as bytes; a file that is not there reads empty and is marked
// missing.
struct LiveFiles {
    QByteArray file;
    QByteArray wal;
    QByteArray journal;
    bool hasWal = false;
    bool hasJournal = false;
};

LiveFiles readLive(const QString &path)
{
    LiveFiles live;
    live.file = TestFiles::read(path);
    live.hasWal = QFileInfo::exists(path + QStringLiteral("-wal"));
    live.wal = TestFiles::read(path + QStringLiteral("-wal"));
    live.hasJournal = QFileInfo::exists(path + QStringLiteral("-journal"));
    live.journal = TestFiles::read(path + QStringLiteral("-journal"));
    return live;
}

// What the user did and saw in the windows the start showed: the way back's words, each message box, each message
// window; the backups to choose in turn (by real name), the last one left in place.
struct User {
    QStringList choose;
    bool quit = false;
    QString wayBack;
    QStringList listed;
    QStringList shown; // each row's words, as listed
    bool restoreShown = false;
    QStringList boxes;
    QStringList windows;
    // For each box and message window, in order: the way back was still open under it as the user read it.
    QList<bool> wayBackUnder;
};

// Answers the start's windows as a user does: a message box or a message window with its OK, the way back with a
// click on the next backup's row and a press on Restore My Data, or on Quit.
class Answers
{
public:
    explicit Answers(User &user) : m_user(user)
    {
        // Each answer runs after the poll's own call has returned: a press that opens a window of its own waits in
        // that window's event loop, where the poll must go on.
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (m_pending || !modal || !modal->isVisible())
                return;
            // The way back waits, as the user does, for what its press asked to show.
            if (qobject_cast<WinStartRestore *>(modal) && WinMessage::anyOpen())
                return;
            m_pending = true;
            QTimer::singleShot(0, modal, [this, modal] {
                m_pending = false;
                answer(modal);
            });
        });
        m_poll.start(5);
    }

private:
    void answer(QWidget *modal)
    {
        if (qobject_cast<QMessageBox *>(modal) || qobject_cast<WinMessage *>(modal)) {
            const QWidgetList windows = QApplication::topLevelWidgets();
            m_user.wayBackUnder << std::any_of(windows.begin(), windows.end(), [](const QWidget *w) {
                return qobject_cast<const WinStartRestore *>(w) && w->isVisible();
            });
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            m_user.boxes << WinMessage::plainText(box->text());
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        if (auto *message = qobject_cast<WinMessage *>(modal)) {
            m_user.windows << message->message_Label->text();
            message->OK_Button->click();
            return;
        }
        auto *way = qobject_cast<WinStartRestore *>(modal);
        if (!way)
            return;
        m_user.wayBack = way->message_Label->text();
        m_user.restoreShown = way->restore_Button->isVisible();
        m_user.listed.clear();
        m_user.shown.clear();
        for (int i = 0; i < way->backups_List->count(); ++i) {
            m_user.listed << way->backups_List->item(i)->data(Qt::UserRole).toString();
            m_user.shown << way->backups_List->item(i)->text();
        }
        if (m_user.quit || m_user.choose.isEmpty()) {
            QTest::mouseClick(way->quit_Button, Qt::LeftButton);
            return;
        }
        const QString name = m_user.choose.takeFirst();
        const int row = int(m_user.listed.indexOf(name));
        if (row < 0) {
            QTest::mouseClick(way->quit_Button, Qt::LeftButton);
            return;
        }
        QListWidget *list = way->backups_List;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QTest::mouseClick(way->restore_Button, Qt::LeftButton);
    }

    User &m_user;
    QTimer m_poll;
    bool m_pending = false;
};

class StartRestoreTest : public ::testing::Test
{
protected:
    void SetUp() override { usePrivateHome(m_home); }

    QString dbPath() const { return m_home.filePath(QStringLiteral(".local/share/quorvend-mervolin/mervolin.db")); }
    QString docs() const { return m_home.filePath(QStringLiteral("Documents/quorvend-mervolin")); }
    QStringList backups() const
    {
        return QDir(docs()).entryList({QStringLiteral("*.backup")}, QDir::Files, QDir::Name);
    }
    // The backups there now that were not among `before`.
    QStringList backupsSince(const QStringList &before) const
    {
        QStringList added = backups();
        for (const QString &name : before)
            added.removeOne(name);
        return added;
    }

    // A start of the program with a followed stock, and a backup of it taken as Backup My Data takes it.
    QString startAndBackUp(const QDateTime &when)
    {
        App first;
        EXPECT_TRUE(Startup::open(first, {}));
        first.p_db.exec(
            QStringLiteral("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol) VALUES ('KEEP')"));
        const DatabaseBackup::Result r =
            DatabaseBackup::write(first.p_db, first.p_db_file, first.p_dbKey, first.p_documentsFolder, when);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return QFileInfo(r.path).fileName();
    }
    // The demo account's trade table without the column that holds a trade's symbol note.
    QStringList withoutNoteColumn() const
    {
        const QString table = DbNames::tradeLog(kDemoKey);
        QStringList columns = Schema::tradeLogColumns();
        columns.removeOne(QStringLiteral("tl_trade_symbol_note"));
        QString sql = Schema::tradeLogSql(kDemoKey);
        sql.replace(QStringLiteral("tl_trade_symbol_note TEXT DEFAULT '', "), QString());
        return {
            QStringLiteral("ALTER TABLE %1 RENAME TO x_old").arg(table), sql,
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM x_old").arg(table, columns.join(QStringLiteral(", "))),
            QStringLiteral("DROP TABLE x_old")};
    }

    // The trades of the client `clientKey` in the database `path`, 400 of them, and then a damaged page of their
    // table, its first, as a bad sector leaves it: every read of the table fails, and SQLite's integrity check says
    // so. Without `symbolIndex`, the table has no index on its symbols, as in a file from before that index.
    void damageTradeTable(const QString &path, const QString &clientKey, bool symbolIndex) const
    {
        qint64 page = 0;
        qint64 pageSize = 0;
        {
            Db db;
            db.open(path, AppConfig::defaultDatabaseKey());
            db.execScript(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                               "INSERT INTO %1 (tl_trade_symbol, tl_trade_shares, tl_trade_buyToOpenDate, "
                               "tl_trade_buyToOpenPrice, tl_trade_referenceNumber) SELECT 'S' || (i % 50), 10, "
                               "'2024-01-02', 12.5, 'R' || i FROM n")
                    .arg(DbNames::tradeLog(clientKey)));
            if (!symbolIndex)
                db.execScript(QStringLiteral("DROP INDEX IF EXISTS %1")
                                  .arg(DbNames::quoted(clientKey + QStringLiteral("_tl_symbol"))));
            page = qint64(db.scalarNumber(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"),
                                          {clientKey + QStringLiteral("_tl")}));
            pageSize = qint64(db.scalarNumber(QStringLiteral("PRAGMA page_size")));
        }
        QByteArray bytes = TestFiles::read(path);
        ASSERT_GT(page, 1);
        ASSERT_LE(page * pageSize, bytes.size());
        for (qint64 i = (page - 1) * pageSize + 100; i < (page - 1) * pageSize + 300; ++i)
            bytes[i] = char(bytes[i] ^ 0x5a);
        TestFiles::write(path, bytes);
    }

    // A file as a crash leaves it: `from` copied as `name`, two committed changes, and then `inLog`, still in its
    // write-ahead log, not yet in the file.
    LiveFiles crashed(const QString &from, const QString &name, const QStringList &inLog = {}) const
    {
        const QString copy = m_home.filePath(name);
        EXPECT_TRUE(QFile::copy(from, copy));
        Db db;
        db.open(copy, AppConfig::defaultDatabaseKey());
        EXPECT_EQ(db.scalarText(QStringLiteral("PRAGMA journal_mode = WAL")), QStringLiteral("wal"));
        db.execScript(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        db.exec(QStringLiteral("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol) VALUES ('LOG1')"));
        db.exec(QStringLiteral("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol) VALUES ('LOG2')"));
        for (const QString &sql : inLog)
            db.execScript(sql);
        LiveFiles live{TestFiles::read(copy), TestFiles::read(copy + QStringLiteral("-wal")), {}, true, false};
        EXPECT_FALSE(live.wal.isEmpty());
        return live;
    }
    // The journal a change of a later state of `file` leaves while it goes on, one that a playback replays: the
    // pages it changes, as they were, which a playback onto `file` would bring into it.
    QByteArray hotJournalOf(const QByteArray &file) const
    {
        const QString later = m_home.filePath(QStringLiteral("later.db"));
        QFile::remove(later);
        QFile::remove(later + QStringLiteral("-journal"));
        TestFiles::write(later, file);
        Db db;
        db.open(later, AppConfig::defaultDatabaseKey());
        EXPECT_EQ(db.scalarText(QStringLiteral("PRAGMA journal_mode = DELETE")), QStringLiteral("delete"));
        db.execScript(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                     "INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol, sd_symbol_note) "
                                     "SELECT 'S' || i, hex(randomblob(100)) FROM n"));
        db.execScript(QStringLiteral("PRAGMA cache_size = 2; BEGIN IMMEDIATE"));
        db.exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_note = 'x' || sd_symbol_note"));
        const QByteArray journal = TestFiles::read(later + QStringLiteral("-journal"));
        db.execScript(QStringLiteral("ROLLBACK"));
        EXPECT_FALSE(journal.isEmpty());
        return journal;
    }

    // `live` put in place of the database file: the start refuses it saying `says`. Quit in the start's window
    // leaves the file and its logs as they were, with nothing new beside them; the next start restores the backup
    // `good` chosen there, and keeps the refused file and its logs byte for byte as a damaged copy, listed after
    // every good backup.
    void refusedThenRestored(const LiveFiles &live, const QString &says, const QString &good) const
    {
        const QString wal = dbPath() + QStringLiteral("-wal");
        const auto besideTheFile = [&] {
            return QDir(QFileInfo(dbPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        };
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            QFile::remove(dbPath() + QLatin1String(suffix));
        TestFiles::write(dbPath(), live.file);
        if (live.hasWal)
            TestFiles::write(wal, live.wal);
        if (live.hasJournal)
            TestFiles::write(dbPath() + QStringLiteral("-journal"), live.journal);
        const QStringList before = backups();
        const QStringList lying = besideTheFile();

        // Quit in the start's window: the file and its log stay as they were, for another try or another tool.
        {
            User quitter;
            quitter.quit = true;
            Answers answers(quitter);
            App app;
            WinMain window;
            EXPECT_EQ(Startup::start(
                          app, [&] { window.Event_Opening(); }, nullptr, &WinStartRestore::offer),
                      Startup::Outcome::Failed);
            EXPECT_TRUE(quitter.wayBack.contains(says)) << quitter.wayBack.toStdString();
        }
        const LiveFiles afterQuit = readLive(dbPath());
        EXPECT_EQ(afterQuit.file, live.file);
        EXPECT_EQ(afterQuit.hasWal, live.hasWal);
        EXPECT_EQ(afterQuit.wal, live.wal);
        EXPECT_EQ(afterQuit.hasJournal, live.hasJournal);
        EXPECT_EQ(afterQuit.journal, live.journal);
        EXPECT_EQ(besideTheFile(), lying) << "nothing new beside the file the start refused";
        EXPECT_EQ(backups(), before);

        User user;
        user.choose = {good};
        bool opened = false;
        Startup::Outcome outcome = Startup::Outcome::Failed;
        {
            Answers answers(user);
            App app;
            WinMain window;
            outcome = Startup::start(
                app,
                [&] {
                    opened = true;
                    window.Event_Opening();
                    window.show();
                },
                nullptr, &WinStartRestore::offer);
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(outcome, Startup::Outcome::Restored);
        EXPECT_TRUE(user.wayBack.contains(says)) << user.wayBack.toStdString();
        EXPECT_EQ(TestFiles::read(dbPath()), TestFiles::read(QDir(docs()).filePath(good)));
        EXPECT_FALSE(QFileInfo::exists(wal)) << "the log would be read into the backup put in place";
        EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
        const QStringList kept = backupsSince(before);
        ASSERT_EQ(kept.size(), 1);
        const QString copy = QDir(docs()).filePath(kept[0]);
        EXPECT_TRUE(kept[0].endsWith(QStringLiteral("-before-restore-damaged.backup"))) << kept[0].toStdString();
        const LiveFiles keptFiles = readLive(copy);
        EXPECT_EQ(keptFiles.file, live.file);
        EXPECT_EQ(keptFiles.hasWal, live.hasWal);
        EXPECT_EQ(keptFiles.wal, live.wal);
        EXPECT_EQ(keptFiles.hasJournal, live.hasJournal);
        EXPECT_EQ(keptFiles.journal, live.journal);
        // The damaged copies kept by the cases before, each newer than the good backup: the good one is what a user
        // puts back, listed first; each kept copy is listed after it and says it is damaged.
        ASSERT_EQ(user.listed.size(), before.size());
        EXPECT_EQ(user.listed.first(), good);
        for (qsizetype i = 1; i < user.listed.size(); ++i)
            EXPECT_TRUE(user.shown[i].contains(QStringLiteral("damaged data"))) << user.shown[i].toStdString();
        EXPECT_FALSE(user.shown.first().contains(QStringLiteral("damaged"))) << user.shown.first().toStdString();
    }

    QTemporaryDir m_home;
};

} // namespace

// A live database whose trade table lacks a column the program uses: the start refuses it, names what it found and
// the way back, and lists the backups. A backup that the restore refuses says why and leaves the choice open; the
// good one is put in place through the restore, the refused data kept as it was under a name that says it is
// damaged, and the next start opens the good data.
TEST_F(StartRestoreTest, AStartThatRefusesTheDataOffersTheBackupsAndRestoresTheOneChosen)
{
    const QString good = startAndBackUp(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    // A second backup, taken later, whose client list has no rowid: the restore refuses it.
    const QString refused = QStringLiteral("mervolin.db_2024-01-06_09.00.00.000.backup");
    ASSERT_TRUE(QFile::copy(QDir(docs()).filePath(good), QDir(docs()).filePath(refused)));
    const QString key = AppConfig::defaultDatabaseKey();
    {
        Db db;
        db.open(QDir(docs()).filePath(refused), key);
        for (const QString &sql :
             {QStringLiteral("ALTER TABLE user_Clients RENAME TO x_old"),
              Schema::userClientsSql().chopped(1) + QStringLiteral(", PRIMARY KEY (key)) WITHOUT ROWID"),
              QStringLiteral("INSERT INTO user_Clients SELECT * FROM x_old"), QStringLiteral("DROP TABLE x_old")})
            db.execScript(sql);
    }
    {
        Db db;
        db.open(dbPath(), key);
        db.exec(QStringLiteral("DELETE FROM common_StockData_plus_ClientData"));
        for (const QString &sql : withoutNoteColumn())
            db.execScript(sql);
    }
    const QByteArray damaged = TestFiles::read(dbPath());
    const QStringList before = backups();

    User user;
    user.choose = {refused, good};
    bool windowOpened = false;
    {
        Answers answers(user);
        App app;
        EXPECT_FALSE(Startup::open(
            app, [&] { windowOpened = true; }, nullptr, &WinStartRestore::offer));
    }
    EXPECT_FALSE(windowOpened);
    EXPECT_TRUE(user.wayBack.contains(QStringLiteral("the trade table of the client \"demo@mervolin.local\" has no "
                                                     "column tl_trade_symbol_note")))
        << user.wayBack.toStdString();
    EXPECT_TRUE(user.wayBack.contains(QStringLiteral("Restore My Data"))) << user.wayBack.toStdString();
    EXPECT_TRUE(user.restoreShown);
    EXPECT_EQ(user.listed, (QStringList{refused, good})) << "newest first";
    ASSERT_EQ(user.boxes.size(), 1);
    EXPECT_TRUE(user.boxes[0].startsWith(QStringLiteral("The backup cannot be restored: the table user_Clients is not "
                                                        "the program's own: it is declared WITHOUT ROWID")))
        << user.boxes[0].toStdString();
    ASSERT_EQ(user.windows.size(), 1);
    EXPECT_TRUE(user.windows[0].contains(QStringLiteral("Mervolin will close"))) << user.windows[0].toStdString();
    // The refusal and the restore's notice are read on the way back, which closes once the notice has been.
    EXPECT_EQ(user.wayBackUnder, QList<bool>({true, true}));

    EXPECT_EQ(TestFiles::read(dbPath()), TestFiles::read(QDir(docs()).filePath(good)));
    const QStringList kept = backupsSince(before);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].endsWith(QStringLiteral("-before-restore-damaged.backup"))) << kept[0].toStdString();
    EXPECT_EQ(TestFiles::read(QDir(docs()).filePath(kept[0])), damaged);

    App next;
    ASSERT_TRUE(Startup::open(next, {}));
    EXPECT_EQ(next.p_db.scalarText(QStringLiteral("SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData")),
              QStringLiteral("KEEP"));
}

// With no backup in the documents folder the way back says where to put one; Quit leaves the file as it was.
TEST_F(StartRestoreTest, WithNoBackupTheRefusalSaysWhereToPutOneAndQuitChangesNothing)
{
    {
        App first;
        ASSERT_TRUE(Startup::open(first, {}));
    }
    const QString key = AppConfig::defaultDatabaseKey();
    {
        Db db;
        db.open(dbPath(), key);
        for (const QString &sql : withoutNoteColumn())
            db.execScript(sql);
    }
    const QByteArray damaged = TestFiles::read(dbPath());
    User user;
    user.quit = true;
    {
        Answers answers(user);
        App app;
        EXPECT_FALSE(Startup::open(app, {}, nullptr, &WinStartRestore::offer));
    }
    EXPECT_TRUE(user.wayBack.contains(QStringLiteral("has no column tl_trade_symbol_note")))
        << user.wayBack.toStdString();
    EXPECT_TRUE(user.wayBack.contains(QStringLiteral("No backup is in ") + docs())) << user.wayBack.toStdString();
    EXPECT_FALSE(user.restoreShown);
    EXPECT_EQ(TestFiles::read(dbPath()), damaged);
    EXPECT_EQ(backups(), QStringList());
}

// Every refusal of what the live file holds leaves the way back, naming what it found; Quit leaves the file as it
// was.
TEST_F(StartRestoreTest, EveryRefusalOfTheDataNamesItAndOffersTheWayBack)
{
    const QString good = startAndBackUp(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    const QString table = DbNames::tradeLog(kDemoKey);
    const QString columns = Schema::tradeLogColumns().join(QStringLiteral(", "));
    const QString eveKey = App::m_1_createClientKey(QStringLiteral("eve@example.com"));
    const QString zoeKey = App::m_1_createClientKey(QStringLiteral("zoe@example.com"));
    const QStringList eve = {"INSERT INTO user_Clients VALUES ('eve@example.com', '" + eveKey + "', 'False')",
                             Schema::tradeLogSql(eveKey), Schema::symbolDataSql(eveKey)};
    const struct {
        const char *what;
        QStringList statements;
        QString found;
    } cases[] = {
        {"a trade table without a column the program uses", withoutNoteColumn(), "has no column tl_trade_symbol_note"},
        {"a trade table without rowid",
         {QStringLiteral("ALTER TABLE %1 RENAME TO x_old").arg(table),
          Schema::tradeLogSql(kDemoKey).chopped(1) + QStringLiteral(", PRIMARY KEY (tl_trade_referenceNumber)) "
                                                                    "WITHOUT ROWID"),
          QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM x_old").arg(table, columns),
          QStringLiteral("DROP TABLE x_old")},
         "the trade table of the client \"demo@mervolin.local\" is not the program's own: it is declared WITHOUT "
         "ROWID"},
        // The column hides the row id by which the recalculation updates each trade.
        {"a trade table with a column named rowid",
         {QStringLiteral("ALTER TABLE %1 ADD COLUMN rowid INTEGER DEFAULT 1").arg(table)},
         "the trade table of the client \"demo@mervolin.local\" is not the program's own: its column rowid, which "
         "the program does not know, hides the row id"},
        // The start fills an empty grid settings table with its default rows, which this column refuses.
        {"a step of the start that fails on what the file holds",
         {QStringLiteral("DROP TABLE user_dvColumns_winBackups"),
          Schema::gridColumnsSql(QStringLiteral("user_dvColumns_winBackups")).chopped(1) +
              QStringLiteral(", x_extra TEXT NOT NULL)")},
         "the column x_extra of the table user_dvColumns_winBackups cannot be left empty"},
        {"a client key the program does not make",
         {QStringLiteral("INSERT INTO user_Clients VALUES ('eve@example.com', 'v5_bad''key', 'False')")},
         "v5_bad'key"},
        // Export All would write eve's trades as carol's, in a file that no import takes.
        {"a client whose key is another e-mail's",
         QStringList(eve) << "UPDATE user_Clients SET email = 'carol@example.com' WHERE key = '" + eveKey + "'",
         "the client \"carol@example.com\" has the key \"" + eveKey + "\", which is not the key of its e-mail"},
        {"two rows of one e-mail",
         QStringList(eve) << "INSERT INTO user_Clients VALUES ('EVE@example.com ', '" + zoeKey + "', 'False')"
                          << Schema::tradeLogSql(zoeKey) << Schema::symbolDataSql(zoeKey),
         "the clients \"eve@example.com\" and \"EVE@example.com \" are one e-mail"},
        // Tables made empty would hide that the client's trades are gone.
        {"a client without its tables", {eve.first()}, "the tables of the client \"eve@example.com\" are missing"},
    };
    const QByteArray goodBytes = TestFiles::read(dbPath());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestFiles::write(dbPath(), goodBytes);
        {
            Db db;
            db.open(dbPath(), AppConfig::defaultDatabaseKey());
            for (const QString &sql : c.statements)
                db.execScript(sql);
        }
        const QByteArray refused = TestFiles::read(dbPath());
        User user;
        user.quit = true;
        {
            Answers answers(user);
            App app;
            EXPECT_FALSE(Startup::open(app, {}, nullptr, &WinStartRestore::offer));
        }
        EXPECT_TRUE(user.wayBack.contains(c.found)) << user.wayBack.toStdString();
        EXPECT_TRUE(user.wayBack.contains(QStringLiteral("press Restore My Data"))) << user.wayBack.toStdString();
        // What is wrong with the file, never the name of the start's step that met it.
        for (const char *step : {"failed on", "m_0_", "m_1_", "m_user_"})
            EXPECT_FALSE(user.wayBack.contains(QLatin1String(step))) << user.wayBack.toStdString();
        EXPECT_EQ(user.listed, QStringList{good});
        EXPECT_EQ(TestFiles::read(dbPath()), refused);
    }
}

// A live file that does not open or holds nothing, or whose data the start refuses: the start says what it found,
// before any restore, and offers the backups. Quit leaves the file as it was. A restore refuses an empty backup in
// plain words, puts the good one in place, keeps the file it replaced byte for byte under a name that says it fails
// the check, and ends the program as a restore does (status 0); the next start opens the good data.
TEST_F(StartRestoreTest, ALiveFileThatDoesNotOpenOrIsEmptyOffersTheBackupsAndKeepsItByteForByte)
{
    const QString good = startAndBackUp(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    // Newer than the good one, so listed first: a copy cut short to nothing.
    const QString empty = QStringLiteral("mervolin.db_2024-01-06_09.00.00.000.backup");
    TestFiles::write(QDir(docs()).filePath(empty), QByteArray());
    const QByteArray goodBytes = TestFiles::read(QDir(docs()).filePath(good));
    const QString key = AppConfig::defaultDatabaseKey();
    const auto journal = [&] { return dbPath() + QStringLiteral("-journal"); };
    // The journal a change leaves while it goes on: the pages it changes, as they were, here from a later state of
    // the same file, which a playback onto the good backup would bring into it.
    QByteArray hotJournal;
    {
        const QString later = m_home.filePath(QStringLiteral("later.db"));
        ASSERT_TRUE(QFile::copy(dbPath(), later));
        Db db;
        db.open(later, key);
        // The program's file keeps a write-ahead log: this change is to leave a rollback journal.
        ASSERT_EQ(db.scalarText(QStringLiteral("PRAGMA journal_mode = DELETE")), QStringLiteral("delete"));
        db.exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_symbol = 'LATER'"));
        db.execScript(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                     "INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol, sd_symbol_note) "
                                     "SELECT 'S' || i, hex(randomblob(100)) FROM n"));
        // A change too large for the page cache writes pages into the file before it ends: its journal is one a
        // playback replays.
        db.execScript(QStringLiteral("PRAGMA cache_size = 2; BEGIN IMMEDIATE"));
        db.exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_note = 'x' || sd_symbol_note"));
        hotJournal = TestFiles::read(later + QStringLiteral("-journal"));
        db.execScript(QStringLiteral("ROLLBACK"));
    }
    ASSERT_FALSE(hotJournal.isEmpty());
    const struct {
        const char *what;
        std::function<void()> make;
        QStringList says;
    } cases[] = {
        {"a damaged first page",
         [&] {
             QByteArray bytes = goodBytes;
             for (int i = 100; i < 300; ++i)
                 bytes[i] = char(bytes[i] ^ 0x5a);
             TestFiles::write(dbPath(), bytes);
         },
         {"does not open with the key in " + AppConfig::filePath(),
          "Either that key is not the one the database was made with, or the file is damaged",
          "Restore a backup only if you are sure the key is right"}},
        // Another database file put in place, made with a key that is not the setting file's.
        {"a key that does not open it",
         [&] {
             QFile::remove(dbPath());
             Db other;
             other.open(dbPath(), QStringLiteral("another-key-0001"), Db::Create::IfMissing);
             Schema::createSharedTables(other);
         },
         {"does not open with the key in " + AppConfig::filePath(), "put the database's own key back in"}},
        // Left with the journal of a change that never ended, which no connection rolled back.
        {"0 bytes",
         [&] {
             TestFiles::write(dbPath(), QByteArray());
             TestFiles::write(journal(), hotJournal);
         },
         {dbPath() + " is empty (0 bytes)", "remove this file and start Mervolin again"}},
        {"a missing column",
         [&] {
             TestFiles::write(dbPath(), goodBytes);
             Db db;
             db.open(dbPath(), key);
             for (const QString &sql : withoutNoteColumn())
                 db.execScript(sql);
         },
         {"has no column tl_trade_symbol_note"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const QByteArray refused = TestFiles::read(dbPath());
        const QByteArray refusedJournal = TestFiles::read(journal());
        const QStringList before = backups();
        {
            User user;
            user.quit = true;
            Answers answers(user);
            App app;
            EXPECT_EQ(Startup::start(app, {}, nullptr, &WinStartRestore::offer), Startup::Outcome::Failed);
            for (const QString &words : c.says)
                EXPECT_TRUE(user.wayBack.contains(words)) << user.wayBack.toStdString();
            EXPECT_TRUE(user.restoreShown);
            EXPECT_EQ(user.listed, (QStringList{empty, good}));
        }
        EXPECT_EQ(TestFiles::read(dbPath()), refused);
        EXPECT_EQ(backups(), before);

        User user;
        user.choose = {empty, good};
        {
            Answers answers(user);
            App app;
            EXPECT_EQ(Startup::start(app, {}, nullptr, &WinStartRestore::offer), Startup::Outcome::Restored);
        }
        ASSERT_EQ(user.boxes.size(), 1);
        EXPECT_EQ(user.boxes[0], QStringLiteral("The backup file is empty (0 bytes): there is no data in it."));
        ASSERT_EQ(user.windows.size(), 1);
        EXPECT_TRUE(user.windows[0].contains(QStringLiteral("Mervolin will close"))) << user.windows[0].toStdString();
        EXPECT_EQ(TestFiles::read(dbPath()), goodBytes);
        const QStringList kept = backupsSince(before);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(kept[0].endsWith(QStringLiteral("-before-restore-damaged.backup"))) << kept[0].toStdString();
        EXPECT_EQ(TestFiles::read(QDir(docs()).filePath(kept[0])), refused);
        // Its journal goes with it, where SQLite would look for it beside the copy, and no longer beside the
        // database, where it would be played back onto the backup put in place.
        EXPECT_EQ(TestFiles::read(QDir(docs()).filePath(kept[0]) + QStringLiteral("-journal")), refusedJournal);
        EXPECT_FALSE(QFileInfo::exists(journal()));
        QFile::remove(QDir(docs()).filePath(kept[0]));
        QFile::remove(QDir(docs()).filePath(kept[0]) + QStringLiteral("-journal"));

        {
            App next;
            ASSERT_TRUE(Startup::open(next, {}));
            EXPECT_EQ(
                next.p_db.scalarText(QStringLiteral("SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData")),
                QStringLiteral("KEEP"));
        }
        // The start wrote nothing into the backup put in place but the mark of the write-ahead log in its first
        // page (SQLCipher's pages are 1,024 bytes).
        const QByteArray started = TestFiles::read(dbPath());
        EXPECT_EQ(started.size(), goodBytes.size());
        EXPECT_EQ(started.mid(1024), goodBytes.mid(1024)) << "the start wrote nothing into the backup put in place";
    }
}

// A restore that cannot put the backup in place opens the connection again as the start opened it, through the data
// folder held since then: the data folder moved away meanwhile (and nothing at its old path), the connection reads
// the data it had.
TEST_F(StartRestoreTest, ARestoreThatCannotPutTheBackupInPlaceReopensThroughTheHeldDataFolder)
{
    const QString good = startAndBackUp(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    App app;
    ASSERT_TRUE(Startup::open(app, {}));
    app.p_db.exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_symbol = 'NOW'"));
    const QString folder = app.p_applicationFolder;
    int published = 0;
    // The copy of the current data is published first; the data folder goes as the backup is about to replace the
    // database.
    StagedFile::setPublishHook([&] {
        if (++published == 2)
            QDir().rename(folder, folder + QStringLiteral(".moved"));
    });
    const DatabaseRestore::Result r =
        DatabaseRestore::restore(app.p_db, app.p_dbKey, app.p_db_file, app.p_documentsFolder, good);
    StagedFile::setPublishHook({});
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("The backup could not be put in place"))) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(QStringLiteral("could not be opened again"))) << r.error.toStdString();
    ASSERT_TRUE(app.p_db.isOpen());
    EXPECT_EQ(app.p_db.scalarText(QStringLiteral("SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData")),
              QStringLiteral("NOW"));
    EXPECT_FALSE(QFileInfo::exists(folder));
    app.p_db.close();
    QDir().rename(folder + QStringLiteral(".moved"), folder);
}

// A live file the start finds damaged, with the logs SQLite keeps beside it: the first start offers the backups, and
// the restore keeps the file and each of its logs byte for byte as they were before the program read them, beside
// one another, whatever the start's reading of the file did meanwhile.
TEST_F(StartRestoreTest, ADamagedLiveFileIsKeptWithItsLogsAsItWasAndTheFirstStartOffersTheWayBack)
{
    const QString good = startAndBackUp(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    const QString key = AppConfig::defaultDatabaseKey();
    const LiveFiles withLog = crashed(dbPath(), QStringLiteral("crashed.db"));
    // The rules the start's connection applies, broken by a change that is only in the log.
    const QString eveKey = App::m_1_createClientKey(QStringLiteral("eve@example.com"));
    const LiveFiles withoutSymbolTable =
        crashed(dbPath(), QStringLiteral("no-sd.db"),
                {"INSERT INTO user_Clients VALUES ('eve@example.com', '" + eveKey + "', 'False')",
                 Schema::tradeLogSql(eveKey)});
    const LiveFiles withoutColumn = crashed(dbPath(), QStringLiteral("no-column.db"), withoutNoteColumn());
    // A followed stock's market data row whose record gives its price source more bytes than the row holds: the
    // integrity check and the start's reading of its price date pass it; the recalculation's reading of its dividend
    // fails.
    QByteArray unreadableRow;
    LiveFiles unreadableWithLog;
    // The same row in a table whose last column has an index: a read of that column from the index would pass it.
    LiveFiles unreadableIndexed;
    {
        {
            Db db;
            db.open(dbPath(), key);
            db.exec(QStringLiteral("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate, "
                                   "priceSource) VALUES ('KO', 'Coca-Cola', '150.25', '2024-01-05', 'xx_unreadable')"));
            db.exec(QStringLiteral("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol) VALUES ('KO')"));
        }
        // The copies are made by SQLite's export, which copies each record as it is.
        const auto create = [](const QString &path, const QString &withKey) {
            Db made;
            made.open(path, withKey, Db::Create::IfMissing);
        };
        const auto unreadable = [&](const QString &name, const QString &beforeDamage) {
            const QString plain = m_home.filePath(name + QStringLiteral(".plain"));
            create(plain, QString());
            {
                Db db;
                db.open(dbPath(), key);
                db.exec(QStringLiteral("ATTACH DATABASE ? AS plain KEY ''"), {plain});
                db.scalarText(QStringLiteral("SELECT sqlcipher_export('plain')"));
                db.execScript(QStringLiteral("DETACH DATABASE plain"));
            }
            if (!beforeDamage.isEmpty()) {
                Db db;
                db.open(plain, QString());
                db.execScript(beforeDamage);
            }
            QByteArray bytes = TestFiles::read(plain);
            // The record's header (its size, then a type for each value: 0x27 a text of 13 bytes), then the values.
            const QByteArray source = QByteArrayLiteral("2024-01-05xx_unreadable");
            const qsizetype at = bytes.indexOf(source);
            EXPECT_GE(at, 0);
            // The price source's type in the header: the last text of 13 bytes before the values.
            const qsizetype type = bytes.lastIndexOf('\x27', at);
            EXPECT_GE(type, 0);
            EXPECT_LT(at - type, 80);
            bytes[type] = '\x7f'; // a text of 57 bytes: more than the row holds
            TestFiles::write(plain, bytes);
            const QString encrypted = m_home.filePath(name);
            create(encrypted, key);
            {
                Db db;
                db.open(plain, QString());
                db.exec(QStringLiteral("ATTACH DATABASE ? AS encrypted KEY ?"), {encrypted, key});
                db.scalarText(QStringLiteral("SELECT sqlcipher_export('encrypted')"));
                db.execScript(QStringLiteral("DETACH DATABASE encrypted"));
            }
            return encrypted;
        };
        const QString encrypted = unreadable(QStringLiteral("unreadable.db"), QString());
        unreadableRow = TestFiles::read(encrypted);
        {
            Db check;
            check.open(encrypted, key);
            EXPECT_EQ(check.scalarText(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            EXPECT_THROW(check.scalarText(QStringLiteral("SELECT priceSource FROM all_MarketData")), DbError);
        }
        unreadableWithLog = crashed(encrypted, QStringLiteral("unreadable-crashed.db"));
        QStringList columns;
        {
            Db db;
            db.open(encrypted, key);
            columns = db.columnNames(QStringLiteral("all_MarketData"));
        }
        unreadableIndexed.file = TestFiles::read(
            unreadable(QStringLiteral("unreadable-indexed.db"),
                       QStringLiteral("CREATE INDEX x_last ON all_MarketData (%1)").arg(columns.last())));
        {
            Db db;
            db.open(dbPath(), key);
            db.exec(QStringLiteral("DELETE FROM all_MarketData WHERE symbol = 'KO'"));
            db.exec(QStringLiteral("DELETE FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol = 'KO'"));
        }
    }
    QByteArray damagedFirstPage = withLog.file;
    for (int i = 100; i < 300; ++i)
        damagedFirstPage[i] = char(damagedFirstPage[i] ^ 0x5a);
    const struct {
        const char *what;
        LiveFiles live;
        QString says;
    } cases[] = {
        {"a file that does not open, with a write-ahead log",
         {damagedFirstPage, withLog.wal, {}, true, false},
         QStringLiteral("does not open with the key")},
        {"0 bytes, with a write-ahead log of two committed changes",
         {{}, withLog.wal, {}, true, false},
         QStringLiteral("is empty (0 bytes)")},
        {"a row that does not read in a table the start reads",
         {unreadableRow, {}, {}, false},
         QStringLiteral("is damaged: a row of the table all_MarketData cannot be read")},
        // The start's connection has read the log before it refused the file.
        {"a row that does not read, with a write-ahead log", unreadableWithLog,
         QStringLiteral("is damaged: a row of the table all_MarketData cannot be read")},
        {"a row that does not read, with a rollback journal of a change that never ended",
         {unreadableRow, {}, hotJournalOf(unreadableRow), false, true},
         QStringLiteral("is damaged: a row of the table all_MarketData cannot be read")},
        {"a row that does not read in a table whose last column has an index", unreadableIndexed,
         QStringLiteral("is damaged: a row of the table all_MarketData cannot be read")},
        {"a client without its symbol table, with a write-ahead log", withoutSymbolTable,
         QStringLiteral("the tables of the client \"eve@example.com\" are missing")},
        {"a trade table without a column the program uses, with a write-ahead log", withoutColumn,
         QStringLiteral("has no column tl_trade_symbol_note")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        refusedThenRestored(c.live, c.says, good);
    }
}

// A file from before the symbol index whose trade table of a client has a damaged page, which only the making of
// that index reads, past every check of the start's own: with or without a log beside it (a write-ahead log, the
// rollback journal of a change that never ended), whichever client's table it is, the start refuses the file before
// any connection writes it (after a crash the copy it checks first reads the trades as the making would), offers the
// way back, and keeps the file and its log as they were.
TEST_F(StartRestoreTest, DamageTheMakingOfTheSymbolIndexMeetsOffersTheWayBackWithTheFileAsFound)
{
    const QString good = startAndBackUp(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    // A second client beside the demo account, each with trades: every client's trade table is one the index reads.
    const QString twoClients = m_home.filePath(QStringLiteral("two-clients.db"));
    ASSERT_TRUE(QFile::copy(dbPath(), twoClients));
    QList<QPair<QString, QString>> clients; // e-mail, key
    {
        Db db;
        db.open(twoClients, AppConfig::defaultDatabaseKey());
        const QString eveKey = App::m_1_createClientKey(QStringLiteral("eve@example.com"));
        db.exec(QStringLiteral("INSERT INTO user_Clients VALUES ('eve@example.com', ?, 'False')"), {eveKey});
        Schema::createClientTables(db, eveKey);
        Stmt q = db.prepare(QStringLiteral("SELECT email, key FROM user_Clients ORDER BY rowid"));
        while (q.step())
            clients.append({q.text(0), q.text(1)});
    }
    ASSERT_EQ(clients.size(), 2);
    const struct {
        const char *what;
        std::function<LiveFiles(const QString &path)> leave;
    } logs[] = {
        {"no log beside it",
         [](const QString &path) {
             return LiveFiles{TestFiles::read(path), {}, {}, false, false};
         }},
        {"a write-ahead log beside it",
         [this](const QString &path) {
             return crashed(path, QFileInfo(path).fileName() + QStringLiteral("-crashed"));
         }},
        {"a rollback journal beside it",
         [this](const QString &path) {
             const QByteArray file = TestFiles::read(path);
             return LiveFiles{file, {}, hotJournalOf(file), false, true};
         }},
    };
    int made = 0;
    for (const auto &[email, client] : std::as_const(clients)) {
        for (const auto &log : logs) {
            SCOPED_TRACE(QStringLiteral("the trade table of %1, %2").arg(email, QLatin1String(log.what)).toStdString());
            const QString path = m_home.filePath(QStringLiteral("damaged-%1.db").arg(++made));
            ASSERT_TRUE(QFile::copy(twoClients, path));
            for (const auto &each : std::as_const(clients)) {
                Db db;
                db.open(path, AppConfig::defaultDatabaseKey());
                db.execScript(
                    QStringLiteral("DROP INDEX %1").arg(DbNames::quoted(each.second + QStringLiteral("_tl_symbol"))));
            }
            damageTradeTable(path, client, false);
            refusedThenRestored(
                log.leave(path),
                QStringLiteral("is damaged: the trade table of the client \"%1\" cannot be read.").arg(email), good);
        }
    }
}

// Damage that only the window's opening meets (a damaged page of a trade table whose index the start's steps did not
// need, read as a first load reads it): the start ends what the window began, its jobs on the file among them, before
// it offers the way back, which puts the good backup in place and keeps the damaged data as such; nothing of the
// window shows meanwhile.
TEST_F(StartRestoreTest, DamageTheWindowsOpeningMeetsLeadsToTheWayBackWithTheWindowClosed)
{
    const QString good = startAndBackUp(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    damageTradeTable(dbPath(), kDemoKey, true);
    const QStringList before = backups();

    User user;
    user.choose = {good};
    bool windowGone = false;
    bool shown = false;
    Startup::Outcome outcome = Startup::Outcome::Failed;
    {
        Answers answers(user);
        App app;
        auto window = std::make_unique<WinMain>();
        outcome = Startup::start(
            app,
            [&] {
                window->Event_Opening();
                // What the window's first load of the book reads, on its connection.
                app.p_db.scalarNumber(
                    QStringLiteral("SELECT sum(tl_trade_shares) FROM %1").arg(DbNames::tradeLog(kDemoKey)));
                window->show();
                shown = true;
            },
            nullptr,
            [&](App &a, const QString &failure) {
                windowGone = !window;
                return WinStartRestore::offer(a, failure);
            },
            [&] { window.reset(); });
    }
    EXPECT_EQ(outcome, Startup::Outcome::Restored);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(windowGone) << "the window's loads and jobs ran on beside the way back";
    EXPECT_TRUE(user.wayBack.contains(
        QStringLiteral("is damaged: the trade table of the client \"demo@mervolin.local\" cannot be read.")))
        << user.wayBack.toStdString();
    EXPECT_TRUE(user.wayBack.contains(QStringLiteral("press Restore My Data"))) << user.wayBack.toStdString();
    // The way back is the only window: no advice to go to a window that is not there.
    EXPECT_FALSE(user.wayBack.contains(QStringLiteral("Admin, then Backups"))) << user.wayBack.toStdString();
    EXPECT_EQ(user.boxes, QStringList()) << "the restore was refused";
    ASSERT_EQ(user.windows.size(), 1) << user.windows.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(user.windows[0].contains(QStringLiteral("Mervolin will close"))) << user.windows[0].toStdString();

    EXPECT_EQ(TestFiles::read(dbPath()), TestFiles::read(QDir(docs()).filePath(good)));
    const QStringList kept = backupsSince(before);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].endsWith(QStringLiteral("-before-restore-damaged.backup"))) << kept[0].toStdString();
}
