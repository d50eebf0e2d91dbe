// Where a service's redirect points: the Location header of any reply, and the address it is resolved against.
#include "FuzzTarget.h"

#include "marketdata/HttpClient.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QString>

#include <optional>

namespace
{

struct Origin {
    QByteArray scheme;
    QByteArray host;
    QByteArray port;
};

// Where libcurl sends a request for `url`: the URL read as a transfer reads it, the host as it is looked up.
std::optional<Origin> curlOrigin(const QByteArray &url)
{
    CURLU *u = curl_url();
    Origin out;
    bool ok =
        curl_url_set(u, CURLUPART_URL, url.constData(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    const auto part = [&](CURLUPart which, unsigned flags, QByteArray &into) {
        char *text = nullptr;
        ok = ok && curl_url_get(u, which, &text, flags) == CURLUE_OK;
        if (ok)
            into = QByteArray(text).toLower();
        curl_free(text);
    };
    part(CURLUPART_SCHEME, 0, out.scheme);
    part(CURLUPART_HOST, CURLU_PUNYCODE, out.host);
    part(CURLUPART_PORT, CURLU_DEFAULT_PORT, out.port);
    curl_url_cleanup(u);
    if (!ok)
        return std::nullopt;
    return out;
}

// The address libcurl reports for a reply's Location header (CURLINFO_REDIRECT_URL, redirects not followed):
// the header resolved against the request's address, or the header as it stands when it cannot be.
QByteArray redirectUrl(const QByteArray &request, const QByteArray &location)
{
    CURLU *u = curl_url();
    QByteArray out = location;
    char *text = nullptr;
    if (curl_url_set(u, CURLUPART_URL, request.constData(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) ==
            CURLUE_OK &&
        curl_url_set(u, CURLUPART_URL, location.constData(), CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) ==
            CURLUE_OK &&
        curl_url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK)
        out = QByteArray(text);
    curl_free(text);
    curl_url_cleanup(u);
    return out;
}

} // namespace

// The input is the request's address, a line end and the reply's Location header; without a line end, the
// header of a reply to a service's usual address.
MERVOLIN_FUZZ_TARGET(redirect)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // libcurl takes an address as a C string, and a header ends at its line end.
    const qsizetype end = bytes.indexOf('\0');
    const QByteArray input = end < 0 ? bytes : bytes.left(end);
    const qsizetype newline = input.indexOf('\n');
    const QByteArray from =
        newline < 0 ? QByteArrayLiteral("https://api.tiingo.com/tiingo/daily/IBM/prices?token=k") : input.left(newline);
    const QByteArray rest = newline < 0 ? input : input.mid(newline + 1);
    const QByteArray location = rest.left(rest.indexOf('\n'));
    const QByteArray to = redirectUrl(from, location);

    if (!HttpClient::sameOrigin(from, to))
        return;
    // A redirect that is followed reaches the scheme, host and port the request went to, as libcurl reads both.
    const std::optional<Origin> request = curlOrigin(from);
    const std::optional<Origin> target = curlOrigin(to);
    if (!request || !target)
        return; // libcurl refuses the address: no request is sent
    FUZZ_CHECK(target->scheme == "http" || target->scheme == "https");
    FUZZ_CHECK(target->scheme == request->scheme);
    FUZZ_CHECK(target->host == request->host);
    FUZZ_CHECK(target->port == request->port);
}
