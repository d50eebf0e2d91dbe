#include "app/SqlValue.h"
#include "app/TextConv.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{

// The same double, bit for bit (so -0 differs from 0).
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string show(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g (%a)", v, v);
    return buf;
}

// Texts a REAL column may be given: the program's number texts and the odd ones.
QStringList oddTexts()
{
    return {"NaN",
            "Infinity",
            "-Infinity",
            "",
            " ",
            "-",
            "+",
            "-0",
            "0",
            "  12  ",
            "12 ",
            " 12",
            "12abc",
            "-abc",
            "1e5",
            "1e",
            "1.5e+",
            "1e-",
            "0x10",
            ".5",
            "5.",
            "-.e1",
            "1e400",
            "-1e400",
            "1e-400",
            "123456789012345678901234567890",
            "0.000000000000000000000000001234",
            "9223372036854775807",
            "9223372036854775808",
            "-9223372036854775808",
            "-9223372036854775809",
            "12345678901234567890",
            "1.7976931348623157e308",
            "4.9e-324",
            "2.2250738585072014e-308",
            " +3.5e2 ",
            "1,5",
            "٣",
            "1e+20",
            "100000000000000000000",
            "49496.33981269172",
            "0.46900000000000003"};
}

} // namespace

class SqlValueTest : public ::testing::Test
{
protected:
    void SetUp() override { db().execScript("CREATE TABLE t (v REAL DEFAULT '')"); }
    Db &db() { return m_t.db; }

    // What the engine keeps of the text in a REAL column, and the value as stored() works it out.
    void expectStoredAlike(const QString &text)
    {
        SCOPED_TRACE("text '" + text.toStdString() + "'");
        db().exec("DELETE FROM t");
        db().exec("INSERT INTO t (v) VALUES (?)", {text});
        Stmt q = db().prepare("SELECT v, typeof(v), CAST(v AS REAL) FROM t");
        ASSERT_TRUE(q.step());
        const SqlValue mine = SqlValue::stored(text);
        const SqlValue read = SqlValue::read(q, 0);
        ASSERT_EQ(mine.kind(), read.kind()) << q.text(1).toStdString();
        EXPECT_TRUE(sameBits(mine.number(), q.number(0))) << show(mine.number()) << " vs " << show(q.number(0));
        EXPECT_TRUE(sameBits(mine.real(), q.real(2))) << show(mine.real()) << " vs " << show(q.real(2));
        if (mine.kind() == SqlValue::Kind::Text) {
            EXPECT_EQ(q.text(0), text);
        }
    }

private:
    TempDb m_t;
};

TEST_F(SqlValueTest, StoredTextsReadBackAsTheEngineKeepsThem)
{
    for (const QString &text : oddTexts())
        expectStoredAlike(text);

    // The engine's own conversion is not always the correctly rounded double: a parser of our own
    // would chain a figure one unit in the last place away from what the column holds.
    const SqlValue v = SqlValue::stored("49496.33981269172");
    EXPECT_NE(v.number(), 49496.33981269172);
    EXPECT_EQ(TextConv::fromDouble(v.number()), "49496.339812691716");
}

TEST_F(SqlValueTest, TheConversionMatchesTheEngineOverRandomNumbers)
{
    // A query per text: the engine's CAST against sqliteReal, over the shortest texts of doubles of
    // every magnitude, of money-like products, and of random bit patterns.
    Stmt q = db().prepare("SELECT CAST(?1 AS REAL)");
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> exponent(-30, 30);
    int differ = 0;
    for (int i = 0; i < 60000; ++i) {
        double x = 0;
        switch (i % 3) {
        case 0:
            x = std::uniform_real_distribution<double>(-1, 1)(rng) * std::pow(10.0, exponent(rng));
            break;
        case 1:
            x = std::round(std::uniform_real_distribution<double>(0, 100000)(rng)) / 100.0 *
                std::uniform_real_distribution<double>(0.1, 500)(rng);
            break;
        default: {
            const quint64 bits = rng();
            std::memcpy(&x, &bits, sizeof x);
            if (!std::isfinite(x))
                continue;
        }
        }
        const QByteArray text = TextConv::fromDouble(x).toLatin1();
        q.bind(1, QString::fromLatin1(text));
        ASSERT_TRUE(q.step());
        bool whole = false;
        const double mine = SqlValue::sqliteReal(text.constData(), text.constData() + text.size(), &whole);
        ASSERT_TRUE(whole) << text.constData();
        ASSERT_TRUE(sameBits(mine, q.real(0))) << text.constData() << ": " << show(mine) << " vs " << show(q.real(0));
        differ += mine != x;
        q.reset();
    }
    // Some of them do come back other than the double they were written from.
    EXPECT_GT(differ, 0);
}

