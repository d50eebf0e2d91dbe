#include "platform/StepGate.h"

#include "app/Db.h"
#include "app/PrivateFolder.h"
#include "platform/WorkerThread.h"

namespace StepGate
{

QString refusal(const Step &step)
{
    QStringList folders{step.dataFolder};
    folders << step.folders;
    for (const QString &folder : std::as_const(folders))
        if (!folder.isEmpty())
            if (const QString problem = PrivateFolder::unusable(folder); !problem.isEmpty())
                return problem;
    if (step.alone && WorkerThread::anyOtherRunning())
        return QStringLiteral("%1 cannot be done while a download or a file job runs. Try again when it has ended.")
            .arg(step.what);
    return QString();
}

void open(Db &db, const Step &step, const QString &openPath, const QString &key)
{
    if (const QString why = refusal(step); !why.isEmpty())
        throw Refused(why);
    db.open(openPath, key, Db::Create::Never);
}

} // namespace StepGate
