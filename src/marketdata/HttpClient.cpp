/*
 * Runs blocking GET requests on one reused curl handle and turns curl's failures into HttpError.
 * The public get loops over getOnce, which performs a single request and hands back any redirect
 * target, so each target is checked before it is asked for. During a transfer curl calls back into
 * a Transfer on getOnce's stack, which gathers the body, enforces the size cap and carries the
 * cancel check.
 */
#include "marketdata/HttpClient.h"

#include <curl/curl.h>

#include <QUrl>

#include <mutex>

namespace
{

constexpr int kMaxRedirects = 3;

void globalInit()
{
    // Curl's global set-up belongs to the process, not to a client; clients created on several
    // threads at once wait here until it is done.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    QByteArray body;
    qint64 limit = 0;
    bool tooLarge = false;
    const std::function<bool()> *cancelled = nullptr;
};

size_t onData(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    // The cap is tested before the append, so the body never grows past it; a reply of exactly the
    // limit still passes.
    if (t->body.size() + qint64(n) > t->limit) {
        t->tooLarge = true;
        return 0; // aborts the transfer
    }
    t->body.append(data, qsizetype(n));
    return n;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *t = static_cast<Transfer *>(user);
    // A non-zero result makes curl end with CURLE_ABORTED_BY_CALLBACK, which getOnce reports as
    // Cancelled. Without a check set, the transfer runs on.
    return (t->cancelled && *t->cancelled && (*t->cancelled)()) ? 1 : 0;
}

int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

} // namespace

HttpClient::HttpClient()
{
    globalInit();
    m_curl = curl_easy_init();
}

HttpClient::~HttpClient()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

// A redirect keeps the scheme, host and port of the request: an http target would carry the access key in
// clear, another port is another service.
bool HttpClient::sameOrigin(const QByteArray &from, const QByteArray &to)
{
    const QUrl a(QString::fromLatin1(from));
    const QUrl b(QString::fromLatin1(to));
    const QString scheme = a.scheme().toLower();
    // An address without a host ("http:/x") is read differently by curl: it never counts as the same origin.
    return a.isValid() && b.isValid() && !a.host().isEmpty() && b.scheme().toLower() == scheme &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(scheme)) == b.port(defaultPort(scheme));
}

QString HttpClient::encode(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

HttpReply HttpClient::get(const QString &url)
{
    QByteArray current = url.toUtf8();
    for (int hop = 0;; ++hop) {
        QByteArray redirect;
        HttpReply reply = getOnce(current, &redirect);
        const bool moved = reply.status >= 300 && reply.status < 400 && !redirect.isEmpty();
        // Hops 0 to 3 allow four requests at most. A redirect that is not followed is returned as
        // the reply, with its 3xx status, for the caller to judge.
        if (!moved || hop == kMaxRedirects || !sameOrigin(current, redirect))
            return reply;
        current = redirect;
    }
}

HttpReply HttpClient::getOnce(const QByteArray &url, QByteArray *redirect)
{
    auto *curl = static_cast<CURL *>(m_curl);
    if (!curl)
        throw HttpError(HttpError::Kind::Connection, QStringLiteral("the service could not be reached"));
    Transfer t;
    t.limit = m_maxReplyBytes;
    t.cancelled = &m_cancelled;

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The time-out covers one request, not the whole chain: at 30000 ms, three followed redirects
    // can take up to 120 seconds.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_timeoutMs));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_maxReplyBytes));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mervolin/1.0");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    // The handle keeps its options between requests, so this pointer to a local must be set anew
    // on each call.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Curl calls the progress function only with this switched off; without it no cancel would be
    // noticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

    const CURLcode rc = curl_easy_perform(curl);
    // Tested before the switch because a transfer stopped by onData ends as a write error, which
    // the default case would report as a connection failure.
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        throw HttpError(HttpError::Kind::TooLarge, QStringLiteral("the reply was too large"));
    switch (rc) {
    case CURLE_OK:
        break;
    case CURLE_OPERATION_TIMEDOUT:
        throw HttpError(HttpError::Kind::Timeout, QStringLiteral("the service did not answer in time"));
    case CURLE_ABORTED_BY_CALLBACK:
        throw HttpError(HttpError::Kind::Cancelled, QStringLiteral("stopped"));
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        throw HttpError(HttpError::Kind::Refused, QStringLiteral("the service address is not usable"));
    default:
        throw HttpError(HttpError::Kind::Connection, QStringLiteral("the service could not be reached"));
    }
    HttpReply reply;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    char *location = nullptr;
    // The text belongs to the curl handle, so it is copied before the next request reuses that
    // handle.
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        *redirect = QByteArray(location);
    reply.body = std::move(t.body);
    return reply;
}
