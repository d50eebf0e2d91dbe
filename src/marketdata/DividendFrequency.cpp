/*
 * Turns the number of a symbol's dividends after a cutoff date into a frequency word and stores
 * it. One cutoff serves the whole list; each symbol is then checked, counted and written in turn
 * through three statements prepared once.
 */
#include "marketdata/DividendFrequency.h"

#include "app/Db.h"
#include "app/TextConv.h"

namespace DividendFrequency
{

QString word(int n)
{
    if (n >= 51 && n <= 54)
        return QStringLiteral("Weekly");
    if (n >= 11 && n <= 14)
        return QStringLiteral("Monthly");
    if (n >= 7 && n <= 9)
        return QStringLiteral("Bi-Monthly");
    if (n >= 3 && n <= 5)
        return QStringLiteral("Quarterly");
    if (n == 2)
        return QStringLiteral("Semi-Annual");
    if (n == 1)
        return QStringLiteral("Annual");
    // Counts outside the bands, such as 0, 6, 10, 20 or 55, give no word.
    return QString();
}

QString cutoffDate(const QDateTime &now)
{
    return TextConv::sqlDate(now.date().addDays(-365));
}

QStringList deriveInto(const Db &db, const QStringList &symbols, const QDateTime &now)
{
    const QString cutoff = cutoffDate(now);
    QStringList written;
    Stmt missing = db.prepare(QStringLiteral(
        "SELECT count(*) FROM all_MarketData WHERE symbol = ? AND (divi_Frequency IS NULL OR divi_Frequency = '')"));
    Stmt dividends = db.prepare(QStringLiteral(
        "SELECT count(*) FROM common_DividendHistory WHERE divi_symbol = ? AND divi_exDividendDate > ?"));
    Stmt write = db.prepare(QStringLiteral("UPDATE all_MarketData SET divi_Frequency = ? WHERE symbol = ?"));
    for (const QString &symbol : symbols) {
        missing.bind(1, symbol);
        // A symbol without a row counts 0 and is passed over, like one that already has its word.
        const bool needed = missing.step() && missing.integer(0) == 1;
        missing.reset();
        if (!needed)
            continue;
        dividends.bind(1, symbol).bind(2, cutoff);
        const int count = dividends.step() ? int(dividends.integer(0)) : 0;
        dividends.reset();
        // A count without a word leaves the frequency NULL or empty, so the next call derives the
        // symbol again; it is listed as written all the same.
        write.bind(1, word(count)).bind(2, symbol);
        write.exec();
        written << symbol;
    }
    return written;
}

} // namespace DividendFrequency
