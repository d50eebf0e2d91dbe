#pragma once

#include <QString>

// Why the system refused to write a file, in the user's words, with what the user can do about it: the one list that
// every message about such a refusal takes its words from (the start's "Major Error", a backup's or an export's file,
// a step's database write), so that a full disk reads the same wherever it is met.
struct WriteRefusal {
    QString cause;  // within a sentence, no full stop: "the disk is full"
    QString remedy; // what the user can do, lower case, no full stop: "make room on it"

    // The refusal the system's `error` (errno) names; where `folder` is given, a disk it lies on that is mounted
    // read-only is named so whatever the error (no right to write mends it). Empty for 0.
    static WriteRefusal of(int error, const QString &folder = QString());

    bool isEmpty() const { return cause.isEmpty(); }
    // "the disk is full; make room on it and try again"
    QString toTryAgain() const;
    // "the disk is full. Make room on it and start Mervolin again."
    QString toStartAgain() const;
    // "Make room on it and start Mervolin again."
    QString remedyToStartAgain() const;
};
