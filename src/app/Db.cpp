#include "app/Db.h"

#include "app/DbKey.h"
#include "app/LiveFile.h"
#include "app/SqlTokens.h"
#include "app/StartWork.h"
#include "app/WriteRefusal.h"

#include <openssl/crypto.h>
#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <thread>

#include <cerrno>
#include <cstring>

namespace
{

// SQLite's message; for a file that cannot be written, with the system's own word for why (space, size).
QString errorText(sqlite3 *db, const char *message)
{
    QString msg = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    const int code = sqlite3_errcode(db) & 0xff;
    const int sys = sqlite3_system_errno(db);
    // (Not for a file that does not open: SQLite's last try there is a read-only one, whose error hides the first.)
    if ((code == SQLITE_IOERR || code == SQLITE_FULL) && sys != 0)
        msg += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(sys)) + QLatin1Char(')');
    return msg;
}

[[noreturn]] void raise(sqlite3 *db, const QString &context)
{
    QString msg = db ? errorText(db, nullptr) : QStringLiteral("no database connection");
    if (!context.isEmpty())
        msg = context + QStringLiteral(": ") + msg;
    throw DbError(msg, db ? sqlite3_errcode(db) & 0xff : 0, db ? sqlite3_system_errno(db) : 0);
}

// The clients' e-mails by the keys of their tables, as the program last read them: a connection that the file's damage
// failed inside a write reads nothing until its transaction has ended, and still names a client's table. A key is
// the hash of its e-mail, so the pairs hold for every file.
QMutex s_emailsLock;
QHash<QString, QString> s_emails;

QString rememberedEmail(const QString &key)
{
    const QMutexLocker lock(&s_emailsLock);
    return s_emails.value(key);
}

