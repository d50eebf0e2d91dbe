/*
 * Checks which e-mails ClientEmailRule accepts and that the client file reader draws the line in
 * the same place. Each e-mail goes straight to the rule, then into a minimal client file that is
 * encoded and read back. The two answers are compared for each case but the empty e-mail.
 */
#include "clients/ClientEmailRule.h"
#include "app/App.h"
#include "app/Schema.h"
#include "clients/ClientExportText.h"
#include "clients/ClientFileCodec.h"
#include "clients/ClientFileReader.h"

#include <gtest/gtest.h>

namespace
{

// A client file of one client with no rows, as the writer lays it out.
QString plainFile(const QString &email)
{
    // The key and both table statements are built from the given e-mail, so they match it and a
    // refusal by the reader can only be about the e-mail itself.
    const QString key = App::m_1_createClientKey(email);
    return ClientExportText::record(QStringLiteral("clientEmail"), email) +
           ClientExportText::record(QStringLiteral("clientKey"), key) +
           ClientExportText::record(QStringLiteral("ddl_sd"), Schema::symbolDataSql(key) + QLatin1Char(';')) +
           ClientExportText::record(QStringLiteral("ddl_tl"), Schema::tradeLogSql(key) + QLatin1Char(';'));
}

} // namespace

// The rule at its boundaries, and the reader holding to the same rule as Create and the writers.
TEST(ClientEmailRule, AcceptsWhatAClientFileCarriesAndRefusesTheRest)
{
    const QString at = QStringLiteral("@example.com");
    // The domain part has 12 characters, so 243 letters reach the limit of 255 and 244 exceed it.
    // The highest code accepted here is 233, e acute; u umlaut, 252, is refused although the codec
    // can carry it in marked form. Some literals are split because a \x escape would take the
    // following b as another digit.
    const struct {
        const char *label;
        QString email;
        bool accepted;
    } cases[] = {
        {"plain", QStringLiteral("ann@example.com"), true},
        {"255 characters", QString(255 - at.size(), QLatin1Char('a')) + at, true},
        {"256 characters", QString(256 - at.size(), QLatin1Char('a')) + at, false},
        {"printable ASCII", QStringLiteral("o'brien+\"x\"~{}|!#$%&*=?^`/\\:;<>[]@example.com"), true},
        {"Latin-1 letter within the encoding", QStringLiteral("ren\u00E9@example.com"), true},
        {"u umlaut (252) beyond it", QStringLiteral("m\u00FCller@example.de"), false},
        {"euro sign", QStringLiteral("cost\u20AC@example.com"), false},
        {"emoji", QStringLiteral("smile\U0001F600@example.com"), false},
        {"tab", QStringLiteral("a\tb@example.com"), false},
        {"line feed", QStringLiteral("a\nb@example.com"), false},
        {"unit separator", QStringLiteral("a\x1f") + QStringLiteral("b@example.com"), false},
        {"group separator", QStringLiteral("a\x1d") + QStringLiteral("b@example.com"), false},
        {"delete", QStringLiteral("a\x7f") + QStringLiteral("b@example.com"), false},
        {"C1 control", QStringLiteral("a\u0085b@example.com"), false},
        {"empty", QString(), false},
    };
    for (const auto &c : cases) {
        const QString why = ClientEmailRule::refusal(c.email);
        EXPECT_EQ(why.isEmpty(), c.accepted) << c.label << ": " << why.toStdString();
        // The reader says the same of a file that carries it.
        const ClientFileReader::Result read = ClientFileReader::read(ClientFileCodec::encode(plainFile(c.email)));
        if (c.email.isEmpty())
            continue;
        EXPECT_EQ(read.ok(), c.accepted) << c.label << ": " << read.refusal.toStdString();
    }
    // The wording counts too: a refusal must name the limit or the character at fault.
    EXPECT_TRUE(ClientEmailRule::refusal(QString(300, QLatin1Char('a'))).contains(QLatin1String("255")));
    EXPECT_TRUE(ClientEmailRule::refusal(QStringLiteral("m\u00FCller@example.de")).contains(QStringLiteral("\u00FC")));
}
