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

    // What a step that runs alone makes of the thread while it runs (StepGate): a job refuses it; a background run
    // (the recalculation, which only rewrites figures from the data already stored, each batch its own commit) is
    // one it runs beside when it only reads, or waits for.
    enum class Kind { Job, Background };

    // `what` names the thread's job in the gate's words: "a download", "the recalculation".
    WorkerThread(const QString &name, const QString &what, Kind kind, QObject *parent = nullptr);
    ~WorkerThread() override;

    const QString &what() const { return m_what; }
    Kind kind() const { return m_kind; }

    // Whether any job thread of the program is running.
    static bool anyRunning();
    // The first running job thread of `kind` but the calling one, by its words; empty when none runs.
    static QString otherRunning(Kind kind);
    // The program's last step before its data closes: every job thread still running (one a window left to end on its
    // own as it closed) is asked to stop, and waited for, so that its connection closes before the program's.
    static void stopAndWaitForAll();

protected:
    // The job of the next start().
    void setJob(Job job);
    // Runs on the thread once the job has ended on an escaped failure: `what` says what it was.
    virtual void failed(const QString &what) = 0;

private:
    void run() final;

    Job m_job;
    const QString m_what;
    const Kind m_kind;
};