// A table as the user knows it (DbNames::inWords), on the connection `db`.
QString tableInWords(sqlite3 *db, const QString &table)
{
    if (table.compare(QLatin1String("sqlite_master"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("the list of its tables");
    bool tradeLog = false;
    const QString key = DbNames::clientKeyOf(table, &tradeLog);
    if (key.isEmpty())
        return QStringLiteral("the table %1").arg(table);
    QString email;
    try {
        Stmt q(db, QStringLiteral("SELECT email FROM user_Clients WHERE key = ?"));
        q.bind(1, key);
        if (q.step())
            email = q.text(0);
        if (!email.isEmpty())
            DbNames::rememberClient(key, email);
    } catch (const DbError &) {
        email = rememberedEmail(key);
    }
    const QString kind = tradeLog ? QStringLiteral("trade table") : QStringLiteral("position table");
    return email.isEmpty() ? QStringLiteral("the %1 %2").arg(kind, table)
                           : QStringLiteral("the %1 of the client \"%2\"").arg(kind, email);
}

// The tables a statement names as those it reads or writes (after FROM, JOIN, INTO, UPDATE, an index's ON, a DROP or
// ALTER of a TABLE), without the names its WITH clause gives: the statement's own words, which need nothing read from
// the file. An index it reads through stands for its table.
QStringList tablesNamed(const QString &sql)
{
    using SqlTokens::Token;
    const QList<Token> t = SqlTokens::tokens(sql);
    const auto is = [&t](qsizetype i, const char *word) { return i < t.size() && t.at(i).is(word); };
    const auto sign = [&t](qsizetype i, char c) { return i < t.size() && t.at(i).isSign(c); };
    const auto name = [&t](qsizetype i) {
        return i < t.size() && (t.at(i).kind == Token::Word || t.at(i).kind == Token::Name);
    };
    // The end of the brackets that open at `i`.
    const auto closing = [&](qsizetype i) {
        for (int depth = 0; i < t.size(); ++i)
            if (sign(i, '('))
                ++depth;
            else if (sign(i, ')') && --depth == 0)
                return i;
        return i;
    };
    QStringList given; // "name AS (" or "name (columns) AS (": a name of the WITH clause
    for (qsizetype i = 0; i < t.size(); ++i) {
        const qsizetype as = sign(i + 1, '(') ? closing(i + 1) + 1 : i + 1;
        if (name(i) && is(as, "AS") && sign(as + 1, '('))
            given << t.at(i).value;
    }
    static const char *const kNoAlias[] = {"WHERE",     "JOIN",    "LEFT",  "INNER", "CROSS",  "NATURAL", "OUTER",
                                           "NOT",       "INDEXED", "GROUP", "ORDER", "LIMIT",  "UNION",   "EXCEPT",
                                           "INTERSECT", "HAVING",  "ON",    "USING", "WINDOW", "SET",     "VALUES"};
    const auto alias = [&](qsizetype i) {
        return name(i) &&
               std::none_of(std::begin(kNoAlias), std::end(kNoAlias), [&](const char *w) { return is(i, w); });
    };
    const bool indexMade = is(0, "CREATE") && (is(1, "INDEX") || (is(1, "UNIQUE") && is(2, "INDEX")));
    const bool tableChanged = (is(0, "DROP") || is(0, "ALTER")) && is(1, "TABLE");
    QStringList out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const bool from = is(i, "FROM");
        if (!from && !is(i, "JOIN") && !is(i, "INTO") && !is(i, "UPDATE") && !(indexMade && is(i, "ON")) &&
            !(tableChanged && i == 1))
            continue;
        qsizetype j = i + 1;
        if (is(j, "OR") && is(i, "UPDATE"))
            j += 2;
        if (is(j, "IF") && is(j + 1, "EXISTS"))
            j += 2;
        // After FROM or JOIN, a name followed by brackets is a function's.
        while (name(j) && !((from || is(i, "JOIN")) && sign(j + 1, '('))) {
            if (sign(j + 1, '.') && name(j + 2))
                j += 2; // the database's name before the table's
            if (!given.contains(t.at(j).value, Qt::CaseInsensitive) &&
                !out.contains(t.at(j).value, Qt::CaseInsensitive))
                out << t.at(j).value;
            if (!from)
                break;
            // FROM a [AS] x, b …
            ++j;
            if (is(j, "AS"))
                j += 2;
            else if (alias(j))
                ++j;
            if (!sign(j, ','))
                break;
            ++j;
        }
    }
    return out;
}

// Set while a failed statement's parts are named: a statement of the naming that fails names nothing.
thread_local bool t_naming = false;

// What a statement that the file's damage failed reads, in the user's words: SQLite names neither the page nor the
// table that did not read. The list of the tables, read whole as the statement was prepared, is named only where the
// statement reads nothing else.
QStringList partsRead(sqlite3 *db, sqlite3_stmt *stmt)
{
    if (t_naming || !stmt)
        return {};
    const QScopedValueRollback naming(t_naming, true);
    QStringList tables = tablesNamed(QString::fromUtf8(sqlite3_sql(stmt)));
    if (tables.size() > 1)
        tables.removeIf([](const QString &table) {
            return table.compare(QLatin1String("sqlite_master"), Qt::CaseInsensitive) == 0;
        });
    QStringList out;
    for (const QString &table : std::as_const(tables))
        out << tableInWords(db, table);
    return out;
}

// The failure of a statement that ran, with what it reads where the file's damage failed it.
DbError stepError(sqlite3 *db, sqlite3_stmt *stmt, int code, const QString &msg, int system)
{
    DbError e(msg, code, system);
    if (!e.unreadableFile() || e.firstPageUnreadable())
        return e;
    return DbError(msg, code, system, partsRead(db, stmt));
}

// The failure of a statement's preparation. A statement is prepared from the list of the tables, which SQLite reads
// whole first where it has not: past a first page that read, that list is what the file's damage keeps from reading.
DbError prepareError(sqlite3 *db)
{
    const QString msg = errorText(db, nullptr);
    const int code = sqlite3_errcode(db) & 0xff;
    const int system = sqlite3_system_errno(db);
    const DbError e(msg, code, system);
    if (!e.unreadableFile() || e.firstPageUnreadable())
        return e;
    return DbError(msg, code, system, {tableInWords(db, QStringLiteral("sqlite_master"))});
}

} // namespace

// ---------------------------------------------------------------- Stmt

Stmt::Stmt(sqlite3 *db, const QString &sql) : m_db(db)
{
    if (!db)
        raise(nullptr, QString());
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
        throw prepareError(db);
}

Stmt::~Stmt()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Stmt::Stmt(Stmt &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Stmt &Stmt::operator=(Stmt &&other) noexcept
{
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

Stmt &Stmt::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        raise(m_db, QString());
    return *this;
}

Stmt &Stmt::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        raise(m_db, QString());
    return *this;
}

Stmt &Stmt::bindReal(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        raise(m_db, QString());
    return *this;
}

Stmt &Stmt::bindInteger(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        raise(m_db, QString());
    return *this;
}

Stmt &Stmt::bindAll(const QStringList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

void Stmt::clearBindings()
{
    sqlite3_clear_bindings(m_stmt);
}

bool Stmt::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString msg = errorText(m_db, nullptr);
    const int system = sqlite3_system_errno(m_db);
    sqlite3_reset(m_stmt);
    throw stepError(m_db, m_stmt, rc & 0xff, msg, system);
}

void Stmt::reset()
{
    sqlite3_reset(m_stmt);
}

int Stmt::exec()
{
    while (step()) {
    }
    reset();
    return sqlite3_changes(m_db);
}

bool Stmt::insertUnlessStored()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
        sqlite3_reset(m_stmt);
        return true;
    }
    const int code = sqlite3_extended_errcode(m_db);
    const QString msg = errorText(m_db, nullptr);
    const int system = sqlite3_system_errno(m_db);
    sqlite3_reset(m_stmt);
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        return false;
    throw stepError(m_db, m_stmt, code & 0xff, msg, system);
}

