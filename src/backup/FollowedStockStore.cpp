/*
 * Carries the user's data of followed stocks out to export files and back into the database, and
 * keeps the copies in the clients' open trades in step. An export reads all records first and then
 * publishes them through a staged file. An import looks up the stock of each record, works out
 * which fields the choices let through, and hands them to a single FieldWriter. That writer builds
 * one group of prepared updates for each combination of fields it meets, keeps it for later
 * symbols, and runs the group as one change. It refers to the caller's Db, which must outlive it.
 */
#include "backup/FollowedStockStore.h"

#include "app/DatabaseDamage.h"
#include "app/Db.h"
#include "app/StagedFile.h"
#include "app/StockFigures.h"
#include "app/TextConv.h"

#include <sqlcipher/sqlite3.h>

#include <QSet>

namespace FollowedStockStore
{

namespace
{

// The names tried lie a millisecond apart, so the stamp in the file's name stays within about a
// second of the time asked for.
constexpr int kNameAttempts = 1000;

// A savepoint inside the caller's transaction: rolled back to unless released.
class FieldsSavepoint
{
public:
    explicit FieldsSavepoint(const Db &db) : m_db(db) { m_db.execScript(QStringLiteral("SAVEPOINT mervolin_fields")); }
    ~FieldsSavepoint()
    {
        if (m_released)
            return;
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to follow.
        // The error is swallowed because this runs while another exception may be on its way out,
        // and a second one leaving a destructor would end the program.
        try {
            m_db.execScript(QStringLiteral("ROLLBACK TO mervolin_fields; RELEASE mervolin_fields"));
        } catch (const DbError &) {
            // SQLite may already have ended the caller's transaction after the error.
        }
    }
    void release()
    {
        m_db.execScript(QStringLiteral("RELEASE mervolin_fields"));
        // Set only after RELEASE has succeeded: if that throws, the destructor still rolls back.
        m_released = true;
    }
    FieldsSavepoint(const FieldsSavepoint &) = delete;
    FieldsSavepoint &operator=(const FieldsSavepoint &) = delete;

private:
    const Db &m_db;
    bool m_released = false;
};

} // namespace

QList<FollowedStockSet::Record> records(const Db &db)
{
    QList<FollowedStockSet::Record> out;
    Stmt q = db.prepare(QStringLiteral("SELECT sd_symbol_resource, sd_symbol_analyst, sd_symbol_symbol, "
                                       "sd_symbol_targetPrice, sd_symbol_note FROM common_StockData_plus_ClientData "
                                       "ORDER BY sd_symbol_symbol"));
    while (q.step())
        out << FollowedStockSet::Record{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4)};
    return out;
}

Exported exportTo(const Db &db, const QString &folder, const QDateTime &when)
{
    Exported out;
    try {
        // Read before the staged file is opened, so a database error leaves nothing in the folder
        // to clean up.
        const QList<FollowedStockSet::Record> all = records(db);
        StagedFile staged;
        if (!staged.open(folder) || !staged.write(FollowedStockSet::encode(all)) ||
            !staged.publishFirstFree([&](int attempt) { return FollowedStockSet::fileName(when.addMSecs(attempt)); },
                                     kNameAttempts)) {
            out.error = QStringLiteral("The followed stocks cannot be exported: %1").arg(staged.errorString());
            return out;
        }
        out.path = staged.path();
        out.count = int(all.size());
    } catch (const DbError &e) {
        out.error = QStringLiteral("The followed stocks cannot be read: %1").arg(DatabaseDamage::describedWithin(e));
    }
    return out;
}

FieldWriter::FieldWriter(const Db &db) : m_db(db)
{
    // The trade logs are looked up once, here. A client added later is not reached by this writer,
    // so do not keep one across changes to the client list.
    Stmt clients = db.prepare(QStringLiteral("SELECT key FROM user_Clients ORDER BY key"));
    QStringList keys;
    while (clients.step())
        keys << clients.text(0);
    for (const QString &key : keys)
        if (DbNames::isValidClientKey(key) && db.tableExists(key + QStringLiteral("_tl")))
            m_tradeLogs << DbNames::tradeLog(key);
}

FieldWriter::~FieldWriter() = default;

