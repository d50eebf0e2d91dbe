#include "app/App.h"

#include "app/AppConfig.h"
#include "app/ClientListCheck.h"
#include "app/DatabaseDamage.h"
#include "app/GridColumnDefaults.h"
#include "app/LiveFile.h"
#include "app/PrivateFolder.h"
#include "app/Schema.h"
#include "app/SchemaCheck.h"
#include "app/StagedFile.h"
#include "app/StartWork.h"
#include "app/TextConv.h"
#include "app/UserParameters.h"
#include "app/WriteRefusal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

App *App::s_instance = nullptr;

namespace
{

constexpr auto kFolderName = "quorvend-mervolin";
constexpr auto kDbFileName = "mervolin.db";

// fsync of a file or folder; false when it cannot be opened or synced.
bool syncPath(const QString &path, bool directory)
{
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Narrows a file or folder to `mode` when others than its owner may use it; a missing one is left missing.
void narrowMode(const QString &path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 077))
        ::chmod(name.constData(), mode);
}

// The program's folder in the system's folder for `location`, as a path: nothing is made.
QString childPath(QStandardPaths::StandardLocation location)
{
    const QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty())
        throw FatalError(
            QStringLiteral("The system names no folder for %1").arg(QStandardPaths::displayName(location)));
    return QDir(base).filePath(QLatin1String(kFolderName));
}

// Made, or narrowed again, for its owner only.
void ensureFolder(const QString &folder)
{
    const QString failure = PrivateFolder::ensure(folder);
    if (!failure.isEmpty())
        throw FatalError(QStringLiteral("The folder %1 cannot be used: %2.").arg(folder, failure));
}

// An empty file that only its owner may read or write; false when it cannot be made.
bool createPrivateFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600); // whatever the umask
    ::close(fd);
    return true;
}

// The system's error where a file of `bytes` cannot be made and written in the folder, as the journal of a change or a
// log would be written there; 0 when it can.
int folderWriteError(const QString &folder, qint64 bytes = 4096)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".mervolin-write-check")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return errno ? errno : EACCES;
    const char page[4096] = {};
    bool written = true;
    for (qint64 left = bytes; written && left > 0; left -= qint64(sizeof page))
        written = ::write(fd, page, sizeof page) == ssize_t(sizeof page);
    written = written && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    ::unlink(path.constData());
    return written ? 0 : (error ? error : ENOSPC);
}

// What SQLite makes beside a file in WAL mode as a connection opens it: the log's index (one region of 32 KiB) and the
// start of the log. On a disk with less room it makes them in part, and the last connection's close, which would fold
// the log in and remove both, cannot read them: they stay beside the file.
constexpr qint64 kRoomForTheLogs = 64 * 1024;

// Why the data folder cannot take the logs a connection to the database file makes beside it; 0 when it can.
int logsRefusal(const QString &folder)
{
    return folderWriteError(folder, kRoomForTheLogs);
}

// Why nothing can be written beside the database, in the system's words; empty when it can.
QString folderWriteFailure(const QString &folder)
{
    const int error = folderWriteError(folder);
    return error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

// What the user can do where a copy of the database file and its logs could not be made in the folder: room where it
// has too little for them (a folder that takes a small file now may still lack room for the copy), the right to
// write where it is refused, a disk mounted for writing; where none is wanting, what the words before named.
QString remedy(const QString &folder, const QString &databaseFile)
{
    int error = folderWriteError(folder);
    const QStorageInfo storage(folder);
    if (error == 0 && storage.isValid() && storage.bytesAvailable() < StartCopy::sizeWithLogs(databaseFile))
        error = ENOSPC;
    if (error != 0)
        return WriteRefusal::of(error, folder).remedyToStartAgain();
    // The words before named what is wanting.
    return QStringLiteral("Mend that and start Mervolin again.");
}

// A cause set inside a sentence of the start's own: without the full stop its own words may end with.
QString clause(QString cause)
{
    while (cause.endsWith(QLatin1Char('.')))
        cause.chop(1);
    return cause;
}

// The instance locks this process holds, by data folder: every App of the process on one folder shares its lock.
struct InstanceLock {
    int fd = -1;
    int users = 0;
};
std::map<QString, InstanceLock> &instanceLocks()
{
    static std::map<QString, InstanceLock> locks;
    return locks;
}

// Takes the lock of one running Mervolin on `folder`, or shares the one this process holds; false when another
// process holds it. A flock() of the folder itself, so that no file is added to it: SQLite's POSIX locks on the
// database neither see it nor drop it, and no close of another descriptor of the folder lets it go.
bool holdInstanceLock(const QString &folder)
{
    InstanceLock &held = instanceLocks()[folder];
    if (held.users > 0) {
        ++held.users;
        return true;
    }
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held = {fd, 1};
        return true;
    }
    // Only a lock another process holds refuses the start: a folder that does not open is the later steps' to name,
    // and a file system without locks has none to give.
    const bool taken = fd >= 0 && errno == EWOULDBLOCK;
    if (fd >= 0)
        ::close(fd);
    instanceLocks().erase(folder);
    return !taken;
}

