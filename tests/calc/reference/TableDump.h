#pragma once

#include "app/Db.h"
#include "app/TextConv.h"

#include <QStringList>

#include <cstring>

// Every row of every table of the database, a line each: the table, the row id and each column's
// type and exact value (a real by its bits, then its shortest text). Two databases that hold the
// same give the same lines.
inline QStringList tableDump(const Db &db)
{
    QStringList lines;
    QStringList tables;
    {
        Stmt q = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (q.step())
            tables << q.text(0);
    }
    for (const QString &table : tables) {
        Stmt q = db.prepare("SELECT rowid, * FROM " + DbNames::quoted(table) + " ORDER BY rowid");
        while (q.step()) {
            QString line = table + QLatin1Char('|') + q.text(0);
            for (int c = 1; c < q.columnCount(); ++c) {
                line += QLatin1Char('|') + q.columnName(c) + QLatin1Char('=');
                if (q.type(c) == 2 /* SQLITE_FLOAT */) {
                    const double v = q.real(c);
                    quint64 bits = 0;
                    std::memcpy(&bits, &v, sizeof bits);
                    line +=
                        QStringLiteral("real:%1(%2)").arg(bits, 16, 16, QLatin1Char('0')).arg(TextConv::fromDouble(v));
                } else {
                    line += QString::number(q.type(c)) + QLatin1Char(':') + q.text(c);
                }
            }
            lines << line;
        }
    }
    return lines;
}

// The first differences of two dumps, the differing columns of each differing row.
inline QString dumpDifferences(const QStringList &a, const QStringList &b, int most = 5)
{
    QString report;
    if (a.size() != b.size())
        report += QStringLiteral("\n  %1 rows against %2").arg(a.size()).arg(b.size());
    int shown = 0;
    for (int i = 0; i < std::min(a.size(), b.size()) && shown < most; ++i) {
        if (a.at(i) == b.at(i))
            continue;
        const QStringList x = a.at(i).split(QLatin1Char('|'));
        const QStringList y = b.at(i).split(QLatin1Char('|'));
        report += QStringLiteral("\n  %1 row %2:").arg(x.value(0), x.value(1));
        for (int c = 2; c < std::max(x.size(), y.size()); ++c)
            if (x.value(c) != y.value(c))
                report += QStringLiteral("\n    %1  against  %2").arg(x.value(c), y.value(c));
        ++shown;
    }
    return report;
}