int Stmt::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Stmt::columnName(int col) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, col));
}

bool Stmt::isNull(int col) const
{
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

bool Stmt::isReal(int col) const
{
    return sqlite3_column_type(m_stmt, col) == SQLITE_FLOAT;
}

QString Stmt::text(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    if (!p)
        return QString();
    const int n = sqlite3_column_bytes(m_stmt, col);
    // fromUtf8 drops a leading byte order mark; a stored value keeps every character it was given.
    if (n >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF)
        return QStringDecoder(QStringConverter::Utf8,
                              QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom)
            .decode(QByteArrayView(p, n));
    return QString::fromUtf8(p, n);
}

double Stmt::number(int col) const
{
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER:
        return double(sqlite3_column_int64(m_stmt, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, col);
    case SQLITE_NULL:
        return 0.0;
    default:
        return textNumber(text(col));
    }
}

double Stmt::real(int col) const
{
    return sqlite3_column_double(m_stmt, col);
}

int Stmt::type(int col) const
{
    return sqlite3_column_type(m_stmt, col);
}

double Stmt::textNumber(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

qint64 Stmt::integer(int col) const
{
    if (sqlite3_column_type(m_stmt, col) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_stmt, col);
    return qint64(number(col));
}

// ---------------------------------------------------------------- Db

Db::Db() = default;

Db::~Db()
{
    close();
}

Db::Db(Db &&other) noexcept : m_db(other.m_db), m_path(std::move(other.m_path))
{
    other.m_db = nullptr;
}

Db &Db::operator=(Db &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = other.m_db;
        m_path = std::move(other.m_path);
        other.m_db = nullptr;
    }
    return *this;
}

namespace
{

// A busy timeout of 5 s that asks again every millisecond: SQLite's own waits up to 100 ms between its tries, so a
// write waiting for a job that begins its next transaction a moment after its last would rarely find the lock free.
int busyWait(void *, int tries)
{
    constexpr int kTries = 5000;
    if (tries >= kTries)
        return 0;
    // A step of the start waiting for another program's lock is at work too.
    StartWork::pulse();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

// Opens the file. Throws DbError.
sqlite3 *openFile(const QByteArray &file, int flags)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        // No system error: SQLite's last try is a read-only one, whose error hides the first.
        throw DbError(msg, rc & 0xff);
    }
    return db;
}

// Gives the open file `db` its key (none when empty) and reads it once. Closes it and throws DbError when it fails.
void keyAndRead(sqlite3 *db, const QByteArray &key)
{
    if (!key.isEmpty() && sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        const int code = sqlite3_errcode(db) & 0xff;
        sqlite3_close(db);
        throw DbError(msg, code);
    }
    sqlite3_busy_handler(db, busyWait, nullptr);
    // Each page's cells are checked against the page's bounds as it is read: a damaged page is an error
    // ("database disk image is malformed") before a write would read past its end.
    sqlite3_exec(db, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
    // A wrong key or a damaged file only shows on the first read.
    char *err = nullptr;
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(db));
        const int code = sqlite3_errcode(db) & 0xff;
        const int system = sqlite3_system_errno(db);
        sqlite3_free(err);
        // Past a first page that read, it is the list of the tables that does not.
        const DbError e(msg, code, system);
        const QStringList parts = e.unreadableFile() && !e.firstPageUnreadable()
                                      ? QStringList{tableInWords(db, QStringLiteral("sqlite_master"))}
                                      : QStringList();
        sqlite3_close(db);
        throw DbError(msg, code, system, parts);
    }
}

