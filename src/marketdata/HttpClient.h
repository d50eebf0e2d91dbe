#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

// Why a request did not complete. The text names the kind of failure only: never the address (it carries
// the access key) nor anything the service sent.
class HttpError : public std::runtime_error
{
public:
    enum class Kind { Connection, Timeout, TooLarge, Refused, Cancelled };
    HttpError(Kind kind, const QString &text) : std::runtime_error(text.toStdString()), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString text() const { return QString::fromStdString(what()); }

private:
    Kind m_kind;
};

struct HttpReply {
    long status = 0;
    QByteArray body;
    bool ok() const { return status >= 200 && status < 300; }
};

// A synchronous GET on libcurl: http and https only, TLS verified, a time-out, a cap on the reply size, and
// redirects followed only to the same scheme, host and port. One client keeps its connection open between requests.
class HttpClient
{
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr qint64 kDefaultMaxReplyBytes = 8 * 1024 * 1024;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }
    // Asked while a request waits; true aborts it with HttpError::Cancelled.
    void setCancelCheck(std::function<bool()> check) { m_cancelled = std::move(check); }

    // The whole reply, whatever its status. Throws HttpError when no reply came.
    HttpReply get(const QString &url);

    // Percent-encoding of a query value or a path segment: letters, digits and "-._~" stay as they are.
    static QString encode(const QString &text);

    // Whether a redirect from the request `from` to `to` is followed: only to the same scheme (http or https),
    // host and port.
    static bool sameOrigin(const QByteArray &from, const QByteArray &to);

private:
    HttpReply getOnce(const QByteArray &url, QByteArray *redirect);

    void *m_curl = nullptr;
    int m_timeoutMs = kDefaultTimeoutMs;
    qint64 m_maxReplyBytes = kDefaultMaxReplyBytes;
    std::function<bool()> m_cancelled;
};
