#pragma once

#include <QString>

// Figures of a followed stock that every row copying them computes alike.
namespace StockFigures
{

struct DiscountPremium {
    QString word;    // "Discounted", "Overpriced" or "No Discount"
    QString percent; // (last - target) / last * 100 as "-0.0000"; 0 at a last price of 0
};
DiscountPremium discountPremium(double lastPrice, double targetPrice);

} // namespace StockFigures
