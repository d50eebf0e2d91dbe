/*
 * Reads the JSON replies of the Alpha Vantage, Tiingo and MarketStack services into plain records,
 * and judges from a reply's HTTP status and text how the request went. The read functions keep
 * missing or odd values as empty texts or flags, and the complete() methods tell whether a record
 * can be used. matchPrices and onePerExDate then set records against what was asked and leave out
 * those that contradict each other. The verdict functions work from the same body but apart from
 * the readers, each weighing status and text in the order its service needs.
 */
#include "marketdata/ServiceReplies.h"

#include "app/TextConv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <optional>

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
    // Undefined, not null, marks a key that is absent: marketStackShape and
    // readAlphavantageDividends treat a key present with null differently from one that is
    // missing.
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
    // "2024-05-03T00:00:00" becomes "2024-05-03"; a value without a T stays whole.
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

bool isAmount(const QString &text)
{
    // Both tests must hold, so an infinite value or NaN is no amount. sameValue relies on this
    // too, since NaN is not equal even to itself.
    return TextConv::isNumber(text) && std::isfinite(TextConv::toDouble(text));
}

bool AlphavantageQuote::complete() const
{
    // A field met twice with different values makes the quote unusable, whatever value was kept.
    // The price has to be a finite number here; whether it is above zero is not asked.
    return !hasNotice && twice.isEmpty() && !symbol.isEmpty() && isAmount(price) && !date.isEmpty();
}

AlphavantageQuote readAlphavantageQuote(const QByteArray &body)
{
    AlphavantageQuote quote;
    const QJsonDocument document = parse(body);
    if (!document.isObject())
        return quote;
    const QJsonObject object = document.object();
    quote.notice = noticeText(document);
    // A notice ends the reading at once, so symbol, price and date stay empty beside it.
    if (!quote.notice.isEmpty()) {
        quote.hasNotice = true;
        return quote;
    }
    quote.errorText = textOf(object, QLatin1String("Error Message"));
    // Keys are read without their blanks and letter case ("01. symbol"); values as they arrived, a text with
    // its blanks for the check to refuse, a number as its shortest text.
    const QJsonValue global = valueOf(object, QLatin1String("Global Quote"));
    // Without a "Global Quote" object the fields are looked for at the top level of the reply.
    const QJsonObject fields = global.isObject() ? global.toObject() : object;
    // One field under two spellings with two values ("01. symbol" and "01.Symbol") leaves it unknown which holds.
    bool met[3] = {false, false, false};
    // targets, names and met share one index, so their order must change together. The names are
    // written without blanks because the loop takes the blanks out of the key: "07. latest trading
    // day" is compared as "07.latesttradingday".
    QString *const targets[3] = {&quote.symbol, &quote.price, &quote.date};
    static const QLatin1String names[3] = {QLatin1String("01.symbol"), QLatin1String("05.price"),
                                           QLatin1String("07.latesttradingday")};
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        QString key = it.key();
        key.remove(QLatin1Char(' '));
        const QString value = it->isString() ? it->toString() : textOf(*it);
        for (int i = 0; i < 3; ++i) {
            if (!same(key, names[i]))
                continue;
            // The comparison has to come before the new value is stored. met is needed because a
            // first value may be an empty text, which the target alone could not tell from a field
            // not seen yet. Only the first clashing key is kept in twice.
            if (met[i] && *targets[i] != value && quote.twice.isEmpty())
                quote.twice = it.key();
            met[i] = true;
            *targets[i] = value;
        }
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
    // An object instead of an array is the service speaking, in "detail"; an object without that
    // text is unexpected.
    if (document.isObject()) {
        price.serviceText = textOf(document.object(), QLatin1String("detail"));
        price.unexpected = price.serviceText.isEmpty();
        return price;
    }
    // A body that is not JSON ends here too, as parse gives a null document for it.
    if (!document.isArray()) {
        price.unexpected = true;
        return price;
    }
    const QJsonArray days = document.array();
    // An empty array is a proper answer without prices: unexpected stays as it was, and complete()
    // is false because close is empty.
    if (days.isEmpty())
        return price;
    for (const QJsonValue &value : days) {
        if (!value.isObject()) {
            price.unexpected = true;
            // One element that is not an object discards the days read before it, so the caller
            // does not get part of a list.
            price.days.clear();
            return price;
        }
        const QJsonObject day = value.toObject();
        // Each element that gets this far adds one record, and an empty array has already
        // returned, so last() after the loop has a record to give.
        price.days << PriceRecord{textOf(day, QLatin1String("ticker")), textOf(day, QLatin1String("close")),
                                  beforeT(textOf(day, QLatin1String("date"))), textOf(day, QLatin1String("divCash"))};
    }
    // Without a date range the service sends the latest day; with several, the last is the latest.
    price.close = price.days.last().close;
    price.date = price.days.last().date;
    price.divCash = price.days.last().dividend;
    return price;
}

