#include "pages/mytrades/MyTradesData.h"

#include "app/Db.h"
#include "app/Schema.h"
#include "app/TextConv.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringEncoder>

#include <cstring>

#include <sqlcipher/sqlite3.h>

namespace
{

const QString kOpen = QStringLiteral("tl_trade_sellToCloseDate = ''");
const QString kClosed = QStringLiteral("tl_trade_sellToCloseDate <> ''");
// Shares compare as a number: '' and text that is no number count as 0.
const QString kHoldsShares = QStringLiteral("CAST(tl_trade_shares AS REAL) > 0");

// Every column a word may occur in: all but the reference number.
const QStringList &searchedColumns()
{
    static const QStringList columns = [] {
        QStringList c = Schema::tradeLogColumns();
        c.removeAll(QStringLiteral("tl_trade_referenceNumber"));
        return c;
    }();
    return columns;
}

// Whether a word can occur in the text SQLite gives a stored number ("-12.5", "1.0e+20", "Inf"). Other
// words are only looked for in values stored as text, which spares SQLite turning every number of every
// row into text for them.
bool mayOccurInNumber(const QString &word)
{
    static const QRegularExpression numberChars(QStringLiteral("^[0-9.eE+-]*$"));
    return numberChars.match(word).hasMatch() || QStringLiteral("-INF").contains(word, Qt::CaseInsensitive);
}

// One group per word, each word bound once by its number (?1, ?2, ...).
QString wordCondition(const QStringList &words, bool symbolsOnly)
{
    static const QStringList realColumns = Schema::tradeLogRealColumns();
    QStringList groups;
    for (int w = 1; w <= words.size(); ++w) {
        if (symbolsOnly) {
            groups << QStringLiteral("tl_trade_symbol = ?%1").arg(w);
            continue;
        }
        const bool inNumbers = mayOccurInNumber(words.at(w - 1));
        QStringList terms;
        for (const QString &col : searchedColumns()) {
            const QString like = QStringLiteral("%1 LIKE '%' || ?%2 || '%' ESCAPE '\\'").arg(col).arg(w);
            if (inNumbers || !realColumns.contains(col))
                terms << like;
            else
                terms << QStringLiteral("(typeof(%1) = 'text' AND %2)").arg(col, like);
        }
        groups << QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return groups.join(QStringLiteral(" OR "));
}

// A word stands for itself inside LIKE: its own "%", "_" and escape character are escaped.
QString likeLiteral(const QString &word)
{
    QString s = word;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    s.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return s;
}

} // namespace

QString MyTradesTrade::text(Column c) const
{
    return m_numeric[c] ? TextConv::fromDouble(m_numbers[c]) : m_texts[c];
}

double MyTradesTrade::number(Column c) const
{
    return m_numeric[c] ? m_numbers[c] : TextConv::toDouble(m_texts[c]);
}

bool MyTradesTrade::closed() const
{
    return m_numeric[SellDate] || !m_texts[SellDate].isEmpty();
}

QString MyTradesTrade::storedText(Column c) const
{
    if (!m_numeric[c])
        return m_texts[c];
    // SQLite's own conversion of a stored number to text (CAST(x AS TEXT)).
    char text[64];
    sqlite3_snprintf(int(sizeof text), text, "%!.15g", m_numbers[c]);
    return QString::fromLatin1(text);
}

void MyTradesTrade::setNumber(Column c, double value)
{
    m_texts[c] = QString();
    m_numbers[c] = value;
    m_numeric[c] = true;
}

void MyTradesTrade::setText(Column c, const QString &value)
{
    m_texts[c] = value;
    m_numeric[c] = false;
}

namespace
{

// The packed trade's first word: which columns hold numbers, and whether its text ends take 4 bytes each (texts of
// 64 KB or more) rather than 2.
constexpr quint64 kWideEnds = quint64(1) << 63;
constexpr quint64 kNumericColumns = (quint64(1) << MyTradesTrade::ColumnCount) - 1;
static_assert(MyTradesTrade::ColumnCount < 63);

} // namespace

// Packed: the first word, the numbers of the numeric columns (8 bytes each), where each text ends, the texts. Most
// trades' columns are numbers and their texts short: a trade takes about two thirds of the room all columns' numbers
// and 4-byte ends took.
void MyTradesTrade::pack(QByteArray &out) const
{
    // The texts go into `out` straight, without a copy of each in UTF-8 first.
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    qsizetype room = 0;
    for (const QString &text : m_texts)
        room += utf8.requiredSpace(text.size());
    const qsizetype start = out.size();
    const qsizetype numbers = qsizetype(m_numeric.count());
    for (const bool wide : {false, true}) {
        const qsizetype endSize = wide ? 4 : 2;
        const qsizetype endsAt = start + qsizetype(sizeof(quint64)) + numbers * qsizetype(sizeof(double));
        const qsizetype textsAt = endsAt + ColumnCount * endSize;
        out.resize(textsAt + room);
        const quint64 first = m_numeric.to_ullong() | (wide ? kWideEnds : 0);
        std::memcpy(out.data() + start, &first, sizeof(first));
        qsizetype at = start + qsizetype(sizeof(first));
        for (int c = 0; c < ColumnCount; ++c) {
            if (!m_numeric[size_t(c)])
                continue;
            std::memcpy(out.data() + at, &m_numbers[size_t(c)], sizeof(double));
            at += qsizetype(sizeof(double));
        }
        char *const texts = out.data() + textsAt;
        char *end = texts;
        bool fits = true;
        for (int c = 0; c < ColumnCount && fits; ++c) {
            end = utf8.appendToBuffer(end, m_texts[size_t(c)]);
            const qsizetype length = end - texts;
            fits = wide || length <= 0xFFFF;
            const quint32 wideEnd = quint32(length);
            const quint16 narrowEnd = quint16(length);
            std::memcpy(out.data() + endsAt + c * endSize, wide ? static_cast<const void *>(&wideEnd) : &narrowEnd,
                        size_t(endSize));
        }
        if (fits) {
            out.resize(textsAt + (end - texts));
            return;
        }
        out.resize(start);
    }
}

MyTradesTrade MyTradesTrade::unpack(const QByteArray &bytes, qsizetype from)
{
    MyTradesTrade t;
    quint64 first = 0;
    if (bytes.size() < from + qsizetype(sizeof(first)))
        return t;
    std::memcpy(&first, bytes.constData() + from, sizeof(first));
    t.m_numeric = std::bitset<ColumnCount>(first & kNumericColumns);
    const qsizetype endSize = (first & kWideEnds) ? 4 : 2;
    const qsizetype numbersAt = from + qsizetype(sizeof(first));
    const qsizetype endsAt = numbersAt + qsizetype(t.m_numeric.count()) * qsizetype(sizeof(double));
    const qsizetype textsAt = endsAt + ColumnCount * endSize;
    if (bytes.size() < textsAt)
        return {};
    qsizetype at = numbersAt;
    for (int c = 0; c < ColumnCount; ++c) {
        if (!t.m_numeric[size_t(c)])
            continue;
        std::memcpy(&t.m_numbers[size_t(c)], bytes.constData() + at, sizeof(double));
        at += qsizetype(sizeof(double));
    }
    const char *texts = bytes.constData() + textsAt;
    const auto room = quint32(bytes.size() - textsAt);
    quint32 begin = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        quint32 end = 0;
        if (endSize == 4) {
            std::memcpy(&end, bytes.constData() + endsAt + c * endSize, sizeof(end));
        } else {
            quint16 narrow = 0;
            std::memcpy(&narrow, bytes.constData() + endsAt + c * endSize, sizeof(narrow));
            end = narrow;
        }
        end = std::min(std::max(end, begin), room);
        t.m_texts[size_t(c)] = QString::fromUtf8(texts + begin, qsizetype(end - begin));
        begin = end;
    }
    return t;
}

