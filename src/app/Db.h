#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// Thin RAII layer over SQLCipher. Values only ever reach SQL as bound parameters;
// table names come only from the fixed schema or from a validated client key.

class DbError : public std::runtime_error
{
public:
    // `code`: SQLite's result code, where the error came from SQLite (0 for the program's own words); `systemError`:
    // the system's error number behind it, where SQLite kept one.
    // `unreadableParts`: where the file's damage failed a statement, what it reads (unreadableParts()).
    explicit DbError(const QString &message, int code = 0, int systemError = 0, QStringList unreadableParts = {});
    // SQLite's words (or the program's own): for the log, never for the user.
    QString message() const { return QString::fromStdString(what()); }
    // The failure in the user's words, from a closed list of what SQLite reports (a damaged file, a full disk, a
    // folder that cannot be written, another program's lock, …): never SQLite's own text. An error of the program's
    // own keeps its words. Where the user can do something about it (another program's lock, a full disk, a file that
    // cannot be written), the way forward follows, after a semicolon. Words to stand within a sentence: no capital, no
    // full stop. Every message that tells the user of a DbError takes its words from here.
    QString plainWords() const;
    // What is in the file does not read: not a database with this key, a damaged page (SQLite's word), or a page the
    // cipher refused (SQLite gives that no word of its own); not a lock, a permission or an input or output failure.
    bool unreadableFile() const;
    // The first page did not read: the key is wrong or that page is damaged, which the file alone cannot tell. Any
    // other unreadable page was read past a first page that did, with the key.
    bool firstPageUnreadable() const;
    // Another connection holds the lock the statement needed past the busy timeout: nothing in the file is at fault.
    bool locked() const;
    // The disk or the user's quota has no room left for what SQLite wrote.
    bool full() const;
    // The file or its folder takes no change: the disk is mounted read-only (readOnlyDisk()), or the system or SQLite
    // refuses the write.
    bool writeRefused() const;
    bool readOnlyDisk() const;
    // The system's error a full disk or quota, or a disk mounted read-only, stands for (ENOSPC, EDQUOT, EROFS), the
    // cause WriteRefusal words; 0 for any other failure.
    int diskRefusal() const;
    int systemError() const { return m_systemError; }
    // Where the file's damage failed a statement: the tables it reads (an index stands for its table), each in the
    // user's words (DbNames::inWords), the one that does not read among them; empty where that is not known.
    const QStringList &unreadableParts() const { return m_unreadableParts; }

private:
    int m_code = 0; // SQLite's primary result code, where the error came from SQLite; 0 elsewhere
    int m_systemError = 0;
    bool m_cipherRefused = false; // SQLITE_ERROR with no words of SQLite's own: a page the cipher did not decrypt
    QStringList m_unreadableParts;
};

class Stmt
{
public:
    Stmt(sqlite3 *db, const QString &sql);
    ~Stmt();
    Stmt(Stmt &&other) noexcept;
    Stmt &operator=(Stmt &&other) noexcept;
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    // 1-based parameter index. Values are bound as text so that column affinity
    // stores them as the equivalent quoted literal would ('12.50' -> 12.5 in REAL).
    Stmt &bind(int index, const QString &value);
    Stmt &bindNull(int index);
    // A floating-point value as it is, for statements that let SQLite itself turn it into text
    // (CAST(? AS TEXT) writes it as the database writes a stored number).
    Stmt &bindReal(int index, double value);
    Stmt &bindInteger(int index, qint64 value);
    Stmt &bindAll(const QStringList &values); // binds 1..n
    void clearBindings();

    bool step();  // true while a row is available
    void reset(); // ready to step again (bindings kept)
    int exec();   // step to the end, reset, return the number of changed rows
    // Runs an INSERT of one row that a row already stored may keep out: false when one of the table's UNIQUE
    // columns already holds its value (the row is there), true when it was written. Any other refusal (NOT NULL,
    // a CHECK, a full disk) throws DbError naming it, where OR IGNORE would have dropped the row without a word.
    bool insertUnlessStored();