bool FieldWriter::write(const QString &symbol, const Fields &fields)
{
    const std::optional<QString> *given[] = {&fields.resource, &fields.analyst, &fields.targetPrice, &fields.note};
    // One bit for each field given: resource 1, analyst 2, target price 4, note 8. Resource with
    // target price is 5. An empty string counts as given and is written; only an absent value
    // leaves the column alone.
    unsigned pattern = 0;
    for (int i = 0; i < 4; ++i)
        if (given[i]->has_value())
            pattern |= 1u << i;
    // Nothing to write, and an UPDATE with no columns would not be valid SQL, so only the question
    // whether the symbol is followed is answered.
    if (pattern == 0)
        return m_db.scalarNumber(QStringLiteral("SELECT count(*) FROM common_StockData_plus_ClientData "
                                                "WHERE sd_symbol_symbol = ?"),
                                 {symbol}) > 0;
    const bool target = fields.targetPrice.has_value();

    auto cached = m_cache.find(pattern);
    if (cached == m_cache.end()) {
        // Column names are fixed here, never taken from the caller.
        static const char *const stockColumns[] = {"sd_symbol_resource", "sd_symbol_analyst", "sd_symbol_targetPrice",
                                                   "sd_symbol_note"};
        // The null keeps the note out of the trades. With only a note given, tradeSets stays empty
        // and no trade log is updated.
        static const char *const tradeColumns[] = {"tl_trade_resource", "tl_trade_analyst", "tl_trade_targetPrice",
                                                   nullptr};
        QStringList stockSets, tradeSets;
        for (int i = 0; i < 4; ++i) {
            if (!(pattern & (1u << i)))
                continue;
            stockSets << QLatin1String(stockColumns[i]) + QStringLiteral(" = ?");
            if (tradeColumns[i])
                tradeSets << QLatin1String(tradeColumns[i]) + QStringLiteral(" = ?");
        }
        if (target) {
            stockSets << QStringLiteral("sd_symbol_discountPremium_asWord = ?")
                      << QStringLiteral("sd_symbol_discountPremium_asPercentOverTargetPrice = ?");
            tradeSets << QStringLiteral("tl_trade_discountPremium_asWord = ?")
                      << QStringLiteral("tl_trade_discountPremium_asPercentOverTargetPrice = ?");
        }
        std::vector<Stmt> statements;
        // The placeholders run in field order, then word and percent, then the symbol. The values
        // gathered further down must keep that order. For pattern 5 the stock's update takes
        // resource, target price, word, percent and symbol.
        statements.push_back(m_db.prepare(QStringLiteral("UPDATE common_StockData_plus_ClientData SET %1 "
                                                         "WHERE sd_symbol_symbol = ?")
                                              .arg(stockSets.join(QStringLiteral(", ")))));
        if (!tradeSets.isEmpty())
            for (const QString &log : m_tradeLogs)
                statements.push_back(m_db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE tl_trade_symbol = ? "
                                                                 "AND tl_trade_sellToCloseDate = ''")
                                                      .arg(log, tradeSets.join(QStringLiteral(", ")))));
        // Stored only when every statement is prepared, so an error on the way leaves no
        // half-filled group in the cache for the next call.
        cached = m_cache.emplace(pattern, std::move(statements)).first;
    }

    QStringList stockValues, tradeValues;
    for (int i = 0; i < 4; ++i) {
        if (!given[i]->has_value())
            continue;
        stockValues << **given[i];
        if (i != 3)
            tradeValues << **given[i];
    }
    if (target) {
        // The premium over the new target, from the last price the stock holds: the one the stock's own figure
        // and the trades' copy show. Trades of a symbol nobody follows take the price its market data holds.
        if (!m_lastPrice)
            m_lastPrice = std::make_unique<Stmt>(m_db.prepare(QStringLiteral(
                "SELECT IFNULL((SELECT sd_symbol_lastPrice FROM common_StockData_plus_ClientData "
                "WHERE sd_symbol_symbol = ?1), (SELECT priceClose FROM all_MarketData WHERE symbol = ?1))")));
        // ?1 stands twice in the query but is bound once. IFNULL turns to the market data also
        // when the stock is followed but its last price is NULL.
        m_lastPrice->bind(1, symbol);
        const double last = m_lastPrice->step() ? m_lastPrice->number(0) : 0.0;
        // SQLite refuses to bind a statement that is still being stepped, so without the reset the
        // next symbol's bind would fail.
        m_lastPrice->reset();
        const StockFigures::DiscountPremium d =
            StockFigures::discountPremium(last, TextConv::toDouble(*fields.targetPrice));
        stockValues << d.word << d.percent;
        tradeValues << d.word << d.percent;
    }

    // One change, whole or not at all: a transaction of its own, or a savepoint in the caller's transaction, which
    // a failure leaves as it was before this symbol.
    std::optional<Transaction> own;
    std::optional<FieldsSavepoint> nested;
    // SQLite reports a nonzero autocommit when no transaction is open. It does not allow BEGIN
    // inside a transaction, so within the caller's one only a savepoint can be used.
    if (sqlite3_get_autocommit(m_db.handle()) != 0)
        own.emplace(m_db);
    else
        nested.emplace(m_db);
    std::vector<Stmt> &statements = cached->second;
    statements[0].bindAll(stockValues + QStringList{symbol});
    // The first statement is the stock's own update, and its row count decides the result. The
    // trade logs follow even when it is zero, since trades can exist for a symbol nobody follows.
    const bool followed = statements[0].exec() > 0;
    for (size_t i = 1; i < statements.size(); ++i) {
        statements[i].bindAll(tradeValues + QStringList{symbol});
        statements[i].exec();
    }
    if (own)
        own->commit();
    else
        nested->release();
    return followed;
}

