#include "platform/StepGate.h"

#include "app/Db.h"
#include "app/PrivateFolder.h"
#include "platform/WorkerThread.h"

#include <QList>
#include <QMutex>
#include <QThread>
#include <QTimer>

namespace StepGate
{

namespace
{

// A step that runs alone and goes on: on a job's thread until the job ends, on the window's thread until its Alone
// goes.
struct Hold {
    quint64 id = 0;
    const QThread *thread = nullptr;
    int loopLevel = 0; // the thread's event loop depth at the entry: a deeper one is another press's
    QString what;
    bool readsOnly = false;
};

QMutex s_lock;
QList<Hold> s_holds;
quint64 s_lastHold = 0;

const char *const kWaitName = "StepGate wait";

QString busy(const QString &what, const QString &running)
{
    return QStringLiteral("%1 cannot be done while %2 runs. Try again when it has ended.").arg(what, running);
}

QString waitingText(const QString &running)
{
    return QStringLiteral("Waiting for %1 to end…").arg(running);
}

// "A backup" as the object of a sentence: "a backup".
QString lowered(const QString &what)
{
    return what.isEmpty() ? QStringLiteral("another step") : what.at(0).toLower() + what.mid(1);
}

bool onBackgroundThread()
{
    const auto *t = qobject_cast<const WorkerThread *>(QThread::currentThread());
    return t && t->kind() == WorkerThread::Kind::Background;
}

// The gate's answer: a refusal, or the background run a step that runs alone and writes waits for.
struct Verdict {
    QString refused;
    QString waitFor;
};

// The rule of the steps that run alone, with s_lock held: the check and the hold it grants are one, so of two steps
// the later one is refused.
Verdict verdict(const Step &step)
{
    QThread *self = QThread::currentThread();
    const bool background = onBackgroundThread();
    const Hold *own = nullptr;
    for (const Hold &h : std::as_const(s_holds)) {
        if (h.thread != self) {
            // A copy of one moment holds none of the background run's later commits: they go on.
            if (h.readsOnly && background)
                continue;
            return {busy(step.what, lowered(h.what)), {}};
        }
        // The holder's own parts run alone, within its press, and are of its own step; another step on its thread
        // (a press taken up while its notice is open, or through an event loop it opened) is another press's.
        if (!step.alone || step.what != h.what || self->loopLevel() > h.loopLevel)
            return {busy(step.what, lowered(h.what)), {}};
        own = &h;
    }
    if (!step.alone || own)
        return {};
    // A job that runs is one under way, whether or not it has reached the gate yet.
    if (const QString job = WorkerThread::otherRunning(WorkerThread::Kind::Job); !job.isEmpty())
        return {busy(step.what, job), {}};
    if (step.readsOnly)
        return {};
    return {{}, WorkerThread::otherRunning(WorkerThread::Kind::Background)};
}

} // namespace

QString folderRefusal(const Step &step)
{
    QStringList folders{step.dataFolder};
    folders << step.folders;
    for (const QString &folder : std::as_const(folders))
        if (!folder.isEmpty())
            if (const QString problem = PrivateFolder::unusable(folder); !problem.isEmpty())
                return problem;
    return QString();
}

namespace
{

// The refusal, or empty with the step holding the gate when it runs alone. A step that writes meets a background run:
// `waitFor` is given it (nothing is held) where the caller waits; a caller that holds refuses; refusal() lets it be.
QString enter(const Step &step, quint64 *hold, QString *waitFor = nullptr)
{
    if (const QString problem = folderRefusal(step); !problem.isEmpty())
        return problem;
    const QMutexLocker lock(&s_lock);
    const Verdict v = verdict(step);
    if (!v.refused.isEmpty())
        return v.refused;
    if (!v.waitFor.isEmpty()) {
        if (waitFor) {
            *waitFor = v.waitFor;
            return QString();
        }
        return hold ? busy(step.what, v.waitFor) : QString();
    }
    if (step.alone && hold) {
        *hold = ++s_lastHold;
        s_holds.append(
            {*hold, QThread::currentThread(), QThread::currentThread()->loopLevel(), step.what, step.readsOnly});
    }
    return QString();
}

void release(quint64 hold)
{
    const QMutexLocker lock(&s_lock);
    s_holds.removeIf([hold](const Hold &h) { return h.id == hold; });
}

} // namespace

QString refusal(const Step &step)
{
    return enter(step, nullptr);
}

void open(Db &db, const Step &step, const QString &openPath, const QString &key, const Waiting &waiting)
{
    QThread *job = qobject_cast<WorkerThread *>(QThread::currentThread());
    quint64 hold = 0;
    QString waited;
    for (;;) {
        QString waitFor;
        if (const QString why = enter(step, job ? &hold : nullptr, job ? &waitFor : nullptr); !why.isEmpty())
            throw Refused(why);
        if (waitFor.isEmpty())
            break;
        // On the job's own thread: nothing of the window waits.
        if (waitFor != waited && waiting)
            waiting(waitingText(waitFor));
        waited = waitFor;
        if (job->isInterruptionRequested())
            throw Refused(QStringLiteral("%1 was stopped while it waited for %2 to end.").arg(step.what, waitFor));
        QThread::msleep(10);
    }
    if (hold)
        // Emitted on the job's thread as its run returns: the next run of the same thread holds the gate anew.
        QObject::connect(
            job, &QThread::finished, job, [hold] { release(hold); },
            Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    try {
        db.open(openPath, key, Db::Create::Never);
    } catch (...) {
        release(hold);
        throw;
    }
}

bool isWaiting(const QObject *context)
{
    return context && context->findChild<QTimer *>(QLatin1String(kWaitName), Qt::FindDirectChildrenOnly);
}

void cancelWait(QObject *context)
{
    if (!context)
        return;
    for (QTimer *poll : context->findChildren<QTimer *>(QLatin1String(kWaitName), Qt::FindDirectChildrenOnly)) {
        poll->stop();
        poll->setObjectName(QString());
        poll->deleteLater();
    }
}

QString whenFree(const Step &step, QObject *context, const Waiting &waiting, const std::function<void()> &go)
{
    Step asked = step;
    asked.alone = true;
    QString waitFor;
    if (const QString why = enter(asked, nullptr, &waitFor); !why.isEmpty())
        return why;
    cancelWait(context);
    if (waitFor.isEmpty()) {
        go();
        return QString();
    }
    if (waiting)
        waiting(waitingText(waitFor));
    // Asked again from the event loop: the run's end comes from its own thread.
    auto *poll = new QTimer(context);
    poll->setObjectName(QLatin1String(kWaitName));
    QObject::connect(poll, &QTimer::timeout, poll, [poll, go] {
        if (!WorkerThread::otherRunning(WorkerThread::Kind::Background).isEmpty())
            return;
        poll->stop();
        poll->setObjectName(QString());
        poll->deleteLater();
        go();
    });
    poll->start(10);
    return QString();
}

Alone::Alone(Step step)
{
    step.alone = true;
    m_refusal = enter(step, &m_hold);
}

Alone::~Alone()
{
    if (m_hold)
        release(m_hold);
}

} // namespace StepGate
