#include "app/DatabaseDamage.h"
#include "app/DbKey.h"
#include "app/LiveFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <cerrno>

TEST(Db, BoundTextFollowsColumnAffinity)
{
    TempDb t;
    t.db.exec("CREATE TABLE x (r REAL, t TEXT, i INTEGER)");
    t.db.exec("INSERT INTO x VALUES (?, ?, ?)", {"12.50", "12.50", "7"});
    t.db.exec("INSERT INTO x VALUES (?, ?, ?)", {"", "", ""});
    EXPECT_EQ(t.db.scalarText("SELECT typeof(r) || ',' || typeof(t) || ',' || typeof(i) FROM x WHERE rowid=1"),
              "real,text,integer");
    EXPECT_EQ(t.db.scalarText("SELECT r FROM x WHERE rowid=1"), "12.5");
    EXPECT_EQ(t.db.scalarText("SELECT typeof(r) FROM x WHERE rowid=2"), "text");
}

TEST(Db, NumberReadsGiveZeroForEmptyNullNoRowAndText)
{
    TempDb t;
    t.db.exec("CREATE TABLE x (v)");
    t.db.exec("INSERT INTO x VALUES (?)", {"abc"});
    EXPECT_EQ(t.db.scalarNumber("SELECT v FROM x"), 0.0);
    EXPECT_EQ(t.db.scalarNumber("SELECT NULL"), 0.0);
    EXPECT_EQ(t.db.scalarNumber("SELECT ''"), 0.0);
    EXPECT_EQ(t.db.scalarNumber("SELECT v FROM x WHERE 0"), 0.0);
    EXPECT_EQ(t.db.scalarText("SELECT v FROM x WHERE 0"), "");
    EXPECT_EQ(t.db.scalarNumber("SELECT '2.5'"), 2.5);
    EXPECT_EQ(t.db.scalarNumber("SELECT 3"), 3.0);
}

TEST(Db, ValuesWithQuotesAreStoredAsGiven)
{
    TempDb t;
    t.db.exec("CREATE TABLE x (v TEXT)");
    const QString evil = "a'; DROP TABLE x;--";
    t.db.exec("INSERT INTO x VALUES (?)", {evil});
    EXPECT_TRUE(t.db.tableExists("x"));
    EXPECT_EQ(t.db.scalarText("SELECT v FROM x"), evil);
}

TEST(Db, ErrorsCarrySqliteMessage)
{
    TempDb t;
    try {
        t.db.exec("SELECT * FROM missing_table");
        FAIL() << "no exception";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("no such table")) << e.message().toStdString();
    }
}

TEST(Db, TransactionRollsBackUnlessCommitted)
{
    TempDb t;
    t.db.exec("CREATE TABLE x (v)");
    {
        Transaction tr(t.db);
        t.db.exec("INSERT INTO x VALUES ('1')");
    }
    EXPECT_EQ(t.db.scalarNumber("SELECT count(*) FROM x"), 0);
    {
        Transaction tr(t.db);
        t.db.exec("INSERT INTO x VALUES ('1')");
        tr.commit();
    }
    EXPECT_EQ(t.db.scalarNumber("SELECT count(*) FROM x"), 1);
}

TEST(Db, EncryptedFileNeedsItsKey)
{
    QString path;
    {
        TempDb t("right-key-123456");
        t.db.exec("CREATE TABLE x (v)");
        path = t.path();
        t.db.close();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.read(6).startsWith("SQLite"));
        f.close();
        Db wrong;
        EXPECT_THROW(wrong.open(path, "wrong-key-123456"), DbError);
        Db plain;
        EXPECT_THROW(plain.open(path), DbError);
        Db right;
        right.open(path, "right-key-123456");
        EXPECT_TRUE(right.tableExists("x"));
        EXPECT_EQ(right.columnNames("x"), QStringList{"v"});
    }
}

namespace
{

// A file made by SQLCipher alone from the passphrase, with a salt it chose, holding one table of that name.
void makeWithSqlCipher(const QString &path, const QByteArray &key, const char *table)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_key(db, key.constData(), int(key.size())), SQLITE_OK);
    const QByteArray sql = QByteArray("CREATE TABLE ") + table + " (v)";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Whether SQLCipher alone reads the file with the key given as it is (a passphrase, or a raw key "x'…'").
