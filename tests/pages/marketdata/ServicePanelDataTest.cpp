/*
 * Checks the rules behind the service panel by calling ServicePanelData directly, with no window.
 * Three tests are tables of inputs and expected results for button states, positions and captions,
 * and their rows don't depend on each other. The other two keep a service key and a remembered
 * choice in a temporary database through UserParameters; there the order of calls matters, since
 * the first call makes the row that later calls read or change.
 */
#include "pages/marketdata/ServicePanelData.h"

#include "app/Schema.h"
#include "app/UserParameters.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using Panel = ServicePanelData;
using Buttons = Panel::Buttons;

// The service is weighed before the symbol set: a blank service turns all four buttons off and
// kMetaStock leaves only the third on, whatever the set. For Alphavantage, MarketStack and Tiingo
// the set decides: Tiingo gives three buttons with tracked symbols but two with the entire market.
TEST(ServicePanelDataTest, EnablingByServiceAndSymbolSet)
{
    const QString tracked = QStringLiteral("My Tracked Symbols"), open = QStringLiteral("Open Trades Only"),
                  all = QStringLiteral("Entire Market");
    const Buttons off{false, false, false, false};
    const Buttons everything{true, true, true, true};
    const Buttons keysOnly{true, true, false, false};
    const Buttons keysAndPrices{true, true, true, false};
    const Buttons pricesOnly{false, false, true, false};
    struct Case {
        QString service;
        QString set;
        std::optional<Buttons> expected; // nothing: the buttons keep their states
    };
    // std::nullopt and off are different results and must not be merged: an unknown set gives off
    // without a service, but nothing for Tiingo. EODData gives nothing even with a known set.
    const Case cases[] = {
        {"", tracked, off},
        {"", open, off},
        {"", all, off},
        {"", "no such set", off},
        {"Alphavantage", tracked, everything},
        {"Alphavantage", open, everything},
        {"Alphavantage", all, keysOnly},
        {"Alphavantage", "", std::nullopt},
        {"MarketStack", tracked, everything},
        {"MarketStack", open, everything},
        {"MarketStack", all, keysOnly},
        {"Tiingo", tracked, keysAndPrices},
        {"Tiingo", open, keysAndPrices},
        {"Tiingo", all, keysOnly},
        {"Tiingo", "no such set", std::nullopt},
        {Panel::kMetaStock, tracked, pricesOnly},
        {Panel::kMetaStock, open, pricesOnly},
        {Panel::kMetaStock, all, pricesOnly},
        {Panel::kMetaStock, "", pricesOnly},
        {"EODData", tracked, std::nullopt},
        // Texts are trimmed and compared without regard to letter case.
        {" tiingo ", " entire market ", keysOnly},
        {"MARKETSTACK", "open trades only", everything},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Panel::enabling(c.service, c.set), c.expected)
            << c.service.toStdString() << " / " << c.set.toStdString();
}

TEST(ServicePanelDataTest, PanelCentresAtEveryWidth)
{
    struct Case {
        int width;
        int priceLeft;
        Panel::Lefts expected;
    };
    // The first six positions hang on half the width, the last on priceLeft. For 1222 half is 611,
    // so 611 - 387 = 224, and 714 + 138 = 852. For 1223, 611.5 - 387 = 224.5 becomes 224.
    const Case cases[] = {
        {1222, 714, {224, 333, 701, 826, 916, 205, 852}},
        {1422, 914, {324, 433, 801, 926, 1016, 305, 1052}},
        {1223, 715, {224, 333, 701, 826, 916, 205, 853}}, // the half pixel is dropped
        {700, 192, {-37, 72, 440, 565, 655, -56, 330}},   // cut toward zero, also below zero
    };
    for (const Case &c : cases)
        EXPECT_EQ(Panel::layout(c.width, c.priceLeft), c.expected) << c.width;
}

