/*
 * These tests check how records from a followed stock set are written over stocks already in the
 * database, and how those stocks are exported to a file. Each test starts from a database with two
 * followed stocks, ABC and XYZ, whose four fields have known values. Imports go through apply,
 * which commits its own transaction, and the results are read back column by column. Further tests
 * follow the import into the clients' trade tables, make one of those writes fail part way, and
 * send exported files back through the reader.
 */
#include "backup/FollowedStockStore.h"

#include "app/Schema.h"
#include "app/TextConv.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using FollowedStockSet::Record;
using FollowedStockStore::Choices;

namespace
{

// The exact text put between the old and the imported note. It brings its own line break at both
// ends, so the notes are joined without any other separator.
const QString kDivider = QStringLiteral("\n--------------------------------------------------------------\n");

// The records written in a transaction of their own (the window also refreshes the changed stocks' figures in
// it); gives how many followed stocks changed.
int apply(const Db &db, const QList<Record> &records, const Choices &choices)
{
    // The count is taken from what write returns, and the commit comes after it. If write throws,
    // the commit is not reached.
    Transaction t(db);
    const qsizetype changed = FollowedStockStore::write(db, records, choices).size();
    t.commit();
    return int(changed);
}

// Google Test builds a new fixture object for each test, so the tests share no database and can
// run in any order.
class FollowedStockStoreTest : public ::testing::Test
{
protected:
    // The order matters: the shared tables must exist before a stock can be followed, and reset
    // then fills in the fields of the two stocks.
    void SetUp() override
    {
        Schema::createSharedTables(t.db);
        TestRows::follow(t.db, "ABC");
        TestRows::follow(t.db, "XYZ");
        reset();
    }
    // The two followed stocks as each test starts with them.
    void reset()
    {
        // Only these four columns are put back. A test that sets another one, such as the last
        // price, cannot rely on reset to undo it.
        TestRows::setStock(t.db, "ABC",
                           {"sd_symbol_resource", "res A", "sd_symbol_analyst", "ana A", "sd_symbol_targetPrice",
                            "10.25", "sd_symbol_note", "mine A"});
        // The note of XYZ is left empty so that the merge modes are also tried on a stock without
        // a note.
        TestRows::setStock(t.db, "XYZ",
                           {"sd_symbol_resource", "res X", "sd_symbol_analyst", "ana X", "sd_symbol_targetPrice",
                            "20.5", "sd_symbol_note", ""});
    }
    QString stock(const QString &symbol, const QString &column) { return TestRows::stock(t.db, symbol, column); }
    // Resource, analyst, target price and note of a stock.
    QStringList row(const QString &symbol)
    {
        return {stock(symbol, "sd_symbol_resource"), stock(symbol, "sd_symbol_analyst"),
                stock(symbol, "sd_symbol_targetPrice"), stock(symbol, "sd_symbol_note")};
    }

    TempDb t;
    // The file: new values for ABC and XYZ, one for a stock not followed, one for abc in lower case.
    const QList<Record> file = {{"res A2", "ana A2", "ABC", "11.5", "file A"},
                                {"res X2", "ana X2", "XYZ", "21.75", "file X"},
                                {"res N", "ana N", "NOPE", "1", "file N"},
                                {"res a", "ana a", "abc", "2", "file a"}};
};

} // namespace

namespace FollowedStockSet
{
// Google Test finds this printer through the namespace of its argument, so it must stay in the
// namespace of Record. Without it, a failed comparison would show a record as raw bytes.
void PrintTo(const Record &r, std::ostream *os)
{
    *os << '{' << r.resource.toStdString() << '|' << r.analyst.toStdString() << '|' << r.symbol.toStdString() << '|'
        << r.targetPrice.toStdString() << '|' << r.note.toStdString() << '}';
}
} // namespace FollowedStockSet

