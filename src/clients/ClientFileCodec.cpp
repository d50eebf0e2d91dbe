#include "clients/ClientFileCodec.h"

#include <QBuffer>
#include <QIODevice>

#include <array>
#include <cstring>

namespace ClientFileCodec
{

namespace
{

constexpr char kHex[] = "0123456789ABCDEF";
constexpr int kLineDigits = 32;
constexpr qint64 kProgressStep = 64 * 1024;
constexpr qint64 kBufferSize = 64 * 1024;
// The pair that announces a unit without a two-digit form: it would decode as a code below zero.
constexpr int kMark = 0;

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

QString reverseHexBytes(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i + 1 < out.size(); i += 2)
        std::swap(out[i], out[i + 1]);
    return out;
}

bool hasTwoDigitForm(char32_t code)
{
    return code <= MaxTwoDigitCode;
}

QString encodeChar(char32_t code)
{
    if (!hasTwoDigitForm(code))
        return QString();
    const int shifted = int(code) + Offset;
    // High digit then low digit, swapped: the low digit stands first in the file.
    const char digits[] = {kHex[shifted >> 4], kHex[shifted & 15], 0};
    return reverseHexBytes(QString::fromLatin1(digits));
}

std::optional<char32_t> decodePair(QChar first, QChar second)
{
    // The file holds the low digit first.
    const int low = hexValue(first.unicode());
    const int high = hexValue(second.unicode());
    if (low < 0 || high < 0)
        return std::nullopt;
    const int code = high * 16 + low - Offset;
    if (code < 0)
        return std::nullopt;
    return char32_t(code);
}

Encoder::Encoder(QIODevice &out) : m_out(out)
{
    m_buffer.resize(kBufferSize);
}

void Encoder::append(char16_t code)
{
    if (code <= MaxTwoDigitCode) {
        appendPair(code + Offset);
        return;
    }
    appendPair(kMark);
    appendPair(code >> 8);
    appendPair(code & 0xFF);
}

void Encoder::appendPair(int value)
{
    char *d = m_buffer.data() + m_used;
    d[0] = kHex[value & 15];
    d[1] = kHex[value >> 4];
    m_used += 2;
    m_lineDigits += 2;
    if (m_lineDigits == kLineDigits) {
        d[2] = '\n';
        ++m_used;
        m_lineDigits = 0;
        // Room is always left for one more line.
        if (m_used > kBufferSize - kLineDigits - 2)
            flushBuffer();
    }
}

void Encoder::appendText(QStringView text)
{
    for (const QChar c : text)
        append(c.unicode());
}

void Encoder::flushBuffer()
{
    if (!m_failed && m_used > 0 && m_out.write(m_buffer.constData(), m_used) != m_used)
        m_failed = true;
    m_used = 0;
}

bool Encoder::finish()
{
    // The last line is written even when it holds no digits.
    m_buffer[m_used++] = '\n';
    m_lineDigits = 0;
    flushBuffer();
    return !m_failed;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Encoder encoder(buffer);
    encoder.appendText(text);
    encoder.finish();
    return bytes;
}

namespace
{

// A byte as a refusal names it: a printable character in quotes, a carriage return or a tab by name, any
// other by its code.
QString describeByte(uchar b)
{
    if (b == '\r')
        return QStringLiteral("a carriage return");
    if (b == '\t')
        return QStringLiteral("a tab");
    if (b == ' ')
        return QStringLiteral("a blank");
    if (b > 32 && b < 127)
        return QStringLiteral("\"%1\"").arg(QChar(b));
    return QStringLiteral("the byte %1").arg(int(b));
}

} // namespace

Decoded decode(QByteArrayView file, const std::function<void(qint64, qint64)> &progress)
{
    static const std::array<signed char, 256> values = [] {
        std::array<signed char, 256> t;
        for (int c = 0; c < 256; ++c)
            t[c] = static_cast<signed char>(hexValue(char16_t(c)));
        return t;
    }();
    Decoded out;
    const char *begin = file.data();
    const char *end = begin + file.size();
    // Positions count digits only: the line feeds, wherever they stand, are not part of the content. A byte
    // that is neither (a carriage return, a NUL, a letter) is named first, with its line: it is the reason.
    qint64 lineFeeds = 0;
    for (const char *p = begin; p != end; ++p) {
        if (*p == '\n') {
            ++lineFeeds;
        } else if (values[uchar(*p)] < 0) {
            out.refusal = QStringLiteral("its line %1 holds %2, which is not a hexadecimal digit")
                              .arg(lineFeeds + 1)
                              .arg(describeByte(uchar(*p)));
            return out;
        }
    }
    const qint64 length = file.size() - lineFeeds;
    if (length % 2 != 0) {
        out.refusal = QStringLiteral("it holds an odd number of hexadecimal digits");
        return out;
    }
    if (progress)
        progress(0, length);
    QString text(length / 2, Qt::Uninitialized);
    char16_t *dest = reinterpret_cast<char16_t *>(text.data());
    const char16_t *const destEnd = dest + text.size();
    qint64 pos = 0;
    qint64 nextReport = kProgressStep;
    int low = -1;
    int markedBytes = 0; // bytes of a marked unit still to come
    char32_t marked = 0;
    for (const char *p = begin; p != end; ++p) {
        // A whole line as the writer lays it out: sixteen pairs and its line feed. The pairs are decoded
        // aside and copied only once they are all digits and fit: blank lines after a short last line
        // look like a whole line too.
        if (low < 0 && markedBytes == 0 && end - p >= kLineDigits + 1 && p[kLineDigits] == '\n' &&
            destEnd - dest >= kLineDigits / 2) {
            char16_t line[kLineDigits / 2];
            int bad = 0;
            for (int i = 0; i < kLineDigits; i += 2) {
                const int l = values[uchar(p[i])], h = values[uchar(p[i + 1])];
                bad |= l | h;
                line[i / 2] = char16_t(h * 16 + l - Offset);
            }
            // Any digit that is not one, or a code below zero, shows as a negative value.
            bool fine = bad >= 0;
            for (int i = 0; fine && i < kLineDigits / 2; ++i)
                fine = qint16(line[i]) >= 0 && line[i] < 256;
            if (fine) {
                std::memcpy(dest, line, sizeof line);
                dest += kLineDigits / 2;
                pos += kLineDigits;
                p += kLineDigits; // the loop steps over the line feed
                if (progress && pos >= nextReport) {
                    progress(pos, length);
                    nextReport += kProgressStep;
                }
                continue;
            }
        }
        if (*p == '\n')
            continue;
        const int value = values[uchar(*p)];
        if (value < 0) {
            out.refusal = QStringLiteral("digit %1 is not a hexadecimal digit").arg(pos + 1);
            return out;
        }
        ++pos;
        if (low < 0) {
            low = value; // the file holds the low digit first
            continue;
        }
        const int pair = value * 16 + low;
        low = -1;
        if (markedBytes > 0) {
            marked = marked << 8 | pair;
            if (--markedBytes > 0)
                continue;
            // The writer marks only what has no two-digit form.
            if (hasTwoDigitForm(marked)) {
                out.refusal = QStringLiteral("a marked code ending at digit %1 has a two-digit form").arg(pos);
                return out;
            }
            *dest++ = char16_t(marked);
        } else if (pair == kMark) {
            markedBytes = 2;
            marked = 0;
            continue;
        } else if (pair < Offset) {
            out.refusal = QStringLiteral("a code at digit %1 is out of range").arg(pos - 1);
            return out;
        } else {
            *dest++ = char16_t(pair - Offset);
        }
        if (progress && pos >= nextReport) {
            progress(pos, length);
            nextReport += kProgressStep;
        }
    }
    if (markedBytes > 0) {
        out.refusal = QStringLiteral("it ends inside a marked code");
        return out;
    }
    if (progress)
        progress(length, length);
    // Marked units take three pairs: the text may be shorter than the pairs.
    text.truncate(dest - reinterpret_cast<const char16_t *>(text.constData()));
    out.text = std::move(text);
    return out;
}

} // namespace ClientFileCodec
