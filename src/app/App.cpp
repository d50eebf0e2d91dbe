#include "app/App.h"

#include "app/AppConfig.h"
#include "app/Schema.h"
#include "app/UserParameters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

App *App::s_instance = nullptr;

namespace {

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

QString childFolder(QStandardPaths::StandardLocation location)
{
    const QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty())
        throw FatalError(QStringLiteral("The system names no folder for %1")
                             .arg(QStandardPaths::displayName(location)));
    const QString folder = QDir(base).filePath(QLatin1String(kFolderName));
    if (!QDir().mkpath(folder))
        throw FatalError(QStringLiteral("Could not create the folder %1").arg(folder));
    return folder;
}

// A statement that fails inside a start-up step ends the start with a message naming the step.
void runStep(const char *name, const std::function<void()> &step)
{
    try {
        step();
    } catch (const DbError &e) {
        throw FatalError(QStringLiteral("%1 failed: %2").arg(QLatin1String(name), e.message()));
    }
}

} // namespace

#define MERVOLIN_STEP(method) runStep(#method, [this] { method(); })

App::App()
{
    s_instance = this;
}

App::~App()
{
    if (s_instance == this)
        s_instance = nullptr;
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
    m_00_createOrUpdateAndIntantiateDatabase();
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

bool App::isPlainDatabaseFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The first line, up to its line end: a line shorter than six characters is not the plain header.
    const QByteArray firstLine = f.readLine(7);
    return firstLine.size() == 6 && !firstLine.contains('\n') && firstLine.toLower() == "sqlite";
}

void App::m_00_createOrUpdateAndIntantiateDatabase()
{
    p_applicationFolder = childFolder(QStandardPaths::GenericDataLocation);
    p_documentsFolder = childFolder(QStandardPaths::DocumentsLocation);
    p_db_file = QDir(p_applicationFolder).filePath(QLatin1String(kDbFileName));

    AppConfig::ensureDefaults();
    p_dbKey = AppConfig::databaseKey();

    try {
        // A new file is created empty and encrypted; SQLCipher writes its first page with the first table.
        if (!QFileInfo::exists(p_db_file))
            p_db.open(p_db_file, p_dbKey);
        const bool plain = isPlainDatabaseFile(p_db_file);
        p_db.open(p_db_file, plain ? QString() : p_dbKey);
        m_openedPlain = plain;
    } catch (const DbError &e) {
        p_db.close();
        // Names only: the label has room for a sentence, and the README says where both files live.
        throw FatalError(QStringLiteral("Could not open the database file %1 with the key in %2: %3")
                             .arg(QFileInfo(p_db_file).fileName(), QFileInfo(AppConfig::filePath()).fileName(),
                                  e.message()));
    }

    MERVOLIN_STEP(m_0_CreateTable_all_MarketData);
    MERVOLIN_STEP(m_0_CreateTable_common_DividendHistory);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_Stocks_Stocks);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_Details_Dividends);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_Details_Ledger);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_MyTrades_MyTrades);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_MarketData_MarketData);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_MarketData_DividendsHistory);
    MERVOLIN_STEP(m_0_CreateTable_common_StockData_plus_ClientData);
    MERVOLIN_STEP(m_0_CreateTable_user_Clients);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_winBackups);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_winClients);
    MERVOLIN_STEP(m_0_CreateTable_user_dvColumns_winFollowedStocks);
    MERVOLIN_STEP(m_0_CreateTable_user_Parameters);
    MERVOLIN_STEP(m_user_Parameters_setDefaultValues);

    // An encrypted file is left as it is: rewriting it at every start would only risk it.
    if (m_openedPlain)
        encryptPlainDatabase();
}

void App::encryptPlainDatabase()
{
    const QString target = p_db_file;
    const QString temp = target + QStringLiteral(".encrypting");
    auto failed = [&](const QString &why) {
        QFile::remove(temp);
        return FatalError(QStringLiteral("Could not encrypt the database file %1: %2").arg(target, why));
    };

    if (QFileInfo::exists(temp) && !QFile::remove(temp))
        throw failed(QStringLiteral("a leftover %1 cannot be removed").arg(temp));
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
        throw failed(e.message());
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
        p_db.open(target, p_dbKey);
    } catch (const DbError &e) {
        throw FatalError(QStringLiteral("Could not reopen the encrypted database file %1: %2").arg(target, e.message()));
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
    runCreateTableStep(Schema::commonDividendHistorySql(), QStringLiteral("Failed Alphavantage common_DividendHistory"));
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
    p_sql = QStringLiteral("SELECT count(*) AS count FROM user_Clients WHERE email = ?");
    if (p_db.scalarText(p_sql, {demo}).toLongLong() == 0) {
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
    auto md5Hex = [](const QByteArray &bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    };
    QByteArray h = md5Hex(t.toUtf8());
    for (qint64 i = 0; i <= n; ++i)
        h = md5Hex(h);
    return QStringLiteral("v5_") + QString::fromLatin1(h);
}

// ---------------------------------------------------------------- settings

void App::m_0_CreateTable_user_Parameters()
{
    runCreateTableStep(Schema::userParametersSql(), QStringLiteral("Failed to connect m_0_CreateTable_user_Parameters"));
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