// The file has four records, but at most two stocks change. NOPE is not followed, and abc does not
// match ABC because symbols are compared with their letter case. If abc did match, its later
// record would leave "res a" in ABC and the expected rows would fail.
TEST_F(FollowedStockStoreTest, EachChoiceChangesItsOwnColumnOfTheFollowedStocksOnly)
{
    struct Case {
        const char *what;
        Choices choices;
        QStringList abc, xyz;
        int changed;
    };
    const QStringList abcBefore = {"res A", "ana A", "10.25", "mine A"};
    const QStringList xyzBefore = {"res X", "ana X", "20.5", ""};
    // The choices stand in the order resource, analyst, target price and notes mode. The mode is
    // recognised in any letter case, and one that is not known leaves the notes alone, as "Ignore
    // notes" does. Appending or prepending to an empty note still writes the divider: XYZ gets the
    // divider and then "file X", or "file X" and then the divider.
    const Case cases[] = {
        {"nothing chosen", {}, abcBefore, xyzBefore, 0},
        {"the dialog untouched",
         {true, true, true, "Ignore notes"},
         {"res A2", "ana A2", "11.5", "mine A"},
         {"res X2", "ana X2", "21.75", ""},
         2},
        {"resource only",
         {true, false, false, "Ignore notes"},
         {"res A2", "ana A", "10.25", "mine A"},
         {"res X2", "ana X", "20.5", ""},
         2},
        {"analyst only",
         {false, true, false, "Ignore notes"},
         {"res A", "ana A2", "10.25", "mine A"},
         {"res X", "ana X2", "20.5", ""},
         2},
        {"target price only",
         {false, false, true, "Ignore notes"},
         {"res A", "ana A", "11.5", "mine A"},
         {"res X", "ana X", "21.75", ""},
         2},
        {"append",
         {false, false, false, "Append to my notes"},
         {"res A", "ana A", "10.25", "mine A" + kDivider + "file A"},
         {"res X", "ana X", "20.5", kDivider + "file X"},
         2},
        {"prepend",
         {false, false, false, "Prepend to my notes"},
         {"res A", "ana A", "10.25", "file A" + kDivider + "mine A"},
         {"res X", "ana X", "20.5", "file X" + kDivider},
         2},
        {"overwrite",
         {false, false, false, "Overwrite my notes"},
         {"res A", "ana A", "10.25", "file A"},
         {"res X", "ana X", "20.5", "file X"},
         2},
        {"notes mode in other letter case",
         {false, false, false, "OVERWRITE MY NOTES"},
         {"res A", "ana A", "10.25", "file A"},
         {"res X", "ana X", "20.5", "file X"},
         2},
        {"an unknown notes mode", {false, false, false, "False"}, abcBefore, xyzBefore, 0},
    };
    for (const Case &c : cases) {
        // Each case needs the starting values again. Otherwise the notes merged by "append" would
        // still be there when "prepend" runs.
        reset();
        EXPECT_EQ(apply(t.db, file, c.choices), c.changed) << c.what;
        EXPECT_EQ(row("ABC"), c.abc) << c.what;
        EXPECT_EQ(row("XYZ"), c.xyz) << c.what;
        // Never a stock added, whatever the file names.
        EXPECT_EQ(TestRows::count(t.db, "common_StockData_plus_ClientData"), 2) << c.what;
    }
}

TEST_F(FollowedStockStoreTest, EmptyValuesReplaceAndNotesMergeAsOftenAsImported)
{
    // An empty value in the file is a value like any other: with its column chosen it clears what
    // the stock had and is not skipped.
    const QList<Record> once = {{"", "", "ABC", "", ""}};
    apply(t.db, once, {true, true, true, "Overwrite my notes"});
    EXPECT_EQ(row("ABC"), (QStringList{"", "", "", ""}));

    const QList<Record> quoted = {{"O'Neil", "", "XYZ", "", "line 'one'\nline \"two\""}};
    // Importing the same record twice appends it twice, since nothing looks for text that is
    // already in the note. XYZ starts with an empty note, so the result is divider, text, divider,
    // text.
    apply(t.db, quoted, {true, false, false, "Append to my notes"});
    apply(t.db, quoted, {true, false, false, "Append to my notes"});
    EXPECT_EQ(stock("XYZ", "sd_symbol_resource"), "O'Neil");
    const QString imported = "line 'one'\nline \"two\"";
    EXPECT_EQ(stock("XYZ", "sd_symbol_note"), kDivider + imported + kDivider + imported);
}

