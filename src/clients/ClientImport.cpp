#include "clients/ClientImport.h"

#include "app/Db.h"
#include "app/Schema.h"

#include <QSet>

namespace ClientImport
{

namespace
{

constexpr int kRowsBetweenStopChecks = 256;

void insertRows(const Db &db, const QString &table, const QStringList &columns, const QList<QStringList> &rows,
                const std::function<bool()> &stop)
{
    if (rows.isEmpty())
        return;
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    Stmt s = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    int sinceCheck = 0;
    for (const QStringList &row : rows) {
        if (stop && ++sinceCheck == kRowsBetweenStopChecks) {
            sinceCheck = 0;
            if (stop())
                throw Stopped();
        }
        // A row the client already has (the same symbol, the same trade reference number) is kept as it is.
        s.bindAll(row);
        s.insertUnlessStored();
    }
}

// The first value of a UNIQUE column of the table that two rows of the file share, named for the user: the
// table keeps one of them, so the file would not be imported whole.
QString sharedValue(const QString &what, const QStringList &columns, const QString &createSql,
                    const QList<QStringList> &rows)
{
    for (const QString &column : Schema::uniqueColumns(createSql)) {
        const qsizetype at = columns.indexOf(column);
        QSet<QString> seen;
        for (qsizetype i = 0; at >= 0 && i < rows.size(); ++i) {
            const QString value = rows.at(i).value(at);
            if (seen.contains(value))
                return QStringLiteral("two of its %1 rows have the same %2 \"%3\"").arg(what, column, value);
            seen.insert(value);
        }
    }
    return QString();
}

} // namespace

QString apply(const Db &db, const ClientFileReader::Client &client, Mode mode, const std::function<bool()> &stop,
              ChangeGate *gate, const QString &item)
{
    for (const QString &problem : {sharedValue(QStringLiteral("position"), Schema::symbolDataColumns(),
                                               Schema::symbolDataSql(client.key), client.positionRows),
                                   sharedValue(QStringLiteral("trade"), Schema::tradeLogColumns(),
                                               Schema::tradeLogSql(client.key), client.tradeRows)})
        if (!problem.isEmpty())
            return problem;

    Transaction transaction(db, true);

    const QString storedKey =
        db.scalarText(QStringLiteral("SELECT key FROM user_Clients WHERE email = ?"), {client.email});
    const bool exists =
        db.scalarNumber(QStringLiteral("SELECT count(*) FROM user_Clients WHERE email = ?"), {client.email}) > 0;
    if (exists && storedKey != client.key)
        return QStringLiteral("the e-mail %1 has an account under another key").arg(client.email);
    const bool keyTaken =
        db.scalarNumber(QStringLiteral("SELECT count(*) FROM user_Clients WHERE key = ? AND email <> ?"),
                        {client.key, client.email}) > 0;
    if (keyTaken)
        return QStringLiteral("its client key belongs to another e-mail");

    QString selected = QStringLiteral("False");
    if (mode == Mode::DeleteThenImport) {
        if (exists)
            selected =
                db.scalarText(QStringLiteral("SELECT selected FROM user_Clients WHERE email = ?"), {client.email});
        db.execScript(QStringLiteral("DROP TABLE IF EXISTS %1").arg(DbNames::tradeLog(client.key)));
        db.execScript(QStringLiteral("DROP TABLE IF EXISTS %1").arg(DbNames::symbolData(client.key)));
        db.exec(QStringLiteral("DELETE FROM user_Clients WHERE email = ?"), {client.email});
    }
    db.insertUnlessStored(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, ?)"),
                          {client.email, client.key, selected});
    Schema::createClientTables(db, client.key);
    insertRows(db, DbNames::symbolData(client.key), Schema::symbolDataColumns(), client.positionRows, stop);
    insertRows(db, DbNames::tradeLog(client.key), Schema::tradeLogColumns(), client.tradeRows, stop);
    // A book imported whole is not refreshed here: its commit counts a change, and the next recalculation runs in
    // full.
    // The last look before the commit: a stop asked for now still leaves the database as it was.
    if (stop && stop())
        throw Stopped();
    // A window closing now waits for the commit and names the client among those imported.
    if (gate && !gate->begin())
        throw Stopped();
    try {
        transaction.commit();
    } catch (...) {
        if (gate)
            gate->end();
        throw;
    }
    if (gate) {
        const ChangeGate::Change made{item, item, mode == Mode::DeleteThenImport ? client.key : QString()};
        gate->end(&made);
    }
    return QString();
}

} // namespace ClientImport
