#include "app/AppConfig.h"

#include "app/FatalError.h"
#include "app/PrivateFolder.h"
#include "app/SettingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace
{

constexpr auto kFolder = "quorvend-mervolin";
constexpr auto kFile = "mervolin.conf";
const QString kDatabaseGroup = QStringLiteral("database");
const QString kKeyName = QStringLiteral("key");
const QString kServicesGroup = QStringLiteral("services");

struct Service {
    const char *name;
    const char *url;
};
const Service kServices[] = {
    {"alphavantage", "https://www.alphavantage.co"},
    {"tiingo", "https://api.tiingo.com"},
    {"marketstack", "https://api.marketstack.com"},
};

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The file as it stands; an empty text when there is none. Throws FatalError when it cannot be read or
// is not a text of settings: such a file is reported and left as it is.
SettingFile readFile(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return *SettingFile::parse(QByteArray());
    if (!f.open(QIODevice::ReadOnly))
        throw FatalError(QStringLiteral("The settings file %1 cannot be read: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw FatalError(QStringLiteral("The settings file %1 cannot be read: %2").arg(path, f.errorString()));
    std::optional<SettingFile> file = SettingFile::parse(bytes);
    if (!file)
        throw FatalError(QStringLiteral("The settings file %1 cannot be read: it is not a text file").arg(path));
    return *file;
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
    // Made, or narrowed again, for its owner only, before anything is read from it: whoever may replace this
    // file chooses the servers that receive the access keys.
    const QString folderFailure = PrivateFolder::ensure(folderPath());
    if (!folderFailure.isEmpty())
        throw FatalError(QStringLiteral("The settings folder %1 cannot be used: %2.").arg(folderPath(), folderFailure));

    const QString path = filePath();
    SettingFile file = readFile(path);

    const std::optional<QString> key = file.value(kDatabaseGroup, kKeyName);
    // A key written empty is a mistake to show, not a gap to fill: a default written over it would
    // encrypt the database with a key the user never chose.
    if (key && key->isEmpty())
        throw FatalError(QStringLiteral("The database key in %1 is empty: write your key after \"key=\" or remove "
                                        "that line")
                             .arg(path));

    bool changed = false;
    if (!key) {
        file.add(kDatabaseGroup, kKeyName, defaultDatabaseKey());
        changed = true;
    }
    for (const Service &s : kServices) {
        if (!file.value(kServicesGroup, QLatin1String(s.name))) {
            file.add(kServicesGroup, QLatin1String(s.name), QLatin1String(s.url));
            changed = true;
        }
    }

    if (!changed) {
        // Only its owner may read the key.
        if (QFile::permissions(path) & ~(kOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser))
            QFile::setPermissions(path, kOwnerOnly);
        return;
    }

    // Written whole beside the old file and then renamed over it: a full disk leaves the old file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw FatalError(QStringLiteral("Could not write the settings file %1: %2").arg(path, out.errorString()));
    out.setPermissions(kOwnerOnly);
    out.write(file.bytes());
    if (!out.commit())
        throw FatalError(QStringLiteral("Could not write the settings file %1: %2").arg(path, out.errorString()));
    QFile::setPermissions(path, kOwnerOnly);
}

QString AppConfig::databaseKey()
{
    return readFile(filePath()).value(kDatabaseGroup, kKeyName).value_or(QString());
}

QString AppConfig::serviceBaseUrl(const QString &service)
{
    return readFile(filePath()).value(kServicesGroup, service).value_or(QString()).trimmed();
}
