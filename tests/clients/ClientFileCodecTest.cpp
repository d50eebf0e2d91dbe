#include "clients/ClientFileCodec.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace ClientFileCodec;

TEST(ClientFileCodec, PairSwapExchangesEachPairAndLeavesALastOddCharacter)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", ""}, {"A", "A"}, {"4B", "B4"}, {"ABC", "BAC"}, {"ABCD", "BADC"}, {"1F2E", "F1E2"}, {"1AB", "A1B"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(reverseHexBytes(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    EXPECT_EQ(reverseHexBytes(reverseHexBytes(QStringLiteral("0123456789ABCDEF"))), QStringLiteral("0123456789ABCDEF"));
}

// The offset is 16: code + 16 in hexadecimal, upper case, low digit first.
TEST(ClientFileCodec, WorkedExamplesOfTheOffset)
{
    const std::pair<char32_t, const char *> cases[] = {
        {0, "01"},    // 16 = 0x10
        {'\t', "91"}, // 25 = 0x19
        {'\n', "A1"}, // 26 = 0x1A
        {'\r', "D1"}, // 29 = 0x1D
        {29, "D2"},   // group separator: 45 = 0x2D
        {31, "F2"},   // unit separator: 47 = 0x2F
        {' ', "03"},  // 48 = 0x30
        {'\'', "73"}, // 55 = 0x37
        {'A', "15"},  // 81 = 0x51
        {'z', "A8"},  // 138 = 0x8A
        {'~', "E8"},  // 142 = 0x8E
        {127, "F8"},  // 143 = 0x8F
        {0xE9, "9F"}, // e acute: 249 = 0xF9
        {0xEF, "FF"}, // 255, the last code with two digits
    };
    for (const auto &[code, pair] : cases) {
        EXPECT_EQ(encodeChar(code), QString::fromLatin1(pair)) << int(code);
        EXPECT_EQ(decodePair(QLatin1Char(pair[0]), QLatin1Char(pair[1])), code) << pair;
    }
    // Beyond 239 there is no two-digit form.
    for (char32_t code : {char32_t(0xF0), char32_t(0xFC), char32_t(0x20AC), char32_t(0x1F600)}) {
        EXPECT_FALSE(hasTwoDigitForm(code)) << int(code);
        EXPECT_TRUE(encodeChar(code).isEmpty());
    }
}

TEST(ClientFileCodec, EveryAsciiCharacterRoundTripsAsTwoUpperCaseDigits)
{
    QString text;
    for (char32_t c = 0; c < 128; ++c)
        text += QChar(char16_t(c));
    const QByteArray file = encode(text);
    const QByteArray digits = QByteArray(file).replace('\n', "");
    EXPECT_EQ(digits.size(), 256);
    for (char c : digits)
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
    const Decoded back = decode(file);
    ASSERT_TRUE(back.ok()) << back.refusal.toStdString();
    EXPECT_EQ(back.text, text);
}

TEST(ClientFileCodec, LinesOfThirtyTwoDigitsAndTheLastLineAlwaysWritten)
{
    const std::pair<int, const char *> cases[] = {
        {0, "\n"},
        {15, "151515151515151515151515151515\n"},
        {16, "15151515151515151515151515151515\n\n"},
        {17, "15151515151515151515151515151515\n15\n"},
    };
    for (const auto &[n, file] : cases) {
        const QString text(n, QLatin1Char('A'));
        EXPECT_EQ(encode(text), QByteArray(file)) << n;
        EXPECT_EQ(decode(file).text, text) << n;
    }
}

TEST(ClientFileCodec, LineBreaksAnywhereDecodeAlikeAndLowerCaseDigitsRead)
{
    const QString text = QStringLiteral("clientEmail\x1f"
                                        "a@b.c\x1d\n");
    QByteArray file = encode(text);
    QByteArray moved = file;
    moved.replace('\n', "");
    moved.insert(7, "\n\n");
    moved.insert(20, '\n');
    EXPECT_EQ(decode(moved).text, text);
    EXPECT_EQ(decode(file.toLower()).text, text);
}

