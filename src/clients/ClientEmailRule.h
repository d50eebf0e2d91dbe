#pragma once

#include <QString>

// The one rule for a client's e-mail that a client file must carry and read back: Create, both writers
// and the reader all ask it, so no client is made that cannot be backed up and no file is written that
// the import refuses.
namespace ClientEmailRule
{

constexpr qsizetype MaxLength = 255;

// Empty when the e-mail (as it is stored: trimmed) may stand in a client file; otherwise why not, as a
// sentence for the user. The e-mail must be 1 to 255 characters, none of them a control character and
// each one with a two-digit form in the client file encoding: it names the file and gives the key, whose
// derivation grows with the sum of its codes.
QString refusal(const QString &email);

} // namespace ClientEmailRule
