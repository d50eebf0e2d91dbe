// The typed trade date check: whatever reaches the buy or sell date field.
#include "FuzzTarget.h"

#include "app/TextConv.h"
#include "pages/details/TradeDateCheck.h"

#include <QString>

MERVOLIN_FUZZ_TARGET(trade_date)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto refused = TradeDateCheck::check(text);
    if (refused) {
        FUZZ_CHECK(refused->title == QStringLiteral("Date Error"));
        FUZZ_CHECK(refused->text == QStringLiteral("This is an incorrect date ") + text);
        return;
    }
    // An accepted date is one the program computes with, and it reads back as the same date text.
    const QDate date = TextConv::parseSqlDate(text);
    FUZZ_CHECK(date.isValid());
    FUZZ_CHECK(TextConv::sqlDate(date) == text.trimmed());
}