void releaseInstanceLock(const QString &folder)
{
    auto held = instanceLocks().find(folder);
    if (held == instanceLocks().end() || --held->second.users > 0)
        return;
    ::close(held->second.fd);
    instanceLocks().erase(held);
}

// The database file `file` cannot be written, in the words of what keeps its folder from taking a file (a disk mounted
// read-only, a full disk, a folder the user may not write in: SQLite's words are vague about a folder, a read-only one
// being "unable to open database file") where a small file written beside it shows it, or that SQLite's `failure`
// shows (a full disk that still takes the small file), and what the user can do about it; otherwise in `failure`'s
// plain words, which say what to do. Only the file is given: its folder is its own.
FatalError cannotBeWritten(const QString &file, const DbError *failure = nullptr, int error = 0)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (error == 0)
        error = folderWriteError(folder);
    if (error == 0 && failure)
        error = failure->diskRefusal();
    if (const WriteRefusal why = WriteRefusal::of(error, folder); !why.isEmpty())
        return FatalError(QStringLiteral("The database file %1 cannot be written: %2").arg(file, why.toStartAgain()));
    return FatalError(QStringLiteral("The database file %1 cannot be written: %2.")
                          .arg(file, failure ? failure->plainWords() : QStringLiteral("the system gives no reason")));
}

// A statement that fails inside a start-up step ends the start with a message that says what is wrong with the file
// and what the user can do; the step's name goes to the log only.
void runStep(const char *name, const QString &file, const std::function<void()> &step)
{
    try {
        step();
    } catch (const DbError &e) {
        qWarning("The start's step %s failed: %s", name, e.what());
        // A lock another program holds past the busy timeout (in WAL mode the file opens beside its writer) is no
        // fault of the data: a restore would not mend it.
        if (e.locked())
            throw FatalError(QStringLiteral("The database file %1 is in use: another program holds it locked, so "
                                            "Mervolin cannot read it now. Nothing in the file is at fault and "
                                            "nothing was changed. Close the other program that has the file open "
                                            "(such as the sqlcipher shell or another Mervolin), then start Mervolin "
                                            "again.")
                                 .arg(file));
        if (e.unreadableFile())
            throw FatalError(DatabaseDamage::unreadableAtStart(file, e), FatalError::Of::Data);
        // A disk with no room for what the step writes, or one that takes no change, says nothing of the data either.
        if (e.full() || e.writeRefused())
            throw cannotBeWritten(file, &e);
        throw FatalError(QStringLiteral("The database file %1 holds what Mervolin cannot use: the start could not read "
                                        "or complete it (%2). The file was changed by another program or is damaged.")
                             .arg(file, e.plainWords()),
                         FatalError::Of::Data);
    }
}

} // namespace

#define MERVOLIN_STEP(method) runStep(#method, p_db_file, [this] { method(); })

App::App()
{
    s_instance = this;
}

App::~App()
{
    closeDatabase();
    if (m_dataFolderFd >= 0)
        ::close(m_dataFolderFd);
    if (!m_instanceFolder.isEmpty())
        releaseInstanceLock(m_instanceFolder);
    if (s_instance == this)
        s_instance = nullptr;
}

QString App::databaseOpenPath() const
{
    if (m_dataFolderFd < 0)
        return p_db_file;
    return QStringLiteral("/proc/self/fd/%1/%2").arg(m_dataFolderFd).arg(QLatin1String(kDbFileName));
}

void App::setStartNotice(StartWork::Notice notice, int showAfterMs)
{
    m_startNotice = std::move(notice);
    m_startNoticeAfterMs = showAfterMs;
}

App *App::instance()
{
    return s_instance;
}

// ---------------------------------------------------------------- opening

void App::Event_Opening()
{
    if (!p_theDate.isValid()) {
        p_theDate = QDateTime::currentDateTime();
        m_storeMonthAsWord();
    }
    // Gone, with its notice, whatever ends the start. Every part of the start runs in a step, so that whatever runs
    // long between the named ones (the file's first read, which reads a log left beside it back in) says so too.
    const StartWork work(m_startNotice, m_startNoticeAfterMs);
    const StartWork::Step opening(QStringLiteral("Opening the database file"));
    m_00_createOrUpdateAndIntantiateDatabase();
    buildDefaultGridColumns();
}

