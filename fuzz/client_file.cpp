// Client export files: the digits of the encoding and, inside them, the records of one client.
#include "FuzzTarget.h"

#include "clients/ClientFileCodec.h"
#include "clients/ClientFileReader.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

namespace
{

void checkClient(const ClientFileReader::Result &r)
{
    if (!r.ok())
        return;
    // A file that is read names one client by a key of the program's own form: its tables are named by it.
    static const QRegularExpression keyForm(QStringLiteral("^v5_[0-9a-f]{32}$"));
    FUZZ_CHECK(keyForm.match(r.client.key).hasMatch());
    FUZZ_CHECK(!r.client.email.isEmpty() && r.client.email.size() <= 255);
}

} // namespace

MERVOLIN_FUZZ_TARGET(client_file)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // The decoder: progress moves forward only, and a decoded text encodes back to the same text.
    qint64 last = -1;
    const ClientFileCodec::Decoded decoded = ClientFileCodec::decode(bytes, [&last](qint64 at, qint64 total) {
        FUZZ_CHECK(at >= last && at <= total);
        last = at;
    });
    if (decoded.ok())
        FUZZ_CHECK(ClientFileCodec::decode(ClientFileCodec::encode(decoded.text)).text == decoded.text);
    checkClient(ClientFileReader::read(bytes));

    // The records without the encoding: the fuzzer reaches the parser's checks far more often this way.
    checkClient(ClientFileReader::parse(QString::fromUtf8(bytes.data(), bytes.size())));
}
