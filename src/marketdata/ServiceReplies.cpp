#include "marketdata/ServiceReplies.h"

#include "app/TextConv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// The value of a key, the exact name first, else the first key equal to it in any letter case.
QJsonValue valueOf(const QJsonObject &object, QLatin1String key)
{
    const auto exact = object.constFind(key);
    if (exact != object.constEnd())
        return *exact;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return *it;
    return QJsonValue(QJsonValue::Undefined);
}

// A value as the jobs store it: a text as it stands (trimmed), a number as its shortest text; anything else
// (null, true, an object) is no value.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble())
        return TextConv::fromDouble(value.toDouble());
    return QString();
}

QString textOf(const QJsonObject &object, QLatin1String key)
{
    return textOf(valueOf(object, key));
}

// The reply as JSON; a null document when it is not JSON.
QJsonDocument parse(const QByteArray &body)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError ? document : QJsonDocument();
}

QString beforeT(const QString &value)
{
    const int t = value.indexOf(QLatin1Char('T'));
    return t < 0 ? value : value.left(t);
}

bool aboveZero(const QString &text)
{
    return TextConv::toDouble(text) > 0;
}

// Alpha Vantage's notice ("Information", else "Note") in a JSON reply; empty when there is none.
QString noticeText(const QJsonDocument &document)
{
    if (!document.isObject())
        return QString();
    for (QLatin1String key : {QLatin1String("Information"), QLatin1String("Note")}) {
        const QString notice = textOf(document.object(), key);
        if (!notice.isEmpty())
            return notice;
    }
    return QString();
}

} // namespace