void App::buildDefaultGridColumns()
{
    const StartWork::Step step(QStringLiteral("Setting up the grids' columns"));
    MERVOLIN_STEP(m_1_buildDefaultGridColumnsStocks);
    MERVOLIN_STEP(m_1_buildDefaultGridColumnsMarketData);
    MERVOLIN_STEP(m_1_buildDefaultGridColumnsDetailsDividends);
    MERVOLIN_STEP(m_1_buildDefaultGridColumnsDetailsTrades);
    MERVOLIN_STEP(m_1_buildDefaultGridColumnsMyTrades);
    MERVOLIN_STEP(m_1_buildDefaultGridColumns_winBackups);
    MERVOLIN_STEP(m_1_buildDefaultGridColumns_winClients);
    MERVOLIN_STEP(m_1_buildDefaultGridColumns_winFollowedStocks);
}

void App::m_storeMonthAsWord()
{
    static const char *const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    const int month = p_theDate.date().month();
    if (month >= 1 && month <= 12)
        p_monthSelectedAsWord = QLatin1String(names[month - 1]);
}

// ---------------------------------------------------------------- bootstrap

void App::createDatabaseFile()
{
    // Made whole beside its name and linked in place only with its first page written: a start that stops before
    // (a full disk, a kill) leaves no empty file, which the next start would take for one that lost its data.
    StagedFile staged;
    QString failure;
    if (!staged.open(p_applicationFolder)) {
        failure = staged.errorString();
    } else {
        try {
            Db fresh;
            fresh.open(staged.temporaryPath(), p_dbKey, Db::Create::Never);
            fresh.execScript(QStringLiteral("PRAGMA user_version = 0"));
        } catch (const DbError &e) {
            failure = e.plainWords();
        }
        // Another start that made the file meanwhile wins: its file is opened as it is.
        if (failure.isEmpty() && !staged.publish(QLatin1String(kDbFileName)) && !staged.alreadyExists())
            failure = staged.errorString();
    }
    if (!failure.isEmpty())
        throw FatalError(QStringLiteral("Could not create the database file %1: %2").arg(p_db_file, failure));
}

FatalError App::unopened(bool plain, const DbError &e, const QString &copy)
{
    p_db.close();
    const QString conf = AppConfig::filePath();
    // Only what is in the file: a lock another program holds, a file the system does not let the program read or an
    // input or output failure says nothing about the data, and a restore would not mend it.
    // Table statements SQLite cannot read come after a first page that read with the key.
    if (e.message().startsWith(QLatin1String("malformed database schema")))
        return FatalError(QStringLiteral("The database file %1 opens with the key in %2, but %3: the file was changed "
                                         "by another program or is damaged.")
                              .arg(p_db_file, QFileInfo(conf).fileName(), e.plainWords()),
                          FatalError::Of::File);
    if (!e.unreadableFile())
        return FatalError(QStringLiteral("Could not open the database file %1 with the key in %2: %3")
                              .arg(QFileInfo(p_db_file).fileName(), QFileInfo(conf).fileName(), e.plainWords()));
    // A plain file is opened without a key: the key is not what fails.
    if (plain)
        return FatalError(QStringLiteral("The database file %1 does not open: it starts as a plain SQLite file, which "
                                         "needs no key, but a part of it cannot be read. The file is damaged.")
                              .arg(p_db_file),
                          FatalError::Of::File);
    // A first page that reads was read with the right key: what fails after it is damage.
    if (!e.firstPageUnreadable())
        return FatalError(QStringLiteral("The database file %1 opens with the key in %2, but %3: the file is damaged.")
                              .arg(p_db_file, QFileInfo(conf).fileName(), DatabaseDamage::cannotBeRead(e)),
                          FatalError::Of::File);
    // An encrypted page that does not read with the key cannot tell a wrong key from a damaged page, but a key set
    // by hand after the file was made leaves the file as the program's default key made it.
    if (p_dbKey != AppConfig::defaultDatabaseKey()) {
        // Even a connection that only reads leaves a log and its index beside a file in WAL mode: the file is tried
        // as a copy, which goes with what SQLite left beside it.
        StagedFile own;
        QString probed = copy;
        if (probed.isEmpty() && own.open(p_documentsFolder) &&
            LiveFile::copyInto(p_db_file, own, p_db_file, QStringLiteral("Its copy")).isEmpty() && own.sync())
            probed = own.temporaryPath();
        try {
            if (probed.isEmpty())
                throw DbError(own.errorString());
            Db withDefault;
            withDefault.openToRead(probed, AppConfig::defaultDatabaseKey());
            // Names only, as the message window's large text has room for a few lines.
            return FatalError(QStringLiteral("The database file %1 does not open with the key in %2, but it does with "
                                             "the program's default key: the key in %2 was set after the file was "
                                             "made. Nothing was changed. Remove the line \"key=\" from %2 (the "
                                             "program writes its default back) and start Mervolin again.")
                                  .arg(QFileInfo(p_db_file).fileName(), QFileInfo(conf).fileName()));
        } catch (const DbError &) {
        }
    }
    const QString confName = QFileInfo(conf).fileName();
    return FatalError(QStringLiteral("The database file %1 does not open with the key in %2. Either that key is "
                                     "not the one the database was made with, or the file is damaged: the file alone "
                                     "cannot tell which. If the key in %3 was changed since the database was made, or "
                                     "%3 was lost and written again with the program's default key, put the "
                                     "database's own key back in %3 and start Mervolin again: your data is then all "
                                     "there, with no restore. Restore a backup only if you are sure the key is right.")
                          .arg(p_db_file, conf, confName),
                      FatalError::Of::File);
}