    int columnCount() const;
    QString columnName(int col) const;
    bool isNull(int col) const;
    bool isReal(int col) const;   // a floating-point value is stored
    QString text(int col) const;  // NULL -> ""
    double number(int col) const; // NULL, empty, non-numeric text -> 0
    // SQLite's own numeric reading of the value, as CAST(x AS REAL) and its arithmetic take it: a
    // text gives the number it starts with, NULL 0.
    double real(int col) const;
    // SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_BLOB.
    int type(int col) const;

    // What number() reads from a text: the whole trimmed text as a number, else 0.
    static double textNumber(const QString &text);
    qint64 integer(int col) const; // same rules, truncated

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

class Db
{
public:
    Db();
    ~Db();
    Db(Db &&other) noexcept;
    Db &operator=(Db &&other) noexcept;
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // Whether opening may create a missing file: only the start makes the program's database (and tests their
    // own); every other connection opens the file that is there, or fails.
    enum class Create { IfMissing, Never };
    // Opens the file. An empty key opens it plain.
    // Throws DbError when the file cannot be opened (or, with Create::Never, is missing) or does not read with
    // the key.
    void open(const QString &path, const QString &key = QString(), Create create = Create::Never);
    // Opens the file as open() does, to read only: such a connection never writes the file, not even the log beside
    // it, which a connection that may write reads into the file as it closes, also one that failed to read it.
    void openToRead(const QString &path, const QString &key = QString());
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // The connection test: true while the connection is open and answers a query.
    bool test() const;

    Stmt prepare(const QString &sql) const;
    // Runs one statement with bound values and returns the number of changed rows.
    int exec(const QString &sql, const QStringList &params = {}) const;
    // Stmt::insertUnlessStored on one statement.
    bool insertUnlessStored(const QString &sql, const QStringList &params = {}) const;
    // Runs several statements without parameters (schema scripts).
    void execScript(const QString &sql) const;
    // First column of the first row: "" / 0 when there is no row.
    QString scalarText(const QString &sql, const QStringList &params = {}) const;
    double scalarNumber(const QString &sql, const QStringList &params = {}) const;
    bool tableExists(const QString &table) const;
    QStringList columnNames(const QString &table) const;
    int changes() const;

    sqlite3 *handle() const { return m_db; }
    QString path() const { return m_path; }

private:
    void openWith(const QString &path, const QString &key, int flags);
    sqlite3 *m_db = nullptr;
    QString m_path;
};

// BEGIN on construction, ROLLBACK on destruction unless commit() was called. A transaction takes the write lock
// at its start (BEGIN IMMEDIATE): one that read first and then wrote while a job's connection writes would get
// "database is locked" at once, as SQLite gives up rather than wait where waiting could deadlock; at BEGIN
// IMMEDIATE the connection's busy timeout waits for the job's transaction to end. `immediate` false is for a
// transaction that only reads.
class Transaction
{
public:
    explicit Transaction(const Db &db, bool immediate = true);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    const Db &m_db;
    bool m_done = false;
};

namespace DbNames
{
// True for "v5_" followed by 32 lower-case hex digits.
bool isValidClientKey(const QString &key);
// "\"<key>_tl\"" / "\"<key>_sd\"", double-quoted; throws DbError for an invalid key.
QString tradeLog(const QString &clientKey);
QString symbolData(const QString &clientKey);
// Double-quotes a fixed identifier (doubling inner quotes).
QString quoted(const QString &identifier);
// The key of a client's table, "<key>_tl" or "<key>_sd" in any letter case, or empty; `tradeLog` tells which.
QString clientKeyOf(const QString &table, bool *tradeLog = nullptr);
// A table as the user knows it: a client's trade or position table by the client's e-mail ("the trade table of the
// client \"ann@example.com\""; by its name where the client list does not name it, or does not read), SQLite's list
// of the tables as such, any other by its name ("the table all_MarketData").
QString inWords(const Db &db, const QString &table);
// Keeps the client list's pair of a key and its e-mail for inWords, which names a client's table by it where the client
// list does not read (a connection the file's damage failed inside a write reads nothing until its transaction ends).
void rememberClient(const QString &key, const QString &email);
// Parts in words as one list: "A", "A and B", "A, B and C" (`last` "and" or "or").
QString listed(const QStringList &parts, const QString &last);
} // namespace DbNames
