#include "calc/DividendDateRepair.h"

#include "app/Db.h"

namespace DividendDateRepair
{

int run(const Db &db)
{
    static const char *const columns[] = {"divi_exDividendDate", "divi_declarationDate", "divi_recordDate",
                                          "divi_paymentDate", "divi_source_myRefreshDate"};
    // Every page load runs this over the whole table, and nearly always nothing is left to rewrite: one
    // scan of all five columns says so, where the updates would scan once per column.
    if (db.scalarText(QStringLiteral("SELECT EXISTS (SELECT 1 FROM common_DividendHistory WHERE "
                                     "length(divi_exDividendDate) = 8 OR length(divi_declarationDate) = 8 OR "
                                     "length(divi_recordDate) = 8 OR length(divi_paymentDate) = 8 OR "
                                     "length(divi_source_myRefreshDate) = 8)")) != QLatin1String("1"))
        return 0;
    int rewritten = 0;
    // A savepoint, so the calculation run can repair inside its own transaction; alone it is one.
    db.execScript(QStringLiteral("SAVEPOINT mervolin_date_repair"));
    try {
        for (const char *column : columns) {
            // GLOB with eight digit classes matches exactly eight ASCII digits, no more and no fewer.
            rewritten +=
                db.exec(QStringLiteral("UPDATE common_DividendHistory "
                                       "SET %1 = substr(%1, 1, 4) || '-' || substr(%1, 5, 2) || '-' || "
                                       "substr(%1, 7, 2) "
                                       "WHERE length(%1) = 8 AND %1 GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'")
                            .arg(QLatin1String(column)));
        }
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

} // namespace DividendDateRepair
