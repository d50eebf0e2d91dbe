#include "support/PrivateHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cstdlib>

// Test databases sync every change to disk (hundreds of syncs for one start-up), so on a machine busy
// writing, a test that takes a fraction of a second can take minutes and hit its time limit. Temporary
// folders go to memory where the system offers it, which makes a sync cost nothing.
static void useMemoryForTemporaryFolders()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QStorageInfo storage(shm);
    if (storage.isValid() && storage.isReady() && !storage.isReadOnly() &&
        storage.bytesAvailable() > 1024LL * 1024 * 1024 && QFileInfo(shm).isWritable())
        setenv("TMPDIR", QFile::encodeName(shm).constData(), 1);
}

// Every test process runs with its own empty HOME, so nothing touches the real one.
int main(int argc, char **argv)
{
    useMemoryForTemporaryFolders();
    QTemporaryDir home;
    usePrivateHome(home);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
