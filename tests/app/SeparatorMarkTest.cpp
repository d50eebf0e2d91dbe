// One rule for a field separator inside a value, in both file formats: the same routine writes and reads it, and
// both readers refuse a mark the writer never writes.
#include "app/SeparatorMark.h"
#include "app/App.h"
#include "app/Schema.h"
#include "backup/FollowedStockSet.h"
#include "clients/ClientExportText.h"
#include "clients/ClientFileReader.h"

#include <gtest/gtest.h>

namespace
{

const QChar kMark(0xFDD0);

// A client file's text holding one trade whose note is `note` as written (already escaped or not).
QString clientText(const QString &writtenNote)
{
    const QString email = QStringLiteral("ann@example.com");
    const QString key = App::m_1_createClientKey(email);
    QStringList values(Schema::tradeLogColumns().size(), QString());
    values[33] = QStringLiteral("NOTE");
    values[35] = QStringLiteral("A_1");
    QString insert = ClientExportText::insertStatement(key, QStringLiteral("_tl"), Schema::tradeLogColumns(), values);
    insert.replace(QStringLiteral("'NOTE'"), QLatin1Char('\'') + writtenNote + QLatin1Char('\''));
    using ClientExportText::record;
    return record(QStringLiteral("clientEmail"), email) + record(QStringLiteral("clientKey"), key) +
           record(QStringLiteral("ddl_sd"), Schema::symbolDataSql(key) + QLatin1Char(';')) +
           record(QStringLiteral("ddl_tl"), Schema::tradeLogSql(key) + QLatin1Char(';')) +
           record(QStringLiteral("insert"), insert);
}

// A followed stock set file whose note is `note` as written.
QByteArray setFile(const QString &writtenNote)
{
    QString text;
    const QStringList values = {QStringLiteral("r"), QStringLiteral("a"), QStringLiteral("KO"), QStringLiteral("1"),
                                writtenNote};
    for (int i = 0; i < 5; ++i)
        text += FollowedStockSet::keywords()[i] + QChar(31) + values[i] + QChar(31);
    return (text + QChar(29)).toUtf8().toHex().toUpper();
}

} // namespace

TEST(SeparatorMark, EveryValueRoundTripsAndAStrayMarkIsRefusedByBothReaders)
{
    const QString values[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("a") + QChar(31) + QStringLiteral("b") + QChar(29),
        QString(kMark),
        kMark + QStringLiteral("U"),
        kMark + QStringLiteral("G") + kMark + QStringLiteral("0"),
        QStringLiteral("end") + kMark,
    };
    for (const QString &value : values) {
        const QString written = SeparatorMark::escaped(value);
        EXPECT_FALSE(written.contains(QChar(31)) || written.contains(QChar(29)));
        EXPECT_EQ(SeparatorMark::unescaped(written), value);
        // Both files carry it.
        const ClientFileReader::Result client = ClientFileReader::parse(clientText(written));
        ASSERT_TRUE(client.ok()) << client.refusal.toStdString();
        EXPECT_EQ(client.client.tradeRows.value(0).value(33), value);
        const FollowedStockSet::Reading set = FollowedStockSet::read(setFile(written));
        ASSERT_TRUE(set.ok()) << set.error.toStdString();
        EXPECT_EQ(set.records.value(0).note, value);
    }
    // A mark before anything but its three letters, or at the end: no writer made it.
    for (const QString &stray : {QString(kMark), kMark + QStringLiteral("x"), QStringLiteral("a") + kMark}) {
        EXPECT_FALSE(SeparatorMark::unescaped(stray).has_value());
        EXPECT_FALSE(ClientFileReader::parse(clientText(stray)).ok());
        EXPECT_FALSE(FollowedStockSet::read(setFile(stray)).ok());
    }
}
