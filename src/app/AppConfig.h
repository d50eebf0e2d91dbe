#pragma once

#include <QString>

// The program's own setting file: $XDG_CONFIG_HOME/quorvend-mervolin/mervolin.conf (INI), mode 0600.
//   [database] key          the database key
//   [services] alphavantage, tiingo, marketstack   base addresses (scheme and host) of the market data services
// Missing entries are written with their defaults; entries a user has set are never replaced.
// The key is never logged or shown.
class AppConfig
{
public:
    // The default key: the same on every machine, so a database still opens after the setting file is lost.
    static QString defaultDatabaseKey();
    // Official base addresses; an empty text for an unknown service name.
    static QString defaultServiceBaseUrl(const QString &service);

    static QString folderPath();
    static QString filePath();

    // Writes the missing entries (and the file, with mode 0600). Throws FatalError when the file cannot be written.
    static void ensureDefaults();
    // The key from the file (ensureDefaults first).
    static QString databaseKey();
    // "alphavantage", "tiingo" or "marketstack" (ensureDefaults first).
    static QString serviceBaseUrl(const QString &service);
};
