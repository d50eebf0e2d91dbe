#pragma once

#include "app/Db.h"
#include "app/Schema.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A keyed database of the program's shared tables in an application folder, and a documents folder beside it.
class BackupFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(appFolder);
        QDir().mkpath(docs);
        db.open(dbFile, key);
        Schema::createSharedTables(db);
    }
    QStringList docFiles() const { return QDir(docs).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    const QString key = QStringLiteral("test-key-0123456");
    QTemporaryDir dir;
    const QString appFolder = dir.filePath(QStringLiteral("app"));
    const QString docs = dir.filePath(QStringLiteral("docs"));
    const QString dbFile = QDir(appFolder).filePath(QStringLiteral("mervolin.db"));
    Db db;
};
