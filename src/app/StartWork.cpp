#include "app/StartWork.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <mutex>

namespace
{

// The StartWork of this thread: the start's own; a job's thread has none.
thread_local StartWork *t_current = nullptr;

// Statements pulse every so many of SQLite's steps: often enough that a step's words show on time, rarely enough that
// the pulses cost nothing beside the statement.
constexpr int kStepsBetweenPulses = 10000;
constexpr int kRepaintMs = 100;

int progress(void *)
{
    // Nothing may leave through SQLite's own frames.
    try {
        StartWork::pulse();
    } catch (...) {
    }
    return 0;
}

// The layer over the system's own files that every file SQLite opens goes through (the default VFS): it does what the
// system's layer does, and pulses before each read, write, truncation and sync, and after a sync, which may take long.
// A pulse where no StartWork exists (a job's thread, the program's run after the start) costs a look at this thread's
// StartWork.
namespace pulsing
{

struct File {
    sqlite3_file base; // what SQLite holds: its methods are the ones below
    sqlite3_file *own; // the system layer's file, right behind this one
};

sqlite3_vfs *s_system = nullptr;

sqlite3_file *own(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->own;
}

int close(sqlite3_file *f)
{
    return own(f)->pMethods->xClose(own(f));
}
int read(sqlite3_file *f, void *to, int amount, sqlite3_int64 offset)
{
    StartWork::pulse();
    return own(f)->pMethods->xRead(own(f), to, amount, offset);
}
int write(sqlite3_file *f, const void *from, int amount, sqlite3_int64 offset)
{
    StartWork::pulse();
    return own(f)->pMethods->xWrite(own(f), from, amount, offset);
}
int truncate(sqlite3_file *f, sqlite3_int64 size)
{
    StartWork::pulse();
    return own(f)->pMethods->xTruncate(own(f), size);
}
int sync(sqlite3_file *f, int flags)
{
    StartWork::pulse();
    const int rc = own(f)->pMethods->xSync(own(f), flags);
    StartWork::pulse();
    return rc;
}
int fileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return own(f)->pMethods->xFileSize(own(f), size);
}
int lock(sqlite3_file *f, int level)
{
    return own(f)->pMethods->xLock(own(f), level);
}
int unlock(sqlite3_file *f, int level)
{
    return own(f)->pMethods->xUnlock(own(f), level);
}
int checkReservedLock(sqlite3_file *f, int *out)
{
    return own(f)->pMethods->xCheckReservedLock(own(f), out);
}
int fileControl(sqlite3_file *f, int op, void *arg)
{
    return own(f)->pMethods->xFileControl(own(f), op, arg);
}
int sectorSize(sqlite3_file *f)
{
    return own(f)->pMethods->xSectorSize(own(f));
}
int deviceCharacteristics(sqlite3_file *f)
{
    return own(f)->pMethods->xDeviceCharacteristics(own(f));
}
int shmMap(sqlite3_file *f, int region, int size, int extend, void volatile **at)
{
    return own(f)->pMethods->xShmMap(own(f), region, size, extend, at);
}
int shmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return own(f)->pMethods->xShmLock(own(f), offset, n, flags);
}
void shmBarrier(sqlite3_file *f)
{
    own(f)->pMethods->xShmBarrier(own(f));
}
int shmUnmap(sqlite3_file *f, int deleteFlag)
{
    return own(f)->pMethods->xShmUnmap(own(f), deleteFlag);
}
int fetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **at)
{
    StartWork::pulse();
    return own(f)->pMethods->xFetch(own(f), offset, amount, at);
}
int unfetch(sqlite3_file *f, sqlite3_int64 offset, void *at)
{
    return own(f)->pMethods->xUnfetch(own(f), offset, at);
}

