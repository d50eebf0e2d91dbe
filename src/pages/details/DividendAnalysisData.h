#pragma once

#include <QColor>
#include <QDate>
#include <QString>

#include <array>

class Db;

// The data side of the Details page's dividend panel: the chosen symbol's dividend frequency, current
// dividend, annual and trailing-twelve-month (TTM) amounts and yields, the discount or premium of the last
// price against the target price, and the potential profit or loss. No widgets; values reach SQL bound.
//
// The texts are data as well as display: a trade added on the page copies eight of them into its row,
// so their formats matter.
class DividendAnalysisData
{
public:
    // The panel's fourteen labels, in the order the panel resets them.
    enum Label {
        FrequencyWord,
        CurrentAmount,
        TtmWord,
        TtmAmount,
        TtmYieldWord,
        TtmYieldPercent,
        AnnualWord,
        AnnualAmount,
        AnnualYieldWord,
        AnnualYieldPercent,
        DiscountWord,
        DiscountPercent,
        PotentialLabel,
        PotentialData,
        LabelCount
    };

    struct Palette {
        QColor neutral; // reset texts
        QColor success; // favourable findings
        QColor warning; // warnings and unfavourable findings
        // The application's colours.
        static Palette standard();
    };

    // What one label shows after a run. bold true: the run makes it bold; false: its weight is left as it
    // was (nothing makes a panel label regular again once an analysis made it bold).
    struct Look {
        QString text;
        QColor color;
        bool bold = false;
    };

    struct Panel {
        std::array<Look, LabelCount> labels;
        bool symbolChosen = false; // the "Set" button is enabled
        const Look &operator[](Label label) const { return labels[label]; }
    };

    // The stored values one analysis reads.
    struct Inputs {
        QString frequency; // all_MarketData.divi_Frequency ("" without a market data row)
        QString amount;    // all_MarketData.divi_Amount ("" without a market data row)
        QString ttmSum;    // SUM of the dividend history amounts after the cut-off ("" for none)
        double lastPrice = 0;
        double targetPrice = 0;
    };

    // The panel with no symbol chosen: every label's reset text in the neutral colour.
    static Panel reset(const Palette &palette);
    // The panel for a chosen symbol's stored values. Pure.
    static Panel compute(const Inputs &inputs, const Palette &palette);

    // Reads the chosen symbol's values: repairs the history's undashed dates first, so that the TTM sum
    // compares SQL dates only. lastPriceText and targetPriceText are the Info section's texts.
    static Inputs read(const Db &db, const QString &symbol, const QString &lastPriceText,
                       const QString &targetPriceText, const QDate &today);
    // The whole run: reset with no symbol chosen (the database is not touched), otherwise read and compute.
    static Panel load(const Db &db, const QString &symbol, const QString &lastPriceText, const QString &targetPriceText,
                      const QDate &today, const Palette &palette);

    // The TTM window starts after this date: today less 365 days, as SQL date text.
    static QString cutOffDate(const QDate &today);
};