// The passphrase's bytes, wiped when they go.
struct Passphrase {
    QByteArray bytes;
    explicit Passphrase(const QString &key) : bytes(key.toUtf8()) {}
    ~Passphrase() { OPENSSL_cleanse(bytes.data(), size_t(bytes.size())); }
    Passphrase(const Passphrase &) = delete;
    Passphrase &operator=(const Passphrase &) = delete;
};

} // namespace

void Db::open(const QString &path, const QString &key, Create create)
{
    openWith(path, key, SQLITE_OPEN_READWRITE | (create == Create::IfMissing ? SQLITE_OPEN_CREATE : 0));
}

void Db::openToRead(const QString &path, const QString &key)
{
    openWith(path, key, SQLITE_OPEN_READONLY);
}

void Db::openWith(const QString &path, const QString &key, int openFlags)
{
    close();
    const QByteArray file = path.toUtf8();
    // A connection is only ever used by the thread that opened it (each job opens its own): SQLite's locks around
    // every call guard nothing.
    const int flags = openFlags | SQLITE_OPEN_NOMUTEX;
    sqlite3 *db = openFile(file, flags);
    if (key.isEmpty()) {
        keyAndRead(db, QByteArray());
    } else {
        // The salt is read through the connection's own descriptor: the very file it opened, and no descriptor of the
        // program's own whose close would drop the process's locks on it.
        DbKey::Keying keying;
        DbKey::forFile(LiveFile::head(db, DbKey::kSaltBytes), key, keying);
        try {
            keyAndRead(db, keying.bytes);
        } catch (const DbError &e) {
            // A key derived here that does not read a file the passphrase reads would be a fault of the derivation:
            // the passphrase has the last word, and the log says which form opened the file.
            if (!keying.raw || !e.unreadableFile())
                throw;
            db = openFile(file, flags);
            const Passphrase passphrase(key);
            keyAndRead(db, passphrase.bytes);
            qWarning("The database file %s opened with its passphrase, not with the key derived for its salt.",
                     file.constData());
        }
    }
    // The pages stay in memory, decrypted: a large client's trade log is read from the file once, not again at
    // every scan of a page's load or a recalculation. Room for every page of the file and a quarter more for its
    // growth, at least 32 MB and at most 256 MB of pages. Counted in pages: a limit in KiB also counts SQLite's
    // own record of each page, which with the file's 1 KB pages left a quarter of the file out, so that every
    // full scan read and decrypted it all again.
    const auto pragma = [db](const char *sql) {
        sqlite3_stmt *s = nullptr;
        qint64 value = 0;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return value;
    };
    const qint64 pageSize = std::max<qint64>(pragma("PRAGMA page_size"), 512);
    const qint64 pages = pragma("PRAGMA page_count");
    const qint64 cachePages =
        std::clamp<qint64>(pages + pages / 4, 32 * 1024 * 1024 / pageSize, 256 * 1024 * 1024 / pageSize);
    const QByteArray setting = "PRAGMA cache_size = " + QByteArray::number(cachePages);
    sqlite3_exec(db, setting.constData(), nullptr, nullptr, nullptr);
    m_db = db;
    m_path = path;
    // A long statement of the start keeps the start's notice of what it does on screen.
    StartWork::watch(db);
}

DbError::DbError(const QString &message, int code, int systemError, QStringList unreadableParts)
    : std::runtime_error(message.toStdString()), m_code(code), m_systemError(systemError),
      // SQLite names every refusal of a statement of its own; the cipher's refusal of a page it does not decrypt
      // leaves only the code's general text.
      m_cipherRefused(code == SQLITE_ERROR && message.endsWith(QString::fromUtf8(sqlite3_errstr(SQLITE_ERROR)))),
      m_unreadableParts(std::move(unreadableParts))
{
}

bool DbError::unreadableFile() const
{
    return m_code == SQLITE_NOTADB || m_code == SQLITE_CORRUPT || m_cipherRefused;
}

bool DbError::firstPageUnreadable() const
{
    return m_code == SQLITE_NOTADB;
}

bool DbError::locked() const
{
    return m_code == SQLITE_BUSY || m_code == SQLITE_LOCKED;
}

