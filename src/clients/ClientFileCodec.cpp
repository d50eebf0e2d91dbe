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

bool canCarry(char32_t code)
{
    const qint64 shifted = qint64(code) + Offset;
    return shifted >= 16 && shifted <= 255;
}

QString encodeChar(char32_t code)
{
    if (!canCarry(code))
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

bool Encoder::append(char32_t code)
{
    if (!canCarry(code))
        return false;
    const int shifted = int(code) + Offset;
    char *d = m_buffer.data() + m_used;
    d[0] = kHex[shifted & 15];
    d[1] = kHex[shifted >> 4];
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
    return true;
}

qint64 Encoder::appendText(QStringView text)
{
    const char16_t *p = text.utf16();
    for (qint64 i = 0; i < text.size(); ++i)
        if (!append(p[i]))
            return i;
    return text.size();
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

std::optional<QByteArray> encode(const QString &text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Encoder encoder(buffer);
    if (encoder.appendText(text) != text.size())
        return std::nullopt;
    encoder.finish();
    return bytes;
}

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
    // Positions count digits only: the line feeds, wherever they stand, are not part of the content.
    qint64 lineFeeds = 0;
    for (const char *p = begin; (p = static_cast<const char *>(std::memchr(p, '\n', end - p))); ++p)
        ++lineFeeds;
    const qint64 length = file.size() - lineFeeds;
    if (length % 2 != 0) {
        out.refusal = QStringLiteral("it holds an odd number of digits");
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
    for (const char *p = begin; p != end; ++p) {
        // A whole line as the writer lays it out: sixteen pairs and its line feed. The pairs are decoded
        // aside and copied only once they are all digits and fit: blank lines after a short last line
        // look like a whole line too.
        if (low < 0 && end - p >= kLineDigits + 1 && p[kLineDigits] == '\n' && destEnd - dest >= kLineDigits / 2) {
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
        const int code = value * 16 + low - Offset;
        low = -1;
        if (code < 0) {
            out.refusal = QStringLiteral("a code at digit %1 is out of range").arg(pos - 1);
            return out;
        }
        *dest++ = char16_t(code);
        if (progress && pos >= nextReport) {
            progress(pos, length);
            nextReport += kProgressStep;
        }
    }
    if (progress)
        progress(length, length);
    out.text = std::move(text);
    return out;
}

} // namespace ClientFileCodec
