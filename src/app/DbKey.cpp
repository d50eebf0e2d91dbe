#include "app/DbKey.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <deque>
#include <mutex>
#include <utility>

namespace DbKey
{

namespace
{

// SQLCipher 3's defaults, which the program's files are made with.
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kRounds = 64000;
// Each backup has a salt of its own: a few are kept, the oldest left out first.
constexpr size_t kKept = 8;

// A derived key, found by a digest of the salt and the passphrase (no copy of the passphrase is kept).
struct Derived {
    QByteArray lookup;
    QByteArray key;
};

std::mutex s_mutex;
std::deque<Derived> s_derived;

QByteArray lookupOf(const QByteArray &passphrase, const QByteArray &salt)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(passphrase);
    return hash.result();
}

QByteArray known(const QByteArray &lookup)
{
    const std::lock_guard<std::mutex> lock(s_mutex);
    for (const Derived &d : s_derived)
        if (d.lookup == lookup)
            return d.key;
    return QByteArray();
}

void keep(QByteArray lookup, const QByteArray &key)
{
    const std::lock_guard<std::mutex> lock(s_mutex);
    for (const Derived &d : s_derived)
        if (d.lookup == lookup)
            return;
    if (s_derived.size() >= kKept) {
        OPENSSL_cleanse(s_derived.front().key.data(), size_t(s_derived.front().key.size()));
        s_derived.pop_front();
    }
    s_derived.push_back({std::move(lookup), key});
}

// The passphrase written as a raw key already: SQLCipher takes it as it is.
bool rawForm(const QByteArray &passphrase)
{
    return (passphrase.size() == 2 * kKeyBytes + 3 || passphrase.size() == 2 * (kKeyBytes + kSaltBytes) + 3) &&
           (passphrase.startsWith("x'") || passphrase.startsWith("X'")) && passphrase.endsWith('\'');
}

} // namespace

Keying::~Keying()
{
    OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
}

QByteArray salt(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray head = file.read(kSaltBytes);
    return head.size() == kSaltBytes ? head : QByteArray();
}

void forFile(const QString &path, const QString &passphrase, Keying &out)
{
    out.bytes = passphrase.toUtf8();
    out.raw = false;
    if (rawForm(out.bytes))
        return;
    QByteArray fileSalt = salt(path);
    if (fileSalt.isEmpty()) {
        fileSalt.resize(kSaltBytes);
        // Without a random salt SQLCipher makes its own from the passphrase.
        if (RAND_bytes(reinterpret_cast<unsigned char *>(fileSalt.data()), kSaltBytes) != 1)
            return;
    }
    QByteArray lookup = lookupOf(out.bytes, fileSalt);
    QByteArray key = known(lookup);
    if (key.isEmpty()) {
        key.resize(kKeyBytes);
        if (PKCS5_PBKDF2_HMAC(out.bytes.constData(), int(out.bytes.size()),
                              reinterpret_cast<const unsigned char *>(fileSalt.constData()), kSaltBytes, kRounds,
                              EVP_sha1(), kKeyBytes, reinterpret_cast<unsigned char *>(key.data())) != 1)
            return;
        keep(std::move(lookup), key);
    }
    // Written in place, so that no other copy of the key is left in memory.
    OPENSSL_cleanse(out.bytes.data(), size_t(out.bytes.size()));
    out.bytes.resize(2 * (kKeyBytes + kSaltBytes) + 3);
    char *to = out.bytes.data();
    *to++ = 'x';
    *to++ = '\'';
    const auto hex = [&to](const QByteArray &from) {
        static const char digits[] = "0123456789abcdef";
        for (const char c : from) {
            *to++ = digits[(uchar(c) >> 4) & 0xf];
            *to++ = digits[uchar(c) & 0xf];
        }
    };
    hex(key);
    hex(fileSalt);
    *to = '\'';
    out.raw = true;
    OPENSSL_cleanse(key.data(), size_t(key.size()));
}

} // namespace DbKey
