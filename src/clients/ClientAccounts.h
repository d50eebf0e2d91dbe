#pragma once

#include <QString>
#include <QStringList>

class App;
class Db;

// Creating and deleting client accounts under the demo account's rules. The window around them refills
// the main window's client selector and closes itself afterwards.
namespace ClientAccounts
{

// Every client's e-mail, ascending in the database's byte order (the selectors' lists).
QStringList emails(const Db &db);
// The same without the e-mail written exactly as `left`.
QStringList emailsExcept(const Db &db, const QString &left);
// The key stored for the e-mail; empty when no row has it.
QString keyOf(const Db &db, const QString &email);

// True while the trimmed text is long enough for a client e-mail (seven characters or more).
bool isLongEnough(const QString &text);

struct Created {
    QString email; // the client now current (the demo account when the typed e-mail had no row)
    QString key;
    // Another client's e-mail differs from the typed one only in letter case or blanks: nothing was
    // stored and the demo account is current. Holds that client's e-mail.
    QString similarExisting;
};
// Stores the trimmed e-mail with its key unless it or its key is stored already, makes it the one
// selected client (else the demo account), creates its two tables when missing, and sets
// app.p_clientEmail and app.p_clientKey. One transaction; throws DbError when the database fails.
Created create(App &app, const QString &typedEmail);

enum class Deleted { Done, DemoRefused };
// Deletes the account `pickedEmail` (whose key is `code`) with its two tables, the rows without an
// e-mail or key, and makes the demo account (re-created when missing) the one selected and current
// client; VACUUM after the commit. The demo account is refused and nothing changes.
// Throws DbError when the database fails (nothing changes then either).
Deleted remove(App &app, const QString &pickedEmail, const QString &code);

} // namespace ClientAccounts
