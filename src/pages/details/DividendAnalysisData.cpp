/*
 * Turns a symbol's stored dividend values and two price texts into the text, colour and weight of
 * each label on the panel. load() answers with reset() when no symbol is chosen; otherwise read()
 * gathers the inputs and compute() works on them alone. compute() starts from the reset panel and
 * overwrites what it can determine, so a figure without a value keeps its reset text. Amounts are
 * rounded into label texts first and parsed back, which keeps the yields in step with what is
 * displayed. read() also writes: it repairs the history's dates before summing.
 */
#include "pages/details/DividendAnalysisData.h"

#include "app/Db.h"
#include "app/TextConv.h"
#include "calc/Calc.h"
#include "calc/DividendDateRepair.h"
#include "pages/details/SymbolInfoData.h"
#include "platform/AppLook.h"

#include <cmath>
#include <optional>

namespace
{

// The pattern has no place for a sign, so -12.5 becomes 12.5000; the Overpriced branch relies on
// that.
QString fixed4(double value)
{
    return TextConv::format(value, QStringLiteral("0.0000"));
}

// Unlike fixed4(), keeps the minus of a negative value, which a potential loss needs: -6 becomes
// -6.0000.
QString signed4(double value)
{
    return TextConv::format(value, QStringLiteral("-0.0000"));
}

QString percent(const QString &number)
{
    return number + QStringLiteral(" %");
}

// 100 x value / last price; none where the last price gives no finite result (0 or empty).
std::optional<double> overLastPrice(double value, double lastPrice)
{
    // With value 2 and last price 50 this gives 4. Dividing before the test is possible because a
    // floating-point division by zero yields infinity or NaN instead of stopping the program.
    const double r = value / lastPrice * 100;
    if (lastPrice == 0 || !std::isfinite(r))
        return std::nullopt;
    return r;
}

} // namespace

DividendAnalysisData::Palette DividendAnalysisData::Palette::standard()
{
    return Palette{AppLook::p_colorWhiteOnBrown, AppLook::p_colorSuccessOnBrown, AppLook::p_colorWarningOnBrown};
}

DividendAnalysisData::Panel DividendAnalysisData::reset(const Palette &palette)
{
    // Indexed by Label, so the order must follow the enum. A forgotten entry would be a null
    // pointer and leave its label empty.
    static const char *const texts[LabelCount] = {"Frequency",
                                                  "0.0000",
                                                  "TTM",
                                                  "0.0000",
                                                  "Yield",
                                                  "0.0000 %",
                                                  "Annual",
                                                  "0.0000",
                                                  "Yield",
                                                  "0.0000 %",
                                                  "Discounted/Overpriced",
                                                  "0.0000 %",
                                                  "Potential Profit",
                                                  "0.0000"};
    Panel panel;
    for (int i = 0; i < LabelCount; ++i)
        panel.labels[i] = Look{QString::fromLatin1(texts[i]), palette.neutral, false};
    return panel;
}

