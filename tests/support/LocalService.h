#pragma once

#include <httplib.h>

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// A market data service in miniature: an HTTP server on 127.0.0.1 at a free port that answers every GET
// with what the test's handler says, and keeps the requests it was sent (the raw target: path and query as
// they went over the wire).
class LocalService
{
public:
    struct Reply {
        Reply(int status = 200, std::string body = {}) : status(status), body(std::move(body)) {}
        // Never answers (until the service goes).
        static Reply hanging()
        {
            Reply r;
            r.hang = true;
            return r;
        }
        static Reply redirect(std::string location)
        {
            Reply r(302);
            r.location = std::move(location);
            return r;
        }
        int status = 200;
        std::string body;
        bool hang = false;
        std::string location;
    };
    using Handler = std::function<Reply(const httplib::Request &)>;

    explicit LocalService(Handler handler) : m_handler(std::move(handler))
    {
        m_server.Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_targets << QString::fromStdString(req.target);
            }
            const Reply reply = m_handler(req);
            if (reply.hang) {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_released.wait_for(lock, std::chrono::seconds(30), [this] { return m_closing; });
                return;
            }
            res.status = reply.status;
            if (!reply.location.empty())
                res.set_header("Location", reply.location);
            res.set_content(reply.body, "application/json");
        });
        // Replies leave at once, not after the peer's delayed acknowledgement.
        m_server.set_tcp_nodelay(true);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() only reaches a server that is running.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    // A service answering every request with the same reply.
    explicit LocalService(Reply always) : LocalService([always](const httplib::Request &) { return always; }) {}

    ~LocalService()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_released.notify_all();
        m_server.stop();
        m_thread.join();
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int port() const { return m_port; }
    QStringList targets() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_targets;
    }
    int requestCount() const { return int(targets().size()); }

private:
    Handler m_handler;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_closing = false;
    QStringList m_targets;
};
