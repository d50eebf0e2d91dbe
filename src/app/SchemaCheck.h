#pragma once

#include <QString>

class Db;

// What a database must hold for the program to work on it, beyond its client list (ClientListCheck). The
// start checks the user's database before it completes it; a restore checks a backup before it replaces
// anything, so that it accepts only what the next start opens.
namespace SchemaCheck
{

// Empty when every table the program reads that the file holds (the shared tables, the grid column
// settings tables, and every client's trade and position tables) has the columns the program uses, each ruled as
// the program's own, no column the program's writes cannot fill and no index the program does not make
// (Schema::indexSql); otherwise the first table that differs, naming the column or the index, in words for the
// user. A missing table, or a missing index of the program's own, is no problem: the start creates it. Works in one
// read of the file, also inside a caller's transaction. Throws DbError when the file cannot be read.
// Rules::Missing reports only a table that lacks a column the program uses: the one problem the program cannot
// run with, and so the only one that ends a start (the rest the start tells the user of, so that a backup can still
// be restored).
enum class Rules { All, Missing };
QString columns(const Db &db, Rules rules = Rules::All);

// Empty when the file holds no trigger, view or virtual table: the program makes none, and a trigger
// would change data behind its back. Otherwise the first such object, in words for the user.
// Throws DbError.
QString foreignObjects(const Db &db);

} // namespace SchemaCheck