DividendAnalysisData::Panel DividendAnalysisData::compute(const Inputs &in, const Palette &palette)
{
    // The fixed words such as "TTM" and "Yield" come from here; below they only change colour and
    // weight.
    Panel panel = reset(palette);
    panel.symbolChosen = true;
    auto &l = panel.labels;
    // set() replaces the whole look, whereas colourBold() leaves the text as it is. Both make the
    // label bold.
    auto set = [&](Label label, const QString &text, const QColor &color) { l[label] = Look{text, color, true}; };
    auto colourBold = [&](Label label, const QColor &color) {
        l[label].color = color;
        l[label].bold = true;
    };
    // The labels that share one verdict: they turn to success or warning together, depending on
    // the current amount alone.
    static const Label figures[] = {TtmAmount,    TtmWord,    TtmYieldPercent,    TtmYieldWord,
                                    AnnualAmount, AnnualWord, AnnualYieldPercent, AnnualYieldWord};

    l[FrequencyWord].text = in.frequency.trimmed();
    l[CurrentAmount].text = fixed4(TextConv::toDouble(in.amount));
    // Later figures use the four-decimal amounts the labels show.
    const double amount = TextConv::toDouble(l[CurrentAmount].text);
    // Tests the rounded amount, so a stored 0.00004 shows as 0.0000 and counts as no dividend. The
    // trailing sum is still worked out below, in the warning colour.
    if (amount == 0) {
        set(CurrentAmount, QStringLiteral("0.0000"), palette.warning);
        set(FrequencyWord, QStringLiteral("No Dividends"), palette.warning);
        for (Label f : figures)
            colourBold(f, palette.warning);
    } else {
        colourBold(CurrentAmount, palette.success);
        if (l[FrequencyWord].text.trimmed().isEmpty())
            set(FrequencyWord, QStringLiteral("Please set frequency!"), palette.warning);
        else
            colourBold(FrequencyWord, palette.success);
        for (Label f : figures)
            colourBold(f, palette.success);
    }

    const double lastPrice = in.lastPrice;
    // From here to the discount only the texts are written, because the colours were settled
    // above.
    l[TtmAmount].text = fixed4(TextConv::toDouble(in.ttmSum));
    const auto ttmYield = overLastPrice(TextConv::toDouble(l[TtmAmount].text), lastPrice);
    // Without a usable last price the yield reads "0.0000 %".
    l[TtmYieldPercent].text = percent(fixed4(ttmYield.value_or(0)));

    l[AnnualAmount].text =
        fixed4(TextConv::toDouble(l[CurrentAmount].text) * Calc::paymentsPerYear(l[FrequencyWord].text));
    // Example: a current amount of 0.51 paid 4 times a year makes an annual 2.0400, and at a last
    // price of 51 a yield of 4.0000 %.
    const auto annualYield = overLastPrice(TextConv::toDouble(l[AnnualAmount].text), lastPrice);
    l[AnnualYieldPercent].text = percent(fixed4(annualYield.value_or(0)));

    // Without a usable last price neither the discount nor the potential has a value: both keep their
    // reset texts.
    const auto discount = overLastPrice(in.targetPrice - lastPrice, lastPrice);
    if (!discount)
        return panel;
    // Target against last price, in percent of the last price. A target of 60 at 50 gives 20,
    // Discounted; a target of 45 gives -10, shown as Overpriced with 10.0000 %.
    const double d = *discount;
    if (d > 0) {
        set(DiscountWord, QStringLiteral("Discounted"), palette.success);
        set(DiscountPercent, percent(signed4(d)), palette.success);
    } else if (d == 0) {
        set(DiscountWord, QStringLiteral("No Discount"), palette.warning);
        set(DiscountPercent, percent(fixed4(d)), palette.warning);
    } else {
        // The premium shows without its sign beside the word.
        set(DiscountWord, QStringLiteral("Overpriced"), palette.warning);
        set(DiscountPercent, percent(fixed4(d)), palette.warning);
    }

    // The better of the two yields plus the signed discount. Yields of 4 and 3.5 with a discount
    // of -10 give -6: Potential Loss, -6.0000 %. Exactly 0 falls on the loss side.
    const double potential = std::max(annualYield.value_or(0), ttmYield.value_or(0)) + d;
    const bool profit = potential > 0;
    const QColor &color = profit ? palette.success : palette.warning;
    set(PotentialLabel, profit ? QStringLiteral("Potential Profit") : QStringLiteral("Potential Loss"), color);
    set(PotentialData, percent(signed4(potential)), color);
    return panel;
}

QString DividendAnalysisData::cutOffDate(const QDate &today)
{
    // A fixed count of days, so across a leap day the window is one day shorter than a calendar
    // year.
    return TextConv::sqlDate(today.addDays(-365));
}

DividendAnalysisData::Inputs DividendAnalysisData::read(const Db &db, const QString &symbol,
                                                        const QString &lastPriceText, const QString &targetPriceText,
                                                        const QDate &today)
{
    Inputs in;
    in.lastPrice = TextConv::toDouble(lastPriceText);
    in.targetPrice = TextConv::toDouble(targetPriceText.trimmed());

    Stmt market = db.prepare(QStringLiteral("SELECT divi_Frequency, divi_Amount FROM all_MarketData WHERE symbol = ?"));
    market.bind(1, symbol);
    if (market.step()) {
        in.frequency = market.text(0);
        in.amount = market.text(1);
    }
    // Ends the read of the market data before the repair opens its transaction and writes.
    market.reset();

    // An undashed date would compare as later than any cut-off of its year.
    DividendDateRepair::run(db);
    // Both sides are text. Dashed year-month-day text sorts in calendar order, so a plain > is
    // enough once the repair has run.
    in.ttmSum = db.scalarText(QStringLiteral("SELECT SUM(divi_amount) FROM common_DividendHistory "
                                             "WHERE divi_symbol = ? AND divi_exDividendDate > ?"),
                              {symbol, cutOffDate(today)});
    return in;
}

DividendAnalysisData::Panel DividendAnalysisData::load(const Db &db, const QString &symbol,
                                                       const QString &lastPriceText, const QString &targetPriceText,
                                                       const QDate &today, const Palette &palette)
{
    if (SymbolInfoData::isNoSymbol(symbol))
        return reset(palette);
    return compute(read(db, symbol, lastPriceText, targetPriceText, today), palette);
}