TEST_F(SqlValueTest, ArithmeticAndCastFollowTheEngine)
{
    // Every pair of these stored values, through the engine's x - y, x + y and CAST(x AS REAL) - y.
    const QStringList texts = {"12.5", "", "NaN", "-Infinity", "Infinity", "0", "7abc", "3", "-2.25", "1e308"};
    db().execScript("CREATE TABLE p (x REAL DEFAULT '', y REAL DEFAULT '')");
    for (const QString &x : texts)
        for (const QString &y : texts)
            db().exec("INSERT INTO p (x, y) VALUES (?, ?)", {x, y});
    db().exec("INSERT INTO p (x, y) VALUES (NULL, '1')");
    db().exec("INSERT INTO p (x, y) VALUES ('1e308', '-1e308')");
    db().exec("INSERT INTO p (x, y) VALUES ('-1e308', '-1e308')");
    Stmt q = db().prepare("SELECT x, y, x - y, x + y, CAST(x AS REAL) - CAST(y AS REAL), "
                          "CAST(x AS REAL) + CAST(y AS REAL) FROM p");
    int rows = 0;
    while (q.step()) {
        ++rows;
        const SqlValue x = SqlValue::read(q, 0);
        const SqlValue y = SqlValue::read(q, 1);
        SCOPED_TRACE(("x '" + q.text(0) + "' y '" + q.text(1) + "'").toStdString());
        const SqlValue results[] = {SqlValue::minus(x, y), SqlValue::plus(x, y),
                                    SqlValue::minus(SqlValue::castReal(x), SqlValue::castReal(y)),
                                    SqlValue::plus(SqlValue::castReal(x), SqlValue::castReal(y))};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(results[i].isNull(), q.isNull(2 + i)) << "result " << i;
            EXPECT_TRUE(sameBits(results[i].number(), q.number(2 + i)))
                << "result " << i << ": " << show(results[i].number()) << " vs " << show(q.number(2 + i));
        }
    }
    EXPECT_EQ(rows, 103);
}

TEST_F(SqlValueTest, ValuesWriteBackAsTheyCame)
{
    // A figure's text, a real from arithmetic and NULL, written again: the column holds the same.
    db().execScript("CREATE TABLE c (v REAL DEFAULT '', copy REAL DEFAULT '')");
    Stmt u = db().prepare("INSERT INTO c (v, copy) VALUES (?1, CAST(?2 AS TEXT))");
    const SqlValue values[] = {SqlValue::stored("16.666666666666668"), SqlValue::stored("NaN"),
                               SqlValue::storedReal(1530), SqlValue()};
    for (const SqlValue &v : values) {
        v.bindStored(u, 1);
        v.bindAsText(u, 2);
        u.exec();
    }
    Stmt q = db().prepare("SELECT v, typeof(v), copy, typeof(copy) FROM c ORDER BY rowid");
    const char *const expected[][4] = {{"16.6666666666667", "real", "16.6666666666667", "real"},
                                       {"NaN", "text", "NaN", "text"},
                                       {"1530.0", "real", "1530.0", "real"},
                                       {"", "null", "", "text"}};
    for (const auto &row : expected) {
        ASSERT_TRUE(q.step());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(q.text(i), row[i]) << row[0] << " column " << i;
    }
    // The copy reads the stored value as the database writes it, fifteen digits.
    q.reset();
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.number(0), 16.666666666666668);
    EXPECT_EQ(q.number(2), 16.6666666666667);
}