bool App::isPlainDatabaseFile(const QString &path)
{
    // The first line, up to its line end: a line shorter than six characters is not the plain header.
    QByteArray firstLine = LiveFile::head(path, 6);
    if (const qsizetype end = firstLine.indexOf('\n'); end >= 0)
        firstLine.truncate(end);
    return firstLine.size() == 6 && firstLine.toLower() == "sqlite";
}

void App::m_00_createOrUpdateAndIntantiateDatabase()
{
    p_applicationFolder = childPath(QStandardPaths::GenericDataLocation);
    p_documentsFolder = childPath(QStandardPaths::DocumentsLocation);
    p_db_file = QDir(p_applicationFolder).filePath(QLatin1String(kDbFileName));
    closeDatabase();
    // One Mervolin per data folder, before anything reads, makes or changes a file or folder of the program's (the
    // setting file, the documents folder): a second one would write the book the first one shows, and a restore of
    // either would put another file under the other. A data folder that is not there yet is locked once made.
    const auto holdDataFolder = [this] {
        if (m_instanceFolder == p_applicationFolder)
            return;
        if (!m_instanceFolder.isEmpty())
            releaseInstanceLock(std::exchange(m_instanceFolder, QString()));
        if (!holdInstanceLock(p_applicationFolder))
            throw FatalError(QStringLiteral("Mervolin is already running: another Mervolin window has your data open "
                                            "(%1). Only one Mervolin at a time can use it, so this one does not start, "
                                            "and nothing was changed. Switch to the Mervolin window that is open, or "
                                            "close it and start Mervolin again.")
                                 .arg(p_applicationFolder));
        m_instanceFolder = p_applicationFolder;
    };
    if (QFileInfo(p_applicationFolder).isDir())
        holdDataFolder();

    // The setting file next: a key the user got wrong ends the start before the program's folders are made.
    AppConfig::ensureDefaults();
    p_dbKey = AppConfig::databaseKey();

    ensureFolder(p_applicationFolder);
    holdDataFolder();
    ensureFolder(p_documentsFolder);
    if (m_dataFolderFd >= 0)
        ::close(m_dataFolderFd);
    m_dataFolderFd = ::open(QFile::encodeName(p_applicationFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dataFolderFd >= 0 && !QFileInfo(databaseOpenPath()).absoluteDir().exists()) {
        ::close(m_dataFolderFd);
        m_dataFolderFd = -1;
    }

    // The database holds every client's trades and the services' keys, under a key that may be the default
    // one: only its owner may read it (its folder is narrowed above). SQLite gives a journal the mode of its
    // database file.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        narrowMode(p_db_file + QLatin1String(suffix), 0600);
    // Staged files of an interrupted restore or backup can be as large as the database.
    StagedFile::removeLeftovers(p_applicationFolder);
    StagedFile::removeLeftovers(p_documentsFolder);
    // Older versions kept a record of the figures beside the file; it is never read.
    QFile::remove(QDir(p_applicationFolder).filePath(QStringLiteral("mervolin.figures")));

    m_startCopy.drop();
    // Before any connection reads the file: a log beside it would be read into it, a journal played back onto it.
    const bool logBeside = StartCopy::logBeside(p_db_file);

    // Only a missing file is a first start. A file that is there but holds nothing, or does not open, is kept as it
    // is: the way back puts a backup in its place.
    if (!QFileInfo::exists(p_db_file)) {
        const QDateTime now = QDateTime::currentDateTime();
        if (const QString failure = StartCopy::keepLoneLogs(
                p_db_file, p_documentsFolder,
                [&](int attempt) {
                    return QStringLiteral("mervolin.db_%1-without-database")
                        .arg(TextConv::fileStamp(now.addMSecs(attempt)));
                },
                1000);
            !failure.isEmpty())
            throw FatalError(QStringLiteral("A log of a database file lies in %1 beside no database file, and it "
                                            "could not first be kept in %2: %3. Nothing was changed. %4")
                                 .arg(p_applicationFolder, p_documentsFolder, clause(failure),
                                      remedy(p_documentsFolder, p_db_file)));
        createDatabaseFile();
    } else if (QFileInfo(p_db_file).size() == 0) {
        // Its logs are kept with it for the way back.
        if (logBeside)
            takeFileAsFound();
        throw FatalError(QStringLiteral("The database file %1 is empty (0 bytes): none of your data is in it. Only "
                                        "a missing file starts a new book; an empty one is left as it is, so that a "
                                        "backup can take its place. To begin a new, empty book instead, remove this "
                                        "file and start Mervolin again.")
                             .arg(p_db_file),
                         FatalError::Of::File);
    }
    const bool plain = isPlainDatabaseFile(p_db_file);
    // A connection that may write folds the log into the file as it closes, or plays the journal back onto it, even
    // when it then refuses the file: whatever refuses it is found on a copy first.
    if (logBeside)
        checkOnACopyFirst(plain);
    // A data folder that cannot take the logs ends the start before any connection opens the file, so that nothing
    // is left beside it.
    if (const int error = logsRefusal(p_applicationFolder); error != 0)
        throw cannotBeWritten(p_db_file, nullptr, error);
    try {
        p_db.open(databaseOpenPath(), plain ? QString() : p_dbKey);
    } catch (const DbError &e) {
        // A database in WAL mode does not even open where its log's index cannot be made beside it.
        if (!folderWriteFailure(p_applicationFolder).isEmpty())
            throw cannotBeWritten(p_db_file, &e);
        throw unopened(plain, e);
    }
    m_openedPlain = plain;

    // A damaged database still opens, so that the user can reach Restore My Data; the main window checks it on a
    // connection of its own once it shows (the full check reads every page) and says so.
    completeDatabase();

    // An encrypted file is left as it is: rewriting it at every start would only risk it.
    if (m_openedPlain)
        encryptPlainDatabase();
    else
        ensureDatabaseWritable();

    // A write-ahead log, kept in the file: a reader on one connection (the start's integrity check, a page's load,
    // a job) never holds a commit on another, nor a commit a reader.
    try {
        p_db.scalarText(QStringLiteral("PRAGMA journal_mode = WAL"));
    } catch (const DbError &) {
        // A file system that cannot share the log's index between connections: the file keeps its rollback
        // journal, which every step of the program works with too.
    }
}

void App::takeFileAsFound()
{
    const StartWork::Step step(QStringLiteral("Keeping a copy of the database file as it was found"));
    if (const QString failure = m_startCopy.take(p_db_file, p_documentsFolder); !failure.isEmpty())
        throw FatalError(QStringLiteral("The database file %1 has a log beside it that opening it reads into the "
                                        "file, and it could not first be copied as it is into %2: %3. Nothing was "
                                        "changed. %4")
                             .arg(p_db_file, p_documentsFolder, clause(failure), remedy(p_documentsFolder, p_db_file)));
}

void App::checkOnACopyFirst(bool plain)
{
    // One copy of the file and its logs, straight from them, is checked: where it passes and the file is still as it
    // was copied, the check stands for the file, which the start then opens with nothing kept (a clean start keeps
    // nothing either). Where the check refuses it, the file, which no connection has read, is copied as found for the
    // way back (a restore keeps that copy).
    const QString found = StartCopy::stamp(p_db_file);
    {
        StagedFile copy;
        {
            const StartWork::Step step(QStringLiteral("Copying the database file and its log to check them first, as "
                                                      "Mervolin did not close the last time"));
            if (const QString failure = StartCopy::copyForCheck(p_db_file, p_documentsFolder, copy); !failure.isEmpty())
                throw checkCopyFailure(failure);
        }
        try {
            completeCopy(copy, plain);
        } catch (...) {
            takeFileAsFound();
            throw;
        }
    }
    if (StartCopy::stamp(p_db_file) != found) {
        // Another program wrote the file meanwhile: it is copied as it is now, and that copy checked on a copy of it.
        // Where that program closed the file as its last user, it folded its log in, or played the journal back, and
        // removed it: no log is left to be read into the file, which then opens as after a clean close.
        takeFileAsFound();
        if (!m_startCopy.taken())
            return;
        StagedFile copy;
        if (const QString failure = m_startCopy.copyForCheck(p_documentsFolder, copy); !failure.isEmpty())
            throw checkCopyFailure(failure);
        completeCopy(copy, plain);
        return;
    }
    // A data folder that cannot take the logs (read-only, full) refuses the start's connection, which the copy in the
    // documents folder did not meet: the file is kept as found for the way back.
    if (logsRefusal(p_applicationFolder) != 0)
        takeFileAsFound();
}

FatalError App::checkCopyFailure(const QString &failure) const
{
    return FatalError(QStringLiteral("The database file %1 has a log beside it, and it could not first be checked on a "
                                     "copy in %2: %3. Nothing was changed. %4")
                          .arg(p_db_file, p_documentsFolder, clause(failure), remedy(p_documentsFolder, p_db_file)));
}

void App::completeCopy(StagedFile &copy, bool plain)
{
    // The close folds the copy's log into it: a part of the check, as long as reading the log was.
    const StartWork::Step step(QStringLiteral("Checking the copy of the database file"));
    // Closed before the copy goes, whatever ends the check.
    struct Closing {
        Db &db;
        ~Closing() { db.close(); }
    } closing{p_db};
    try {
        // The copy's connection reads the log or plays the journal back as one on the file would.
        p_db.open(copy.temporaryPath(), plain ? QString() : p_dbKey);
        // The copy goes once checked: what it reads is read once, and kept in memory to no use.
        p_db.execScript(QStringLiteral("PRAGMA cache_size = -2048"));
    } catch (const DbError &e) {
        if (e.unreadableFile())
            throw unopened(plain, e, copy.temporaryPath());
        // The copy's connection writes its own log and index beside it: a folder with no room for them, or that
        // cannot be written, is told as the copy's own writing tells it.
        if (const int error = e.full() ? e.diskRefusal() : folderWriteError(p_documentsFolder); error != 0)
            throw FatalError(QStringLiteral("The database file %1 has a log beside it, and it could not first be "
                                            "checked on a copy in %2: %3. Nothing was changed. %4")
                                 .arg(p_db_file, p_documentsFolder, StagedFile::failureIn(p_documentsFolder, error),
                                      remedy(p_documentsFolder, p_db_file)));
        throw FatalError(QStringLiteral("The database file %1 has a log beside it, and its copy in %2 could not be "
                                        "read before the file itself (%3). Nothing was changed.")
                             .arg(p_db_file, p_documentsFolder, e.plainWords()));
    }
    completeDatabase(Reading::CheckedCopy);
}

void App::closeDatabase()
{
    p_db.close();
}

void App::removeStampRows()
{
    const QStringList names = {QStringLiteral("figuresChanges"), QStringLiteral("figuresCurrentAt")};
    const QString where = QStringLiteral(" FROM user_Parameters WHERE parameterName IN (?, ?)");
    if (p_db.scalarNumber(QStringLiteral("SELECT count(*)") + where, names) > 0)
        p_db.exec(QStringLiteral("DELETE") + where, names);
}

void App::completeDatabase(Reading reading)
{
    const StartWork::Step step(QStringLiteral("Reading and completing the database"));
    // A table the program reads without the columns it uses would end the start later with a bare "no such
    // column". A table ruled otherwise than the program's own is no reason to end: the window says the database is
    // damaged (DatabaseDamage::found) and the user can still restore a backup, which a restore checks by every rule.
    QString tables;
    runStep("SchemaCheck::columns", p_db_file,
            [&] { tables = SchemaCheck::columns(p_db, SchemaCheck::Rules::Missing); });
    if (!tables.isEmpty())
        throw FatalError(QStringLiteral("The database file %1 cannot be used: %2").arg(p_db_file, tables),
                         FatalError::Of::Data);

    readRowsWhole(p_db);
    MERVOLIN_STEP(m_0_CreateTable_all_MarketData);
    // Seven-field MetaStock lines once stored their price date as eight digits; every other path, and now these
    // lines too, store YYYY-MM-DD, which the pages read, copy into trades and sort by.
    runStep("price dates", p_db_file, [this] {
        p_db.exec(
            QStringLiteral("UPDATE all_MarketData SET priceDate = substr(priceDate, 1, 4) || '-' || "
                           "substr(priceDate, 5, 2) || '-' || substr(priceDate, 7, 2) WHERE length(priceDate) = 8 "
                           "AND priceDate GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'"));
    });
    MERVOLIN_STEP(m_0_CreateTable_common_DividendHistory);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_Stocks_Stocks);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_Details_Dividends);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_Details_Ledger);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_MyTrades_MyTrades);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_MarketData_MarketData);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_MarketData_DividendsHistory);
    MERVOLIN_STEP(m_0_CreateTable_common_StockData_plus_ClientData);
    MERVOLIN_STEP(m_0_CreateTable_user_Clients);
    // A broken client list would otherwise end the start later, as a bare "invalid client key" from the
    // middle of the window's opening, or let Export All write a file no import takes. Only the demo account
    // gets its missing tables back (empty, above): another client's would hide that its trades are gone.
    QString clients;
    runStep("m_0_CreateTable_user_Clients", p_db_file,
            [&] { clients = ClientListCheck::problem(p_db, ClientListCheck::Selection::Any); });
    if (!clients.isEmpty())
        throw FatalError(QStringLiteral("The database file %1 cannot be used: %2").arg(p_db_file, clients),
                         FatalError::Of::Data);
    // Files from before the symbol index get it now, before the first recalculation reads by symbol. Making it reads
    // every trade: a damaged page of a trade table refuses the file here, with the start's other refusals. After a
    // crash the copy reads the trades as the making reads them, and writes nothing, so that such a file is refused
    // and kept for the way back as it was found, and the index is made once, on the file.
    runStep("symbol indexes", p_db_file, [&] {
        const QStringList without = Schema::tradeLogsWithoutSymbolIndex(p_db);
        if (without.isEmpty())
            return;
        if (reading == Reading::CheckedCopy) {
            const StartWork::Step reads(QStringLiteral("Reading every trade of the copy, as a file from an older "
                                                       "version gets the index of its trades"));
            Schema::readWhatTheSymbolIndexReads(p_db, without);
            return;
        }
        const StartWork::Step makes(QStringLiteral("Making the index of the trades by symbol, which a file from an "
                                                   "older version gets once"));
        Schema::createTradeLogIndexes(p_db, without);
    });
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_winBackups);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_winClients);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_winFollowedStocks);
    MERVOLIN_STEP(m_0_CreateTable_user_Parameters);
    MERVOLIN_STEP(m_user_Parameters_setDefaultValues);
    MERVOLIN_STEP(removeStampRows);
}

