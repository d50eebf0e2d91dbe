#pragma once

#include <QRegularExpressionValidator>

// The entry masks of the forms as validators (never Qt input masks, which fill an empty field
// with their literals): an empty field reads as empty and is acceptable.
// - "9999999.9999999", "9999999999.9999999999": up to that many digits before and after one
//   decimal point; partial input such as "0." is allowed while typing.
// - "9999-99-99" and other masks of digit places and literals: the complete form or nothing;
//   a prefix is allowed while typing, and a literal is put in by itself when a digit is typed
//   where it stands ("20240" becomes "2024-0").
// Any other mask accepts any text.
class MaskValidator : public QRegularExpressionValidator
{
    Q_OBJECT
public:
    explicit MaskValidator(const QString &mask, QObject *parent = nullptr);
    QString mask() const { return m_mask; }
    static bool isSupported(const QString &mask);

    State validate(QString &input, int &pos) const override;

private:
    QString m_mask;
    bool m_fixed = false; // digit places and literals at fixed places
};
