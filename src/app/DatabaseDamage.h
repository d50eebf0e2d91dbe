#pragma once

#include <QString>

#include <exception>

class Db;
class DbError;

// What the program finds wrong with a database as a whole: SQLite's own integrity check, objects the program
// never makes, and tables ruled otherwise than the program's own (SchemaCheck). The start tells the user of it (the
// database still opens, so that a backup can be restored); a backup or a restore refuses a file for it.
namespace DatabaseDamage
{

// What PRAGMA integrity_check finds, and a free-page count it does not judge, in words for the user, one finding to a
// line: the tables that do not read (each read whole, through its pages and through each of its indexes: SQLite's
// findings name pages; a client's table by the client's e-mail, the first few and how many more), the indexes out of
// step with their tables, or else a part of the file outside its tables; SQLite's own lines go to the log. When it
// finds the file sound, a table with a row whose values cannot be read (which it does not judge); empty when none.
// The full check: an index out of step with its table passes the quick one. Throws DbError.
QString integrityProblems(const Db &db);

// Reads every row of `table` as far as its last value kept in the record, for which SQLite checks the record's whole
// header against the row; nothing when there is no such table. Throws DbError where a row does not read.
void readRowsWhole(const Db &db, const QString &table);

// The start's check of the live database (run beside the window: the integrity check reads every page), in words
// for the user ("The database is damaged: …" and the way out);
// empty when it is sound.
QString found(const Db &db);

// Whether the checks read every row's record (on): off only where a benchmark times the checks without that read.
void setRowsRead(bool read);

// What to do where the live database is damaged or holds what the program never makes.
QString wayOut();

// What the file's damage kept a statement from reading (DbError::unreadableFile), to stand within a sentence: "the
// trade table of the client \"ann@example.com\" cannot be read" (DbError::unreadableParts, one of them where the
// statement read several), or "a part of it cannot be read" where the failure does not say.
QString cannotBeRead(const DbError &e);

// The start's words for `databaseFile` where SQLite found it damaged (DbError::unreadableFile), naming what cannot
// be read: the way back that the start offers then says what to do.
QString unreadableAtStart(const QString &databaseFile, const DbError &e);

// A failure in words for the user: a DbError where SQLite found the file damaged (DbError::unreadableFile), that it
// is, what cannot be read (cannotBeRead) and the way out; any other DbError by DbError::plainWords, never SQLite's own
// words; any other failure by its own words. Every notice, box and banner line that tells of a DbError takes its words
// from here. Told on its own (a message, a line after a lead): it begins with a capital and ends with a full stop.
QString described(const std::exception &e);
// The same words to stand within a sentence (after a colon, in brackets): as they come, no capital or full stop added.
QString describedWithin(const std::exception &e);

} // namespace DatabaseDamage