QStringList MyTradesData::searchWords(const QString &searchText)
{
    return SymbolText::searchWords(searchText);
}

MyTradesData::Statement MyTradesData::statement(const Query &query, const QString &alsoWhere)
{
    const QStringList words = searchWords(query.searchText);
    QStringList conditions;
    if (query.filter == Filter::Open)
        conditions << kOpen;
    else if (query.filter == Filter::Closed)
        conditions << kClosed;
    if (!words.isEmpty()) {
        conditions << QLatin1Char('(') + wordCondition(words, query.symbolsOnly) + QLatin1Char(')');
        if (query.filter == Filter::All)
            conditions << kHoldsShares;
    }
    if (!alsoWhere.isEmpty())
        conditions << alsoWhere;

    Statement st;
    // The row id last: where a slice of the load stopped.
    st.sql = QStringLiteral("SELECT ") + Schema::tradeLogColumns().join(QStringLiteral(", ")) +
             QStringLiteral(", rowid FROM ") + DbNames::tradeLog(query.clientKey);
    if (!conditions.isEmpty())
        st.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    st.sql += QStringLiteral(" ORDER BY tl_trade_symbol, rowid");
    for (const QString &w : words)
        st.params << (query.symbolsOnly ? w : likeLiteral(w));
    return st;
}