bool PriceRecord::complete() const
{
    return !symbol.isEmpty() && isAmount(close) && !date.isEmpty();
}

bool PriceRecord::hasDividend() const
{
    return aboveZero(dividend);
}

namespace
{

// The "data" array of a MarketStack reply; false when the reply is not an object holding one.
bool marketStackData(const QJsonDocument &document, QJsonArray *data)
{
    // The caller's array is written only when the result is true.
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
    // Both forms are read: {"error": {"message": "x"}} and {"error": "x"} give "x". Without the
    // key the value is undefined and its text empty.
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
    // "error" is asked first, so a reply holding both "error" and "data" is an error and its data
    // is not given out. A null "error" counts as well, since only a missing key is undefined.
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
        // The whole body is kept as the error text here, while readMarketStackDividends keeps only
        // the message taken from it.
        reply.errorText = decode(body);
        reply.errorCode = marketStackErrorCode(parse(body));
    }
    if (shape != Shape::Data)
        return reply;
    for (const QJsonValue &value : data) {
        // An element that is not an object reads as an empty one and still adds a record, with
        // empty fields, so there are as many records as elements. PriceRecord::complete() and the
        // like are where empty fields count.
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
    // Unlike in readAlphavantageQuote, a notice does not end the reading: the error text, the
    // symbol and any records are still taken.
    reply.hasNotice = !reply.notice.isEmpty();
    reply.errorText = textOf(object, QLatin1String("Error Message"));
    reply.symbol = textOf(object, QLatin1String("symbol"));
    const QJsonValue data = valueOf(object, QLatin1String("data"));
    // A missing "data" is not called unexpected, as the reply may hold just a notice or an error
    // text. A "data" that is null or another kind of value is.
    if (data.isUndefined())
        return reply;
    if (!data.isArray()) {
        reply.unexpected = true;
        return reply;
    }
    // The order of the keys is the order in which the values fill AlphavantageDividend below; the
    // count of 5 appears in the array and the loop too.
    static const QLatin1String keys[] = {QLatin1String("ex_dividend_date"), QLatin1String("declaration_date"),
                                         QLatin1String("record_date"), QLatin1String("payment_date"),
                                         QLatin1String("amount")};
    for (const QJsonValue &value : data.toArray()) {
        const QJsonObject r = value.toObject();
        bool whole = true;
        QString values[5];
        for (int i = 0; i < 5; ++i) {
            const QJsonValue v = valueOf(r, keys[i]);
            // whole asks only whether the five keys are there: a key holding null keeps it true
            // and gives an empty text.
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
        record.symbol = textOf(r, QLatin1String("symbol"));
        record.date = beforeT(textOf(r, QLatin1String("date")));
        record.amount = textOf(r, QLatin1String("dividend"));
        reply.records << record;
    }
    return reply;
}

bool isSymbolAsked(const QString &named, const QString &asked)
{
    return named.compare(asked, Qt::CaseInsensitive) == 0;
}

// Three names A, B and C give: the reply named "A", "B" and "C". Empty names are passed over, and
// when nothing else is left the text says that no symbol was named.
QString namedOther(const QStringList &named)
{
    QStringList names;
    for (const QString &n : named)
        if (!n.isEmpty() && !names.contains(n))
            names << QLatin1Char('"') + n + QLatin1Char('"');
    if (names.isEmpty())
        return QStringLiteral("the reply named no symbol");
    const QString last = names.takeLast();
    return QStringLiteral("the reply named ") +
           (names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
}

namespace
{

// Two values of one figure agree when they are the same number, or the same text when either is none.
bool sameValue(const QString &a, const QString &b)
{
    // "12.50" and "12.5" agree as numbers. An empty text agrees with another empty one but not
    // with "0", because it is no amount and the texts are compared.
    if (isAmount(a) && isAmount(b))
        return TextConv::toDouble(a) == TextConv::toDouble(b);
    return a == b;
}

} // namespace

// Gives at most one record for each asked symbol, its newest. A symbol whose newest day holds
// differing figures goes to refused instead, and names nobody asked for go to unasked. A symbol
// without any record is normally in neither records nor refused; the caller has to notice its
// absence.
MatchedPrices matchPrices(const QList<PriceRecord> &records, const QStringList &asked, bool unnamedIsAsked)
{
    MatchedPrices out;
    for (const QString &symbol : asked) {
        const PriceRecord *newest = nullptr;
        bool disagree = false;
        for (const PriceRecord &r : records) {
            // A record without a symbol can be taken for the asked one only when a single symbol
            // was asked; with two or more nothing tells whose it is.
            const bool answers =
                isSymbolAsked(r.symbol, symbol) || (r.symbol.isEmpty() && unnamedIsAsked && asked.size() == 1);
            if (!answers)
                continue;
            // Dates are compared as text, which follows the calendar for YYYY-MM-DD; an empty date
            // comes before the others. A newer day clears the doubt about an older one: closes of
            // 10 and 11 on 2024-05-02, then 12 on 2024-05-03, give 12.
            if (!newest || r.date > newest->date) {
                newest = &r;
                disagree = false;
            } else if (r.date == newest->date &&
                       !(sameValue(r.close, newest->close) && sameValue(r.dividend, newest->dividend))) {
                disagree = true;
            }
        }
        if (disagree) {
            out.refused.append({symbol, QStringLiteral("the reply held different prices for %1")
                                            .arg(newest->date.isEmpty() ? QStringLiteral("one day") : newest->date)});
        } else if (newest) {
            // The copy takes the symbol as it was asked, so that an answer "abc" to "ABC", or one
            // without a name, is found again under the caller's spelling.
            PriceRecord r = *newest;
            r.symbol = symbol;
            out.records << r;
        }
    }
    for (const PriceRecord &r : records) {
        bool answers = r.symbol.isEmpty() && unnamedIsAsked && asked.size() == 1;
        for (const QString &symbol : asked)
            answers = answers || isSymbolAsked(r.symbol, symbol);
        // An unnamed record that answers nothing is listed as well, as an empty name.
        if (!answers && !out.unasked.contains(r.symbol))
            out.unasked << r.symbol;
    }
    // With one symbol asked and only others named, the refusal can say what came instead. A reply
    // without any records adds no refusal. If the only name is empty, namedOther says that no
    // symbol was named.
    if (asked.size() == 1 && out.records.isEmpty() && out.refused.isEmpty() && !out.unasked.isEmpty())
        out.refused.append({asked.first(), namedOther(out.unasked)});
    return out;
}

// Returns positions in records, not records: the first one of each date, in their order. A pair
// holds the date and then the dividend. Dividends "0.5" and "0.50" on one date and "1" and "2" on
// another give only position 0, since the second date is dropped whole.
QList<int> onePerExDate(const QList<QPair<QString, QString>> &records, QStringList *refused)
{
    QList<int> kept;
    QSet<QString> doubtful;
    for (int i = 0; i < records.size(); ++i) {
        const QString &date = records[i].first;
        bool seen = false;
        for (int k : kept)
            if (records[k].first == date) {
                seen = true;
                // Each later record is compared with the first of its date, which is enough: if
                // all equal the first, none is in doubt.
                if (!sameValue(records[k].second, records[i].second))
                    doubtful.insert(date);
            }
        if (!seen)
            kept << i;
    }
    QList<int> out;
    // kept has one position per date, so a doubtful date is reported once however many records it
    // had. refused may be null when the caller wants no reasons.
    for (int i : kept) {
        if (!doubtful.contains(records[i].first))
            out << i;
        else if (refused)
            *refused << QStringLiteral("the reply held different dividends for %1").arg(records[i].first);
    }
    return out;
}

// The first text that is not empty wins, in the order of the keys. An object with none of them,
// and no "error" text, falls through and is shown as plain text, like a body that is not JSON.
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
    // A page of markup (a proxy's or server's error page) is named once, by its title or first heading (a server's
    // page repeats its title as its heading and signs it below), else by its words without its tags, briefly.
    QString text = decode(body);
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    if (text.contains(tag)) {
        static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b.*?</\\1\\s*>"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
        // Scripts and styles go with their contents before the tags are taken out; otherwise their
        // code would stay behind as words.
        text.remove(hidden);
        static const QRegularExpression named(QStringLiteral("<(title|h1)\\b[^<>]*>(.*?)</\\1\\s*>"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
        for (QRegularExpressionMatchIterator it = named.globalMatch(text); it.hasNext();) {
            // Tags inside the title or heading become blanks, so "502<br>Bad Gateway" reads "502
            // Bad Gateway". An empty title is passed over for the next title or heading.
            const QString name = it.next().captured(2).replace(tag, QStringLiteral(" ")).simplified();
            if (!name.isEmpty()) {
                text = name;
                break;
            }
        }
        text.replace(tag, QStringLiteral(" "));
        text = text.simplified();
        // The limit includes the dots: a longer text keeps 117 characters and gets "...". Text
        // without markup, below, is not cut here.
        constexpr int kMarkupWords = 120;
        if (text.size() > kMarkupWords)
            text = text.left(kMarkupWords - 3) + QStringLiteral("...");
        return text;
    }
    return text.simplified();
}

// The dots count towards the length: with a maxLength of 10, a longer text keeps 7 characters.
// qMax matters because left() with a negative length returns the whole text.
QString bannerText(const QString &text, int maxLength)
{
    // A cut text says so.
    QString shown = text.size() > maxLength ? text.left(qMax(0, maxLength - 3)) + QStringLiteral("...") : text;
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n'))
            continue;
        // Each such character, a tab or a direction mark for instance, is replaced by one blank,
        // so the length stays the same; line feeds are kept for the layout.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    }
    return shown;
}

namespace
{

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

bool isRedirect(int status)
{
    return status >= 300 && status < 400;
}

// What every service's status says by itself: a refusal (401, 403, 429), the item's error (400, 404 and, for
// MarketStack, 422), a failure (a redirect, any other error status), or nothing yet (a success).
std::optional<Verdict> byStatus(int status, const QString &text, std::initializer_list<int> itemStatuses)
{
    using Kind = Verdict::Kind;
    // No verdict means that the status alone does not settle it and the caller must go on to the
    // body.
    if (isSuccess(status))
        return std::nullopt;
    // Only a redirect sets the fourth value of the Verdict.
    if (isRedirect(status))
        return Verdict{Kind::Failed, status, text, true};
    if (status == 401 || status == 403 || status == 429)
        return Verdict{Kind::Refused, status, text};
    for (int item : itemStatuses)
        if (status == item)
            return Verdict{Kind::ItemError, status, text};
    // This takes in the 5xx statuses, a 422 the caller did not list, and any number below 200,
    // such as 0.
    return Verdict{Kind::Failed, status, text};
}

// Whether the service's text is one of its documented refusal sentences: the text, or its first sentence, equals
// one of them (letter case and a closing full stop aside); a sentence that merely holds a word of them is not.
bool isDocumentedRefusal(const QString &text, std::initializer_list<const char *> sentences)
{
    const auto plain = [](QString t) {
        t = t.simplified();
        while (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t;
    };
    const QString whole = plain(text);
    // The first sentence ends at a full stop followed by a blank: "Invalid token. Try again." is
    // compared as "Invalid token" and matches, while "Invalid token given" does not.
    const qsizetype stop = text.indexOf(QStringLiteral(". "));
    const QString first = stop < 0 ? whole : plain(text.left(stop));
    for (const char *sentence : sentences) {
        const QString s = plain(QString::fromLatin1(sentence));
        if (whole.compare(s, Qt::CaseInsensitive) == 0 || first.compare(s, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

Verdict alphavantageVerdict(int status, const QByteArray &body)
{
    using Kind = Verdict::Kind;
    const QString text = serviceText(body);
    // An error status decides before the body is looked at; the text only goes along with it.
    if (const std::optional<Verdict> v = byStatus(status, text, {400, 404}))
        return *v;
    const QJsonDocument document = parse(body);
    // A success without a JSON object counts as data at this point. The readers find it unusable:
    // readAlphavantageDividends marks it unexpected, and readAlphavantageQuote gives an incomplete
    // quote.
    if (!document.isObject())
        return {Kind::Data, status, {}};
    // An error text is judged before a notice, so a reply with both is a refusal or an item's
    // error, not a notice.
    const QString error = textOf(document.object(), QLatin1String("Error Message"));
    if (!error.isEmpty())
        return {isDocumentedRefusal(error, {"the parameter apikey is invalid or missing"}) ? Kind::Refused
                                                                                           : Kind::ItemError,
                status, error};
    const QString notice = noticeText(document);
    if (!notice.isEmpty())
        return {Kind::Notice, status, notice};
    return {Kind::Data, status, {}};
}

Verdict tiingoVerdict(int status, const QByteArray &body)
{
    using Kind = Verdict::Kind;
    const QJsonDocument document = parse(body);
    // "detail" is compared with the refusals before the status is used: "Invalid token" at 404 is
    // a refusal, where the status alone would make it the item's error.
    const QString detail = document.isObject() ? textOf(document.object(), QLatin1String("detail")) : QString();
    // The token and the allocation are refused in "detail", at HTTP 200 too.
    if (!detail.isEmpty() &&
        isDocumentedRefusal(detail,
                            {"Invalid token", "Please supply a token", "Authentication credentials were not provided",
                             "Error: You have run over your hourly request allocation",
                             "Error: You have run over your daily request allocation",
                             "Error: You have run over your monthly request allocation",
                             "Error: You have run over your monthly bandwidth allocation"}))
        return {Kind::Refused, status, detail};
    const QString text = detail.isEmpty() ? serviceText(body) : detail;
    if (const std::optional<Verdict> v = byStatus(status, text, {400, 404}))
        return *v;
    // Reached at a success only, with a "detail" that is no known refusal: the service answered
    // with words instead of prices, which is put down to the item.
    if (!detail.isEmpty())
        return {Kind::ItemError, status, detail};
    return {Kind::Data, status, {}};
}

Verdict marketStackVerdict(int status, const QByteArray &body)
{
    using Kind = Verdict::Kind;
    const QJsonDocument document = parse(body);
    const QString code = marketStackErrorCode(document);
    const QString text = serviceText(body);
    // A known code outranks the status: "validation_error" at 403 stays the item's error. A
    // redirect is left to byStatus, whatever its body says, so that it keeps its mark.
    if (!code.isEmpty() && !isRedirect(status)) {
        const auto is = [&code](std::initializer_list<const char *> codes) {
            for (const char *c : codes)
                if (code.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        if (is({"invalid_access_key", "missing_access_key", "inactive_user", "https_access_restricted",
                "function_access_restricted", "invalid_api_function", "usage_limit_reached", "rate_limit_reached"}))
            return {Kind::Refused, status, text};
        if (is({"no_valid_symbols_provided", "validation_error"}))
            return {Kind::ItemError, status, text};
        // "404_not_found" is a failure even at status 404, which byStatus would call the item's
        // error. An unknown code is a failure only at a success; at an error status it goes on to
        // byStatus.
        if (is({"404_not_found", "internal_error"}) || isSuccess(status))
            return {Kind::Failed, status, text};
    }
    if (const std::optional<Verdict> v = byStatus(status, text, {400, 404, 422}))
        return *v;
    // An "error" object without a code it documents, at a success: the service failed.
    if (document.isObject() && !valueOf(document.object(), QLatin1String("error")).isUndefined())
        return {Kind::Failed, status, text};
    // Data means only that no error was reported; a reply without a "data" array gets here too,
    // and the MarketStack readers mark it unexpected.
    return {Kind::Data, status, {}};
}

} // namespace ServiceReplies
