#pragma once

#include <QByteArray>
#include <QString>

// The key SQLCipher is given for a file. Its own derivation of a passphrase (PBKDF2, 64,000 rounds of HMAC-SHA1
// over the file's salt, its first 16 bytes) takes tens of milliseconds and is made again for every connection:
// the key derived for a passphrase and a salt is kept in this process's memory, never on disk, and every later
// connection to a file of that salt is given it in SQLCipher's raw form. A file with another salt (another file
// put in its place, a backup) gets a derivation of its own.
namespace DbKey
{

// What sqlite3_key is given. Wiped when it goes.
struct Keying {
    QByteArray bytes;
    bool raw = false; // SQLCipher's raw form of a key this process derived, not the passphrase itself
    Keying() = default;
    Keying(const Keying &) = delete;
    Keying &operator=(const Keying &) = delete;
    ~Keying();
};

// The raw form "x'<key><salt>'" of the key `passphrase` gives a file whose first bytes are `head` (read through the
// connection's own descriptor, LiveFile::head): with the salt they begin with, or, for a file with none yet (new or
// empty), with a new random salt, which SQLCipher then writes into it. The passphrase itself where it is written in
// the raw form already, or where no key could be derived.
void forFile(const QByteArray &head, const QString &passphrase, Keying &out);

// How many of a file's first bytes are its salt.
constexpr int kSaltBytes = 16;

} // namespace DbKey
