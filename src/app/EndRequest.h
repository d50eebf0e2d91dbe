#pragma once

#include <QObject>

#include <functional>

// The program's end asked with nobody at the screen (SIGTERM, SIGINT, SIGHUP: EndSignals): a state the program
// reaches, not a call that works only where one loop runs. Asked once, it stays asked, whatever loop read the signal
// (the one a step of the start runs to paint its window too), and is taken up by the innermost point that can end the
// program then (a Taker): the open main window ends as its close ends it, the start's "Major Error" and its way back
// as their Quit. Asked where none can take it (a step of the start, which goes on to its end), the next one made
// takes it up from its loop's first turn. Asked again, it is handed to the innermost one again, so that no signal is
// lost to a point that could not end the program.
class EndRequest
{
public:
    // The program's one for as long as it lives (main() makes it before anything can read a signal); one made while
    // another lives asks nothing of its own.
    EndRequest();
    ~EndRequest();
    EndRequest(const EndRequest &) = delete;
    EndRequest &operator=(const EndRequest &) = delete;

    // The end is asked: the innermost taker takes it up now. Nothing where no EndRequest lives.
    static void ask();
    static bool asked();

    // A point that can end the program, for as long as it lives; made in the loop's scope, before the loop runs.
    class Taker
    {
    public:
        explicit Taker(std::function<void()> takeUp);
        ~Taker();
        Taker(const Taker &) = delete;
        Taker &operator=(const Taker &) = delete;

    private:
        friend class EndRequest;
        void take();

        std::function<void()> m_take;
        Taker *m_outer = nullptr;
        QObject m_turns; // what its loop's first turn is to take up goes with it
    };

private:
    bool m_asked = false;
};
