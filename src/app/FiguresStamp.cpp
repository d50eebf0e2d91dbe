#include "app/FiguresStamp.h"

#include "app/Db.h"
#include "app/TextConv.h"
#include "app/UserParameters.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace
{

// The database file itself: a restore puts another file in its place (a rename), whatever figures it holds, while
// every write of SQLite's goes into the file in place. Empty where the system gives no identity.
QString fileIdentity(const Db &db)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(db.path()).constData(), &st) == 0)
        return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
#else
    Q_UNUSED(db);
#endif
    return QString();
}

// A database without the settings table (made by hand, not by the start) keeps no stamp: every recalculation runs.
bool keepsStamp(const Db &db)
{
    return db.scalarNumber(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                           {QStringLiteral("user_Parameters")}) > 0;
}

qint64 changeCount(const Db &db)
{
    return UserParameters(db).text(Param::figuresChanges).value_or(QString()).toLongLong();
}

} // namespace

QString FiguresStamp::now(const Db &db)
{
    const QString selected =
        db.scalarText(QStringLiteral("SELECT key FROM user_Clients WHERE selected = 'True' LIMIT 1"));
    return QStringLiteral("%1 %2 %3 %4").arg(changeCount(db)).arg(selected, TextConv::todaySql(), fileIdentity(db));
}

bool FiguresStamp::current(const Db &db, QString *stampNow)
{
    const bool kept = keepsStamp(db);
    const std::optional<QString> stored = kept ? UserParameters(db).text(Param::figuresCurrentAt) : std::nullopt;
    const QString stamp = kept ? now(db) : QString();
    if (stampNow)
        *stampNow = stamp;
    return stored && *stored == stamp;
}

void FiguresStamp::stored(const Db &db, const QString &stamp)
{
    if (!stamp.isEmpty() && keepsStamp(db))
        UserParameters(db).store(Param::figuresCurrentAt, stamp);
}

void FiguresStamp::changed(const Db &db)
{
    if (keepsStamp(db))
        UserParameters(db).store(Param::figuresChanges, QString::number(changeCount(db) + 1));
}
