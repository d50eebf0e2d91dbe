#pragma once

#include <QString>

#include <optional>

class Db;

// The Stocks page's rows of user_Parameters: its three kept check boxes and the grid's font slider.
// Writes only update an existing row (the start-up inserts them); reads give nothing for a missing row
// so the control keeps its design value.
class StocksSettings
{
public:
    static inline const QString kSymbolsOnly = QStringLiteral("TAB_Stocks_CheckBox_SymbolsOnly");
    static inline const QString kShowAllStocks = QStringLiteral("TAB_Stocks_CheckBox_ShowAllStocks");
    static inline const QString kSortByProfitPotential = QStringLiteral("TAB_Stocks_CheckBox_SortByProfitPotential");
    static inline const QString kFontSize = QStringLiteral("TAB_Stocks_DataView_FontSize");

    // The slider's range; the grid's zoom is the value / 10.
    static constexpr int kFontSizeMinimum = 8;
    static constexpr int kFontSizeMaximum = 100;

    // The setting of the first row named `name`; nothing when there is none.
    static std::optional<QString> read(const Db &db, const QString &name);
    // Updates the rows named `name`; false when there is none (nothing is inserted).
    static bool write(const Db &db, const QString &name, const QString &setting);

    // "True" / "False" in any letter case; any other text or a missing row gives nothing.
    static std::optional<bool> readFlag(const Db &db, const QString &name);
    static bool writeFlag(const Db &db, const QString &name, bool ticked); // stores "True" / "False"

    // The font slider's value, held within the slider's range; nothing for a missing row.
    static std::optional<int> readFontSize(const Db &db);
    static bool writeFontSize(const Db &db, int sliderValue); // whole-number text
    static double zoomFor(int sliderValue) { return sliderValue / 10.0; }
};