TEST(ServicePanelDataTest, CaptionsFollowStateServiceAndSize)
{
    using B = Panel::Button;
    const QString meta = Panel::kMetaStock;
    struct Case {
        const char *what;
        B button;
        int w, h;
        bool hover, enabled;
        QString service;
        Panel::CaptionFace expected;
    };
    // Hover counts only on an enabled button: the disabled Edit stays at 18 and not bold with the
    // pointer on it. Growth differs by caption: Clear goes from 20 to 24, while Download Speed
    // stays at 16 and only turns bold and moves.
    const Case cases[] = {
        {"Clear", B::Clear, 63, 34, false, true, {}, {"Clear", 20, false, 9, 25}},
        {"Clear hovered", B::Clear, 63, 34, true, true, {}, {"Clear", 24, true, 3, 27}},
        {"Manual Entry", B::ManualEntry, 137, 34, false, true, {}, {"Manual Entry", 20, false, 9, 25}},
        {"Manual Entry hovered", B::ManualEntry, 137, 34, true, true, {}, {"Manual Entry", 21, true, 1, 25}},
        {"disabled Edit, hovered", B::EditKey, 78, 24, true, false, {}, {"Edit", 18, false, 23, 19}},
        {"Cancel", B::Cancel, 70, 24, false, true, {}, {"Cancel", 18, false, 7, 19}},
        {"Cancel hovered", B::Cancel, 70, 24, true, true, {}, {"Cancel", 20, true, 1, 19}},
        {"Download Speed", B::Throttle, 156, 20, false, true, {}, {"Download Speed", 16, false, 15, 16}},
        {"Download Speed hovered", B::Throttle, 156, 20, true, true, {}, {"Download Speed", 16, true, 10, 16}},
        {"no service: prices", B::Prices, 211, 34, false, false, {}, {"Load/Download Prices", 20, false, 8, 25}},
        {"no service: dividends", B::Dividends, 265, 34, false, false, {}, {"Download Dividends", 20, false, 37, 25}},
        {"Tiingo prices", B::Prices, 211, 34, false, true, "Tiingo", {"Download Prices", 20, false, 30, 25}},
        {"Tiingo prices hovered", B::Prices, 211, 34, true, true, "tiingo", {"Download Prices", 21, true, 23, 25}},
        {"web dividends hovered",
         B::Dividends,
         265,
         34,
         true,
         true,
         "Alphavantage",
         {"Download Dividends", 21, true, 29, 25}},
        {"file prices", B::Prices, 211, 34, false, true, meta, {"Load Prices From Disk", 20, false, 8, 25}},
        {"file prices hovered", B::Prices, 211, 34, true, true, meta, {"Load Prices From Disk", 20, true, 1, 25}},
        {"file dividends (grey)", B::Dividends, 265, 34, false, false, meta, {"Download Dividends", 20, false, 37, 25}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Panel::captionFace(c.button, c.w, c.h, c.hover, c.enabled, c.service, "Edit"), c.expected) << c.what;
    // Edit/Save shows the caption it is given, at the same places.
    EXPECT_EQ(Panel::captionFace(B::EditKey, 78, 24, true, true, {}, "Save"),
              (Panel::CaptionFace{"Save", 20, true, 21, 19}));
    // The extra parentheses are needed because the preprocessor would split the braced list at its
    // commas.
    EXPECT_EQ(Panel::captionFace(B::EditKey, 78, 24, false, true, {}, "Save"),
              (Panel::CaptionFace{"Save", 18, false, 23, 19}));
}

TEST(ServicePanelDataTest, KeysPerServiceSurviveAReopen)
{
    TempDb t;
    Schema::createSharedTables(t.db);
    {
        const UserParameters params(t.db);
        // The first edit makes the service's row, empty.
        EXPECT_EQ(Panel::startKeyEdit(params, "Tiingo"), QString());
        EXPECT_EQ(TestRows::count(t.db, "user_Parameters", "parameterName = 'Tiingo'"), 1);
        // The outer blanks and the tab are trimmed, and the call returns the key as kept. The
        // apostrophe inside must survive, so the key can't be pasted unescaped into an SQL text.
        EXPECT_EQ(Panel::saveKey(params, "Tiingo", "  ti'ngo-key \t"), QStringLiteral("ti'ngo-key"));
        Panel::startKeyEdit(params, "Alphavantage");
        EXPECT_EQ(Panel::saveKey(params, "Alphavantage", "av-key"), QStringLiteral("av-key"));
        // A later edit shows the stored key and makes no second row.
        EXPECT_EQ(Panel::startKeyEdit(params, "Tiingo"), QStringLiteral("ti'ngo-key"));
        EXPECT_EQ(TestRows::count(t.db, "user_Parameters", "parameterName = 'Tiingo'"), 1);
    }
    // The path is copied before the close. Reading through a new UserParameters after the
    // reopening shows that the keys come from the database and not from an object's memory.
    const QString path = t.db.path();
    t.db.close();
    t.db.open(path, QStringLiteral("test-key-0123456"));
    const UserParameters params(t.db);
    EXPECT_EQ(Panel::storedKey(params, "Tiingo"), QStringLiteral("ti'ngo-key"));
    EXPECT_EQ(Panel::storedKey(params, "Alphavantage"), QStringLiteral("av-key"));
    EXPECT_EQ(Panel::storedKey(params, "MarketStack"), QString()); // never edited
    EXPECT_EQ(Panel::storedKey(params, QString()), QString());
}

TEST(ServicePanelDataTest, ChoicesAreInsertedOnceThenRestored)
{
    TempDb t;
    Schema::createSharedTables(t.db);
    const UserParameters params(t.db);
    const QString name = QStringLiteral("TAB_MarketData_ComboBox_SymbolSet");
    // With no row yet, the call stores the given default and returns nothing. Once a row exists,
    // its text is returned and the default is ignored.
    EXPECT_EQ(Panel::restoreChoice(params, name, "My Tracked Symbols"), std::nullopt);
    EXPECT_EQ(params.text(name), QStringLiteral("My Tracked Symbols"));
    params.write(name, QStringLiteral("Entire Market"));
    EXPECT_EQ(Panel::restoreChoice(params, name, "My Tracked Symbols"), QStringLiteral("Entire Market"));
    EXPECT_EQ(TestRows::count(t.db, "user_Parameters", "parameterName = ?", {name}), 1);
}

} // namespace