bool writeFields(const Db &db, const QString &symbol, const Fields &fields)
{
    // Reads the client list and prepares its statements anew on each call. For many symbols, keep
    // one FieldWriter as write() does.
    return FieldWriter(db).write(symbol, fields);
}

QStringList write(const Db &db, const QList<FollowedStockSet::Record> &records, const Choices &choices)
{
    // At most one of the three is true. With none, as for "Ignore notes" or the default "False",
    // the note is never given to the writer.
    const bool append = choices.notes.compare(AppendNotes, Qt::CaseInsensitive) == 0;
    const bool prepend = choices.notes.compare(PrependNotes, Qt::CaseInsensitive) == 0;
    const bool overwrite = choices.notes.compare(OverwriteNotes, Qt::CaseInsensitive) == 0;
    const QString divider = QLatin1Char('\n') + Divider + QLatin1Char('\n');

    FieldWriter writer(db);
    Stmt storedNote = db.prepare(
        QStringLiteral("SELECT sd_symbol_note FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol = ?"));
    QSet<QString> changed;
    for (const FollowedStockSet::Record &r : records) {
        // Only a followed stock takes a record, and with it the trades that copy it.
        storedNote.bind(1, r.symbol);
        // Read afresh for each record, so when a symbol comes twice, the second record is joined
        // to the note the first one left.
        const bool followed = storedNote.step();
        const QString stored = followed ? storedNote.text(0) : QString();
        // Done before the continue and before the update, so that the statement is ready for the
        // next bind on either path and no read of this row is still open while it is written.
        storedNote.reset();
        if (!followed)
            continue;
        Fields fields;
        if (choices.replaceResource)
            fields.resource = r.resource;
        if (choices.replaceAnalyst)
            fields.analyst = r.analyst;
        if (choices.replaceTargetPrice)
            fields.targetPrice = r.targetPrice;
        if (overwrite)
            fields.note = r.note;
        else if (append || prepend)
            fields.note = append ? stored + divider + r.note : r.note + divider + stored;
        const bool any = fields.resource || fields.analyst || fields.targetPrice || fields.note;
        // Each call is whole only for its own symbol. If a later one throws, the earlier ones
        // stand until the caller rolls back its transaction. Old and new values are not compared,
        // so a stock whose record changes nothing is listed as well.
        if (any && writer.write(r.symbol, fields))
            changed.insert(r.symbol);
    }
    // The set has no fixed order and holds a repeated symbol once; sorting makes the result the
    // same on every run.
    QStringList symbols(changed.begin(), changed.end());
    symbols.sort();
    return symbols;
}

} // namespace FollowedStockStore
