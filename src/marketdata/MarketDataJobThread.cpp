#include "marketdata/MarketDataJobThread.h"

MarketDataJobThread::MarketDataJobThread(const QString &name, QObject *parent) : WorkerThread(name, parent)
{
    qRegisterMetaType<MarketDataReport>();
}
