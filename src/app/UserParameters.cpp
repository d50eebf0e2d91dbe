/*
 * Reads and writes the program's settings as text rows of user_Parameters, over a connection the
 * caller keeps alive. The typed reads all go through one text lookup and turn what they cannot
 * interpret into nothing, or for a slider into a number within its range. Writes first compare the
 * stored rows with the new text and touch the table only when something differs. Storing combines
 * insert and update, and opens a transaction only when the connection is not already in one.
 */
#include "app/UserParameters.h"

#include "app/Db.h"
#include "app/TextConv.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cmath>

const QList<QPair<QString, QString>> &UserParameters::defaults()
{
    // Built once, on the first call, and shared afterwards. The symbol set and the services'
    // access keys have no entry here, so for them a read has to cope with a missing row.
    static const QList<QPair<QString, QString>> rows = {
        {Param::TAB_Stocks_DataView_FontSize, QStringLiteral("12")},
        {Param::TAB_Details_DataView_FontSize, QStringLiteral("12")},
        {Param::TAB_MarketData_DataView_FontSize, QStringLiteral("12")},
        {Param::selectedDataService, QString()},
        {Param::TAB_MarketData_CheckBox_SymbolsOnly, QStringLiteral("False")},
        {Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds, QStringLiteral("1000")},
        {Param::TAB_MyTrades_DataView_FontSize, QStringLiteral("12")},
        {Param::TAB_MyTrades_CheckBox_SymbolsOnly, QStringLiteral("False")},
        {Param::TAB_MyTrades_RadioGroupOpenClosedAll, QStringLiteral("0")},
        {Param::TAB_Stocks_CheckBox_ShowAllStocks, QStringLiteral("True")},
        {Param::TAB_Stocks_CheckBox_SymbolsOnly, QStringLiteral("False")},
        {Param::TAB_Stocks_CheckBox_SortByProfitPotential, QStringLiteral("False")},
        {Param::Note_TextArea_FontSize, QStringLiteral("17")},
        {Param::win_BackupFiles_DataView_FontSize, QStringLiteral("12")},
        {Param::win_ClientFiles_DataView_FontSize, QStringLiteral("12")},
        {Param::win_backupSingleClient_DataView_FontSize, QStringLiteral("12")},
        {Param::win_FollowedStocks_DataView_FontSize, QStringLiteral("12")},
    };
    return rows;
}

std::optional<QString> UserParameters::text(const QString &name) const
{
    Stmt s =
        m_db.prepare(QStringLiteral("SELECT parameterSetting FROM user_Parameters WHERE parameterName = ? LIMIT 1"));
    s.bind(1, name);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

std::optional<bool> UserParameters::flag(const QString &name) const
{
    const std::optional<QString> v = text(name);
    if (!v)
        return std::nullopt;
    // The whole text is compared, untrimmed: "TRUE" counts, "True " with a trailing space gives
    // nothing.
    if (v->compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (v->compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<int> UserParameters::sliderValue(const QString &name, int minimum, int maximum, Reading reading) const
{
    const std::optional<QString> v = text(name);
    if (!v || (reading == Reading::WholeText && !TextConv::isNumber(*v)))
        return std::nullopt;
    // Clamping comes before the cast, because converting a double beyond the range of int is
    // undefined. With limits 8 to 40, "13.7" gives 13, "1e12" gives 40, and "abc" read as Leading
    // becomes 0 and then 8. The minimum must not exceed the maximum.
    const double d = std::trunc(TextConv::toDouble(*v));
    if (!std::isfinite(d))
        return std::nullopt;
    return int(std::clamp(d, double(minimum), double(maximum)));
}

std::optional<bool> UserParameters::holds(const QString &name, const QString &setting) const
{
    Stmt rows = m_db.prepare(QStringLiteral(
        "SELECT typeof(parameterSetting), parameterSetting FROM user_Parameters WHERE parameterName = ?"));
    rows.bind(1, name);
    std::optional<bool> out;
    while (rows.step()) {
        // What a read gives back, letter case and all; a NULL or a blob is not the text.
        const QString type = rows.text(0);
        // One differing row is enough to answer false, so duplicates of a name that disagree are
        // all rewritten by the next write.
        if (type == QLatin1String("null") || type == QLatin1String("blob") || rows.text(1) != setting)
            return false;
        out = true;
    }
    return out;
}

bool UserParameters::write(const QString &name, const QString &setting) const
{
    // A write of what every row holds already is not made: it would take the file's write lock, and wait for
    // another connection's transaction or readers, to change nothing.
    const std::optional<bool> same = holds(name, setting);
    // Nothing here means the name has no row, which differs from false, where rows exist but hold
    // something else.
    if (!same)
        return false;
    if (*same)
        return true;
    return m_db.exec(QStringLiteral("UPDATE user_Parameters SET parameterSetting = ? WHERE parameterName = ?"),
                     {setting, name}) > 0;
}

bool UserParameters::writeFlag(const QString &name, bool ticked) const
{
    return write(name, ticked ? QStringLiteral("True") : QStringLiteral("False"));
}

bool UserParameters::writeNumber(const QString &name, int value) const
{
    // Plain digits without grouping, so sliderValue reads the number back in either reading mode.
    return write(name, QString::number(value));
}

bool UserParameters::insertIfMissing(const QString &name, const QString &setting) const
{
    if (m_db.scalarNumber(QStringLiteral("SELECT count(*) AS count FROM user_Parameters WHERE parameterName = ?"),
                          {name}) != 0)
        return false;
    m_db.exec(QStringLiteral("INSERT INTO user_Parameters (parameterName, parameterSetting) VALUES (?, ?)"),
              {name, setting});
    return true;
}

void UserParameters::store(const QString &name, const QString &setting) const
{
    // A missing row and a differing one both go on to the steps below.
    if (holds(name, setting).value_or(false))
        return;
    // Inside a caller's transaction the two steps are already one change.
    if (!sqlite3_get_autocommit(m_db.handle())) {
        // False from the insert means the name already has rows, so they are updated instead. The
        // commit stays with the caller, as SQLite does not nest BEGIN.
        if (!insertIfMissing(name, setting))
            write(name, setting);
        return;
    }
    Transaction transaction(m_db);
    if (!insertIfMissing(name, setting))
        write(name, setting);
    // Reached only when neither step has thrown.
    transaction.commit();
}
