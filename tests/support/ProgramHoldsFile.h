#pragma once

#include "app/App.h"
#include "app/Db.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <unistd.h>

// Another process on the program's database file, as the sqlcipher shell is (tests/support/OtherProgram.cpp): whatever
// the program opened and closed beside SQLite, it still holds SQLite's reading lock on the file, so that the other
// process, closing, does not take itself for the file's last user, fold the log in and remove it under the program;
// and the log and its index are still beside the file.
namespace ProgramHoldsFile
{

// What the other program printed for these arguments; its failure is the test's.
inline QString otherProgram(const QStringList &arguments)
{
    QProcess other;
    other.start(QStringLiteral(MERVOLIN_OTHER_PROGRAM), arguments);
    EXPECT_TRUE(other.waitForFinished(30000)) << "the other program did not end";
    EXPECT_EQ(other.exitCode(), 0) << QString::fromLocal8Bit(other.readAllStandardError()).toStdString();
    return QString::fromUtf8(other.readAllStandardOutput()).trimmed();
}

// The program's reading lock on `file`, seen from another process (F_GETLK), and the log and its index beside it.
inline void expectHeld(const QString &file)
{
    EXPECT_EQ(otherProgram({QStringLiteral("lock"), file}), QStringLiteral("held %1").arg(::getpid()))
        << "the program no longer holds its reading lock on the file";
    for (const char *ending : {"-wal", "-shm"})
        EXPECT_TRUE(QFileInfo::exists(file + QLatin1String(ending))) << ending << " was removed";
}

// As a main window a test showed ends (tests/support/TestMain.cpp watches every one), after the test's steps and with
// the window's connection still open, so that every window test asks it of whatever it did: the program holds its
// file. Only a file with a write-ahead log keeps a reading lock
// while the program is idle (a file system that refuses the log leaves the rollback journal), and a test whose
// connection is closed (a restore that ended the program, a start it refused) holds nothing.
inline void expectHeldAtTheEnd(const App &app)
{
    if (!app.p_db.isOpen())
        return;
    QString mode;
    try {
        mode = app.p_db.scalarText(QStringLiteral("PRAGMA journal_mode"));
    } catch (const DbError &) {
        // A file too damaged to say its mode is still held as SQLite opened it.
        mode = QStringLiteral("wal");
    }
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return;
    SCOPED_TRACE("as the test ends, the window's connection open");
    expectHeld(app.p_db_file);
}

} // namespace ProgramHoldsFile
