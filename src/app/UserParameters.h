#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class Db;

// The names of the rows of user_Parameters, so that a name is spelt once.
namespace Param
{
// Grid zoom sliders (whole numbers, the zoom is the value / 10).
inline const QString TAB_Stocks_DataView_FontSize = QStringLiteral("TAB_Stocks_DataView_FontSize");
inline const QString TAB_Details_DataView_FontSize = QStringLiteral("TAB_Details_DataView_FontSize");
inline const QString TAB_MarketData_DataView_FontSize = QStringLiteral("TAB_MarketData_DataView_FontSize");
inline const QString TAB_MyTrades_DataView_FontSize = QStringLiteral("TAB_MyTrades_DataView_FontSize");
inline const QString win_BackupFiles_DataView_FontSize = QStringLiteral("win_BackupFiles_DataView_FontSize");
inline const QString win_ClientFiles_DataView_FontSize = QStringLiteral("win_ClientFiles_DataView_FontSize");
inline const QString win_backupSingleClient_DataView_FontSize =
    QStringLiteral("win_backupSingleClient_DataView_FontSize");
inline const QString win_FollowedStocks_DataView_FontSize = QStringLiteral("win_FollowedStocks_DataView_FontSize");
// The note editor's font size in points.
inline const QString Note_TextArea_FontSize = QStringLiteral("Note_TextArea_FontSize");
// Check boxes ("True" / "False").
inline const QString TAB_Stocks_CheckBox_SymbolsOnly = QStringLiteral("TAB_Stocks_CheckBox_SymbolsOnly");
inline const QString TAB_Stocks_CheckBox_ShowAllStocks = QStringLiteral("TAB_Stocks_CheckBox_ShowAllStocks");
inline const QString TAB_Stocks_CheckBox_SortByProfitPotential =
    QStringLiteral("TAB_Stocks_CheckBox_SortByProfitPotential");
inline const QString TAB_MarketData_CheckBox_SymbolsOnly = QStringLiteral("TAB_MarketData_CheckBox_SymbolsOnly");
inline const QString TAB_MyTrades_CheckBox_SymbolsOnly = QStringLiteral("TAB_MyTrades_CheckBox_SymbolsOnly");
// The My Trades radio group: its digit 0, 1, 2 (older settings hold "Open", "Closed", "All").
inline const QString TAB_MyTrades_RadioGroupOpenClosedAll = QStringLiteral("TAB_MyTrades_RadioGroupOpenClosedAll");
// Market data: the chosen service and symbol set, the pause between downloads in milliseconds.
inline const QString selectedDataService = QStringLiteral("selectedDataService");
inline const QString TAB_MarketData_ComboBox_SymbolSet = QStringLiteral("TAB_MarketData_ComboBox_SymbolSet");
inline const QString p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds =
    QStringLiteral("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds");
// A service's access key is stored under the service's name as the service list shows it.
inline const QString Alphavantage = QStringLiteral("Alphavantage");
inline const QString MarketStack = QStringLiteral("MarketStack");
inline const QString Tiingo = QStringLiteral("Tiingo");
} // namespace Param

// The one way to user_Parameters: one row per setting, a name and its text (no unique key; a read takes the
// first row of the name). A value type over a connection: make one where it is needed, on any thread, with
// that thread's own Db. Every value reaches SQL as a bound parameter. Reads give nothing for a missing row, so
// a control keeps its design value; DbError passes through.
class UserParameters
{
public:
    explicit UserParameters(const Db &db) : m_db(db) {}

    // The settings the start-up inserts when missing, with their defaults, in insertion order.
    static const QList<QPair<QString, QString>> &defaults();

    // The setting of the first row of that name.
    std::optional<QString> text(const QString &name) const;
    // "True" / "False" in any letter case; any other text gives nothing.
    std::optional<bool> flag(const QString &name) const;

    // How a slider's stored number is read.
    enum class Reading {
        Leading,   // the leading number of the text ("13.7" is 13, "abc" is 0)
        WholeText, // the whole trimmed text must be a number; otherwise nothing
    };
    // A slider's value: the stored number truncated and held within [minimum, maximum].
    std::optional<int> sliderValue(const QString &name, int minimum, int maximum,
                                   Reading reading = Reading::Leading) const;

    // Updates every row of that name; false when there is none (nothing is inserted). A setting every row holds
    // already (the same text, letter case and all) is not written again.
    bool write(const QString &name, const QString &setting) const;
    bool writeFlag(const QString &name, bool ticked) const; // "True" / "False"
    bool writeNumber(const QString &name, int value) const; // whole-number text
    // Inserts the row when the name has none; a name that has a row keeps it, whatever it holds. True when
    // it inserted.
    bool insertIfMissing(const QString &name, const QString &setting) const;
    // Updates the rows of that name, or inserts one when there is none (in one transaction); nothing when every
    // row holds the setting already.
    void store(const QString &name, const QString &setting) const;

private:
    // Whether every row of the name holds the setting (none: there is no row).
    std::optional<bool> holds(const QString &name, const QString &setting) const;

    const Db &m_db;
};
