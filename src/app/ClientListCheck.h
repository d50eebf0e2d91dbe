#pragma once

#include <QString>

class Db;

// The rules a database's client list must meet for the program to start on it: every client's key is the key
// of its e-mail (the program makes its table names from it, and a client file names the e-mail and the key
// together), one row per e-mail (letter case and blanks aside, as the key has them), each client's two tables
// exist, the demo account is listed, and exactly one client is selected. The start and a restore apply the
// same check.
namespace ClientListCheck
{

// The start settles the selection itself (the demo account when none is selected, the first one when several
// are), so it asks for Any; a backup to restore is checked as it stands, with exactly one client selected.
enum class Selection { Any, ExactlyOne };

// Empty when the list meets the rules; otherwise the first rule broken, naming the row, in words for the user.
// Reads the file's list of tables once, whatever the number of clients. Throws DbError when the list cannot be
// read.
QString problem(const Db &db, Selection selection);

} // namespace ClientListCheck
