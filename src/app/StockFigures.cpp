/*
 * Compares a last price with its target, giving a word and a percentage as text.
 */
#include "app/StockFigures.h"

#include "app/TextConv.h"

namespace StockFigures
{

DiscountPremium discountPremium(double last, double target)
{
    const QString word = last < target   ? QStringLiteral("Discounted")
                         : last > target ? QStringLiteral("Overpriced")
                                         : QStringLiteral("No Discount");
    // Last 80 and target 100 give "-25.0000"; the zero test avoids dividing by zero.
    const double percent = last == 0 ? 0.0 : (last - target) / last * 100;
    return {word, TextConv::format(percent, QStringLiteral("-0.0000"))};
}

} // namespace StockFigures
