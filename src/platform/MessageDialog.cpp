/*
 * Passes questions on to WinMessage and translates its answer back. The yes-or-no form is the
 * three-way one with an empty alternate caption, its choice folded into a bool.
 */
#include "platform/MessageDialog.h"

#include "app/WinMessage.h"

namespace MessageDialog
{

void choose(QObject *context, const QString &text, const QString &action, const QString &alternate, Icon icon,
            const QStringList &about, const std::function<void(Choice)> &answered, const Stands &stands)
{
    // The lambda holds its own copy of the callback, since the answer can come after this function
    // has returned. Any answer other than Action or Alternate becomes Cancel.
    WinMessage::ask(
        {text, action, alternate, icon == Icon::Caution ? WinMessage::IconKind::Caution : WinMessage::IconKind::None,
         about},
        context,
        [answered](WinMessage::Answer answer) {
            answered(answer == WinMessage::Answer::Action      ? Choice::Action
                     : answer == WinMessage::Answer::Alternate ? Choice::Alternate
                                                               : Choice::Cancel);
        },
        stands);
}

void ask(QObject *context, const QString &text, const QString &action, Icon icon, const QStringList &about,
         const std::function<void(bool)> &answered, const Stands &stands)
{
    choose(
        context, text, action, QString(), icon, about,
        [answered](Choice choice) { answered(choice == Choice::Action); }, stands);
}

} // namespace MessageDialog
