#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class App;
class Db;

// The data side of the client selector: which client is current, and making another one current.
// The selector widget, the search field, the show-all-stocks box, the loader timer and the page reload
// stay with the main window.
class ClientSwitch
{
public:
    struct Client {
        QString email;
        QString key;
    };

    struct Refresh {
        QStringList emails; // the selector's entries, ascending; always holds selected.email
        Client selected;    // the client whose entry the selector selects (then run switchTo once for it)
    };

    // Makes sure a client is marked selected (the demo account when none is, inserted when missing),
    // then reads the entries and the first selected client. Sets app.p_clientKey to its key.
    static Refresh refresh(App &app);

    struct Result {
        Client client;         // the client now current
        bool fellBack = false; // the picked e-mail had no row: the demo account (refresh) was used;
                               // the caller refills the selector's entries without switching again
    };

    // Makes the client with this e-mail current: exactly one row of user_Clients selected,
    // app.p_clientEmail and app.p_clientKey set. Another client than the one marked selected before empties the
    // seventeen position columns of the shared stock table, a change of the figures that the commit counts; the
    // caller then asks for the full recalculation (PageHost::runCalculations), which runs off the window's thread.
    static Result switchTo(App &app, const QString &email);

    // The first row marked selected; nothing when no row is.
    static std::optional<Client> selectedClient(const Db &db);
    // Marks the demo account selected when no row is (inserting its row when missing).
    // Returns true when it had to.
    static bool ensureOneSelected(const Db &db);
};
