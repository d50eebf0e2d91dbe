#include "marketdata/ServiceReplies.h"

#include "platform/TextConv.h"

#include <QRegularExpression>

#include <cmath>

namespace ServiceReplies
{

namespace
{

QString decode(const QByteArray &body)
{
    return QString::fromUtf8(body);
}

bool same(const QString &key, QLatin1String word)
{
    return key.compare(word, Qt::CaseInsensitive) == 0;
}

// Field n (0-based) of a text cut at ":"; empty when the text has fewer fields.
QString field(const QString &text, int n)
{
    return text.section(QLatin1Char(':'), n, n);
}

// The key of a piece is the text before its first ":", the value the text between its first and second ":".
struct Piece {
    QString key;
    QString value;
};
Piece piece(const QString &text)
{
    const int first = text.indexOf(QLatin1Char(':'));
    if (first < 0)
        return {text, QString()};
    const int second = text.indexOf(QLatin1Char(':'), first + 1);
    return {text.left(first), second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1)};
}

// Reads the pieces of a text cut at ",": each key is compared as a whole, without regard to letter case, and
// a later piece with the same key replaces an earlier one. Trimmed pieces trim both key and value.
struct Target {
    QLatin1String key;
    QString *value;
};
void takePieces(const QString &text, std::initializer_list<Target> targets, bool trimmed = false)
{
    const QStringList pieces = text.split(QLatin1Char(','));
    for (const QString &p : pieces) {
        Piece kv = piece(p);
        if (trimmed) {
            kv.key = kv.key.trimmed();
            kv.value = kv.value.trimmed();
        }
        for (const Target &t : targets)
            if (same(kv.key, t.key))
                *t.value = kv.value;
    }
}

QString beforeT(const QString &value)
{
    const int t = value.indexOf(QLatin1Char('T'));
    return t < 0 ? value : value.left(t);
}

// The text after the first marker, up to the next one.
QString between(const QString &text, const QString &marker)
{
    const int start = text.indexOf(marker);
    if (start < 0)
        return QString();
    const int from = start + marker.size();
    const int next = text.indexOf(marker, from);
    return next < 0 ? text.mid(from) : text.mid(from, next - from);
}

// The reply's closing braces stay on the last piece of the last record; they are never part of a value.
QString withoutClosingBraces(QString value)
{
    while (value.endsWith(QLatin1Char('}')))
        value.chop(1);
    return value;
}

bool aboveZero(const QString &text)
{
    return TextConv::toDouble(text) > 0;
}

} // namespace

bool isAmount(const QString &text)
{
    return TextConv::isNumber(text) && std::isfinite(TextConv::toDouble(text));
}

bool AlphavantageQuote::complete() const
{
    return !hasNotice && !symbol.isEmpty() && isAmount(price) && !date.isEmpty();
}

AlphavantageQuote readAlphavantageQuote(const QByteArray &body)
{
    static const QRegularExpression nonAscii(QStringLiteral("[^\\x00-\\x7F]"));
    QString text = decode(body);
    text.replace(nonAscii, QStringLiteral("\n"));
    text.remove(QLatin1Char(','));
    text.remove(QLatin1Char('"'));
    text.remove(QLatin1Char(' '));

    AlphavantageQuote quote;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString key = field(line, 0).trimmed();
        if (same(key, QLatin1String("Information"))) {
            quote.hasNotice = true;
            quote.notice = field(line, 1).trimmed() + field(line, 2);
            break;
        }
        if (same(key, QLatin1String("01.symbol")))
            quote.symbol = field(line, 1).trimmed();
        else if (same(key, QLatin1String("05.price")))
            quote.price = field(line, 1).trimmed();
        else if (same(key, QLatin1String("07.latesttradingday")))
            quote.date = field(line, 1).trimmed(); // a CRLF reply must not leave "\r" in the date
    }
    return quote;
}

bool TiingoPrice::complete() const
{
    return isAmount(close) && !date.isEmpty();
}

bool TiingoPrice::hasDividend() const
{
    return aboveZero(divCash);
}

