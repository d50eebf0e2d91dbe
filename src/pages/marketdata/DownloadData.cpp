/*
 * Picks the symbol column of a grid and words the question that precedes a price or dividend
 * download, working on plain strings only. A selection travels as one comma-joined string, which
 * the price question both counts and shows in full. Both questions find their service through
 * ServicePanelData::service, and an empty result means there is nothing to ask.
 */
#include "pages/marketdata/DownloadData.h"

#include "pages/marketdata/ServicePanelData.h"

namespace
{
const QString kTwoLines = QStringLiteral("\n\n");
} // namespace

int DownloadData::symbolColumn(const QStringList &captions)
{
    if (captions.isEmpty())
        return -1;
    // Scanning from the right makes the last match win: "Symbol", "Price", "symbol" gives 2.
    for (int c = int(captions.size()) - 1; c >= 0; --c) {
        if (captions.at(c).compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
            return c;
    }
    return 0;
}

int DownloadData::symbolCount(const QString &selection)
{
    // Commas plus one, so "A,B,C" gives 3; blank fields count too, and "A,,B" also gives 3.
    return int(selection.count(QLatin1Char(','))) + 1;
}

QString DownloadData::priceConfirmation(const QString &service, const QString &selection)
{
    QString name, question;
    switch (ServicePanelData::service(service)) {
    case ServicePanelData::Service::Alphavantage:
        name = QStringLiteral("Alphavantage");
        question = QStringLiteral("Request prices for these symbols from Alphavantage ");
        break;
    case ServicePanelData::Service::MarketStack:
        name = QStringLiteral("Marketstack");
        question = QStringLiteral("Request prices for these symbols from Marketstack? ");
        break;
    case ServicePanelData::Service::Tiingo:
        name = QStringLiteral("Tiingo");
        question = QStringLiteral("Request prices for these symbols from Tiingo? ");
        break;
    default:
        return QString();
    }
    // arg() applies to the middle literal alone, before the joining, so a percent sign in the
    // selection is never taken for a placeholder.
    return QString::number(symbolCount(selection)) + QStringLiteral(" symbols selected. ") + kTwoLines +
           QStringLiteral("Consult %1 for request limits.").arg(name) + kTwoLines + question + kTwoLines + selection;
}

QString DownloadData::dividendConfirmation(const QString &service, const QString &selection)
{
    switch (ServicePanelData::service(service)) {
    case ServicePanelData::Service::Alphavantage:
        return QStringLiteral("Download dividends for these symbols from Alphavantage? ") + kTwoLines + selection;
    case ServicePanelData::Service::MarketStack:
        return QStringLiteral("Download dividends for these symbols from Marketstack? ") + kTwoLines + selection;
    // Tiingo lands here too: it has a price question but none for dividends.
    default:
        return QString();
    }
}
