/*
 * Polls a condition between 10 ms turns of the event loop.
 */
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QTest>

namespace TestWait
{

bool until(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        // The limit is tested only after a failed check, so zero still checks.
        if (waited.elapsed() >= timeoutMs)
            return done();
        QTest::qWait(10);
    }
    return true;
}

} // namespace TestWait