TEST(ClientFileCodec, BytesThatAreNotAClientFileAreRefused)
{
    // The first byte that is neither a digit nor a line feed is the reason, named with its line, whatever
    // the count of digits.
    const std::pair<QByteArray, const char *> cases[] = {
        {"151\n", "it holds an odd number of hexadecimal digits"},
        {"1515\r\n", "its line 1 holds a carriage return, which is not a hexadecimal digit"},
        {"15151515151515151515151515151515\n15\r5\n", "its line 2 holds a carriage return"},
        {"15G5\n", "its line 1 holds \"G\", which is not a hexadecimal digit"},
        {"hello", "its line 1 holds \"h\", which is not a hexadecimal digit"},
        {"15 5\n", "its line 1 holds a blank"},
        {QByteArray("1515\n\n15\0"
                    "5\n",
                    10),
         "its line 3 holds the byte 0, which is not a hexadecimal digit"},
        {"15F0\n", "out of range"}, // 0x0F - 16 = -1
        {"15151515151515151515151515151515\n15F0\n", "code at digit 35 is out of range"},
    };
    for (const auto &[file, why] : cases) {
        const Decoded d = decode(file);
        EXPECT_FALSE(d.ok()) << file.toStdString();
        EXPECT_TRUE(d.refusal.contains(QLatin1String(why))) << file.toStdString() << " -> " << d.refusal.toStdString();
        EXPECT_TRUE(d.text.isEmpty());
    }
}

// A unit without a two-digit form: the mark "00", then its high and low byte, each low digit first.
TEST(ClientFileCodec, EveryCharacterRoundTripsThoseBeyondTheRangeMarked)
{
    const std::pair<QString, const char *> cases[] = {
        {QStringLiteral("\u00F0"), "00000F\n"},
        {QStringLiteral("\u00FC"), "0000CF\n"},
        {QStringLiteral("\u20AC"), "0002CA\n"},
        {QStringLiteral("\uFFFF"), "00FFFF\n"},
        {QStringLiteral("\U0001F600"), "008DD300ED00\n"}, // a surrogate pair: two marked units
        {QStringLiteral("M\u00FCller \u20AC"), "D50000CFC7C75728030002CA\n"},
    };
    for (const auto &[text, file] : cases) {
        EXPECT_EQ(encode(text), QByteArray(file)) << file;
        const Decoded back = decode(QByteArray(file));
        EXPECT_TRUE(back.ok()) << file << " " << back.refusal.toStdString();
        EXPECT_EQ(back.text, text) << file;
    }
    // A lone surrogate and a marked unit across a line break, among whole lines.
    const QString text = QString(15, QLatin1Char('a')) + QChar(0xD800) + QStringLiteral("\u20AC") + QChar(0xFDD0);
    EXPECT_EQ(decode(encode(text)).text, text);
    // A marked code the writer gives two digits, a mark cut short, and no other pair below the offset.
    const std::pair<const char *, const char *> refused[] = {
        {"000051\n", "has a two-digit form"}, {"0020\n", "ends inside a marked code"}, {"10\n", "out of range"}};
    for (const auto &[file, why] : refused)
        EXPECT_TRUE(decode(QByteArray(file)).refusal.contains(QLatin1String(why))) << file;
}

TEST(ClientFileCodec, DecodeReportsItsProgressFromStartToEnd)
{
    const QString text(100000, QLatin1Char('x'));
    QList<std::pair<qint64, qint64>> calls;
    decode(encode(text), [&](qint64 pos, qint64 len) { calls << std::pair{pos, len}; });
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.first(), (std::pair<qint64, qint64>{0, 200000}));
    EXPECT_EQ(calls.last(), (std::pair<qint64, qint64>{200000, 200000}));
    for (qsizetype i = 1; i < calls.size(); ++i)
        EXPECT_GT(calls.at(i).first, calls.at(i - 1).first);
}