// The import writes the trades that copy a followed stock's fields, in every client, beside the premium of the
// imported target; a record of a symbol nobody follows changes nothing, not even its trades.
TEST_F(FollowedStockStoreTest, EveryClientsOpenTradesFollowTheImportedFieldsWithTheirPremium)
{
    // Each key names a client's own tables. The trade log, for example, is the key followed by
    // _tl, as the trigger in the next test shows.
    const QString keys[] = {QStringLiteral("v5_aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"),
                            QStringLiteral("v5_bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb")};
    for (const QString &key : keys) {
        t.db.exec("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'False')", {key + "@x", key});
        Schema::createClientTables(t.db, key);
        // Each client gets an open trade in ABC, an open one in NOPE and a closed one in ABC, all
        // with the analyst "old" and a target of 80. What sets the closed trade apart is its
        // sell-to-close date.
        for (const char *symbol : {"ABC", "NOPE"})
            TestRows::trade(t.db, key,
                            {"tl_trade_referenceNumber", QString::fromLatin1(symbol) + "_open", "tl_trade_symbol",
                             symbol, "tl_trade_analyst", "old", "tl_trade_targetPrice", "80"});
        TestRows::trade(t.db, key,
                        {"tl_trade_referenceNumber", "ABC_closed", "tl_trade_symbol", "ABC", "tl_trade_analyst", "old",
                         "tl_trade_targetPrice", "80", "tl_trade_sellToCloseDate", "2024-01-02"});
    }
    // The premium needs a last price. With 92 and the imported target of 70 it is (92 - 70) / 92 *
    // 100, about 23.91 percent, and the price above the target makes the word "Overpriced". The
    // trades' old target of 80 would give about 13.04, so a premium worked out from the wrong
    // target shows up.
    TestRows::setStock(t.db, "ABC", {"sd_symbol_lastPrice", "92"});

    // The result is 1 because the record for NOPE finds no followed stock and is passed over.
    EXPECT_EQ(apply(t.db, {{"res F", "Ann O'Lyst", "ABC", "70", "n"}, {"res F", "Ann", "NOPE", "1", "n"}},
                    {true, true, true, FollowedStockStore::IgnoreNotes}),
              1);

    EXPECT_EQ(stock("ABC", "sd_symbol_discountPremium_asWord"), "Overpriced");
    const QString premium = stock("ABC", "sd_symbol_discountPremium_asPercentOverTargetPrice");
    EXPECT_NEAR(TextConv::toDouble(premium), (92.0 - 70) / 92 * 100, 1e-4);
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(TestRows::tradeValue(t.db, key, "ABC_open", "tl_trade_analyst"), "Ann O'Lyst");
        // Compared as numbers, so the way the price is written as text does not matter.
        EXPECT_EQ(TextConv::toDouble(TestRows::tradeValue(t.db, key, "ABC_open", "tl_trade_targetPrice")), 70);
        EXPECT_EQ(TestRows::tradeValue(t.db, key, "ABC_open", "tl_trade_discountPremium_asWord"), "Overpriced");
        // The trade must hold the same text as the stock, not just a value close to it.
        EXPECT_EQ(TestRows::tradeValue(t.db, key, "ABC_open", "tl_trade_discountPremium_asPercentOverTargetPrice"),
                  premium);
        // Neither a closed trade nor an open trade in a symbol that is not followed may take the
        // imported values.
        for (const char *ref : {"ABC_closed", "NOPE_open"}) {
            EXPECT_EQ(TestRows::tradeValue(t.db, key, ref, "tl_trade_analyst"), "old") << ref;
            EXPECT_EQ(TextConv::toDouble(TestRows::tradeValue(t.db, key, ref, "tl_trade_targetPrice")), 80) << ref;
        }
    }
}