bool readsWithSqlCipher(const QString &path, const QByteArray &key)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK &&
              sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

// The key SQLCipher derives from the passphrase is derived once per salt, and every later connection is given it
// raw: it must be the very key SQLCipher derives, both for a file SQLCipher made and for one the program made, and a
// file put in the place of another (a restore) has a salt of its own, which gets its own key.
TEST(Db, TheKeyDerivedForAFileIsTheOneSqlCipherDerivesAndAnotherSaltGetsItsOwn)
{
    QTemporaryDir dir;
    const QByteArray pass = "right-key-123456";
    const QString path = dir.filePath(QStringLiteral("live.db"));
    makeWithSqlCipher(path, pass, "first");

    DbKey::Keying first;
    DbKey::forFile(LiveFile::head(path, DbKey::kSaltBytes), QString::fromUtf8(pass), first);
    ASSERT_TRUE(first.raw);
    EXPECT_EQ(first.bytes.size(), 99);
    EXPECT_FALSE(first.bytes.contains(pass));
    EXPECT_TRUE(readsWithSqlCipher(path, first.bytes));
    {
        Db db;
        db.open(path, QString::fromUtf8(pass));
        EXPECT_TRUE(db.tableExists(QStringLiteral("first")));
    }

    // Another file of the same passphrase put in its place.
    const QString other = dir.filePath(QStringLiteral("other.db"));
    makeWithSqlCipher(other, pass, "second");
    ASSERT_NE(LiveFile::head(other, DbKey::kSaltBytes), LiveFile::head(path, DbKey::kSaltBytes));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    DbKey::Keying second;
    DbKey::forFile(LiveFile::head(path, DbKey::kSaltBytes), QString::fromUtf8(pass), second);
    EXPECT_NE(second.bytes, first.bytes);
    EXPECT_FALSE(readsWithSqlCipher(path, first.bytes));
    {
        Db db;
        db.open(path, QString::fromUtf8(pass));
        EXPECT_TRUE(db.tableExists(QStringLiteral("second")));
        Db wrong;
        try {
            wrong.open(path, QStringLiteral("wrong-key-123456"));
            ADD_FAILURE() << "a wrong key opened the file";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.unreadableFile()) << e.message().toStdString();
        }
    }

    // A file the program makes gets a salt of its own, and SQLCipher's own derivation from the passphrase reads it.
    const QString made = dir.filePath(QStringLiteral("made.db"));
    {
        Db db;
        db.open(made, QString::fromUtf8(pass), Db::Create::IfMissing);
        db.exec(QStringLiteral("CREATE TABLE x (v)"));
    }
    EXPECT_EQ(LiveFile::head(made, DbKey::kSaltBytes).size(), 16);
    EXPECT_NE(LiveFile::head(made, DbKey::kSaltBytes), LiveFile::head(path, DbKey::kSaltBytes));
    EXPECT_TRUE(readsWithSqlCipher(made, pass));

    // A passphrase written as a raw key is SQLCipher's to read as it is.
    DbKey::Keying raw;
    DbKey::forFile(LiveFile::head(path, DbKey::kSaltBytes), QString::fromLatin1(first.bytes), raw);
    EXPECT_FALSE(raw.raw);
    EXPECT_EQ(raw.bytes, first.bytes);
}

// Every connection checks each page's cells against the page's bounds as it reads it, however it was opened: the
// window's, a job's, a restore's or a backup's check alike (all open through Db::open), encrypted or plain, new or not.
TEST(Db, EveryConnectionChecksTheCellsOfEachPageItReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString encrypted = dir.filePath(QStringLiteral("encrypted.db"));
    const QString plain = dir.filePath(QStringLiteral("plain.db"));
    struct Open {
        const char *name;
        QString path;
        QString key;
        Db::Create create;
    };
    const Open opens[] = {
        {"a new encrypted file", encrypted, QStringLiteral("test-key-0123456"), Db::Create::IfMissing},
        {"the encrypted file again", encrypted, QStringLiteral("test-key-0123456"), Db::Create::Never},
        {"a new plain file", plain, QString(), Db::Create::IfMissing},
        {"the plain file again", plain, QString(), Db::Create::Never},
    };
    for (const Open &o : opens) {
        SCOPED_TRACE(o.name);
        Db db;
        db.open(o.path, o.key, o.create);
        EXPECT_EQ(db.scalarNumber(QStringLiteral("PRAGMA cell_size_check")), 1);
        db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS x (v)"));
    }
}

