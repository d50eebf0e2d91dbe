#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

// The client file encoding: each character of a client's export text becomes two hexadecimal digits,
// the code point plus a fixed offset written in upper case with its two digits swapped (low digit
// first), laid out in lines of 32 digits each ended by a line feed, the last line always written.
// A UTF-16 unit without a two-digit form (above 239) is written as the mark pair "00", which no
// two-digit form gives and files without such characters never hold, then its high and low byte as two
// more pairs, low digit first. The encoding hides nothing: it is not encryption.
namespace ClientFileCodec
{

// Added to each code point when writing, taken off when reading. Every ASCII code (0 to 127) and the
// codes 128 to 239 have two digits with it; files read back only with the offset they were written with.
constexpr int Offset = 16;
// The code with the highest two-digit form.
constexpr char16_t MaxTwoDigitCode = 255 - Offset;

// Swaps the characters of each pair: "4B" -> "B4", "1F2E" -> "F1E2"; a last odd character stays put.
QString reverseHexBytes(const QString &text);

// True when the code point has a two-digit form; the others are written with the mark.
bool hasTwoDigitForm(char32_t code);
// The two digits of one code point; an empty text when it has no two-digit form.
QString encodeChar(char32_t code);
// The code point of two digits as they stand in a file; nothing for a non-hex pair or a code below 0.
std::optional<char32_t> decodePair(QChar first, QChar second);

// Streams a text's digits in lines of 32 into a device.
class Encoder
{
public:
    explicit Encoder(QIODevice &out);
    void append(char16_t code);
    void appendText(QStringView text);
    // Writes the last line (also when empty) and its line feed. False when the device refused a write.
    bool finish();
    bool failed() const { return m_failed; }

private:
    void appendPair(int value);
    void flushBuffer();

    QIODevice &m_out;
    QByteArray m_buffer; // lines waiting to be written
    qint64 m_used = 0;
    int m_lineDigits = 0;
    bool m_failed = false;
};

// Encodes a whole text as the bytes of a file.
QByteArray encode(const QString &text);

// The text of a file's bytes, or why the bytes are not a client file.
struct Decoded {
    QString text;
    QString refusal; // empty when the bytes decoded
    bool ok() const { return refusal.isEmpty(); }
};
// Removes every line feed, then decodes pair by pair. Refuses an odd number of digits, a pair that is
// not two hexadecimal digits (a carriage return among them), a code below 0 other than the mark, a mark
// whose two pairs are missing or hold a code with a two-digit form. `progress` (position in digits,
// number of digits) is called at the start, every 64 Ki digits and at the end.
Decoded decode(QByteArrayView file, const std::function<void(qint64, qint64)> &progress = {});

} // namespace ClientFileCodec