bool DbError::full() const
{
    return m_code == SQLITE_FULL || m_systemError == ENOSPC || m_systemError == EDQUOT;
}

bool DbError::readOnlyDisk() const
{
    return m_systemError == EROFS;
}

int DbError::diskRefusal() const
{
    if (full())
        return m_systemError == EDQUOT ? EDQUOT : ENOSPC;
    return readOnlyDisk() ? EROFS : 0;
}

bool DbError::writeRefused() const
{
    return readOnlyDisk() || m_systemError == EACCES || m_systemError == EPERM || m_code == SQLITE_READONLY ||
           m_code == SQLITE_PERM;
}

namespace
{

// SQLite's texts that name a table, a column or a rule, each in the user's words with what it names: a closed list.
QString namedInPlainWords(const QString &sqliteText)
{
    static const struct {
        QRegularExpression said;
        const char *words; // %1, %2: what SQLite named, in order
    } known[] = {
        {QRegularExpression(QStringLiteral("malformed database schema \\(([^)]+)\\)")),
         "the declaration of %1 cannot be read"},
        {QRegularExpression(QStringLiteral("no such table: (\\S+)")), "the table %1 is not there"},
        {QRegularExpression(QStringLiteral("no such column: (\\S+)")), "the column %1 is not there"},
        {QRegularExpression(QStringLiteral("table (\\S+) has no column named (\\S+)")),
         "the table %1 has no column %2"},
        {QRegularExpression(QStringLiteral("NOT NULL constraint failed: ([^.\\s]+)\\.(\\S+)")),
         "the column %2 of the table %1 cannot be left empty"},
        {QRegularExpression(QStringLiteral("UNIQUE constraint failed: ([^.\\s]+)\\.(\\S+)")),
         "the table %1 already holds a row with this %2"},
        {QRegularExpression(QStringLiteral("CHECK constraint failed: (\\S+)")),
         "a value breaks the rule %1 of its table"},
    };
    for (const auto &k : known) {
        const QRegularExpressionMatch m = k.said.match(sqliteText);
        if (!m.hasMatch())
            continue;
        QString words = QString::fromLatin1(k.words);
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            words = words.arg(m.captured(i));
        return words;
    }
    return QString();
}

} // namespace

QString DbError::plainWords() const
{
    if (m_code == 0)
        return message();
    const QString named = namedInPlainWords(message());
    if (unreadableFile()) {
        if (firstPageUnreadable())
            return QStringLiteral("its first part does not read with the key: the key is not the file's, or the file "
                                  "is damaged");
        if (!named.isEmpty())
            return named + QStringLiteral(": the file was changed by another program or is damaged");
        return m_unreadableParts.isEmpty() ? QStringLiteral("a part of the file cannot be read: the file is damaged")
                                           : QStringLiteral("%1 cannot be read: the file is damaged")
                                                 .arg(DbNames::listed(m_unreadableParts, QStringLiteral("or")));
    }
    if (!named.isEmpty())
        return named;
    // What the user can do, where something can be done, follows what happened.
    if (const int refusal = diskRefusal(); refusal != 0)
        return WriteRefusal::of(refusal).toTryAgain();
    if (writeRefused())
        return QStringLiteral("the file or its folder cannot be written; let your user write there and try again");
    switch (m_code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program holds the database file locked; close that program and try again");
    case SQLITE_IOERR:
        return m_systemError != 0 ? QStringLiteral("the disk could not read or write the file (%1)")
                                        .arg(QString::fromLocal8Bit(std::strerror(m_systemError)))
                                  : QStringLiteral("the disk could not read or write the file");
    case SQLITE_CANTOPEN:
        return m_systemError != 0 ? QStringLiteral("the file cannot be opened (%1)")
                                        .arg(QString::fromLocal8Bit(std::strerror(m_systemError)))
                                  : QStringLiteral("the file cannot be opened");
    case SQLITE_NOMEM:
        return QStringLiteral("the computer has no memory left for it");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("a value breaks a rule of its table");
    case SQLITE_TOOBIG:
        return QStringLiteral("a value is too large to be stored");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("the step was stopped");
    case SQLITE_SCHEMA:
        return QStringLiteral("another program changed how the tables are declared meanwhile");
    default:
        // A statement the file's tables refused (SQLITE_ERROR with SQLite's own words, a table or column that is
        // not there), or a code the program never meets.
        return QStringLiteral("the database refused the step (SQLite's code %1)").arg(m_code);
    }
}

