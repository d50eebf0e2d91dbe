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
// The encoding hides nothing: it is not encryption.
namespace ClientFileCodec
{

// Added to each code point when writing, taken off when reading. Every ASCII code (0 to 127) and the
// codes 128 to 239 have two digits with it; files read back only with the offset they were written with.
constexpr int Offset = 16;

// Swaps the characters of each pair: "4B" -> "B4", "1F2E" -> "F1E2"; a last odd character stays put.
QString reverseHexBytes(const QString &text);

// True when the code point has a two-digit form.
bool canCarry(char32_t code);
// The two digits of one code point; an empty text when it cannot be carried.
QString encodeChar(char32_t code);
// The code point of two digits as they stand in a file; nothing for a non-hex pair or a code below 0.
std::optional<char32_t> decodePair(QChar first, QChar second);

// Streams a text's digits in lines of 32 into a device.
class Encoder
{
public:
    explicit Encoder(QIODevice &out);
    // False, writing nothing, for a character without a two-digit form.
    bool append(char32_t code);
    // Appends the characters of a text in turn; returns how many were taken (all but from the first
    // that cannot be carried).
    qint64 appendText(QStringView text);
    // Writes the last line (also when empty) and its line feed. False when the device refused a write.
    bool finish();
    bool failed() const { return m_failed; }

private:
    void flushBuffer();

    QIODevice &m_out;
    QByteArray m_buffer; // lines waiting to be written
    qint64 m_used = 0;
    int m_lineDigits = 0;
    bool m_failed = false;
};

// Encodes a whole text as the bytes of a file. A text holding a character without a two-digit form
// gives nothing.
std::optional<QByteArray> encode(const QString &text);

// The text of a file's bytes, or why the bytes are not a client file.
struct Decoded {
    QString text;
    QString refusal; // empty when the bytes decoded
    bool ok() const { return refusal.isEmpty(); }
};
// Removes every line feed, then decodes pair by pair. Refuses an odd number of digits, a pair that is
// not two hexadecimal digits (a carriage return among them) and a code below 0. `progress` (position
// in digits, number of digits) is called at the start, every 64 Ki digits and at the end.
Decoded decode(QByteArrayView file, const std::function<void(qint64, qint64)> &progress = {});

} // namespace ClientFileCodec
