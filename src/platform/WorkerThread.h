#pragma once

#include <QThread>

#include <functional>

// A named worker thread running one job per start. No exception leaves the thread: one that escapes the job
// goes to failed(), which each kind of job thread reports to its window as that job's own typed report, so
// the window shows the failure and sees the job end.
class WorkerThread : public QThread
{
    Q_OBJECT
public:
    using Job = std::function<void()>;

    explicit WorkerThread(const QString &name, QObject *parent = nullptr);
    ~WorkerThread() override;

    // Whether any job thread of the program is running (a backup or restore waits for none).
    static bool anyRunning();
    // The same, leaving out the calling thread (a job asking whether another runs).
    static bool anyOtherRunning();

protected:
    // The job of the next start().
    void setJob(Job job);
    // Runs on the thread once the job has ended on an escaped failure: `what` says what it was.
    virtual void failed(const QString &what) = 0;

private:
    void run() final;

    Job m_job;
};
