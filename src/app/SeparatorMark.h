#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The one rule both file formats (client files, followed stock sets) follow for a field separator inside a
// value: the unit separator (31) and the group separator (29) are written as the noncharacter U+FDD0 and a
// letter ("U", "G"; "0" for the mark itself), so that the records split where the writer put them and every
// value reads back as it was. Files written before the mark never hold it: a noncharacter is no text a user
// types or pastes. A mark before anything but its three letters is no file the writer made.
namespace SeparatorMark
{

constexpr char16_t Mark = 0xFDD0;
constexpr char16_t UnitSeparator = 31;
constexpr char16_t GroupSeparator = 29;

QString escaped(QStringView value);
// The value as it was; nothing for a mark before anything but its three letters.
std::optional<QString> unescaped(QStringView value);

} // namespace SeparatorMark
