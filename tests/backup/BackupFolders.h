#pragma once

#include "app/App.h"
#include "app/Db.h"
#include "app/Schema.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A keyed database of the program in an application folder (its shared tables and the client list every start
// makes: the demo account, selected, with its tables), and a documents folder beside it.
class BackupFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(appFolder);
        QDir().mkpath(docs);
        db.open(dbFile, key, Db::Create::IfMissing);
        Schema::createSharedTables(db);
        const QString demoKey = App::m_1_createClientKey(App::demoAccountEmail());
        db.exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'True')"),
                {App::demoAccountEmail(), demoKey});
        Schema::createClientTables(db, demoKey);
    }
    QStringList docFiles() const { return QDir(docs).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    const QString key = QStringLiteral("test-key-0123456");
    QTemporaryDir dir;
    const QString appFolder = dir.filePath(QStringLiteral("app"));
    const QString docs = dir.filePath(QStringLiteral("docs"));
    const QString dbFile = QDir(appFolder).filePath(QStringLiteral("mervolin.db"));
    Db db;
};
