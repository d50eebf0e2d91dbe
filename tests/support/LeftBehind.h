#pragma once

#include <gtest/gtest.h>

#include <string>

class QObject;

// What a test leaves behind as it ends acts in the next one run in the same process, on the ended test's locals: a
// timer still armed (a poll waiting for a window, a single-shot with a delay), a call deferred to the event loop, a
// window on screen, a message open or waiting in the program's queue. The shared main checks each test's end: each
// such thing fails the test, named, and is taken away, so that the next test starts as the first did.
class LeftBehind : public ::testing::EmptyTestEventListener
{
public:
    // The running test's own object: what a helper arms for the test is its child, and goes at the test's end.
    static QObject *testContext();
    // Takes what the test has left: a failure of the running test naming each, then each is taken away. The listener
    // runs it as every test ends, once the test's fixture has gone.
    static void check();
    // The program's messages open and waiting, in words, for a failure that waited for them.
    static std::string messagesInWords();

    void OnTestStart(const ::testing::TestInfo &test) override;
    void OnTestEnd(const ::testing::TestInfo &test) override;
};
