#pragma once

#include <QString>
#include <QStringList>

// The texts and choices of the Market Data page's download buttons, without widgets: which grid column
// holds the symbols, the download selection, and the confirmation each service asks.
class DownloadData
{
public:
    // The column of the symbols: the last one captioned "Symbol" (letter case ignored), otherwise the
    // first; -1 for a grid without columns.
    static int symbolColumn(const QStringList &captions);

    // The download selection: the symbols joined by "," with nothing after the last.
    static QString selection(const QStringList &symbols) { return symbols.join(QLatin1Char(',')); }
    // The number of symbols a selection names: its fields between commas ("" counts one).
    static int symbolCount(const QString &selection);

    // The text "Export Symbols" shows for copying: every listed symbol joined by ",".
    static QString exportText(const QStringList &symbols)
    {
        return QStringLiteral("Highlight and Copy from here \n") + selection(symbols);
    }

    // The plain message shown when a price or dividend download would have no symbol.
    static inline const QString kNoSymbols = QStringLiteral("No Symbols");
    // True when the trimmed selection is empty.
    static bool noSymbols(const QString &selection) { return selection.trimmed().isEmpty(); }

    // The question before a price or dividend download, for a web service's box text (letter case
    // ignored); empty for a service that asks nothing (the file service, no service).
    static QString priceConfirmation(const QString &service, const QString &selection);
    static QString dividendConfirmation(const QString &service, const QString &selection);
    // The caption of the confirmations' action button.
    static inline const QString kDownload = QStringLiteral("Download");
};