TEST(Db, ClientTableNamesOnlyFromValidKeys)
{
    const QString key = "v5_0123456789abcdef0123456789abcdef";
    EXPECT_EQ(DbNames::tradeLog(key), "\"" + key + "_tl\"");
    EXPECT_EQ(DbNames::symbolData(key), "\"" + key + "_sd\"");
    for (const QString bad : {"", "v5_0123", "v5_0123456789ABCDEF0123456789abcdef", "x\"; DROP TABLE y;--",
                              "v5_0123456789abcdef0123456789abcdef\""}) {
        EXPECT_FALSE(DbNames::isValidClientKey(bad)) << bad.toStdString();
        EXPECT_THROW(DbNames::tradeLog(bad), DbError);
    }
}

// The page cache holds every page of the file (and a quarter more for its growth), never less than 32 MB of
// pages: a full scan of a large trade log reads and decrypts each page once per session, not once per scan.
TEST(Db, ThePageCacheHoldsEveryPageOfTheFile)
{
    TempDb t;
    const qint64 pageSize = qint64(t.db.scalarNumber("PRAGMA page_size"));
    EXPECT_EQ(t.db.scalarNumber("PRAGMA cache_size"), 32 * 1024 * 1024 / pageSize);
    t.db.exec("CREATE TABLE big (b)");
    t.db.exec("INSERT INTO big (b) VALUES (zeroblob(40 * 1024 * 1024))");
    t.db.open(t.path(), "test-key-0123456");
    const qint64 pages = qint64(t.db.scalarNumber("PRAGMA page_count"));
    ASSERT_GT(pages * pageSize, 40 * 1024 * 1024);
    EXPECT_EQ(t.db.scalarNumber("PRAGMA cache_size"), pages + pages / 4);
}

