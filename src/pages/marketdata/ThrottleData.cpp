/*
 * Converts the pause between typed, stored and displayed forms, holding typed and stored numbers
 * within the range.
 */
#include "pages/marketdata/ThrottleData.h"

#include "app/TextConv.h"

#include <algorithm>
#include <cmath>

QString ThrottleData::label(int milliseconds)
{
    return QString::number(milliseconds) + QStringLiteral(" Milliseconds \n") +
           TextConv::fromDouble(milliseconds / 1000.0) + QStringLiteral(" Seconds ");
}

std::optional<int> ThrottleData::typedValue(const QString &text)
{
    if (!TextConv::isNumber(text))
        return std::nullopt;
    const double d = TextConv::toDouble(text);
    if (!std::isfinite(d))
        return std::nullopt;
    // Clamping happens on the double, before the cast, so a huge number cannot overflow int: 250.9
    // gives 250, 1e12 gives 10000, -5 gives 100.
    return int(std::clamp(std::trunc(d), double(kMinimum), double(kMaximum)));
}

double ThrottleData::fromSetting(const QString &setting)
{
    const double d = TextConv::toDouble(setting);
    if (!TextConv::isNumber(setting) || !std::isfinite(d))
        return kDefault;
    return std::clamp(d, double(kMinimum), double(kMaximum));
}
