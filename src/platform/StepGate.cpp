#include "platform/StepGate.h"

#include "app/Db.h"
#include "app/PrivateFolder.h"
#include "platform/WorkerThread.h"

#include <QList>
#include <QMutex>
#include <QThread>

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
};

QMutex s_lock;
QList<Hold> s_holds;
quint64 s_lastHold = 0;

QString busy(const QString &what, const QString &running)
{
    return QStringLiteral("%1 cannot be done while %2 runs. Try again when it has ended.").arg(what, running);
}

// "A backup" as the object of a sentence: "a backup".
QString lowered(const QString &what)
{
    return what.isEmpty() ? QStringLiteral("another step") : what.at(0).toLower() + what.mid(1);
}

// The rule of the steps that run alone, with s_lock held: the check and the hold it grants are one, so of two steps
// the later one is refused.
QString aloneRefusal(const Step &step)
{
    QThread *self = QThread::currentThread();
    const Hold *own = nullptr;
    for (const Hold &h : std::as_const(s_holds)) {
        if (h.thread != self)
            return busy(step.what, lowered(h.what));
        // The holder's own parts run alone, within its press; a step reached through an event loop the holder
        // opened (its notice) is another press's.
        if (!step.alone || self->loopLevel() > h.loopLevel)
            return busy(step.what, lowered(h.what));
        own = &h;
    }
    // A job that runs is one under way, whether or not it has reached the gate yet.
    if (step.alone && !own && WorkerThread::anyOtherRunning())
        return busy(step.what, QStringLiteral("a download or a file job"));
    return QString();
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

// The refusal, or empty with the step holding the gate when it runs alone.
QString enter(const Step &step, quint64 *hold)
{
    if (const QString problem = folderRefusal(step); !problem.isEmpty())
        return problem;
    const QMutexLocker lock(&s_lock);
    if (const QString refused = aloneRefusal(step); !refused.isEmpty())
        return refused;
    if (step.alone && hold) {
        *hold = ++s_lastHold;
        s_holds.append({*hold, QThread::currentThread(), QThread::currentThread()->loopLevel(), step.what});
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

void open(Db &db, const Step &step, const QString &openPath, const QString &key)
{
    QThread *job = qobject_cast<WorkerThread *>(QThread::currentThread());
    quint64 hold = 0;
    if (const QString why = enter(step, job ? &hold : nullptr); !why.isEmpty())
        throw Refused(why);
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
