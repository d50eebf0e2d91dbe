/*
 * Drives HttpClient against local services and checks where a reply ends and an error begins.
 * Whatever status a service sends, get returns it as a reply; silence, a failed connection, an
 * unusable scheme, an oversized body or a cancel throws HttpError with a matching kind. The error
 * tests go through failureOf, which also checks that the message holds neither the address nor the
 * key. Limits and the cancel check are set on the client before the request they are meant for.
 */
#include "marketdata/HttpClient.h"

#include "support/LocalService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{

// Returns the kind of the error that get throws. A get that succeeds marks the test as failed
// through ADD_FAILURE; the Cancelled returned then only satisfies the signature, so a test
// expecting Cancelled cannot pass by it.
HttpError::Kind failureOf(HttpClient &http, const QString &url)
{
    try {
        http.get(url);
    } catch (const HttpError &e) {
        EXPECT_FALSE(e.text().contains(QLatin1String("127.0.0.1"))) << "a failure never names the address";
        EXPECT_FALSE(e.text().contains(QLatin1String("SECRET")));
        return e.kind();
    }
    ADD_FAILURE() << "no failure for " << url.toStdString();
    return HttpError::Kind::Cancelled;
}

} // namespace

TEST(HttpClient, ReturnsEveryReplyWhateverItsStatus)
{
    for (int status : {200, 401, 404, 429, 500}) {
        LocalService service(LocalService::Reply{status, "body " + std::to_string(status)});
        HttpClient http;
        const HttpReply reply = http.get(service.baseUrl() + QStringLiteral("/x"));
        EXPECT_EQ(reply.status, status);
        EXPECT_EQ(reply.body, QByteArray("body ") + QByteArray::number(status));
        EXPECT_EQ(reply.ok(), status == 200);
    }
}

TEST(HttpClient, QueryValuesAndPathSegmentsArePercentEncoded)
{
    EXPECT_EQ(HttpClient::encode(QStringLiteral("BRK-B.A_~")), "BRK-B.A_~");
    EXPECT_EQ(HttpClient::encode(QStringLiteral("a b&c=d/e?f#g%")), "a%20b%26c%3Dd%2Fe%3Ff%23g%25");
    // A character outside ASCII is encoded byte by byte from its UTF-8 form: U+00C9 becomes the
    // two bytes C3 89.
    EXPECT_EQ(HttpClient::encode(QStringLiteral("\u00c9")), "%C3%89");

    LocalService service(LocalService::Reply{200, "ok"});
    HttpClient http;
    // The target must arrive as written, with A%2FB still one path segment, so get may not encode
    // the percent signs a second time.
    http.get(service.baseUrl() + QStringLiteral("/p/") + HttpClient::encode(QStringLiteral("A/B")) +
             QStringLiteral("?k=") + HttpClient::encode(QStringLiteral("x&y=z")));
    EXPECT_EQ(service.targets(), QStringList{"/p/A%2FB?k=x%26y%3Dz"});
}

TEST(HttpClient, AServiceThatNeverAnswersTimesOut)
{
    LocalService service(LocalService::Reply::hanging());
    HttpClient http;
    http.setTimeoutMs(300);
    EXPECT_EQ(failureOf(http, service.baseUrl() + QStringLiteral("/q?apikey=SECRET")), HttpError::Kind::Timeout);
}

TEST(HttpClient, ConnectionFailuresAndUnusableAddressesAreErrors)
{
    int port;
    {
        // The service lives only in this inner scope; afterwards its port has no listener, and
        // connecting to it fails.
        LocalService gone{LocalService::Reply()};
        port = gone.port();
    }
    HttpClient http;
    http.setTimeoutMs(2000);
    EXPECT_EQ(failureOf(http, QStringLiteral("http://127.0.0.1:%1/q?apikey=SECRET").arg(port)),
              HttpError::Kind::Connection);
    EXPECT_EQ(failureOf(http, QStringLiteral("file:///etc/passwd")), HttpError::Kind::Refused);
    EXPECT_EQ(failureOf(http, QStringLiteral("ftp://127.0.0.1/")), HttpError::Kind::Refused);
}

TEST(HttpClient, RepliesAboveTheCapAreRefused)
{
    LocalService service(LocalService::Reply{200, std::string(100000, 'x')});
    HttpClient http;
    http.setMaxReplyBytes(50000);
    EXPECT_EQ(failureOf(http, service.baseUrl()), HttpError::Kind::TooLarge);
    // The same client is used again after the failure, and the raised cap lets the 100000 bytes
    // through.
    http.setMaxReplyBytes(200000);
    EXPECT_EQ(http.get(service.baseUrl()).body.size(), 100000);
}

TEST(HttpClient, RedirectsAreFollowedOnlyToTheSameSchemeHostAndPort)
{
    LocalService other(LocalService::Reply{200, "elsewhere"});
    LocalService service([&](const httplib::Request &req) {
        if (req.path == "/same")
            return LocalService::Reply::redirect("/target");
        if (req.path == "/away") // the same machine under another name is another host
            return LocalService::Reply::redirect("http://localhost:" + std::to_string(other.port()) + "/x");
        if (req.path == "/port") // the same host at another port is another service
            return LocalService::Reply::redirect("http://127.0.0.1:" + std::to_string(other.port()) + "/x");
        if (req.path == "/scheme") // another scheme would change what protects the access key
            return LocalService::Reply::redirect("https://127.0.0.1:" + std::to_string(req.local_port) + "/target");
        return LocalService::Reply{200, "arrived"};
    });
    HttpClient http;
    EXPECT_EQ(http.get(service.baseUrl() + QStringLiteral("/same")).body, "arrived");
    const HttpReply away = http.get(service.baseUrl() + QStringLiteral("/away"));
    // A redirect that is not followed comes back as an ordinary reply with its 302, not as an
    // error.
    EXPECT_EQ(away.status, 302);
    EXPECT_EQ(http.get(service.baseUrl() + QStringLiteral("/port")).status, 302);
    EXPECT_EQ(http.get(service.baseUrl() + QStringLiteral("/scheme")).status, 302);
    EXPECT_EQ(other.requestCount(), 0);
    EXPECT_EQ(service.requestCount(), 5) << "/same, /target and the three not followed";
}

TEST(HttpClient, ACancelCheckEndsAWaitingRequest)
{
    LocalService service(LocalService::Reply::hanging());
    HttpClient http;
    std::atomic<bool> cancel{false};
    http.setCancelCheck([&] {
        cancel = true; // cancels at the first check, while the service keeps silent
        return true;
    });
    // The service stays silent, so no reply can end this wait; cancel being true afterwards shows
    // that the check was called.
    EXPECT_EQ(failureOf(http, service.baseUrl()), HttpError::Kind::Cancelled);
    EXPECT_TRUE(cancel);
}
