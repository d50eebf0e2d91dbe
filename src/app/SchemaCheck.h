#pragma once

#include <QString>

class Db;

// What a database must hold for the program to work on it, beyond its client list (ClientListCheck). The
// start checks the user's database before it completes it; a restore checks a backup before it replaces
// anything, so that it accepts only what the next start opens.
namespace SchemaCheck
{

// Empty when every table the program reads that the file holds (the shared tables and grid column settings tables
// of Schema::sharedTables, and every client's trade and position tables) is declared as the program's own, or
// differs only by what the program tolerates by name: letter case, quotes, spacing, the order of the columns and of
// their rules, a type spelled otherwise within its affinity, a column of its own that the program's writes can
// leave to its default, and a missing index of the program's own (the start makes it). Anything else is refused:
// the first table that differs, naming what differs, in words for the user. A missing table is no problem: the
// start creates it. Works in one read of the file, also inside a caller's transaction. Throws DbError when the file
// cannot be read.
// Rules::Missing reports only what the program cannot run with at all, and so the only findings that end a start:
// a table that lacks a column the program uses, or one declared WITHOUT ROWID or with a column named rowid, oid or
// _rowid_ that hides it (the program names each row by its rowid). The rest the start tells the user of, so that a
// backup can still be restored.
enum class Rules { All, Missing };
QString columns(const Db &db, Rules rules = Rules::All);

// Empty when the file holds no trigger, view or virtual table and no table but the program's own and SQLite's: the
// program makes none, a trigger would change data behind its back, and a table of another name would stand in the
// way of one the program makes; and when every entry of its list of tables and indexes is one SQLite writes: a
// table or an index named, and of the table, that its statement makes. Otherwise the first such object or entry,
// in words for the user.
// Throws DbError.
QString foreignObjects(const Db &db);

} // namespace SchemaCheck