void App::readRowsWhole(const Db &db)
{
    // A row whose record gives its values more bytes than it holds passes SQLite's integrity check and the start's own
    // steps, which read only some of its values, and then fails every page and recalculation that reads the rest. The
    // tables the start reads are small: their rows are read whole here, as the damage check reads them, so that such
    // a row gives the way back now, before the start writes anything. The other tables are the damage check's,
    // beside the window.
    QStringList tables = {QStringLiteral("all_MarketData"), QStringLiteral("user_Clients"),
                          QStringLiteral("user_Parameters"), GridColumnDefaults::MarketDataDividendHistoryTable};
    tables << GridColumnDefaults::tables();
    for (const QString &table : std::as_const(tables)) {
        runStep("rows read whole", p_db_file, [&] {
            try {
                DatabaseDamage::readRowsWhole(db, table);
            } catch (const DbError &e) {
                if (!e.unreadableFile())
                    throw;
                qWarning("A row of %s does not read: %s", qPrintable(table), e.what());
                throw FatalError(QStringLiteral("The database file %1 is damaged: a row of %2 cannot be read.")
                                     .arg(p_db_file, DbNames::inWords(db, table)),
                                 FatalError::Of::Data);
            }
        });
    }
}

void App::ensureDatabaseWritable()
{
    // A start on a complete database writes nothing, so a folder that became read-only or a full disk would
    // only show at the first change, as a bare error in the middle of the window's opening. One change
    // now, taken back, ends the start instead, naming the file and the cause.
    std::optional<DbError> failure;
    try {
        p_db.execScript(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            p_db.execScript(QStringLiteral("CREATE TABLE mervolin_write_check (x)"));
        } catch (const DbError &e) {
            failure = e;
        }
        // A full disk may have ended the transaction already.
        p_db.execScript(QStringLiteral("ROLLBACK"));
    } catch (const DbError &e) {
        if (!failure)
            failure = e;
    }
    if (!failure)
        return;
    throw cannotBeWritten(p_db_file, &*failure);
}