TEST(Db, AnInsertUnlessStoredKeepsAStoredRowAndNamesEveryOtherRefusal)
{
    Db db;
    db.open(QStringLiteral(":memory:"));
    db.execScript(QStringLiteral("CREATE TABLE t (k TEXT UNIQUE NOT NULL, v TEXT, n TEXT NOT NULL DEFAULT 'd', "
                                 "c TEXT CHECK (c <> 'bad'))"));
    const QString insert = QStringLiteral("INSERT INTO t (k, v, c) VALUES (?, ?, ?)");
    EXPECT_TRUE(db.insertUnlessStored(insert, {QStringLiteral("a"), QStringLiteral("first"), QStringLiteral("ok")}));
    // The stored row keeps its value; a prepared statement goes on with the next row.
    Stmt s = db.prepare(insert);
    EXPECT_FALSE(s.bindAll({QStringLiteral("a"), QStringLiteral("second"), QStringLiteral("ok")}).insertUnlessStored());
    EXPECT_TRUE(s.bindAll({QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("ok")}).insertUnlessStored());
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT group_concat(k || '=' || v) FROM t")),
              QStringLiteral("a=first,b=x"));

    const struct {
        const char *what;
        QString sql;
        QStringList values;
        QString named;
    } refused[] = {
        {"NULL in a NOT NULL column", insert, {QString(), "v", "ok"}, "t.k"},
        {"a CHECK", insert, {"c", "v", "bad"}, "CHECK constraint failed"},
        {"NULL in a NOT NULL column with a default",
         QStringLiteral("INSERT INTO t (k, n) VALUES ('d', NULL)"),
         {},
         "t.n"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        Stmt q = db.prepare(r.sql);
        if (!r.values.isEmpty()) {
            q.bindAll(r.values);
            if (r.values.first().isNull())
                q.bindNull(1);
        }
        try {
            q.insertUnlessStored();
            ADD_FAILURE() << "no error";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(r.named)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(db.scalarNumber(QStringLiteral("SELECT count(*) FROM t")), 2);
}

// Each kind of failure SQLite reports, in the words the user reads: what happened and, where the user can do something
// about it, what to do. Never SQLite's own words; told on its own, a sentence.
TEST(DbError, EachKindOfFailureIsToldInPlainWordsAndWhatToDoWhereTheUserCan)
{
    const struct {
        const char *sqlite; // SQLite's own words, which the user never reads
        int code;
        int systemError;
        QString words;
    } cases[] = {
        {"database is locked", SQLITE_BUSY, 0,
         "another program holds the database file locked; close that program and try again"},
        {"database table is locked", SQLITE_LOCKED, 0,
         "another program holds the database file locked; close that program and try again"},
        {"database or disk is full", SQLITE_FULL, 0, "the disk is full; make room on it and try again"},
        {"disk I/O error", SQLITE_IOERR, ENOSPC, "the disk is full; make room on it and try again"},
        {"disk I/O error", SQLITE_IOERR, EDQUOT, "the disk is over the user's quota; make room on it and try again"},
        {"attempt to write a readonly database", SQLITE_READONLY, 0,
         "the file or its folder cannot be written; let your user write there and try again"},
        {"disk I/O error", SQLITE_IOERR, EROFS, "the disk is mounted read-only; mount it for writing and try again"},
        {"attempt to write a readonly database", SQLITE_READONLY, EROFS,
         "the disk is mounted read-only; mount it for writing and try again"},
        {"unable to open database file", SQLITE_CANTOPEN, EACCES,
         "the file or its folder cannot be written; let your user write there and try again"},
        {"access permission denied", SQLITE_PERM, 0,
         "the file or its folder cannot be written; let your user write there and try again"},
        {"disk I/O error", SQLITE_IOERR, EIO, "the disk could not read or write the file (Input/output error)"},
        {"disk I/O error", SQLITE_IOERR, 0, "the disk could not read or write the file"},
        {"unable to open database file", SQLITE_CANTOPEN, ENOENT,
         "the file cannot be opened (No such file or directory)"},
        {"out of memory", SQLITE_NOMEM, 0, "the computer has no memory left for it"},
        {"constraint failed", SQLITE_CONSTRAINT, 0, "a value breaks a rule of its table"},
        {"string or blob too big", SQLITE_TOOBIG, 0, "a value is too large to be stored"},
        {"interrupted", SQLITE_INTERRUPT, 0, "the step was stopped"},
        {"abort due to constraint violation", SQLITE_ABORT, 0, "the step was stopped"},
        {"database schema has changed", SQLITE_SCHEMA, 0,
         "another program changed how the tables are declared meanwhile"},
        {"database disk image is malformed", SQLITE_CORRUPT, 0,
         "a part of the file cannot be read: the file is damaged"},
        {"file is not a database", SQLITE_NOTADB, 0,
         "its first part does not read with the key: the key is not the file's, or the file is damaged"},
        {"no such table: v5_abc_tl", SQLITE_ERROR, 0, "the table v5_abc_tl is not there"},
        {"near \"SELEC\": syntax error", SQLITE_ERROR, 0, "the database refused the step (SQLite's code 1)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sqlite);
        const DbError e(QString::fromLatin1(c.sqlite), c.code, c.systemError);
        EXPECT_EQ(e.plainWords(), c.words);
        // On its own (a message, a line after "The trade could not be added."), a sentence; the damaged file's own
        // words say where to go.
        const QString told = DatabaseDamage::described(e);
        if (e.unreadableFile()) {
            EXPECT_TRUE(told.startsWith("The database is damaged")) << told.toStdString();
            EXPECT_TRUE(told.endsWith("(Admin, then Backups).")) << told.toStdString();
            continue;
        }
        QString sentence = c.words + '.';
        sentence[0] = sentence[0].toUpper();
        EXPECT_EQ(told, sentence);
        EXPECT_EQ(DatabaseDamage::describedWithin(e), c.words);
    }
    // The program's own words stay as they are.
    EXPECT_EQ(DbError("the encrypted copy is incomplete").plainWords(), "the encrypted copy is incomplete");
}

// A disk that takes no more pages, as SQLite itself reports it: the user is told to make room.
TEST(DbError, AFullDiskAsSQLiteReportsItIsToldWithWhatToDo)
{
    TempDb t;
    t.db.exec("CREATE TABLE x (v)");
    const QString pages = t.db.scalarText("PRAGMA page_count");
    t.db.scalarText("PRAGMA max_page_count = " + pages);
    try {
        for (int i = 0; i < 100; ++i)
            t.db.exec("INSERT INTO x VALUES (?)", {QString(1000, QLatin1Char('a'))});
        ADD_FAILURE() << "the file took every row";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.full());
        EXPECT_EQ(DatabaseDamage::described(e), "The disk is full; make room on it and try again.");
    }
}
