#include "calc/DividendDateRepair.h"

#include "app/Db.h"

namespace DividendDateRepair
{

namespace
{

const char *const kColumns[] = {"divi_exDividendDate", "divi_declarationDate", "divi_recordDate", "divi_paymentDate",
                                "divi_source_myRefreshDate"};

// Rewrites the columns in the rows `where` names (bound to `params`), within a savepoint of the caller's.
int rewrite(const Db &db, const QString &where, const QStringList &params)
{
    int rewritten = 0;
    db.execScript(QStringLiteral("SAVEPOINT mervolin_date_repair"));
    try {
        for (const char *column : kColumns)
            // GLOB with eight digit classes matches exactly eight ASCII digits, no more and no fewer.
            rewritten += db.exec(QStringLiteral("UPDATE common_DividendHistory "
                                                "SET %1 = substr(%1, 1, 4) || '-' || substr(%1, 5, 2) || '-' || "
                                                "substr(%1, 7, 2) "
                                                "WHERE %2 length(%1) = 8 AND %1 GLOB "
                                                "'[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'")
                                     .arg(QLatin1String(column), where),
                                 params);
    } catch (const DbError &) {
        try {
            db.execScript(QStringLiteral("ROLLBACK TO mervolin_date_repair; RELEASE mervolin_date_repair"));
        } catch (const DbError &) {
            // SQLite may already have ended the transaction after the error.
        }
        throw;
    }
    db.execScript(QStringLiteral("RELEASE mervolin_date_repair"));
    return rewritten;
}

const QString kAnyEightLong = QStringLiteral(
    "(length(divi_exDividendDate) = 8 OR length(divi_declarationDate) = 8 OR length(divi_recordDate) = 8 OR "
    "length(divi_paymentDate) = 8 OR length(divi_source_myRefreshDate) = 8)");

} // namespace

int run(const Db &db, const QStringList &symbols)
{
    QStringList due;
    {
        Stmt any = db.prepare(QStringLiteral("SELECT 1 FROM common_DividendHistory WHERE divi_symbol = ? AND ") +
                              kAnyEightLong + QStringLiteral(" LIMIT 1"));
        for (const QString &symbol : symbols) {
            any.bind(1, symbol);
            if (any.step())
                due << symbol;
            any.reset();
        }
    }
    int rewritten = 0;
    for (const QString &symbol : due)
        rewritten += rewrite(db, QStringLiteral("divi_symbol = ? AND"), {symbol});
    return rewritten;
}

int run(const Db &db)
{
    // Every page load runs this over the whole table, and nearly always nothing is left to rewrite: one
    // scan of all five columns says so, where the updates would scan once per column.
    if (db.scalarText(QStringLiteral("SELECT EXISTS (SELECT 1 FROM common_DividendHistory WHERE ") + kAnyEightLong +
                      QLatin1Char(')')) != QLatin1String("1"))
        return 0;
    return rewrite(db, QString(), {});
}

} // namespace DividendDateRepair
