#pragma once

#include <QString>

// A question with an action button and a cancel button, modal for the whole application (no parent
// window). The cancel button is the default, so Return and Escape both answer no; the text is shown as
// plain text, never as markup.
namespace MessageDialog
{

enum class Icon { None, Caution };

// True when the action button (captioned `action`) was chosen.
bool ask(const QString &text, const QString &action, Icon icon = Icon::None);

// A question with an action button, an alternate button and a cancel button (the default).
enum class Choice { Action, Alternate, Cancel };
Choice choose(const QString &text, const QString &action, const QString &alternate, Icon icon = Icon::None);

} // namespace MessageDialog
