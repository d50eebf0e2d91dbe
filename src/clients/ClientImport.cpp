#include "clients/ClientImport.h"

#include "app/Db.h"
#include "app/Schema.h"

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
    Stmt s = db.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    int sinceCheck = 0;
    for (const QStringList &row : rows) {
        if (stop && ++sinceCheck == kRowsBetweenStopChecks) {
            sinceCheck = 0;
            if (stop())
                throw Stopped();
        }
        s.bindAll(row);
        s.exec();
    }
}

} // namespace

QString apply(const Db &db, const ClientFileReader::Client &client, Mode mode, const std::function<bool()> &stop)
{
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
    db.exec(QStringLiteral("INSERT OR IGNORE INTO user_Clients (email, key, selected) VALUES (?, ?, ?)"),
            {client.email, client.key, selected});
    Schema::createClientTables(db, client.key);
    insertRows(db, DbNames::symbolData(client.key), Schema::symbolDataColumns(), client.positionRows, stop);
    insertRows(db, DbNames::tradeLog(client.key), Schema::tradeLogColumns(), client.tradeRows, stop);
    // The last look before the commit: a stop asked for now still leaves the database as it was.
    if (stop && stop())
        throw Stopped();
    transaction.commit();
    return QString();
}

} // namespace ClientImport