TiingoPrice readTiingoPrice(const QByteArray &body)
{
    QString text = decode(body);
    text.remove(QLatin1Char('"'));
    text.remove(QStringLiteral("[{"));
    text.remove(QStringLiteral("}]"));

    TiingoPrice price;
    takePieces(text, {{QLatin1String("close"), &price.close},
                      {QLatin1String("date"), &price.date},
                      {QLatin1String("divCash"), &price.divCash}});
    price.date = beforeT(price.date);
    return price;
}

bool MarketStackRecord::complete() const
{
    return !symbol.isEmpty() && isAmount(close) && !date.isEmpty();
}

bool MarketStackRecord::hasDividend() const
{
    return aboveZero(dividend);
}

MarketStackPrices readMarketStackPrices(const QByteArray &body)
{
    MarketStackPrices reply;
    const QString received = decode(body);
    if (received.contains(QLatin1String("error")) && received.contains(QLatin1String("code")) &&
        received.contains(QLatin1String("message"))) {
        reply.error = true;
        reply.errorText = received;
        return reply;
    }
    QString text = received;
    text.remove(QLatin1Char('"'));
    text = between(text, QStringLiteral("data:[{"));
    if (text.isEmpty())
        return reply;
    text.remove(QLatin1Char(']'));
    const QStringList records = text.split(QStringLiteral("},{"));
    for (const QString &r : records) {
        MarketStackRecord record;
        takePieces(r, {{QLatin1String("symbol"), &record.symbol},
                       {QLatin1String("close"), &record.close},
                       {QLatin1String("date"), &record.date},
                       {QLatin1String("dividend"), &record.dividend}});
        for (QString *value : {&record.symbol, &record.close, &record.date, &record.dividend})
            *value = withoutClosingBraces(*value);
        record.date = beforeT(record.date);
        reply.records << record;
    }
    return reply;
}

AlphavantageDividends readAlphavantageDividends(const QByteArray &body)
{
    QString text = decode(body);
    text.remove(QLatin1Char('"'));
    text.remove(QLatin1Char(','));

    static const QLatin1String recordKeys[] = {QLatin1String("ex_dividend_date"), QLatin1String("declaration_date"),
                                               QLatin1String("record_date"), QLatin1String("payment_date"),
                                               QLatin1String("amount")};
    AlphavantageDividends reply;
    QString values[5];
    bool seen[5] = {};
    const auto resetRecord = [&] {
        for (int i = 0; i < 5; ++i) {
            values[i].clear();
            seen[i] = false;
        }
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        const QString key = field(line, 0).trimmed();
        if (same(key, QLatin1String("Information"))) {
            reply.hasNotice = true;
            reply.notice = field(line, 1).trimmed() + field(line, 2);
            break;
        }
        if (same(key, QLatin1String("symbol"))) {
            reply.symbol = field(line, 1).trimmed();
        } else {
            for (int i = 0; i < 5; ++i) {
                if (same(key, recordKeys[i])) {
                    values[i] = field(line, 1).trimmed();
                    seen[i] = true;
                }
            }
        }
        if (line == QLatin1String("}")) {
            const bool whole = seen[0] && seen[1] && seen[2] && seen[3] && seen[4];
            if (whole && !values[0].isEmpty() && isAmount(values[4]))
                reply.records << AlphavantageDividend{values[0], values[1], values[2], values[3], values[4]};
            resetRecord();
        }
    }
    return reply;
}

QList<MarketStackDividend> readMarketStackDividends(const QByteArray &body)
{
    QString text = decode(body);
    text.remove(QLatin1Char('"'));
    text = between(text, QStringLiteral("data:["));
    text.remove(QLatin1Char('['));
    text.remove(QLatin1Char(']'));
    text.replace(QStringLiteral("},{"), QStringLiteral("\n"));
    text.remove(QLatin1Char('{'));
    text.remove(QLatin1Char('}'));

    QList<MarketStackDividend> records;
    if (text.isEmpty())
        return records;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &r : lines) {
        MarketStackDividend record;
        takePieces(r, {{QLatin1String("date"), &record.date}, {QLatin1String("dividend"), &record.amount}}, true);
        if (!record.date.isEmpty() && isAmount(record.amount))
            records << record;
    }
    return records;
}

QString bannerText(const QString &text, int maxLength)
{
    QString shown = text.left(maxLength);
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n'))
            continue;
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    }
    return shown;
}

} // namespace ServiceReplies
