#pragma once

#include <QString>

#include <optional>

// The download pace window's texts and values, without widgets: the pause between download requests in
// whole milliseconds, 100 to 10000.
class ThrottleData
{
public:
    static constexpr int kMinimum = 100;
    static constexpr int kMaximum = 10000;
    static constexpr int kDefault = 1000;

    // "<ms> Milliseconds " on the first line, "<seconds> Seconds " on the second: "250 Milliseconds \n0.25 Seconds ".
    static QString label(int milliseconds);

    // The value typed into the field, read as a number on Return or Enter and held within the range;
    // nothing for text that holds no number (the slider keeps its value).
    static std::optional<int> typedValue(const QString &text);

    // The stored pause (milliseconds as text) held within the range; the default for a text that is no
    // number. The slider shows it with its fraction cut off.
    static double fromSetting(const QString &setting);
    // The pause as the setting keeps it: whole milliseconds.
    static QString toSetting(int milliseconds) { return QString::number(milliseconds); }
};
