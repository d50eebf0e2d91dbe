/*
 * Ties each Column value to a database column name and fills a record's two parallel arrays, one
 * of texts and one of numbers. The enum's order is the shared key: the name list, the slice of
 * position columns and both arrays are indexed by it, so a column added, removed or moved must
 * change in the enum and the name list together.
 */
#include "pages/stocks/StocksRecord.h"

const QStringList &StocksRecord::columnNames()
{
    // Built on the first call and then shared, so the returned reference stays valid for later
    // callers. Nothing checks the order against the enum: a swapped pair would put values under
    // the wrong column.
    static const QStringList names = {
        QStringLiteral("sd_symbol_resource"),
        QStringLiteral("sd_symbol_analyst"),
        QStringLiteral("sd_symbol_symbol"),
        QStringLiteral("sd_symbol_companyName"),
        QStringLiteral("sd_symbol_lastPrice"),
        QStringLiteral("sd_symbol_targetPrice"),
        QStringLiteral("sd_symbol_note"),
        QStringLiteral("sd_symbol_discountPremium_asWord"),
        QStringLiteral("sd_symbol_discountPremium_asPercentOverTargetPrice"),
        QStringLiteral("sd_symbol_divi_curr_freq_asWord"),
        QStringLiteral("sd_symbol_divi_curr_freq_Amount_inDollarsAndCents"),
        QStringLiteral("sd_symbol_divi_curr_freq_Annual_inDollarsAndCents"),
        QStringLiteral("sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice"),
        QStringLiteral("sd_symbol_divi_total_ttm_inDollarsAndCents"),
        QStringLiteral("sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice"),
        QStringLiteral("sd_symbol_shares_totpos_shares"),
        QStringLiteral("sd_symbol_shares_totpos_initial_investment_inDollarsAndCents"),
        QStringLiteral("sd_symbol_shares_totpos_net_investment_inDollarsAndCents"),
        QStringLiteral("sd_symbol_shares_totpos_avg_start_costPosition_inDollarsAndCents"),
        QStringLiteral("sd_symbol_shares_totpos_avg_start_costPerShare_inDollarsAndCents"),
        QStringLiteral("sd_symbol_shares_totpos_avg_net_costPosition_inDollarsAndCents"),
        QStringLiteral("sd_symbol_shares_totpos_avg_net_costPerShare_inDollarsAndCents"),
        QStringLiteral("sd_symbol_shares_totpos_predicted_rev_curr_Annual"),
        QStringLiteral("sd_symbol_shares_totpos_predicted_rev_curr_Monthly"),
        QStringLiteral("sd_symbol_shares_totpos_predicted_rev_ttm_Annual"),
        QStringLiteral("sd_symbol_shares_totpos_predicted_rev_ttm_Monthly"),
        QStringLiteral("sd_symbol_shares_totpos_uPL_dividendsReceived"),
        QStringLiteral("sd_symbol_shares_totpos_uPL_PreDividendsDollars"),
        QStringLiteral("sd_symbol_shares_totpos_uPL_PreDividendsPercent"),
        QStringLiteral("sd_symbol_shares_totpos_uPL_PostDividendsDollars"),
        QStringLiteral("sd_symbol_shares_totpos_uPL_PostDividendsPercent"),
        QStringLiteral("sd_symbol_shares_totpos_uPL_cashValue"),
        QStringLiteral("sd_symbol_priceDate"),
    };
    return names;
}

const QStringList &StocksRecord::positionColumnNames()
{
    // Shares is 15 and CashValue is 31, so mid(15, 17) takes both ends; without the + 1 the cash
    // value would drop out. A column put between the two joins the slice by itself.
    static const QStringList names = columnNames().mid(Shares, CashValue - Shares + 1);
    return names;
}

bool StocksRecord::keepsText(Column c)
{
    switch (c) {
    case Resource:
    case Analyst:
    case Symbol:
    case CompanyName:
    case Note:
    case DiscountWord:
    case FrequencyWord:
    case PriceDate:
        return true;
    // A new column counts as numeric until it is listed above.
    default:
        return false;
    }
}

// Fills both arrays whatever keepsText says of the column. ColumnCount is not a valid argument, as
// it lies one past the end of the arrays.
void StocksRecord::set(Column c, const QString &value)
{
    texts[c] = value;
    bool ok = false;
    const double d = value.trimmed().toDouble(&ok);
    numbers[c] = ok ? d : 0.0;
}