namespace
{

// Hands each row of the statement to `each` as a trade; gives how many there were. `more`, when given, is asked
// before each further row.
int readTrades(Stmt &s, const std::function<void(const MyTradesTrade &)> &each,
               const std::function<bool()> &more = nullptr)
{
    int n = 0;
    MyTradesTrade t;
    while ((!more || n == 0 || more()) && s.step()) {
        // A value's type asked once, and a text only of a value stored as text: the load's time at a large book.
        for (int c = 0; c < MyTradesTrade::ColumnCount; ++c) {
            const auto col = MyTradesTrade::Column(c);
            switch (s.type(c)) {
            case SQLITE_FLOAT:
                t.setNumber(col, s.real(c));
                break;
            case SQLITE_NULL:
                t.setText(col, QString());
                break;
            default:
                t.setText(col, s.text(c));
            }
        }
        each(t);
        ++n;
    }
    return n;
}

} // namespace

int MyTradesData::load(const Db &db, const Query &query, const std::function<void(const MyTradesTrade &)> &each)
{
    Slices slices(query);
    slices.read(db, -1, each);
    return slices.found();
}

bool MyTradesData::Slices::read(const Db &db, qint64 budgetMs, const std::function<void(const MyTradesTrade &)> &each)
{
    if (m_done)
        return true;
    // After the last trade given, in the order of the symbol index (trades without a symbol first).
    const int after = int(searchWords(m_query.searchText).size()) + 1;
    QString rest;
    if (m_started)
        rest = m_lastSymbolNull ? QStringLiteral("(tl_trade_symbol IS NOT NULL OR rowid > ?%1)").arg(after + 1)
                                : QStringLiteral("(tl_trade_symbol, rowid) > (?%1, ?%2)").arg(after).arg(after + 1);
    const Statement st = statement(m_query, rest);
    Stmt s = db.prepare(st.sql);
    s.bindAll(st.params);
    if (m_started) {
        if (!m_lastSymbolNull)
            s.bind(after, m_lastSymbol);
        s.bindInteger(after + 1, m_lastRowid);
    }
    QElapsedTimer spent;
    spent.start();
    bool stopped = false;
    const int n = readTrades(s, each, [&] {
        stopped = budgetMs >= 0 && spent.elapsed() >= budgetMs;
        return !stopped;
    });
    m_found += n;
    m_done = !stopped;
    if (stopped) {
        // The statement stands on the last trade given.
        m_started = true;
        m_lastSymbolNull = s.isNull(MyTradesTrade::Symbol);
        m_lastSymbol = s.text(MyTradesTrade::Symbol);
        m_lastRowid = s.integer(MyTradesTrade::ColumnCount);
    }
    return m_done;
}

void MyTradesData::tradesOf(const Db &db, const QString &clientKey, const QStringList &symbols,
                            const std::function<void(const MyTradesTrade &)> &each)
{
    Stmt s = db.prepare(QStringLiteral("SELECT ") + Schema::tradeLogColumns().join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM ") + DbNames::tradeLog(clientKey) +
                        QStringLiteral(" WHERE tl_trade_symbol = ?"));
    for (const QString &symbol : symbols) {
        s.bind(1, symbol);
        readTrades(s, each);
        s.reset();
    }
}

QList<MyTradesTrade> MyTradesData::load(const Db &db, const Query &query)
{
    QList<MyTradesTrade> trades;
    load(db, query, [&trades](const MyTradesTrade &t) { trades.append(t); });
    return trades;
}

bool MyTradesData::wantsAll(int tradesFound, Filter filter, const QString &searchFieldText)
{
    return tradesFound == 0 && filter != Filter::All && searchFieldText.trimmed().isEmpty();
}
