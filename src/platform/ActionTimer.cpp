#include "platform/ActionTimer.h"

ActionTimer::ActionTimer(int periodMs, QObject *parent) : QObject(parent), m_period(periodMs)
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; a deferred load or save should wait its whole period.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ActionTimer::action);
}

void ActionTimer::setPeriod(int ms)
{
    // QTimer::setInterval restarts a running timer; the period only applies to the next restart.
    m_period = ms;
}

int ActionTimer::period() const
{
    return m_period;
}

void ActionTimer::restart()
{
    m_timer.start(m_period);
}

void ActionTimer::stop()
{
    m_timer.stop();
}

bool ActionTimer::isRunning() const
{
    return m_timer.isActive();
}
