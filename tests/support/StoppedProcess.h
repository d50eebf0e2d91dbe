#pragma once

#include <QFile>

#include <sys/types.h>

// The state /proc gives of a process of the test's ('T' once a stop signal has stopped it), '?' where it is gone.
inline char processState(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    const qsizetype name = line.lastIndexOf(')');
    return name >= 0 && name + 2 < line.size() ? line[name + 2] : '?';
}
