#pragma once

#include <QThread>
#include <QVariantMap>

#include <functional>

// A named worker thread running one job per start. The job reports to the screen with postUpdate(),
// whose key/value pairs reach userInterfaceUpdate on the main thread. No exception leaves the thread:
// an escaped one is reported as an update with the key "error".
class WorkerThread : public QThread
{
    Q_OBJECT
public:
    using Job = std::function<void(WorkerThread &)>;

    explicit WorkerThread(const QString &name, QObject *parent = nullptr);
    ~WorkerThread() override;

    void setJob(Job job);
    bool hasJob() const { return bool(m_job); }
    // Called from the job: hands the pairs to the main thread.
    void postUpdate(const QVariantMap &pairs);

    // Whether any job thread of the program is running (a backup or restore waits for none).
    static bool anyRunning();

signals:
    void userInterfaceUpdate(const QVariantMap &pairs);

protected:
    void run() override;

private:
    Job m_job;
};