void App::encryptPlainDatabase()
{
    const StartWork::Step step(QStringLiteral("Encrypting the database file"));
    const QString target = p_db_file;
    const QString temp = target + QStringLiteral(".encrypting");
    auto failed = [&](const QString &why) {
        QFile::remove(temp);
        return FatalError(QStringLiteral("Could not encrypt the database file %1: %2").arg(target, why));
    };

    if (QFileInfo::exists(temp) && !QFile::remove(temp))
        throw failed(QStringLiteral("a leftover %1 cannot be removed").arg(temp));
    // Made here so that the copy, which becomes the database, is never readable by others.
    if (!createPrivateFile(temp))
        throw failed(QString::fromLocal8Bit(std::strerror(errno)));
    try {
        p_db.exec(QStringLiteral("ATTACH DATABASE ? AS mervolin_encrypted KEY ?"), {temp, p_dbKey});
        try {
            p_db.scalarText(QStringLiteral("SELECT sqlcipher_export('mervolin_encrypted')"));
        } catch (const DbError &) {
            p_db.execScript(QStringLiteral("DETACH DATABASE mervolin_encrypted"));
            throw;
        }
        p_db.execScript(QStringLiteral("DETACH DATABASE mervolin_encrypted"));

        // The copy must read with the key and hold every table before it replaces the original.
        const QString countTables = QStringLiteral("SELECT count(*) FROM sqlite_master");
        Db copy;
        copy.open(temp, p_dbKey);
        if (copy.scalarNumber(countTables) != p_db.scalarNumber(countTables))
            throw DbError(QStringLiteral("the encrypted copy is incomplete"));
    } catch (const DbError &e) {
        throw failed(e.plainWords());
    }
    if (!syncPath(temp, false))
        throw failed(QStringLiteral("the encrypted copy cannot be written to disk"));

    p_db.close();
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        throw failed(why);
    }
    syncPath(QFileInfo(target).absolutePath(), true);
    m_openedPlain = false;
    try {
        p_db.open(target == p_db_file ? databaseOpenPath() : target, p_dbKey);
    } catch (const DbError &e) {
        throw FatalError(
            QStringLiteral("Could not reopen the encrypted database file %1: %2").arg(target, e.plainWords()));
    }
}

