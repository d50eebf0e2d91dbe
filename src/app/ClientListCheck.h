#pragma once

#include <QString>

class Db;

// The rules a database's client list must meet for the program to start on it: every client's key is
// one the program makes (table names are built from it) and its two tables exist, the demo account is
// listed, and exactly one client is selected. The start and a restore apply the same check.
namespace ClientListCheck
{

// The start gives a listed client its missing tables and settles the selection itself (the demo account
// when none is selected, the first one when several are), so it asks for Any and finds only keys it cannot
// use; a backup to restore is checked as it stands, with exactly one client selected.
enum class Selection { Any, ExactlyOne };

// Empty when the list meets the rules; otherwise the first rule broken, in words for the user.
// Throws DbError when the list cannot be read.
QString problem(const Db &db, Selection selection);

} // namespace ClientListCheck
