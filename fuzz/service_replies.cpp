// The market data services' replies: whatever a service, a proxy in between or a broken connection sends.
#include "FuzzTarget.h"

#include "app/TextConv.h"
#include "marketdata/MarketDataCheck.h"
#include "marketdata/ServiceReplies.h"

#include <QByteArray>
#include <QString>

namespace
{

bool showable(const QString &text)
{
    for (QChar c : text)
        if (c != QLatin1Char('\n') && (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format))
            return false;
    return true;
}

} // namespace

MERVOLIN_FUZZ_TARGET(service_replies)
{
    using namespace ServiceReplies;
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));

    const AlphavantageQuote quote = readAlphavantageQuote(body);
    if (quote.complete())
        FUZZ_CHECK(!quote.symbol.isEmpty() && isAmount(quote.price) && !quote.date.isEmpty());
    const TiingoPrice tiingo = readTiingoPrice(body);
    if (tiingo.complete())
        FUZZ_CHECK(isAmount(tiingo.close));
    const MarketStackPrices prices = readMarketStackPrices(body);
    if (prices.error)
        FUZZ_CHECK(prices.records.isEmpty() && !prices.errorText.isEmpty());
    for (const MarketStackRecord &r : prices.records)
        if (r.complete())
            FUZZ_CHECK(isAmount(r.close) && !r.date.contains(QLatin1Char('T')));
    // Whatever the records name, each symbol asked gets at most one, spelled as asked, and no other symbol any.
    for (const QList<PriceRecord> &records : {prices.records, tiingo.days}) {
        const QStringList asked{QStringLiteral("AAPL"), QStringLiteral("msft")};
        const MatchedPrices matched = matchPrices(records, asked, false);
        FUZZ_CHECK(matched.records.size() + matched.refused.size() <= asked.size());
        for (const PriceRecord &r : matched.records)
            FUZZ_CHECK(asked.contains(r.symbol));
    }
    // Every record is kept for the job's check; a dividend date is a date without its time.
    (void)readAlphavantageDividends(body);
    for (const MarketStackDividend &r : readMarketStackDividends(body).records)
        FUZZ_CHECK(!r.date.contains(QLatin1Char('T')));
    // A price the check passes is a finite number above 0.
    const QString text = QString::fromUtf8(body);
    if (MarketDataCheck::price(text).isEmpty())
        FUZZ_CHECK(isAmount(text) && TextConv::toDouble(text) > 0);
    (void)MarketDataCheck::date(text);
    (void)MarketDataCheck::symbol(text);
    (void)serviceText(body);
    // One verdict per reply, at any status: data carries no text of its own.
    for (int status : {200, 302, 401, 404, 422, 500})
        for (const Verdict &v :
             {alphavantageVerdict(status, body), tiingoVerdict(status, body), marketStackVerdict(status, body)})
            if (v.kind == Verdict::Kind::Data)
                FUZZ_CHECK(v.text.isEmpty() && status >= 200 && status < 300);

    // What the banner shows of a reply: bounded, and nothing that moves the text about.
    const QString banner = bannerText(QString::fromUtf8(body));
    FUZZ_CHECK(banner.size() <= kBannerTextMax && showable(banner));
}
