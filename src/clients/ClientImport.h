#pragma once

#include "clients/ChangeGate.h"
#include "clients/ClientFileReader.h"

#include <QString>

#include <functional>

class Db;

// Puts a read client file into the database, in one transaction, with this program's own statements and
// bound values only.
namespace ClientImport
{

enum class Mode {
    Merge,           // an existing client keeps its account and rows and gains only the rows it lacks
    DeleteThenImport // the client's tables and account are replaced by the file's
};

// Refuses (returning why, changing nothing) a file whose e-mail has an account under another key or
// whose key belongs to another e-mail. A new account is not the selected client; a replaced account
// keeps its selected flag. Throws DbError when the database fails, and Stopped when `stop` answers true
// between rows or the gate refuses the commit; the transaction is rolled back either way. The commit goes
// through `gate`, when given, as made for `item`.
struct Stopped {
};
QString apply(const Db &db, const ClientFileReader::Client &client, Mode mode, const std::function<bool()> &stop = {},
              ChangeGate *gate = nullptr, const QString &item = QString());

} // namespace ClientImport
