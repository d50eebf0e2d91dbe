#pragma once

#include "app/Db.h"
#include "app/FatalError.h"
#include "app/StartCopy.h"
#include "app/StartWork.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

// The one application object: shared state of every window and job, and the start-up sequence.
class App : public QObject
{
    Q_OBJECT
public:
    App();
    ~App() override;
    static App *instance();

    // Start-up: seeds the calendar date, runs the database bootstrap and the default grid columns.
    // Throws FatalError for a condition that must end the program.
    void Event_Opening();
    void m_storeMonthAsWord();

    // Database bootstrap and schema.
    void m_00_createOrUpdateAndIntantiateDatabase();
    // The start's reading and completing of the open database (whatever file the user put in place or a
    // restore left): its tables checked, the missing ones and settings rows made, the client list checked. On the
    // copy a start after a crash checks first, what the file alone needs made and takes long (the symbol index of a
    // file from before it) is only read as its making reads it. Throws FatalError naming what cannot be used.
    enum class Reading { TheFile, CheckedCopy };
    void completeDatabase(Reading reading = Reading::TheFile);
    // The grids' default columns, where a table has none.
    void buildDefaultGridColumns();
    void m_0_CreateTable_all_MarketData();
    void m_0_CreateTable_common_DividendHistory();
    void m_0_CreateTable_user_dvColumns_Stocks_Stocks();
    void m_0_CreateTable_user_dvColumns_Details_Dividends();
    void m_0_CreateTable_user_dvColumns_Details_Ledger();
    void m_0_CreateTable_user_dvColumns_MyTrades_MyTrades();
    void m_0_CreateTable_user_dvColumns_MarketData_MarketData();
    void m_0_CreateTable_user_dvColumns_MarketData_DividendsHistory();
    void m_0_CreateTable_common_StockData_plus_ClientData();
    void m_0_CreateTable_user_Clients();
    void m_0_CreateTable_user_dvColumns_winBackups();
    void m_0_CreateTable_user_dvColumns_winClients();
    void m_0_CreateTable_user_dvColumns_winFollowedStocks();
    void m_0_CreateTable_user_Parameters();
    void m_user_Parameters_setDefaultValues();
    static QString m_1_createClientKey(const QString &clientEmail);

    // The built-in demo account's identifier (its row and tables always exist).
    static QString demoAccountEmail();
    // The seventeen settings with their defaults, in insertion order.
    static const QList<QPair<QString, QString>> &parameterDefaults();
    // True when the file starts with "SQLite" (letter case ignored) on its first line: a plain database.
    // An empty, short, missing or encrypted file is not plain.
    static bool isPlainDatabaseFile(const QString &path);

    // Default grid columns.
    void m_10_buildDefaultColumns(const QString &table, const QString &rows);
    void m_1_buildDefaultGridColumnsStocks();
    void m_1_buildDefaultGridColumnsMarketData();
    void m_1_buildDefaultGridColumnsDetailsDividends();
    void m_1_buildDefaultGridColumnsDetailsTrades();
    void m_1_buildDefaultGridColumnsMyTrades();
    void m_1_buildDefaultGridColumns_winBackups();
    void m_1_buildDefaultGridColumns_winClients();
    void m_1_buildDefaultGridColumns_winFollowedStocks();

    // Database and statement.
    Db p_db;
    QString p_sql;
    QString p_dbKey;

    // Folders.
    QString p_applicationFolder;
    QString p_documentsFolder;
    QString p_db_file;

    // Current client and current symbol.
    QString p_clientKey;
    QString p_clientEmail;
    // Counts the imports that replaced the current client's book under the same key: for the main window, a
    // change of client as much as a switch is.
    int p_clientBookReplaced = 0;
    QString p_currentSelectionSymbol = QStringLiteral("Symbol");
    QString p_currentSelectionCompany = QStringLiteral("Company Name");

    // Calendar hand-off.
    QDateTime p_theDate;
    QString p_monthSelectedAsWord;
    qint64 p_CalendarLeft = 0;
    qint64 p_CalendarTop = 0;

    // Other shared values.
    QString p_ServiceKey;
    QString p_FontName = QStringLiteral("Helvetica");
    QString p_Searchbox_Stocks;
    QString p_Searchbox_MarketData;
    QString p_Searchbox_MyTrades;

    // The path every connection opens the database by: through the data folder held open since the start's
    // check, so that its journal is written into that folder even if another user moves it and puts something
    // else in its place; the folder's path when it could not be held.
    QString databaseOpenPath() const;

    // The database file and its logs as the start found them, where a log lay beside the file; a restore offered by
    // the start keeps these in place of the file its connection may have changed. Dropped once the start has opened.
    StartCopy &startCopy() { return m_startCopy; }

    // Closes the window's connection. Never throws.
    void closeDatabase();

    // What the start is doing, told to `notice` where a step of it runs longer than `showAfterMs` (StartWork): main()
    // gives the window that shows it. None by default.
    void setStartNotice(StartWork::Notice notice, int showAfterMs = 1000);

private:
    // Reads every row of the tables the start reads as far as its last value. Throws FatalError::Of::Data naming the
    // table of a row whose record does not read.
    void readRowsWhole(const Db &db);
    // Settings rows of older versions that kept the figures' stamp inside the file.
    void removeStampRows();
    // A table-creation step: the connection test, then the statement. Throws FatalError(failure) when the test
    // fails; an empty failure text means no test.
    void runCreateTableStep(const QString &sql, const QString &failure);
    // Exports a plain database into an encrypted copy beside it, then puts the copy in its place.
    void encryptPlainDatabase();
    // Throws FatalError when the database file cannot take a change; changes nothing.
    void ensureDatabaseWritable();
    // The missing database file, made encrypted with its first page written. Throws FatalError.
    void createDatabaseFile();
    // The start's words for a database file that did not open (`plain`: opened without a key), closed again: one
    // whose contents do not read is FatalError::Of::File. Whether the program's default key opens it is tried on
    // `copy` (the copy the start checks), or on a copy of the file made for it, never on the file itself.
    FatalError unopened(bool plain, const DbError &e, const QString &copy = QString());
    // Where a log lies beside the file: every step of the start runs first on a copy of the file and its logs, so
    // that a file the start refuses never gets a connection that may write it. Throws FatalError; the connection is
    // closed again.
    void checkOnACopyFirst(bool plain);
    void takeFileAsFound();
    FatalError checkCopyFailure(const QString &failure) const;
    // The start's steps on `copy` (the file's log read into it), closed again whatever they find.
    void completeCopy(StagedFile &copy, bool plain);

    bool m_openedPlain = false;
    int m_dataFolderFd = -1;
    QString m_instanceFolder; // the data folder whose instance lock this start holds (holdInstanceLock)
    StartCopy m_startCopy;
    StartWork::Notice m_startNotice;
    int m_startNoticeAfterMs = 1000;
    static App *s_instance;
};

// The running application object.
inline App &app()
{
    return *App::instance();
}
