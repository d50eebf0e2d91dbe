/*
 * Checks how MaskValidator judges text against a mask, first by calling validate directly and then
 * by typing into a QLineEdit that uses it. The typed tests matter because the validator may also
 * rewrite the text, and the field drops a key whose result is Invalid.
 */
#include "platform/MaskValidator.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace
{
// Takes the text by value because validate may insert literals into it. The cursor is placed at
// the end, as after typing.
QValidator::State check(const MaskValidator &v, QString text)
{
    int pos = int(text.size());
    return v.validate(text, pos);
}
} // namespace

TEST(MaskValidator, StatesByMask)
{
    using S = QValidator::State;
    // Intermediate means that more typing can still complete the text: "." lacks a digit and
    // "2024-01" lacks its day. Each 9 allows one digit, so an eighth digit before the point is
    // Invalid for the mask with seven.
    const struct {
        const char *mask;
        const char *input;
        S state;
    } cases[] = {
        {"9999999.9999999", "", S::Acceptable}, // an empty field is empty, not "."
        {"9999999.9999999", "0", S::Acceptable},
        {"9999999.9999999", "0.", S::Acceptable},
        {"9999999.9999999", "0.5", S::Acceptable},
        {"9999999.9999999", ".5", S::Acceptable},
        {"9999999.9999999", ".", S::Intermediate},
        {"9999999.9999999", "1234567.1234567", S::Acceptable},
        {"9999999.9999999", "12345678", S::Invalid},
        {"9999999.9999999", "1.12345678", S::Invalid},
        {"9999999.9999999", "1.2.3", S::Invalid},
        {"9999999.9999999", "-1", S::Invalid},
        {"9999999.9999999", "1e5", S::Invalid},
        {"9999999999.9999999999", "1234567890.1234567890", S::Acceptable},
        {"9999999999.9999999999", "12345678901", S::Invalid},
        {"9999-99-99", "", S::Acceptable},
        {"9999-99-99", "2024-01-15", S::Acceptable},
        {"9999-99-99", "2024-01", S::Intermediate},
        {"9999-99-99", "2024-", S::Intermediate},
        {"9999-99-99", "2024-01-155", S::Invalid},
        {"9999-99-99", "2024/01/15", S::Invalid},
        {"9999-99-99", "abcd", S::Invalid},
    };
    for (const auto &c : cases) {
        MaskValidator v(c.mask);
        EXPECT_EQ(check(v, c.input), c.state) << c.mask << " '" << c.input << "'";
    }
}

TEST(MaskValidator, DateLiteralsArePutInWhileTyping)
{
    MaskValidator v("9999-99-99");
    QString text = "20240";
    int pos = 5;
    // The fifth digit has no room before the dash, so the dash goes in ahead of it and the cursor
    // moves from 5 to 6.
    EXPECT_EQ(v.validate(text, pos), QValidator::Intermediate);
    EXPECT_EQ(text, "2024-0");
    EXPECT_EQ(pos, 6);

    QLineEdit field;
    // A line edit does not take ownership of its validator, so the field is passed as parent to
    // delete it.
    field.setValidator(new MaskValidator("9999-99-99", &field));
    EXPECT_EQ(field.text(), ""); // no literals in an empty field
    EXPECT_TRUE(field.hasAcceptableInput());
    QTest::keyClicks(&field, "20240115");
    EXPECT_EQ(field.text(), "2024-01-15");
    // The ten places of the mask are full, so the extra digit is refused and the date stays.
    QTest::keyClicks(&field, "7");
    EXPECT_EQ(field.text(), "2024-01-15");
}

TEST(MaskValidator, NumberFieldRefusesWhatTheMaskCannotHold)
{
    QLineEdit field;
    field.setValidator(new MaskValidator("9999999.9999999", &field));
    QTest::keyClicks(&field, "12.5.3x");
    // The second point and the x are dropped one by one, while the 3 between them still fits after
    // 12.5.
    EXPECT_EQ(field.text(), "12.53");
    field.clear();
    QTest::keyClicks(&field, "123456789");
    EXPECT_EQ(field.text(), "1234567");
    field.clear();
    EXPECT_EQ(field.text(), "");
    EXPECT_TRUE(field.hasAcceptableInput());
}

TEST(MaskValidator, UnknownMaskAcceptsAnything)
{
    EXPECT_FALSE(MaskValidator::isSupported("(999) 999"));
    EXPECT_TRUE(MaskValidator::isSupported("9999-99-99"));
    // An unsupported mask still gives a usable validator, one that restricts nothing. Callers who
    // need to know must ask isSupported.
    MaskValidator v("(999) 999");
    EXPECT_EQ(check(v, "anything"), QValidator::Acceptable);
}