void App::runCreateTableStep(const QString &sql, const QString &failure)
{
    p_sql = sql;
    if (!failure.isEmpty() && !p_db.test())
        throw FatalError(failure);
    p_db.execScript(p_sql);
}

#undef MERVOLIN_STEP

// ---------------------------------------------------------------- shared tables

void App::m_0_CreateTable_all_MarketData()
{
    runCreateTableStep(Schema::allMarketDataSql(), QStringLiteral("Failed to connect m_0_CreateTable_all_MarketData"));
}

void App::m_0_CreateTable_common_DividendHistory()
{
    runCreateTableStep(Schema::commonDividendHistorySql(),
                       QStringLiteral("Failed Alphavantage common_DividendHistory"));
    runCreateTableStep(Schema::dividendHistoryIndexSql(), QString());
}

void App::m_0_CreateTable_common_StockData_plus_ClientData()
{
    // The one step without a connection test.
    runCreateTableStep(Schema::commonStockDataSql(), QString());
}

// ---------------------------------------------------------------- clients

QString App::demoAccountEmail()
{
    return QStringLiteral("demo@mervolin.local");
}

void App::m_0_CreateTable_user_Clients()
{
    runCreateTableStep(Schema::userClientsSql(), QStringLiteral("Failed to connect m_0_CreateTable_user_Clients"));

    const QString demo = demoAccountEmail();
    const QString demoKey = m_1_createClientKey(demo);
    // A row whose identifier differs from the demo account's only in letter case or blanks (a restored
    // backup can hold one) has the demo account's key: it is the demo account.
    p_sql = QStringLiteral("SELECT count(*) AS count FROM user_Clients WHERE email = ? OR key = ?");
    if (p_db.scalarText(p_sql, {demo, demoKey}).toLongLong() == 0) {
        // Other rows keep their flags, even one that is already selected.
        p_sql = QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, ?)");
        p_db.exec(p_sql, {demo, demoKey, QStringLiteral("True")});
    }
    p_clientKey = demoKey;
    p_sql = Schema::tradeLogSql(p_clientKey);
    p_db.execScript(p_sql);
    p_sql = Schema::symbolDataSql(p_clientKey);
    p_db.execScript(p_sql);
}

