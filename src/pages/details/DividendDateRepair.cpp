/*
 * Rewrites dates stored as eight bare digits into dashed text, one column after another in a
 * single transaction. Rewritten values no longer match the pattern, so running it again changes
 * nothing.
 */
#include "pages/details/DividendDateRepair.h"

#include "app/Db.h"

namespace DividendDateRepair
{

int run(const Db &db)
{
    // Inserted as identifiers, which SQL cannot bind, so the list must stay fixed in code.
    static const char *const columns[] = {"divi_exDividendDate", "divi_declarationDate", "divi_recordDate",
                                          "divi_paymentDate", "divi_source_myRefreshDate"};
    int rewritten = 0;
    Transaction tx(db);
    for (const char *column : columns) {
        // GLOB with eight digit classes matches exactly eight ASCII digits, no more and no fewer.
        rewritten += db.exec(QStringLiteral("UPDATE common_DividendHistory "
                                            "SET %1 = substr(%1, 1, 4) || '-' || substr(%1, 5, 2) || '-' || "
                                            "substr(%1, 7, 2) "
                                            "WHERE %1 GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'")
                                 .arg(QLatin1String(column)));
    }
    tx.commit();
    // Counts values, not rows: a row with three undashed dates adds 3.
    return rewritten;
}

} // namespace DividendDateRepair
