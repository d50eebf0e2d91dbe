#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct sqlite3;

// What the start is doing, told to the user where it runs long: the start runs before the program's event loop and
// before its window shows, so that the screen would show nothing meanwhile. While a StartWork exists (the
// application's opening makes one), each step names what it does (Step), and the work inside it pulses: every long
// statement of a connection opened meanwhile on the start's thread (SQLite's progress handler), every read, write and
// sync SQLite makes of a file on this thread (the files of every connection go through a layer of ours over the
// system's, so that a connection's first read, a log read back after a crash, the log folded in at a close and a
// byte copy through a connection's descriptor pulse too), and every wait for another program's lock. Once the start
// has run longer than the wait given, the next pulse tells the notice the words of the step that runs, then tells
// them again every tenth of a second while it goes on, so that the window showing them is painted, and anew at each
// later step; once the start has ended, it is told the empty words.
class StartWork
{
public:
    // Shows the words, or hides what it shows where they are empty. It must not reach the database: it is told from
    // inside the start's statements.
    using Notice = std::function<void(const QString &words)>;

    // An empty notice tells nothing.
    explicit StartWork(Notice notice, int showAfterMs = 1000);
    ~StartWork();
    StartWork(const StartWork &) = delete;
    StartWork &operator=(const StartWork &) = delete;

    // A step of the start, from its making to its end; the words of the innermost step that runs are told. Nothing
    // where no StartWork exists on this thread.
    class Step
    {
    public:
        explicit Step(const QString &words);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        bool m_counted = false;
    };

    // The work goes on: shows the words where the steps under way have run long. Cheap; nothing where no StartWork
    // exists on this thread.
    static void pulse();

    // The connection `db`, just opened, pulses through its long statements while a StartWork exists on this thread;
    // forget() it before it closes.
    static void watch(sqlite3 *db);
    static void forget(sqlite3 *db);

private:
    void tell(const QString &words);

    Notice m_notice;
    int m_showAfterMs;
    QStringList m_steps;   // the words of the steps under way, the innermost last
    QElapsedTimer m_since; // since the start began: its steps' waits add up, whichever of them runs then
    QElapsedTimer m_told;  // since the notice was last told
    QString m_toldWords;
    bool m_shown = false;
    bool m_telling = false;
    std::vector<sqlite3 *> m_watched;
};