QString App::m_1_createClientKey(const QString &clientEmail)
{
    QString t = clientEmail;
    t.remove(QLatin1Char(' '));
    t = t.toLower();
    qint64 n = 0;
    for (char32_t codePoint : t.toUcs4())
        n += codePoint;
    // Some two thousand rounds for an e-mail, and a start checks every client's key: one hash object and one
    // buffer serve every round.
    QCryptographicHash md5(QCryptographicHash::Md5);
    char hex[32];
    const auto toHex = [&hex](QByteArrayView digest) {
        static const char digits[] = "0123456789abcdef";
        for (int i = 0; i < 16; ++i) {
            hex[2 * i] = digits[uchar(digest[i]) >> 4];
            hex[2 * i + 1] = digits[uchar(digest[i]) & 15];
        }
    };
    md5.addData(t.toUtf8());
    toHex(md5.resultView());
    for (qint64 i = 0; i <= n; ++i) {
        md5.reset();
        md5.addData(QByteArrayView(hex, sizeof hex));
        toHex(md5.resultView());
    }
    return QStringLiteral("v5_") + QString::fromLatin1(hex, sizeof hex);
}

// ---------------------------------------------------------------- settings

void App::m_0_CreateTable_user_Parameters()
{
    runCreateTableStep(Schema::userParametersSql(),
                       QStringLiteral("Failed to connect m_0_CreateTable_user_Parameters"));
}

const QList<QPair<QString, QString>> &App::parameterDefaults()
{
    return UserParameters::defaults();
}

void App::m_user_Parameters_setDefaultValues()
{
    // A name that has a row keeps it, whatever it holds; only missing names get their default.
    Transaction transaction(p_db);
    const UserParameters parameters(p_db);
    for (const auto &[name, setting] : parameterDefaults())
        parameters.insertIfMissing(name, setting);
    transaction.commit();
}
