#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Readers of the market data services' replies: bytes in, the values the jobs store out. The JSON replies
// are read with a JSON parser (any layout, key order and number form; keys in any letter case, the exact
// name first); a number becomes its shortest text. The Alpha Vantage quote is read line by line, its keys
// without blanks, its values as they arrived. A reply they cannot use gives empty values and says why,
// never an error.
namespace ServiceReplies
{

// Alpha Vantage GLOBAL_QUOTE.
struct AlphavantageQuote {
    bool hasNotice = false; // an "Information" or "Note" line: the service's notice, nothing to store
    QString notice;         // its text as the service wrote it
    QString errorText;      // an "Error Message" line: the service's word about the symbol
    QString symbol;
    QString price;
    QString date;
    QString twice; // a field the reply gives twice with different values (its name as written): nothing to store
    // A symbol, a numeric price and a date: something to store.
    bool complete() const;
};
AlphavantageQuote readAlphavantageQuote(const QByteArray &body);

// One day's price of a symbol, as a service gives it; `symbol` is the symbol the record names, empty for none.
struct PriceRecord {
    QString symbol;
    QString close;
    QString date;
    QString dividend;
    bool complete() const;    // a symbol, a numeric close and a date
    bool hasDividend() const; // dividend above 0
};
using MarketStackRecord = PriceRecord;

// Tiingo daily prices: an array of days, the last one read; an object is the service's word ("detail").
struct TiingoPrice {
    bool unexpected = false; // not JSON, or neither an array of objects nor an object with a "detail"
    QString serviceText;     // the "detail" of an object reply
    QString close;           // the last day's
    QString date;
    QString divCash;
    QList<PriceRecord> days;  // every day, its "ticker" as its symbol (the price days name none)
    bool complete() const;    // a numeric close and a date
    bool hasDividend() const; // divCash above 0
};
TiingoPrice readTiingoPrice(const QByteArray &body);

// MarketStack end-of-day prices: an error reply, or one record per symbol.
struct MarketStackPrices {
    bool unexpected = false; // not JSON, or an object with neither "error" nor a "data" array
    bool error = false;      // an object with "error"
    QString errorCode;       // its "code"
    QString errorText;       // the whole reply, as received
    QList<MarketStackRecord> records;
};
MarketStackPrices readMarketStackPrices(const QByteArray &body);

// Alpha Vantage DIVIDENDS: every record of "data", each value as it arrived (empty when missing or null).
struct AlphavantageDividend {
    QString exDividendDate;
    QString declarationDate;
    QString recordDate;
    QString paymentDate;
    QString amount;
    bool whole = false; // all five keys are there
};
struct AlphavantageDividends {
    bool unexpected = false; // not a JSON object, or its "data" is not an array
    bool hasNotice = false;  // "Information" or "Note": the records still count
    QString notice;
    QString errorText; // "Error Message": the service's word about the symbol
    QString symbol;
    QList<AlphavantageDividend> records;
};
AlphavantageDividends readAlphavantageDividends(const QByteArray &body);

// MarketStack dividends: every record, its date cut before its "T"; values as they arrived (empty when
// missing or null), for the job's check.
struct MarketStackDividend {
    QString symbol; // the symbol the record names, empty for none
    QString date;
    QString amount;
};
struct MarketStackDividends {
    bool unexpected = false; // not JSON, or an object with neither "error" nor a "data" array
    bool error = false;      // an object with "error"
    QString errorCode;       // its "code"
    QString errorText;       // the service's word of an "error" object
    QList<MarketStackDividend> records;
};
MarketStackDividends readMarketStackDividends(const QByteArray &body);

// Matching a reply to what was asked. The services spell a symbol in capitals whatever case it was asked in, so a
// symbol a reply names is the one asked when the two are equal regardless of letter case. A record naming any other
// symbol is never stored, not under the symbol it names nor under the one asked.
bool isSymbolAsked(const QString &named, const QString &asked);
// The reason a reply for `asked` that names other symbols (empty texts: none) is not stored:
// "the reply named "KO"", "the reply named no symbol".
QString namedOther(const QStringList &named);
// The price records of one reply matched to the symbols asked: for each symbol asked, its records, the newest by
// date stored; records of that date that disagree on the close or the dividend leave the symbol without a price,
// for it is not known which is right.
struct MatchedPrices {
    QList<PriceRecord> records;             // one per symbol answered, its symbol spelled as asked
    QList<QPair<QString, QString>> refused; // a symbol asked and why none of its records is stored
    QStringList unasked;                    // what the records for no symbol asked named ("" for none)
};
// `unnamedIsAsked`: a record naming no symbol answers the one symbol asked (a reply to a request for one symbol
// whose records do not repeat it). A single symbol asked whose reply names only others is refused with namedOther.
MatchedPrices matchPrices(const QList<PriceRecord> &records, const QStringList &asked, bool unnamedIsAsked);
// Of a reply's dividend records (ex-date, amount), in order: the indexes to store, one per ex-date. A date listed
// twice with the same amount is one dividend; listed with different amounts it is stored by none of its records,
// and the reason goes to `refused` (one per date).
QList<int> onePerExDate(const QList<QPair<QString, QString>> &records, QStringList *refused);

// The service's own words in a reply that is not data (an error status, an unknown ticker): the text of a
// JSON "Error Message", "detail", "message", "Information", "Note" or "error" (its "message"), else the
// reply's plain text (a page of markup without its tags, cut short); empty for an empty reply.
QString serviceText(const QByteArray &body);

// What a reply means for a run, one verdict per reply, judged by the service's own documented statuses, fields
// and codes; a text is matched only against a service's documented refusal sentence as a whole, never searched
// for a word.
struct Verdict {
    enum class Kind {
        Data,      // a reply to read for its values
        Notice,    // Alpha Vantage's "Information" or "Note": the service's notice (its records, if any, still count)
        ItemError, // about the symbol or the batch asked for: it is skipped with the text, the run goes on
        Refused,   // the key, the token, the plan or the allowance refused: nothing more will come, the run ends
        Failed,    // the service failed otherwise (a status it gives for no item, a redirect): the run ends
    };
    Kind kind = Kind::Data;
    int status = 200;
    QString text;            // the service's words, empty when it gave none
    bool redirected = false; // Failed: a redirect, which the client follows only to the address it asked
};
// Alpha Vantage: 401, 403 and 429 refuse; 400 and 404 are about the symbol; a redirect or any other error status
// fails. At a success, "Error Message" is the documented key refusal ("the parameter apikey is invalid or
// missing") or about the symbol ("Invalid API call"); "Information" or "Note" is a notice.
Verdict alphavantageVerdict(int status, const QByteArray &body);
// Tiingo: as Alpha Vantage for the statuses; a "detail" at any status is one of the documented refusals of the
// token or the request allocation, or else about the ticker ("Error: Ticker 'X' not found").
Verdict tiingoVerdict(int status, const QByteArray &body);
// MarketStack: an "error" object by its documented "code" at any status (a key, access or limit code refuses;
// "no_valid_symbols_provided" and "validation_error" are about the symbols asked for; "404_not_found",
// "internal_error" and a code it does not document fail by their status); without one, by the status alone.
Verdict marketStackVerdict(int status, const QByteArray &body);

// True for a finite number making up the whole trimmed text.
bool isAmount(const QString &text);

// A service's text as the banner may show it: control characters other than line ends become blanks,
// and it is cut to maxLength characters, the last three "..." when it was longer. No service's sentence comes
// near the default: only a reply that is no sentence at all is cut.
constexpr int kBannerTextMax = 2000;
QString bannerText(const QString &text, int maxLength = kBannerTextMax);

} // namespace ServiceReplies