void Db::close()
{
    if (m_db) {
        StartWork::forget(m_db);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool Db::test() const
{
    if (!m_db)
        return false;
    return sqlite3_exec(m_db, "SELECT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
}

Stmt Db::prepare(const QString &sql) const
{
    return Stmt(m_db, sql);
}

int Db::exec(const QString &sql, const QStringList &params) const
{
    Stmt s(m_db, sql);
    s.bindAll(params);
    return s.exec();
}

bool Db::insertUnlessStored(const QString &sql, const QStringList &params) const
{
    Stmt s(m_db, sql);
    s.bindAll(params);
    return s.insertUnlessStored();
}

void Db::execScript(const QString &sql) const
{
    if (!m_db)
        raise(nullptr, QString());
    // One statement after another, as sqlite3_exec runs them, so that a step the file's damage fails names what it
    // reads.
    const QByteArray utf8 = sql.toUtf8();
    const char *next = utf8.constData();
    const char *const end = next + utf8.size();
    while (next < end) {
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(m_db, next, int(end - next), &stmt, &tail) != SQLITE_OK)
            throw prepareError(m_db);
        next = tail;
        if (!stmt)
            continue; // blanks or a comment
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            const DbError e = stepError(m_db, stmt, sqlite3_errcode(m_db) & 0xff, errorText(m_db, nullptr),
                                        sqlite3_system_errno(m_db));
            sqlite3_finalize(stmt);
            throw e;
        }
        sqlite3_finalize(stmt);
    }
}

QString Db::scalarText(const QString &sql, const QStringList &params) const
{
    Stmt s(m_db, sql);
    s.bindAll(params);
    return s.step() ? s.text(0) : QString();
}

double Db::scalarNumber(const QString &sql, const QStringList &params) const
{
    Stmt s(m_db, sql);
    s.bindAll(params);
    return s.step() ? s.number(0) : 0.0;
}

bool Db::tableExists(const QString &table) const
{
    // Table names ignore letter case in SQLite, so a lookup does too.
    return scalarNumber(
               QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
               {table}) > 0;
}

QStringList Db::columnNames(const QString &table) const
{
    QStringList names;
    Stmt s(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(DbNames::quoted(table)));
    while (s.step())
        names << s.text(1);
    return names;
}

int Db::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(const Db &db, bool immediate) : m_db(db)
{
    db.execScript(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_db.execScript(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
            // Nothing to roll back (SQLite may already have ended it after an error).
        }
    }
}

void Transaction::commit()
{
    m_db.execScript(QStringLiteral("COMMIT"));
    m_done = true;
}

// ---------------------------------------------------------------- names

namespace DbNames
{

bool isValidClientKey(const QString &key)
{
    static const QRegularExpression re(QStringLiteral("^v5_[0-9a-f]{32}$"));
    return re.match(key).hasMatch();
}

static QString clientTable(const QString &key, const char *suffix)
{
    if (!isValidClientKey(key))
        throw DbError(QStringLiteral("invalid client key"));
    return QStringLiteral("\"%1_%2\"").arg(key, QLatin1String(suffix));
}

QString tradeLog(const QString &clientKey)
{
    return clientTable(clientKey, "tl");
}

QString symbolData(const QString &clientKey)
{
    return clientTable(clientKey, "sd");
}

QString quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString clientKeyOf(const QString &table, bool *tradeLog)
{
    const QString name = table.toLower();
    const bool log = name.endsWith(QLatin1String("_tl"));
    if (tradeLog)
        *tradeLog = log;
    if (!log && !name.endsWith(QLatin1String("_sd")))
        return QString();
    const QString key = name.chopped(3);
    return isValidClientKey(key) ? key : QString();
}

QString inWords(const Db &db, const QString &table)
{
    return tableInWords(db.handle(), table);
}

void rememberClient(const QString &key, const QString &email)
{
    const QMutexLocker lock(&s_emailsLock);
    s_emails.insert(key, email);
}

QString listed(const QStringList &parts, const QString &last)
{
    if (parts.size() < 2)
        return parts.value(0);
    return QStringList(parts.mid(0, parts.size() - 1)).join(QStringLiteral(", ")) + QLatin1Char(' ') + last +
           QLatin1Char(' ') + parts.last();
}

} // namespace DbNames
