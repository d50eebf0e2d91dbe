#include "app/ClientListCheck.h"

#include "app/App.h"
#include "app/Db.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace ClientListCheck
{

namespace
{

struct Row {
    QString email;
    QString key;
    bool selected = false;
};

// Every table's name in lower case: SQLite finds a table whatever the letter case of its name.
QSet<QString> tableNames(const Db &db)
{
    QSet<QString> out;
    Stmt s = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (s.step())
        out.insert(s.text(0).toLower());
    return out;
}

// The key of each row's e-mail. Each takes some two thousand rounds of a hash, a quarter of a millisecond: a list of
// hundreds of clients is shared out among the cores, the calling thread among them.
std::vector<QString> ownKeys(const QList<Row> &rows)
{
    std::vector<QString> out(size_t(rows.size()));
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i = next++; i < rows.size(); i = next++)
            out[size_t(i)] = App::m_1_createClientKey(rows.at(i).email);
    };
    const qsizetype helpers = std::min<qsizetype>(qsizetype(std::thread::hardware_concurrency()) - 1, rows.size() / 16);
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < std::min<qsizetype>(helpers, 7); ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error &) {
            break; // the threads there are, and this one, do the rest
        }
    }
    work();
    for (std::thread &t : threads)
        t.join();
    return out;
}

} // namespace

QString problem(const Db &db, Selection selection)
{
    const QSet<QString> tables = tableNames(db);
    if (!tables.contains(QStringLiteral("user_clients")))
        return QStringLiteral("it has no client list.");
    QList<Row> rows;
    {
        Stmt s = db.prepare(QStringLiteral("SELECT email, key, selected FROM user_Clients ORDER BY rowid"));
        while (s.step())
            rows.append({s.text(0), s.text(1), s.text(2) == QLatin1String("True")});
    }
    const QString demoKey = App::m_1_createClientKey(App::demoAccountEmail());
    const std::vector<QString> keys = ownKeys(rows);
    QHash<QString, QString> emailOf; // a key of an e-mail -> the first row's e-mail that has it
    bool demo = false;
    QStringList selected;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &row = rows.at(i);
        if (!DbNames::isValidClientKey(row.key))
            return QStringLiteral("the client \"%1\" has the key \"%2\", which is not a key this program makes.")
                .arg(row.email, row.key);
        // The key is what names the client's tables and what a client file pairs with its e-mail: Export All would
        // write one client's trades under another's e-mail, in a file no import takes.
        const QString &own = keys.at(size_t(i));
        if (const auto first = emailOf.constFind(own); first != emailOf.cend())
            return QStringLiteral("the clients \"%1\" and \"%2\" are one e-mail (letter case and blanks make no "
                                  "difference to it), which the program lists once.")
                .arg(first.value(), row.email);
        emailOf.insert(own, row.email);
        if (row.key != own)
            return QStringLiteral("the client \"%1\" has the key \"%2\", which is not the key of its e-mail: its "
                                  "tables are not that client's.")
                .arg(row.email, row.key);
        // Its tables are named by its e-mail, also where damage keeps the list from being read again.
        DbNames::rememberClient(row.key, row.email);
        if (!tables.contains(row.key + QStringLiteral("_tl")) || !tables.contains(row.key + QStringLiteral("_sd")))
            return QStringLiteral("the tables of the client \"%1\" are missing.").arg(row.email);
        // Written in another letter case or with blanks, the demo account still has its own key.
        demo = demo || row.key == demoKey;
        if (row.selected)
            selected << row.email;
    }
    if (!demo)
        return QStringLiteral("the demo account %1 is missing.").arg(App::demoAccountEmail());
    if (selection == Selection::ExactlyOne && selected.isEmpty())
        return QStringLiteral("no client is selected, where one is.");
    if (selection == Selection::ExactlyOne && selected.size() > 1)
        return QStringLiteral("%1 clients are selected instead of one: \"%2\".")
            .arg(selected.size())
            .arg(selected.join(QStringLiteral("\", \"")));
    return QString();
}

} // namespace ClientListCheck
