// The setting file reader: what a user writes by hand, or whatever a broken disk leaves there.
#include "FuzzTarget.h"

#include "app/SettingFile.h"

#include <QByteArray>
#include <QString>

MERVOLIN_FUZZ_TARGET(setting_file)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<SettingFile> file = SettingFile::parse(bytes);
    if (!file)
        return;
    // Read as it stands, it writes back byte for byte.
    FUZZ_CHECK(file->bytes() == bytes);

    const std::optional<QString> key = file->value(QStringLiteral("database"), QStringLiteral("key"));
    const std::optional<QString> tiingo = file->value(QStringLiteral("services"), QStringLiteral("tiingo"));
    if (key)
        FUZZ_CHECK(!key->contains(QLatin1Char('\n')));

    // Adding the missing entries keeps every existing one, and the file reads back with all of them.
    SettingFile changed = *file;
    if (!key)
        changed.add(QStringLiteral("database"), QStringLiteral("key"), QStringLiteral("Qv7-mR2x!L9pK4tW"));
    if (!tiingo)
        changed.add(QStringLiteral("services"), QStringLiteral("tiingo"), QStringLiteral("https://api.tiingo.com"));
    std::optional<SettingFile> reread = SettingFile::parse(changed.bytes());
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(reread->value(QStringLiteral("database"), QStringLiteral("key")) ==
               (key ? key : QStringLiteral("Qv7-mR2x!L9pK4tW")));
    FUZZ_CHECK(reread->value(QStringLiteral("services"), QStringLiteral("tiingo")) ==
               (tiingo ? tiingo : QStringLiteral("https://api.tiingo.com")));
    if (key && tiingo)
        FUZZ_CHECK(changed.bytes() == bytes);
}