// A symbol's fields are written whole or not at all, also inside the caller's transaction: a client's trade log
// that refuses the write leaves the followed stock and the other client's trades as they were, and the caller's
// own changes stand.
TEST_F(FollowedStockStoreTest, AFieldWriteThatFailsHalfWayLeavesTheCallersTransactionAsBefore)
{
    const QString first = QStringLiteral("v5_aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    const QString second = QStringLiteral("v5_bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    for (const QString &key : {first, second}) {
        t.db.exec("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'False')", {key + "@x", key});
        Schema::createClientTables(t.db, key);
        TestRows::trade(t.db, key,
                        {"tl_trade_referenceNumber", "ABC_open", "tl_trade_symbol", "ABC", "tl_trade_analyst", "old"});
    }
    // In SQLite, RAISE(ABORT) undoes the statement that fired the trigger but keeps the
    // transaction open together with its earlier statements. writeFields therefore has to take
    // back its own earlier writes when a later one is refused. Only the second client's log
    // refuses, so the stock and the first client's trades could otherwise be left changed.
    t.db.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"%1_tl\" "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(second));
    // A field without a value is left as it is, which differs from an empty string. The target
    // price is not given here, so it is still 10.25 after the write that succeeds.
    const FollowedStockStore::Fields fields{QStringLiteral("res F"), QStringLiteral("Ann"), std::nullopt,
                                            QStringLiteral("new note")};
    {
        Transaction tx(t.db);
        // This change comes before the failing call in the same transaction. It shows that the
        // failure undoes the writes of writeFields alone.
        TestRows::setStock(t.db, "XYZ", {"sd_symbol_note", "the caller's"});
        EXPECT_THROW(FollowedStockStore::writeFields(t.db, "ABC", fields), DbError);
        // The caller can still commit after catching the error. The checks below run after that
        // commit, so half-written fields would be visible to them.
        tx.commit();
    }
    EXPECT_EQ(row("ABC"), QStringList({"res A", "ana A", "10.25", "mine A"}));
    EXPECT_EQ(TestRows::tradeValue(t.db, first, "ABC_open", "tl_trade_analyst"), "old");
    EXPECT_EQ(stock("XYZ", "sd_symbol_note"), "the caller's");

    // Once the log takes writes again, the same write goes through.
    t.db.execScript(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_TRUE(FollowedStockStore::writeFields(t.db, "ABC", fields));
    EXPECT_EQ(row("ABC"), QStringList({"res F", "Ann", "10.25", "new note"}));
    for (const QString &key : {first, second})
        EXPECT_EQ(TestRows::tradeValue(t.db, key, "ABC_open", "tl_trade_analyst"), "Ann") << key.toStdString();
}

TEST_F(FollowedStockStoreTest, ExportWritesEveryStockInSymbolOrderAndNeverReplacesAFile)
{
    QTemporaryDir dir;
    // Neither the folder nor its two parents exist yet, so the export has to make the whole path.
    const QString folder = dir.filePath("made/when/missing");
    // The time is passed in, which makes the file name predictable and lets the second export
    // below ask for the same one.
    const QDateTime when(QDate(2024, 1, 5), QTime(13, 45, 10, 123));
    const FollowedStockStore::Exported first = FollowedStockStore::exportTo(t.db, folder, when);
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(QFileInfo(first.path).fileName(), "FollowedStocks_2024-01-05_13.45.10.123.followedStocks");
    const FollowedStockSet::Reading back = FollowedStockSet::read(TestFiles::read(first.path));
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.records.size(), 2);
    EXPECT_EQ(back.records[0], (Record{"res A", "ana A", "ABC", "10.25", "mine A"}));
    EXPECT_EQ(back.records[1], (Record{"res X", "ana X", "XYZ", "20.5", ""}));

    // Two exports within one second (here: the same millisecond) give two files, both listed.
    const FollowedStockStore::Exported second = FollowedStockStore::exportTo(t.db, folder, when);
    ASSERT_TRUE(second.ok());
    // The name for .123 is taken, so the export moves on by one millisecond to .124 and leaves the
    // first file in place.
    EXPECT_EQ(QFileInfo(second.path).fileName(), "FollowedStocks_2024-01-05_13.45.10.124.followedStocks");
    EXPECT_EQ(FollowedStockSet::listed(folder).size(), 2);
    // Counting all the files, hidden ones included, shows that the exports left nothing behind
    // besides the two sets.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(FollowedStockStoreTest, ExportThenImportPutsNotesWithQuotesAndLineBreaksBack)
{
    // Both kinds of quote, a plain line feed, a CR LF pair, a tab and letters of two and three
    // UTF-8 bytes must come back exactly as they were.
    const QString note = "He said \"buy\"; she said 'wait'.\nSecond line\r\n\ttabbed \u00e9\u20ac";
    TestRows::setStock(t.db, "ABC", {"sd_symbol_note", note, "sd_symbol_resource", "It's \"mine\""});
    QTemporaryDir dir;
    const FollowedStockStore::Exported out = FollowedStockStore::exportTo(t.db, dir.path());
    ASSERT_TRUE(out.ok());
    // The fields are changed between export and import. Without this the checks below would pass
    // even if the import wrote nothing.
    TestRows::setStock(t.db, "ABC", {"sd_symbol_note", "changed", "sd_symbol_resource", "changed"});
    const FollowedStockSet::Reading in = FollowedStockSet::read(TestFiles::read(out.path));
    ASSERT_TRUE(in.ok());
    // XYZ counts as well, although its fields already equal those in the file: the result tells
    // how many stocks were written, not how many ended up different.
    EXPECT_EQ(apply(t.db, in.records, {true, false, false, "Overwrite my notes"}), 2);
    EXPECT_EQ(stock("ABC", "sd_symbol_note"), note);
    EXPECT_EQ(stock("ABC", "sd_symbol_resource"), "It's \"mine\"");
}

TEST_F(FollowedStockStoreTest, AFailedExportLeavesNoFile)
{
    QTemporaryDir dir;
    // An ordinary file takes the name that the export needs as a folder, so making the path fails
    // whatever rights the test runs with.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder cannot be made: a file stands in its path.
    const FollowedStockStore::Exported out = FollowedStockStore::exportTo(t.db, dir.filePath("file/sub"));
    EXPECT_FALSE(out.ok());
    EXPECT_TRUE(out.path.isEmpty());
    // The blocker must be the only entry left. Hidden entries are included so that a leftover
    // working file would be noticed too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"file"});
}
