/*
 * Decides whether a save writes a record, and words the notice for newer values it overwrote.
 * verdict() asks isEdited() until one field proves edited, which is enough for the whole record.
 * Storage is not touched here: the outcome rests on the texts held in the fields.
 */
#include "app/WriteBack.h"

#include "app/TextConv.h"

namespace WriteBack
{

bool isEdited(const Field &field)
{
    const QString edited = field.edited.trimmed();
    const QString shown = field.shown.trimmed();
    if (edited == shown)
        return false;
    // Shown "12.345678" and now holding "12.3457" is unedited, being only the four-place text;
    // "12.35" differs from both and is an edit.
    if (field.compare == Compare::Price)
        return TextConv::toDouble(edited) != TextConv::toDouble(shown) &&
               edited != TextConv::format(TextConv::toDouble(shown), QStringLiteral("0.0000"));
    return true;
}

Verdict verdict(const Record &record)
{
    bool edited = false;
    bool storedAnew = false;
    bool sameAsStored = true; // the user typed what is stored now: nothing is replaced
    for (const Field &f : record) {
        edited = edited || isEdited(f);
        storedAnew = storedAnew || f.storedThen != f.storedNow;
        sameAsStored = sameAsStored && f.edited.trimmed() == f.storedNow;
    }
    if (!edited)
        return Verdict::Keep;
    // Shown 10, stored meanwhile as 11: typing 12 gives Replace, typing 11 gives Write. One field
    // differing from its stored value is enough for Replace.
    return storedAnew && !sameAsStored ? Verdict::Replace : Verdict::Write;
}

QString replacedNotice(const QString &symbol, const QList<Record> &replaced)
{
    QStringList sentences;
    for (const Record &r : replaced) {
        QStringList names, before, after;
        for (const Field &f : r) {
            names << f.name;
            before << (f.storedNow.isEmpty() ? QStringLiteral("empty") : f.storedNow);
            after << (f.edited.trimmed().isEmpty() ? QStringLiteral("empty") : f.edited.trimmed());
        }
        const bool one = r.size() == 1;
        // One arg() call fills all places in a single pass, so a "%1" inside a value is not filled
        // in again.
        sentences << QStringLiteral("%1's %2 %3 stored anew while the window showed %4 (%5); your save replaced %4 "
                                    "with %6.")
                         .arg(symbol, names.join(QStringLiteral(" and ")),
                              one ? QStringLiteral("was") : QStringLiteral("were"),
                              one ? QStringLiteral("it") : QStringLiteral("them"), before.join(QStringLiteral(", ")),
                              after.join(QStringLiteral(", ")));
    }
    return sentences.join(QLatin1Char('\n'));
}

} // namespace WriteBack
