#pragma once

#include <QMetaType>
#include <QString>

#include <functional>

// One report of a client file job to its window, posted to the main thread as one value. The window maps
// each kind to its bars, labels and messages; the job never decides how a report looks.
struct ClientJobReport {
    enum class Kind {
        Progress, // `position` of `length` on the bar `bar`
        Status,   // `text` for the status line
        Refused,  // `text`: a client or file that was left out, and why
        Error,    // `text`: the job ended early
        Done,     // the job's end: `stored` clients or files written or imported
    };
    // The clients or files of the run, or the characters (digits) of the current one.
    enum class Bar { Items, Characters };

    Kind kind = Kind::Status;
    Bar bar = Bar::Items;
    qint64 position = 0;
    qint64 length = 0;
    QString text;
    int stored = 0;

    static ClientJobReport progress(Bar bar, qint64 position, qint64 length)
    {
        return {Kind::Progress, bar, position, length, {}, 0};
    }
    static ClientJobReport status(const QString &text) { return {Kind::Status, Bar::Items, 0, 0, text, 0}; }
    static ClientJobReport refused(const QString &why) { return {Kind::Refused, Bar::Items, 0, 0, why, 0}; }
    static ClientJobReport error(const QString &why) { return {Kind::Error, Bar::Items, 0, 0, why, 0}; }
    static ClientJobReport done(int stored) { return {Kind::Done, Bar::Items, 0, 0, {}, stored}; }
};

Q_DECLARE_METATYPE(ClientJobReport)
