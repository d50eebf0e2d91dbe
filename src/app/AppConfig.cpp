#include "app/AppConfig.h"

#include "app/App.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

constexpr auto kFolder = "quorvend-mervolin";
constexpr auto kFile = "mervolin.conf";
constexpr auto kKeyEntry = "database/key";

struct Service
{
    const char *name;
    const char *url;
};
const Service kServices[] = {
    {"alphavantage", "https://www.alphavantage.co"},
    {"tiingo", "https://api.tiingo.com"},
    {"marketstack", "https://api.marketstack.com"},
};

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString readEntry(const QString &entry)
{
    QSettings settings(AppConfig::filePath(), QSettings::IniFormat);
    return settings.value(entry).toString();
}

} // namespace

QString AppConfig::defaultDatabaseKey()
{
    return QStringLiteral("Qv7-mR2x!L9pK4tW");
}

QString AppConfig::defaultServiceBaseUrl(const QString &service)
{
    for (const Service &s : kServices)
        if (service == QLatin1String(s.name))
            return QLatin1String(s.url);
    return QString();
}

QString AppConfig::folderPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QLatin1String(kFolder));
}

QString AppConfig::filePath()
{
    return QDir(folderPath()).filePath(QLatin1String(kFile));
}

void AppConfig::ensureDefaults()
{
    const QString path = filePath();
    if (!QDir().mkpath(folderPath()))
        throw FatalError(QStringLiteral("Could not create the settings folder %1").arg(folderPath()));
    // Create the file owner-only before the key goes in; QSettings keeps the permissions of an existing file.
    if (!QFile::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly, kOwnerOnly))
            throw FatalError(QStringLiteral("Could not create the settings file %1: %2").arg(path, f.errorString()));
    }
    QFile::setPermissions(path, kOwnerOnly);

    QSettings settings(path, QSettings::IniFormat);
    bool changed = false;
    // An empty key cannot encrypt anything, so it counts as missing.
    if (settings.value(QLatin1String(kKeyEntry)).toString().isEmpty()) {
        settings.setValue(QLatin1String(kKeyEntry), defaultDatabaseKey());
        changed = true;
    }
    for (const Service &s : kServices) {
        const QString entry = QStringLiteral("services/") + QLatin1String(s.name);
        if (!settings.contains(entry)) {
            settings.setValue(entry, QLatin1String(s.url));
            changed = true;
        }
    }
    if (changed) {
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw FatalError(QStringLiteral("Could not write the settings file %1").arg(path));
        QFile::setPermissions(path, kOwnerOnly);
    }
    if (settings.status() == QSettings::FormatError)
        throw FatalError(QStringLiteral("The settings file %1 cannot be read").arg(path));
}

QString AppConfig::databaseKey()
{
    return readEntry(QLatin1String(kKeyEntry));
}

QString AppConfig::serviceBaseUrl(const QString &service)
{
    return readEntry(QStringLiteral("services/") + service);
}
