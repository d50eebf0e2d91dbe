#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a window that shows stored values and writes them back may write at its save. Its fields form records
// (a price with its date, a dividend amount with its ex-date; any other field alone): a record the user edited is
// written whole, one the user left as shown is not written at all, so a value stored meanwhile stays. A record the
// user edited whose stored values changed since the window showed them is written whole as the user saw and
// edited it, and the window says which stored values it replaced. Every window of the kind decides through here.
namespace WriteBack
{

enum class Compare {
    Exact, // the trimmed texts, letter case counting
    Price, // the same number, or the text a four-place field shows for the shown value ("12.3457" for "12.345678")
};

struct Field {
    QString name;       // as a notice names it: "price", "analyst"
    QString shown;      // what the window put in the field
    QString edited;     // what the field holds at the save
    QString storedThen; // the stored value the window read when it filled the field
    QString storedNow;  // the stored value at the save
    Compare compare = Compare::Exact;
};
using Record = QList<Field>;

enum class Verdict {
    Keep,    // not edited: nothing of it is written
    Write,   // edited: written whole
    Replace, // edited, and stored anew since it was shown: written whole over the newer values, and said so
};

// Whether the user changed the field from what the window showed.
bool isEdited(const Field &field);
Verdict verdict(const Record &record);

// The notice of a save that replaced newer stored values: one sentence per record, naming the symbol, the fields,
// the values stored meanwhile and what the save wrote. Empty for none.
QString replacedNotice(const QString &symbol, const QList<Record> &replaced);

} // namespace WriteBack