// One table per version of the system layer's methods, so that SQLite asks this file for no more than that one can
// do (a file without shared memory takes no write-ahead log).
const sqlite3_io_methods *methodsLike(const sqlite3_io_methods *system)
{
    static const sqlite3_io_methods versions[] = {
        {1, close, read, write, truncate, sync, fileSize, lock, unlock, checkReservedLock, fileControl, sectorSize,
         deviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {2, close, read, write, truncate, sync, fileSize, lock, unlock, checkReservedLock, fileControl, sectorSize,
         deviceCharacteristics, shmMap, shmLock, shmBarrier, shmUnmap, nullptr, nullptr},
        {3, close, read, write, truncate, sync, fileSize, lock, unlock, checkReservedLock, fileControl, sectorSize,
         deviceCharacteristics, shmMap, shmLock, shmBarrier, shmUnmap, fetch, unfetch},
    };
    return &versions[std::clamp(system->iVersion, 1, 3) - 1];
}

int open(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *file = reinterpret_cast<File *>(f);
    file->own = reinterpret_cast<sqlite3_file *>(file + 1);
    const int rc = s_system->xOpen(s_system, name, file->own, flags, outFlags);
    // SQLite closes a file whose methods are set even where its open failed: the system's file, where it set its own.
    file->base.pMethods = file->own->pMethods ? methodsLike(file->own->pMethods) : nullptr;
    return rc;
}

int remove(sqlite3_vfs *, const char *name, int syncFolder)
{
    return s_system->xDelete(s_system, name, syncFolder);
}
int access(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return s_system->xAccess(s_system, name, flags, out);
}
int fullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return s_system->xFullPathname(s_system, name, size, out);
}
void *dlOpen(sqlite3_vfs *, const char *name)
{
    return s_system->xDlOpen(s_system, name);
}
void dlError(sqlite3_vfs *, int size, char *out)
{
    s_system->xDlError(s_system, size, out);
}
void (*dlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return s_system->xDlSym(s_system, handle, symbol);
}
void dlClose(sqlite3_vfs *, void *handle)
{
    s_system->xDlClose(s_system, handle);
}
int randomness(sqlite3_vfs *, int size, char *out)
{
    return s_system->xRandomness(s_system, size, out);
}
int sleep(sqlite3_vfs *, int microseconds)
{
    return s_system->xSleep(s_system, microseconds);
}
int currentTime(sqlite3_vfs *, double *out)
{
    return s_system->xCurrentTime(s_system, out);
}
int lastError(sqlite3_vfs *, int size, char *out)
{
    return s_system->xGetLastError(s_system, size, out);
}
int currentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return s_system->xCurrentTimeInt64(s_system, out);
}
int setSystemCall(sqlite3_vfs *, const char *name, sqlite3_syscall_ptr call)
{
    return s_system->xSetSystemCall(s_system, name, call);
}
sqlite3_syscall_ptr getSystemCall(sqlite3_vfs *, const char *name)
{
    return s_system->xGetSystemCall(s_system, name);
}
const char *nextSystemCall(sqlite3_vfs *, const char *name)
{
    return s_system->xNextSystemCall(s_system, name);
}

// Made the default once, as the program loads, so that no connection of any step opens beside it; the system's layer
// stays as it was beside it.
void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        s_system = sqlite3_vfs_find(nullptr);
        if (!s_system || s_system->iVersion < 3)
            return;
        static sqlite3_vfs layer = {3,
                                    int(sizeof(File)) + s_system->szOsFile,
                                    s_system->mxPathname,
                                    nullptr,
                                    "mervolin-pulsing",
                                    nullptr,
                                    open,
                                    remove,
                                    access,
                                    fullPathname,
                                    dlOpen,
                                    dlError,
                                    dlSym,
                                    dlClose,
                                    randomness,
                                    sleep,
                                    currentTime,
                                    lastError,
                                    currentTimeInt64,
                                    setSystemCall,
                                    getSystemCall,
                                    nextSystemCall};
        sqlite3_vfs_register(&layer, 1);
    });
}

[[maybe_unused]] const bool s_installed = [] {
    install();
    return true;
}();

} // namespace pulsing

} // namespace

StartWork::StartWork(Notice notice, int showAfterMs) : m_notice(std::move(notice)), m_showAfterMs(showAfterMs)
{
    m_since.start();
    if (m_notice && !t_current)
        t_current = this;
}

StartWork::~StartWork()
{
    if (t_current != this)
        return;
    for (sqlite3 *db : m_watched)
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
    t_current = nullptr;
    if (m_shown) {
        try {
            m_notice(QString());
        } catch (...) {
        }
    }
}

StartWork::Step::Step(const QString &words)
{
    StartWork *work = t_current;
    if (!work)
        return;
    m_counted = true;
    work->m_steps << words;
    if (work->m_shown)
        work->tell(words);
}

StartWork::Step::~Step()
{
    StartWork *work = t_current;
    if (!m_counted || !work || work->m_steps.isEmpty())
        return;
    // What shows is the step that goes on, from its next pulse: the next step, which often follows at once, says its
    // own words without the outer one's showing between them. Once none goes on, the last words stay until the end.
    work->m_steps.removeLast();
}

void StartWork::pulse()
{
    StartWork *work = t_current;
    if (!work || work->m_telling || work->m_steps.isEmpty())
        return;
    const QString &words = work->m_steps.last();
    if (work->m_shown ? words != work->m_toldWords || work->m_told.elapsed() >= kRepaintMs
                      : work->m_since.elapsed() >= work->m_showAfterMs)
        work->tell(words);
}

void StartWork::tell(const QString &words)
{
    m_telling = true;
    m_shown = true;
    m_toldWords = words;
    try {
        m_notice(words);
    } catch (...) {
    }
    m_told.start();
    m_telling = false;
}

void StartWork::watch(sqlite3 *db)
{
    StartWork *work = t_current;
    if (!work || !db)
        return;
    sqlite3_progress_handler(db, kStepsBetweenPulses, progress, nullptr);
    work->m_watched.push_back(db);
}

void StartWork::forget(sqlite3 *db)
{
    StartWork *work = t_current;
    if (!work)
        return;
    auto &watched = work->m_watched;
    watched.erase(std::remove(watched.begin(), watched.end(), db), watched.end());
}
