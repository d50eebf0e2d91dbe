#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// A question with an action button and a cancel button, modal for the whole application (no parent
// window). The cancel button is the default, so Return and Escape both answer no; the text is shown as
// plain text, never as markup. It is asked in its turn among the messages (see WinMessage): at once when none is
// open, else once the user has closed the open one; the answer comes to `answered` after the question has closed,
// unless `context` (the window that asks) is gone by then. `about` is what the answer acts on (the rows, files or
// symbols of the press): a press asks once, so the same question about the same things pressed again while it
// waits asks nothing more, and any other press is asked in its turn.
namespace MessageDialog
{

enum class Icon { None, Caution };

// Whether anything the question acts on still stands as its turn comes (see WinMessage::Question::stands); none given:
// it always does.
using Stands = std::function<bool()>;

// `answered` gets true when the action button (captioned `action`) was chosen.
void ask(QObject *context, const QString &text, const QString &action, Icon icon, const QStringList &about,
         const std::function<void(bool)> &answered, const Stands &stands = {});

// A question with an action button, an alternate button and a cancel button (the default).
enum class Choice { Action, Alternate, Cancel };
void choose(QObject *context, const QString &text, const QString &action, const QString &alternate, Icon icon,
            const QStringList &about, const std::function<void(Choice)> &answered, const Stands &stands = {});

} // namespace MessageDialog
