// Another program that uses the database file beside Mervolin, as the sqlcipher shell does: a process of its own, so
// that SQLite's locks between it and the program are the system's, not one process's shared table.
//
//   other_program lock <file>               prints "held <pid>" where a process holds a lock in the range SQLite's
//                                           readers lock (another's reading lock), else "free"
//   other_program sql <file> <key> <sql>    opens the file with the passphrase, runs the statements, prints each
//                                           row's values separated by tabs, and closes it as the shell does
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// SQLite's lock bytes on Unix: the reading locks take SHARED_SIZE bytes from SHARED_FIRST.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

int lock(const char *file)
{
    const int fd = ::open(file, O_RDWR);
    if (fd < 0) {
        std::perror(file);
        return 1;
    }
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kSharedFirst;
    probe.l_len = kSharedSize;
    const int rc = ::fcntl(fd, F_GETLK, &probe);
    ::close(fd);
    if (rc != 0) {
        std::perror("F_GETLK");
        return 1;
    }
    if (probe.l_type == F_UNLCK)
        std::printf("free\n");
    else
        std::printf("held %ld\n", long(probe.l_pid));
    return 0;
}

int row(void *, int columns, char **values, char **)
{
    for (int c = 0; c < columns; ++c)
        std::printf("%s%s", c ? "\t" : "", values[c] ? values[c] : "NULL");
    std::printf("\n");
    return 0;
}

int sql(const char *file, const char *key, const char *statements)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "open: %s\n", db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return 1;
    }
    if (*key && sqlite3_key(db, key, int(std::strlen(key))) != SQLITE_OK) {
        std::fprintf(stderr, "key: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    sqlite3_busy_timeout(db, 5000);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, statements, row, nullptr, &error);
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "%s\n", error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    // The shell's close: where it takes itself for the file's last user, it folds the log in and removes it.
    if (sqlite3_close(db) != SQLITE_OK)
        return 1;
    return rc == SQLITE_OK ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "lock") == 0)
        return lock(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "sql") == 0)
        return sql(argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: %s lock <file> | sql <file> <key> <statements>\n", argv[0]);
    return 2;
}
