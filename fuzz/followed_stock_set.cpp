// Followed stock set files: whatever a user picks in the import window.
#include "FuzzTarget.h"

#include "backup/FollowedStockSet.h"

#include <QByteArray>

MERVOLIN_FUZZ_TARGET(followed_stock_set)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const FollowedStockSet::Reading reading = FollowedStockSet::read(bytes);
    if (!reading.ok()) {
        // A refused file gives no record at all.
        FUZZ_CHECK(reading.records.isEmpty());
        return;
    }
    // What is read writes back to a file that reads as the same records.
    const FollowedStockSet::Reading again = FollowedStockSet::read(FollowedStockSet::encode(reading.records));
    FUZZ_CHECK(again.ok() && again.records == reading.records);
}