bool refusesAccess(const QString &serviceText)
{
    // The words the services use when they refuse the caller rather than the symbol: Alpha Vantage's "apikey",
    // Tiingo's "token" and hourly "allocation", and the plans and limits all three speak of.
    static const char *const words[] = {"apikey",     "api key",       "api_key",    "access key",
                                        "access_key", "token",         "allocation", "usage limit",
                                        "rate limit", "request limit", "premium",    "subscription"};
    for (const char *word : words)
        if (serviceText.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

bool isSymbolErrorCode(const QString &code)
{
    return code.contains(QLatin1String("symbol"), Qt::CaseInsensitive);
}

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
    AlphavantageQuote quote;
    const QJsonDocument document = parse(body);
    if (!document.isObject())
        return quote;
    const QJsonObject object = document.object();
    quote.notice = noticeText(document);
    if (!quote.notice.isEmpty()) {
        quote.hasNotice = true;
        return quote;
    }
    quote.errorText = textOf(object, QLatin1String("Error Message"));
    // Keys are read without their blanks and letter case ("01. symbol"); values as they arrived, a text with
    // its blanks for the check to refuse, a number as its shortest text.
    const QJsonValue global = valueOf(object, QLatin1String("Global Quote"));
    const QJsonObject fields = global.isObject() ? global.toObject() : object;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        QString key = it.key();
        key.remove(QLatin1Char(' '));
        const QString value = it->isString() ? it->toString() : textOf(*it);
        if (same(key, QLatin1String("01.symbol")))
            quote.symbol = value;
        else if (same(key, QLatin1String("05.price")))
            quote.price = value;
        else if (same(key, QLatin1String("07.latesttradingday")))
            quote.date = value;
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
    TiingoPrice price;
    const QJsonDocument document = parse(body);
    if (document.isObject()) {
        price.serviceText = textOf(document.object(), QLatin1String("detail"));
        price.unexpected = price.serviceText.isEmpty();
        return price;
    }
    if (!document.isArray()) {
        price.unexpected = true;
        return price;
    }
    const QJsonArray days = document.array();
    if (days.isEmpty())
        return price;
    // Without a date range the service sends the latest day; with several, the last is the latest.
    if (!days.last().isObject()) {
        price.unexpected = true;
        return price;
    }
    const QJsonObject day = days.last().toObject();
    price.close = textOf(day, QLatin1String("close"));
    price.date = beforeT(textOf(day, QLatin1String("date")));
    price.divCash = textOf(day, QLatin1String("divCash"));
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

namespace
{

// The "data" array of a MarketStack reply; false when the reply is not an object holding one.
bool marketStackData(const QJsonDocument &document, QJsonArray *data)
{
    if (!document.isObject())
        return false;
    const QJsonValue value = valueOf(document.object(), QLatin1String("data"));
    if (!value.isArray())
        return false;
    *data = value.toArray();
    return true;
}

QString marketStackError(const QJsonDocument &document)
{
    if (!document.isObject())
        return QString();
    const QJsonValue error = valueOf(document.object(), QLatin1String("error"));
    if (error.isObject())
        return textOf(error.toObject(), QLatin1String("message"));
    return textOf(error);
}

QString marketStackErrorCode(const QJsonDocument &document)
{
    if (!document.isObject())
        return QString();
    const QJsonValue error = valueOf(document.object(), QLatin1String("error"));
    return error.isObject() ? textOf(error.toObject(), QLatin1String("code")) : QString();
}

// A MarketStack reply: an object with "error", one with a "data" array (given in `data`), or anything else.
enum class Shape { Error, Data, Unexpected };
Shape marketStackShape(const QJsonDocument &document, QJsonArray *data)
{
    if (document.isObject() && !valueOf(document.object(), QLatin1String("error")).isUndefined())
        return Shape::Error;
    return marketStackData(document, data) ? Shape::Data : Shape::Unexpected;
}

} // namespace

MarketStackPrices readMarketStackPrices(const QByteArray &body)
{
    MarketStackPrices reply;
    QJsonArray data;
    const Shape shape = marketStackShape(parse(body), &data);
    reply.error = shape == Shape::Error;
    reply.unexpected = shape == Shape::Unexpected;
    if (reply.error) {
        reply.errorText = decode(body);
        reply.errorCode = marketStackErrorCode(parse(body));
    }
    if (shape != Shape::Data)
        return reply;
    for (const QJsonValue &value : data) {
        const QJsonObject r = value.toObject();
        MarketStackRecord record;
        record.symbol = textOf(r, QLatin1String("symbol"));
        record.close = textOf(r, QLatin1String("close"));
        record.date = beforeT(textOf(r, QLatin1String("date")));
        record.dividend = textOf(r, QLatin1String("dividend"));
        reply.records << record;
    }
    return reply;
}

AlphavantageDividends readAlphavantageDividends(const QByteArray &body)
{
    AlphavantageDividends reply;
    const QJsonDocument document = parse(body);
    if (!document.isObject()) {
        reply.unexpected = true;
        return reply;
    }
    const QJsonObject object = document.object();
    reply.notice = noticeText(document);
    reply.hasNotice = !reply.notice.isEmpty();
    reply.errorText = textOf(object, QLatin1String("Error Message"));
    reply.symbol = textOf(object, QLatin1String("symbol"));
    const QJsonValue data = valueOf(object, QLatin1String("data"));
    if (data.isUndefined())
        return reply;
    if (!data.isArray()) {
        reply.unexpected = true;
        return reply;
    }
    static const QLatin1String keys[] = {QLatin1String("ex_dividend_date"), QLatin1String("declaration_date"),
                                         QLatin1String("record_date"), QLatin1String("payment_date"),
                                         QLatin1String("amount")};
    for (const QJsonValue &value : data.toArray()) {
        const QJsonObject r = value.toObject();
        bool whole = true;
        QString values[5];
        for (int i = 0; i < 5; ++i) {
            const QJsonValue v = valueOf(r, keys[i]);
            whole = whole && !v.isUndefined();
            values[i] = textOf(v);
        }
        reply.records << AlphavantageDividend{values[0], values[1], values[2], values[3], values[4], whole};
    }
    return reply;
}

MarketStackDividends readMarketStackDividends(const QByteArray &body)
{
    MarketStackDividends reply;
    const QJsonDocument document = parse(body);
    QJsonArray data;
    const Shape shape = marketStackShape(document, &data);
    reply.unexpected = shape == Shape::Unexpected;
    reply.error = shape == Shape::Error;
    if (reply.error) {
        reply.errorText = marketStackError(document);
        reply.errorCode = marketStackErrorCode(document);
    }
    if (shape != Shape::Data)
        return reply;
    for (const QJsonValue &value : data) {
        const QJsonObject r = value.toObject();
        MarketStackDividend record;
        record.date = beforeT(textOf(r, QLatin1String("date")));
        record.amount = textOf(r, QLatin1String("dividend"));
        reply.records << record;
    }
    return reply;
}

QString serviceText(const QByteArray &body)
{
    const QJsonDocument document = parse(body);
    if (document.isObject()) {
        const QJsonObject object = document.object();
        for (QLatin1String key : {QLatin1String("Error Message"), QLatin1String("detail"), QLatin1String("message"),
                                  QLatin1String("Information"), QLatin1String("Note")}) {
            const QString text = textOf(object, key);
            if (!text.isEmpty())
                return text;
        }
        const QString error = marketStackError(document);
        if (!error.isEmpty())
            return error;
    }
    // A page of markup (a proxy's or server's error page) says its words without its tags, briefly.
    QString text = decode(body);
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    if (text.contains(tag)) {
        static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b.*?</\\1\\s*>"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
        text.remove(hidden);
        text.replace(tag, QStringLiteral(" "));
        text = text.simplified();
        constexpr int kMarkupWords = 120;
        if (text.size() > kMarkupWords)
            text = text.left(kMarkupWords - 3) + QStringLiteral("...");
        return text;
    }
    return text.simplified();
}

QString bannerText(const QString &text, int maxLength)
{
    // A cut text says so.
    QString shown = text.size() > maxLength ? text.left(qMax(0, maxLength - 3)) + QStringLiteral("...") : text;
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n'))
            continue;
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    }
    return shown;
}

} // namespace ServiceReplies
