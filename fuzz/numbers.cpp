// The number checks: the text-to-number reading of typed and stored figures, the number-to-text
// conversion, the screen masks, the entry masks, and the trade form's checks on what was typed.
#include "FuzzTarget.h"

#include "app/TextConv.h"
#include "pages/details/TradeEntryData.h"
#include "platform/MaskValidator.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstring>

namespace
{

// Checks one double both ways: its plain text must read back as the same value, and each screen
// mask must give something to show. NaN and the infinities come through here too.
void checkDouble(double value)
{
    const QString text = TextConv::fromDouble(value);
    FUZZ_CHECK(!text.contains(QLatin1Char('e')));
    // Only finite values are held to the round trip, as NaN never equals itself. The comparison is
    // exact, so the text must carry enough digits to tell neighbouring doubles apart.
    if (std::isfinite(value)) {
        FUZZ_CHECK(TextConv::isNumber(text));
        FUZZ_CHECK(TextConv::toDouble(text) == value);
    }
    static const char *const masks[] = {"0.0000",
                                        "-0.0000",
                                        "0.00######",
                                        "-0.00######",
                                        "###,###,###,##0.00",
                                        "-###,###,###,##0.00",
                                        "########0.00########",
                                        "00",
                                        "0.00",
                                        "-0.00"};
    // Non-finite values reach the masks as well, and the shown text must not name them.
    for (const char *mask : masks) {
        const QString shown = TextConv::format(value, QLatin1String(mask));
        FUZZ_CHECK(!shown.isEmpty());
        FUZZ_CHECK(!shown.contains(QLatin1String("NaN")) && !shown.contains(QLatin1String("Infinity")));
    }
}

} // namespace

MERVOLIN_FUZZ_TARGET(numbers)
{
    if (size >= sizeof(double)) {
        double raw;
        // The input bytes may not be aligned for a double, so they are copied rather than cast.
        std::memcpy(&raw, data, sizeof raw);
        checkDouble(raw);
    }

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkDouble(TextConv::toDouble(text));

    // What the entry masks let through reads as a number (or is still being typed).
    static const MaskValidator shares(QStringLiteral("9999999.9999999"));
    static const MaskValidator price(QStringLiteral("9999999999.9999999999"));
    static const MaskValidator date(QStringLiteral("9999-99-99"));
    for (const MaskValidator *mask : {&shares, &price, &date}) {
        // validate takes its text by reference and may change it, so each mask starts from its own
        // copy.
        QString input = text;
        int pos = int(input.size());
        const QValidator::State state = mask->validate(input, pos);
        // A date such as 2024-01-31 is no number, so that mask is left out; "12." passes by its
        // trailing point.
        if (state == QValidator::Acceptable && mask != &date && !input.isEmpty())
            FUZZ_CHECK(TextConv::isNumber(input) || input.endsWith(QLatin1Char('.')));
    }

    // The form's checks take any six fields.
    const QStringList fields = text.split(QLatin1Char('\n'));
    // value() gives an empty string past the end, so an input of two lines fills two fields and
    // leaves four empty; lines after the sixth are dropped.
    TradeEntryData::Form form{fields.value(0), fields.value(1), fields.value(2),
                              fields.value(3), fields.value(4), fields.value(5)};
    const auto message = TradeEntryData::validate(form);
    if (!message) {
        FUZZ_CHECK(TextConv::toDouble(form.shares.trimmed()) > 0);
        FUZZ_CHECK(TextConv::toDouble(form.buyPrice.trimmed()) > 0);
    }
    (void)TradeEntryData::initialCost(form);
}
