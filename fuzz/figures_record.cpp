// The record of the figures at the last clean close, beside the database: whatever a broken disk or another program
// leaves there.
#include "FuzzTarget.h"

#include "app/FiguresStamp.h"

#include <QByteArray>

MERVOLIN_FUZZ_TARGET(figures_record)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QMap<QString, QString>> record = FiguresStamp::parseRecord(bytes);
    if (!record)
        return;
    // What it accepts, written again, reads back the same.
    const std::optional<QMap<QString, QString>> again = FiguresStamp::parseRecord(FiguresStamp::recordText(*record));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *record);
}
