#include "app/ClientListCheck.h"

#include "app/App.h"
#include "app/Db.h"

namespace ClientListCheck
{

QString problem(const Db &db, Selection selection)
{
    if (!db.tableExists(QStringLiteral("user_Clients")))
        return QStringLiteral("it has no client list.");
    const QString demoEmail = App::demoAccountEmail();
    const QString demoKey = App::m_1_createClientKey(demoEmail);
    bool demo = false;
    int selected = 0;
    Stmt s = db.prepare(QStringLiteral("SELECT email, key, selected FROM user_Clients ORDER BY rowid"));
    while (s.step()) {
        const QString email = s.text(0);
        const QString key = s.text(1);
        if (!DbNames::isValidClientKey(key))
            return QStringLiteral("the client \"%1\" has the key \"%2\", which is not a key this program makes.")
                .arg(email, key);
        if (!db.tableExists(key + QStringLiteral("_tl")) || !db.tableExists(key + QStringLiteral("_sd")))
            return QStringLiteral("the tables of the client \"%1\" are missing.").arg(email);
        // As the start finds it: written in another letter case or with blanks, it still has its own key.
        demo = demo || email == demoEmail || key == demoKey;
        selected += s.text(2) == QLatin1String("True");
    }
    if (!demo)
        return QStringLiteral("the demo account %1 is missing.").arg(demoEmail);
    if (selection == Selection::ExactlyOne && selected != 1)
        return QStringLiteral("%1 clients are selected instead of one.").arg(selected);
    return QString();
}

} // namespace ClientListCheck
