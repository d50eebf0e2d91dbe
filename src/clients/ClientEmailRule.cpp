/*
 * Checks an e-mail's length and then its characters, and returns the first reason found why a
 * client file cannot carry it.
 */
#include "clients/ClientEmailRule.h"

#include "clients/ClientFileCodec.h"

namespace ClientEmailRule
{

QString refusal(const QString &email)
{
    if (email.isEmpty())
        return QStringLiteral("The e-mail is empty.");
    if (email.size() > MaxLength)
        return QStringLiteral("The e-mail is %1 characters long, longer than %2 characters, the most a client file "
                              "carries.")
            .arg(email.size())
            .arg(MaxLength);
    // Walks UTF-16 units, so the position reported counts a surrogate pair as two.
    for (qsizetype i = 0; i < email.size(); ++i) {
        const char16_t c = email.at(i).unicode();
        // The separators of the file's records are control characters too.
        const bool control = c < 32 || (c >= 127 && c < 160);
        if (control || !ClientFileCodec::hasTwoDigitForm(c)) {
            // A control character has no visible form and is given by its code; a high surrogate
            // is shown with its other half, since alone it is no character.
            const QString shown =
                control ? QStringLiteral("code %1").arg(int(c))
                        : QStringLiteral("\"%1\"").arg(email.mid(i, email.at(i).isHighSurrogate() ? 2 : 1));
            return QStringLiteral("The e-mail holds the character %1 at position %2, which a client's e-mail "
                                  "cannot hold.")
                .arg(shown)
                .arg(i + 1);
        }
    }
    return QString();
}

} // namespace ClientEmailRule
