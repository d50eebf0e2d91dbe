/*
 * Turns records into one hexadecimal text and back, and picks out and relabels the files named for
 * such texts. On the way out, text() lays the records down between separators and encode() makes
 * digits of the UTF-8 bytes. read() goes the other way, from digits to bytes to text to pieces,
 * and stops at the first thing that does not fit. Both directions share keywords() and the two
 * separator characters, so a change to these changes the format and files already written no
 * longer read. Nothing is kept between calls.
 */
#include "backup/FollowedStockSet.h"

#include "app/SeparatorMark.h"

#include "app/TextConv.h"

#include <QStringDecoder>

namespace FollowedStockSet
{

namespace
{

const QChar kUnit(31);
const QChar kGroup(29);
const QString kPrefix = QStringLiteral("FollowedStocks");
const QString kCountWord = QStringLiteral(" recordCount:");
// Twelve digits, at most 999999999999, fit a qint64 with room to spare, so the conversion in
// recordCount() cannot overflow.
constexpr int kMaxCountDigits = 12;
const QString kExtension = QStringLiteral("followedStocks");
// 25 characters of stamp, from the underscore before the date to the dot after the milliseconds,
// and the 14 of kExtension. If either changes, this number and the places used in isListedName()
// and shownName() must change with it.
constexpr int kTailLength = 39;
bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

Reading refused(const QString &why)
{
    return Reading{{}, QStringLiteral("This is not a followed stock set file: %1.").arg(why)};
}

// The five values of one record, or an empty optional with the reason in *why.
std::optional<Record> readRecord(const QString &piece, QString *why)
{
    // Each of the five fields puts a separator after its keyword and after its value, so a whole
    // record splits into 11 parts: keywords at the even places 0 to 8, values at the odd places 1
    // to 9, and an empty part 10.
    const QStringList parts = piece.split(kUnit);
    const QStringList words = keywords();
    // keyword, value for each field, then what follows the last separator (nothing).
    if (parts.size() != 2 * int(words.size()) + 1 || !parts.last().isEmpty()) {
        *why = QStringLiteral("its fields are not five keywords each with a value");
        return std::nullopt;
    }
    QStringList values;
    for (int i = 0; i < words.size(); ++i) {
        const QString &word = parts[2 * i];
        // mid(1) is the keyword without its leading blank. The messages take their space from that
        // same blank, which is why their texts have none before %1.
        if (word != words[i] && word != words[i].mid(1)) {
            *why = QStringLiteral("the keyword%1 is missing").arg(words[i]);
            return std::nullopt;
        }
        const std::optional<QString> value = SeparatorMark::unescaped(parts[2 * i + 1]);
        if (!value) {
            *why = QStringLiteral("the value of%1 holds a mark this program does not write").arg(words[i]);
            return std::nullopt;
        }
        values << *value;
    }
    // Only position ties a value to its member: Record's members, keywords() and the array in
    // text() must keep the same order.
    return Record{values[0], values[1], values[2], values[3], values[4]};
}

// The count of a record count piece (" recordCount:" US digits US), -1 when the piece is none, -2 when it is one
// whose count is not plain digits.
qint64 recordCount(const QString &piece)
{
    const QStringList parts = piece.split(kUnit);
    // The first part alone tells a count from a record. A piece that starts with the count word
    // but is malformed therefore gives -2 and its own message, instead of being read as a bad
    // record.
    if (parts.isEmpty() || (parts.first() != kCountWord && parts.first() != kCountWord.mid(1)))
        return -1;
    if (parts.size() != 3 || !parts.last().isEmpty() || parts[1].isEmpty() || parts[1].size() > kMaxCountDigits)
        return -2;
    for (const QChar c : parts[1])
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -2;
    return parts[1].toLongLong();
}

} // namespace

QStringList keywords()
{
    return {QStringLiteral(" sd_symbol_resource:"), QStringLiteral(" sd_symbol_analyst:"),
            QStringLiteral(" sd_symbol_symbol:"), QStringLiteral(" sd_symbol_targetPrice:"),
            QStringLiteral(" sd_symbol_note:")};
}

QString fileName(const QDateTime &when)
{
    return kPrefix + QLatin1Char('_') + TextConv::fileStamp(when) + QLatin1Char('.') + kExtension;
}

QString text(const QList<Record> &records)
{
    const QStringList words = keywords();
    // With no records the text is still a count of 0 and a GS, so it is not empty and read()
    // accepts it as a set of none.
    QString out = kCountWord + kUnit + QString::number(records.size()) + kUnit + kGroup;
    for (const Record &r : records) {
        const QString values[] = {r.resource, r.analyst, r.symbol, r.targetPrice, r.note};
        for (int i = 0; i < words.size(); ++i)
            out += words[i] + kUnit + SeparatorMark::escaped(values[i]) + kUnit;
        out += kGroup;
    }
    return out;
}

QByteArray encode(const QList<Record> &records)
{
    // In the file a US is 1F and a GS is 1D; toHex() gives lower-case letters, hence toUpper().
    return text(records).toUtf8().toHex().toUpper();
}

Reading read(const QByteArray &bytes)
{
    // The first character that is no digit is the reason ("hello" is no file of an odd length), by its place.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (!isHexDigit(bytes[i]))
            return refused(QStringLiteral("character %1 is not a hexadecimal digit").arg(i + 1));
    if (bytes.size() % 2 != 0)
        return refused(QStringLiteral("it holds an odd number of hexadecimal digits"));
    const QByteArray utf8 = QByteArray::fromHex(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(utf8);
    if (decoder.hasError())
        return refused(QStringLiteral("its text is not UTF-8"));
    Reading out;
    if (decoded.isEmpty())
        return refused(QStringLiteral("it is empty"));
    // A text cut inside a record fails here. One cut just after a GS passes and is caught only by
    // the comparison with the count at the end.
    if (!decoded.endsWith(kGroup))
        return refused(QStringLiteral("its last record is incomplete"));
    // The text ends with GS, so split() leaves one empty piece at the end to drop. At least one
    // piece remains, which first() below needs.
    QStringList pieces = decoded.split(kGroup);
    pieces.removeLast();
    // Files written before the count start with their first record.
    const qint64 count = recordCount(pieces.first());
    if (count == -2)
        return refused(QStringLiteral("its record count is not a number"));
    if (count >= 0)
        pieces.removeFirst();
    // The count piece is gone by now, so the number in a message counts records only, from 1.
    for (int i = 0; i < pieces.size(); ++i) {
        QString why;
        const std::optional<Record> record = readRecord(pieces[i], &why);
        if (!record)
            return refused(QStringLiteral("in record %1 %2").arg(i + 1).arg(why));
        out.records << *record;
    }
    if (count >= 0 && count != out.records.size())
        return refused(QStringLiteral("it holds %1 of its %2 records: it was cut short or changed")
                           .arg(out.records.size())
                           .arg(count));
    return out;
}

bool isListedName(const QString &name)
{
    // Comes before the place tests because tail.at() needs all 39 characters to be there.
    if (name.size() < kTailLength)
        return false;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (name.mid(dot + 1).compare(kExtension, Qt::CaseInsensitive) != 0)
        return false;
    const QString tail = name.right(kTailLength);
    const std::pair<int, char> separators[] = {{0, '_'},  {5, '-'},  {8, '-'},  {11, '_'},
                                               {14, '.'}, {17, '.'}, {20, '.'}, {24, '.'}};
    for (const auto &[place, c] : separators)
        if (tail.at(place) != QLatin1Char(c))
            return false;
    return true;
}

QString shownName(const QString &name)
{
    const QString prefix = name.left(name.size() - kTailLength);
    const QString tail = name.right(kTailLength);
    // "_13.45.10.123." becomes "_13:45:10.123.", and the extension is written afresh, so other
    // letter cases of it show alike. The result is for display: with the colons it is no longer
    // the file's name on disk.
    return prefix + QLatin1Char('_') + tail.mid(1, 10) + QLatin1Char('_') + tail.mid(12, 2) + QLatin1Char(':') +
           tail.mid(15, 2) + QLatin1Char(':') + tail.mid(18, 2) + QLatin1Char('.') + tail.mid(21, 3) +
           QLatin1Char('.') + kExtension;
}

QList<DirectoryEntry> listed(const QString &folder)
{
    QList<DirectoryEntry> out;
    for (const DirectoryEntry &e : DirectoryListing::regularFiles(folder, kExtension))
        if (isListedName(e.name))
            out << e;
    return out;
}

} // namespace FollowedStockSet
