/*
 * Keeps the Stocks page's settings as text rows in user_Parameters. The flag and font-size methods
 * only convert between text and value and go through read() and write(), which hold the SQL.
 */
#include "pages/StocksSettings.h"

#include "app/Db.h"
#include "platform/TextConv.h"

#include <algorithm>
#include <cmath>

std::optional<QString> StocksSettings::read(const Db &db, const QString &name)
{
    Stmt s = db.prepare(QStringLiteral("SELECT parameterSetting FROM user_Parameters WHERE parameterName = ? LIMIT 1"));
    s.bind(1, name);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

bool StocksSettings::write(const Db &db, const QString &name, const QString &setting)
{
    // SQLite counts a matched row even when its text stays the same, so storing an unchanged
    // setting also gives true.
    return db.exec(QStringLiteral("UPDATE user_Parameters SET parameterSetting = ? WHERE parameterName = ?"),
                   {setting, name}) > 0;
}

std::optional<bool> StocksSettings::readFlag(const Db &db, const QString &name)
{
    const std::optional<QString> v = read(db, name);
    if (!v)
        return std::nullopt;
    if (v->compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (v->compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

bool StocksSettings::writeFlag(const Db &db, const QString &name, bool ticked)
{
    return write(db, name, ticked ? QStringLiteral("True") : QStringLiteral("False"));
}

std::optional<int> StocksSettings::readFontSize(const Db &db)
{
    const std::optional<QString> v = read(db, kFontSize);
    if (!v)
        return std::nullopt;
    const double d = TextConv::toDouble(*v);
    if (!std::isfinite(d))
        return std::nullopt;
    // Clamped before the cast, so that a huge number cannot overflow int. The cast drops the
    // fraction: 13.9 gives 13, 3 gives 8 and 250 gives 100.
    return int(std::clamp(d, double(kFontSizeMinimum), double(kFontSizeMaximum)));
}

bool StocksSettings::writeFontSize(const Db &db, int sliderValue)
{
    return write(db, kFontSize, QString::number(sliderValue));
}
