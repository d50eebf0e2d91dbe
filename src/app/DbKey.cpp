#include "app/DbKey.h"

#include <QCryptographicHash>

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

// SQLCipher 3's defaults, which the program's files are made with (and kSaltBytes).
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

// Wiped when it goes: a digest of the passphrase is as good as the passphrase to whoever reads the memory.
struct Lookup {
    QByteArray digest;
    Lookup(const QByteArray &passphrase, const QByteArray &salt)
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(salt);
        hash.addData(passphrase);
        digest = hash.result();
    }
    ~Lookup() { OPENSSL_cleanse(digest.data(), size_t(digest.size())); }
    Lookup(const Lookup &) = delete;
    Lookup &operator=(const Lookup &) = delete;
};

QByteArray known(const QByteArray &lookup)
{
    const std::lock_guard<std::mutex> lock(s_mutex);
    for (const Derived &d : s_derived)
        if (d.lookup == lookup)
            return d.key;
    return QByteArray();
}

void keep(const QByteArray &lookup, const QByteArray &key)
{
    const std::lock_guard<std::mutex> lock(s_mutex);
    for (const Derived &d : s_derived)
        if (d.lookup == lookup)
            return;
    if (s_derived.size() >= kKept) {
        Derived &oldest = s_derived.front();
        OPENSSL_cleanse(oldest.key.data(), size_t(oldest.key.size()));
        OPENSSL_cleanse(oldest.lookup.data(), size_t(oldest.lookup.size()));
        s_derived.pop_front();
    }
    // Copies of their own (not shared with the caller's buffers, which are wiped as they go).
    s_derived.push_back({QByteArray(lookup.constData(), lookup.size()), QByteArray(key.constData(), key.size())});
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

void forFile(const QByteArray &head, const QString &passphrase, Keying &out)
{
    out.bytes = passphrase.toUtf8();
    out.raw = false;
    if (rawForm(out.bytes))
        return;
    QByteArray fileSalt = head.size() >= kSaltBytes ? head.left(kSaltBytes) : QByteArray();
    if (fileSalt.isEmpty()) {
        fileSalt.resize(kSaltBytes);
        // Without a random salt SQLCipher makes its own from the passphrase.
        if (RAND_bytes(reinterpret_cast<unsigned char *>(fileSalt.data()), kSaltBytes) != 1)
            return;
    }
    const Lookup lookup(out.bytes, fileSalt);
    QByteArray key = known(lookup.digest);
    if (key.isEmpty()) {
        key.resize(kKeyBytes);
        if (PKCS5_PBKDF2_HMAC(out.bytes.constData(), int(out.bytes.size()),
                              reinterpret_cast<const unsigned char *>(fileSalt.constData()), kSaltBytes, kRounds,
                              EVP_sha1(), kKeyBytes, reinterpret_cast<unsigned char *>(key.data())) != 1) {
            // What a failed derivation wrote of the key goes too.
            OPENSSL_cleanse(key.data(), size_t(key.size()));
            return;
        }
        keep(lookup.digest, key);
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
