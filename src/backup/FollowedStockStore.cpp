#include "backup/FollowedStockStore.h"

#include "app/Db.h"
#include "app/StagedFile.h"

#include <QSet>

namespace FollowedStockStore
{

namespace
{

constexpr int kNameAttempts = 1000;

Stmt updateOf(const Db &db, const char *column)
{
    // Column names are fixed here, never taken from the file.
    return db.prepare(QStringLiteral("UPDATE common_StockData_plus_ClientData SET ") + QLatin1String(column) +
                      QStringLiteral(" = ? WHERE sd_symbol_symbol = ?"));
}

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
        out.error = QStringLiteral("The followed stocks cannot be read: %1").arg(e.message());
    }
    return out;
}

QStringList write(const Db &db, const QList<FollowedStockSet::Record> &records, const Choices &choices)
{
    const bool append = choices.notes.compare(AppendNotes, Qt::CaseInsensitive) == 0;
    const bool prepend = choices.notes.compare(PrependNotes, Qt::CaseInsensitive) == 0;
    const bool overwrite = choices.notes.compare(OverwriteNotes, Qt::CaseInsensitive) == 0;
    const QString divider = QLatin1Char('\n') + Divider + QLatin1Char('\n');

    Stmt resource = updateOf(db, "sd_symbol_resource");
    Stmt analyst = updateOf(db, "sd_symbol_analyst");
    Stmt targetPrice = updateOf(db, "sd_symbol_targetPrice");
    Stmt note = updateOf(db, "sd_symbol_note");
    Stmt storedNote = db.prepare(
        QStringLiteral("SELECT sd_symbol_note FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol = ?"));
    QSet<QString> changed;
    auto run = [&changed](Stmt &u, const QString &value, const QString &symbol) {
        u.bind(1, value).bind(2, symbol);
        if (u.exec() > 0)
            changed.insert(symbol);
    };
    for (const FollowedStockSet::Record &r : records) {
        if (choices.replaceResource)
            run(resource, r.resource, r.symbol);
        if (choices.replaceAnalyst)
            run(analyst, r.analyst, r.symbol);
        if (choices.replaceTargetPrice)
            run(targetPrice, r.targetPrice, r.symbol);
        if (overwrite) {
            run(note, r.note, r.symbol);
        } else if (append || prepend) {
            storedNote.bind(1, r.symbol);
            const bool followed = storedNote.step();
            const QString stored = followed ? storedNote.text(0) : QString();
            storedNote.reset();
            if (followed)
                run(note, append ? stored + divider + r.note : r.note + divider + stored, r.symbol);
        }
    }
    QStringList symbols(changed.begin(), changed.end());
    symbols.sort();
    return symbols;
}

} // namespace FollowedStockStore
