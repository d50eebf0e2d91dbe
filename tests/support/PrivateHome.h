#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdlib>

// Points HOME and the XDG folders into `home`, so that nothing a run does touches the real ones.
inline void usePrivateHome(const QTemporaryDir &home)
{
    const QByteArray h = home.path().toUtf8();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
}
