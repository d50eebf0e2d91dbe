#include "app/DatabaseDamage.h"

#include "app/Db.h"
#include "app/SchemaCheck.h"

#include <QStringList>

namespace DatabaseDamage
{

namespace
{

constexpr qsizetype kProblemsNamed = 3;

// The first table with a row whose record SQLite cannot read, in words; empty when every row reads. The integrity
// check reads every page but no row's record: a record whose header gives its values more bytes than the row holds
// passes it, and fails every read and update of the row's values ("database disk image is malformed").
QString unreadableRow(const Db &db)
{
    QStringList tables;
    {
        Stmt q = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                           "upper(sql) NOT LIKE 'CREATE VIRTUAL TABLE%' ORDER BY name"));
        while (q.step())
            tables << q.text(0);
    }
    for (const QString &table : std::as_const(tables)) {
        QStringList types;
        for (const QString &column : db.columnNames(table))
            types << QStringLiteral("typeof(%1)").arg(DbNames::quoted(column));
        if (types.isEmpty())
            continue;
        try {
            // Each value's type reads the whole header of its record and checks it against the row's size.
            db.scalarNumber(QStringLiteral("SELECT count(*) FROM %1 WHERE (%2) IS NULL")
                                .arg(DbNames::quoted(table), types.join(QStringLiteral(" || "))));
        } catch (const DbError &e) {
            return QStringLiteral("A row of the table %1 cannot be read: %2").arg(table, e.message());
        }
    }
    return QString();
}

} // namespace

QString integrityProblems(const Db &db)
{
    Stmt q = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    QStringList problems;
    while (q.step())
        problems << q.text(0);
    // The check walks the free-page list only as far as the header's count of it, read as a signed number: a count
    // past two thousand million reads as below zero and passes, while the first write that takes a free page
    // finds the list damaged and fails.
    const double freePages = db.scalarNumber(QStringLiteral("PRAGMA freelist_count"));
    const double pages = db.scalarNumber(QStringLiteral("PRAGMA page_count"));
    if (freePages < 0 || freePages >= pages) {
        problems.removeAll(QStringLiteral("ok"));
        problems.prepend(QStringLiteral("The header counts %1 free pages in a file of %2 pages.")
                             .arg(quint32(qint64(freePages)))
                             .arg(qint64(pages)));
    }
    if (problems == QStringList{QStringLiteral("ok")})
        return unreadableRow(db);
    // A damaged page can make SQLite list a hundred problems: the first few say enough.
    QString text = problems.mid(0, kProblemsNamed).join(QLatin1Char('\n'));
    if (problems.size() > kProblemsNamed)
        text += QStringLiteral("\n… and %1 more problems").arg(problems.size() - kProblemsNamed);
    return text;
}

QString found(const Db &db)
{
    QString problem;
    try {
        problem = integrityProblems(db);
        if (!problem.isEmpty())
            problem = QStringLiteral("The database is damaged:\n") + problem;
        else if (const QString foreign = SchemaCheck::foreignObjects(db); !foreign.isEmpty())
            problem = QStringLiteral("The database is damaged: ") + foreign;
        else if (const QString tables = SchemaCheck::columns(db); !tables.isEmpty())
            problem = QStringLiteral("The database is damaged: ") + tables;
    } catch (const DbError &e) {
        problem = QStringLiteral("The database is damaged: ") + e.message();
    }
    return problem.isEmpty() ? QString() : problem + QLatin1Char('\n') + wayOut();
}

QString wayOut()
{
    return QStringLiteral("Restore a good backup with Restore My Data (Admin, then Backups).");
}

} // namespace DatabaseDamage
