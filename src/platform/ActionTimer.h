#pragma once

#include <QObject>
#include <QTimer>

// Single-shot action timer: setting the period neither starts nor restarts it; restart() begins the
// countdown anew (a burst of restarts gives one action); action() fires on the main thread.
class ActionTimer : public QObject
{
    Q_OBJECT
public:
    explicit ActionTimer(int periodMs, QObject *parent = nullptr);
    void setPeriod(int ms);
    int period() const;
    void restart();
    void stop();
    bool isRunning() const;

signals:
    void action();

private:
    QTimer m_timer;
    int m_period;
};
