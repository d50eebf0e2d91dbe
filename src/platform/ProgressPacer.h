#pragma once

#include <QElapsedTimer>

// Paces a job's progress posts to about 30 a second: due() is true the first time and then once the
// interval has passed since the last true. A job still posts its first and last positions itself.
class ProgressPacer
{
public:
    explicit ProgressPacer(int intervalMs = 33) : m_interval(intervalMs) {}
    bool due()
    {
        if (m_timer.isValid() && m_timer.elapsed() < m_interval)
            return false;
        m_timer.start();
        return true;
    }

private:
    QElapsedTimer m_timer;
    int m_interval;
};
