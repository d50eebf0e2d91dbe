/*
 * Imports MetaStock text files and checks the rows, the reports and above all the closing line,
 * which accounts for lines and files that were not taken. A line of seven values begins with the
 * symbol, and one of eight has the company name in front of it; the price stored is the one before
 * the last value. Unlike the MarketStack run, the import adds a row for a symbol that has none.
 * Files are read in the order given and a later line replaces the price of an earlier one, so
 * several results depend on that order. Some tests use fixture files, others write their own into
 * a temporary folder.
 */
#include "JobsFixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace
{

QString fixturePath(const char *name)
{
    // The macro has to be a string literal, as it is joined with the text next to it at compile
    // time.
    return QStringLiteral(MERVOLIN_FIXTURES "/marketdata/") + QLatin1String(name);
}

} // namespace

class MetaStockImport : public JobsFixture
{
protected:
    // Runs after the base class has been built, so the test database and the jobs object exist.
    // The import is given the path and key of the same database that the tests read through their
    // own connection.
    MetaStockImport()
    {
        MarketDataSettings s;
        s.databasePath = tdb.path();
        s.databaseKey = QStringLiteral("test-key-0123456");
        jobs.setSettings(s);
    }
    bool companyIsNull(const QString &symbol) const { return marketIsNull(symbol, "companyName"); }
};

TEST_F(MetaStockImport, StoresEightAndSevenFieldLinesWithTheirDatesAsSqlDates)
{
    TestRows::marketData(tdb.db, "AAPL", "Old Name", "1", "2000-01-01");
    // Sets two columns the import must leave alone, so that an import rewriting the whole row
    // would be noticed. The table holds a single row at this point, hence no WHERE.
    tdb.db.exec(QStringLiteral("UPDATE all_MarketData SET divi_Amount = '0.24', priceSource = 'Tingo'"));

    // The order matters: both files have a line for AAPL, and the price of the second must win
    // while the name from the first is kept.
    run(MarketDataJob::MetaStockImport, {fixturePath("metastock_8col.txt"), fixturePath("metastock_7col.txt")});

    // The 7-field file came last: its close, and its date as every path stores one, over the 8-field ones; the
    // name stays.
    EXPECT_EQ(market("AAPL", "companyName"), "Apple Inc");
    EXPECT_EQ(market("AAPL", "priceClose"), "185.56");
    EXPECT_EQ(market("AAPL", "priceDate"), "2024-01-08");
    EXPECT_EQ(market("AAPL", "divi_Amount"), "0.24") << "other columns stay";
    EXPECT_EQ(market("AAPL", "priceSource"), "Tingo");
    EXPECT_EQ(market("MCD", "companyName"), "McDonald's Corp");
    EXPECT_EQ(market("MCD", "priceClose"), "294.13");
    EXPECT_EQ(market("MCD", "priceDate"), "2024-01-05");
    EXPECT_TRUE(marketIsNull("MCD", "priceSource"));
    // The quotes are part of the stored name: values are split at commas, and quotes have no
    // meaning of their own.
    EXPECT_EQ(market("QQ", "companyName"), "\"Quoted Co\"");
    EXPECT_EQ(market("MSFT", "priceClose"), "374.69");
    EXPECT_TRUE(companyIsNull("MSFT")) << "a row made from a 7-field line has no name";
    EXPECT_EQ(TestRows::count(tdb.db, QStringLiteral("all_MarketData"), QStringLiteral("symbol = 'CMA'")), 0);
    // A line with a comma in the name, and a symbol with a quote, are skipped and named in the last message.
    EXPECT_EQ(TestRows::count(tdb.db, QStringLiteral("all_MarketData")), 4);

    ASSERT_FALSE(updates.isEmpty());
    EXPECT_EQ(updates.first().report, MarketDataReport::reshow());
    EXPECT_EQ(banners().first(), "Loading AAPL");
    // Five prices for four rows, because AAPL is stored once from each file and both count.
    EXPECT_EQ(lastBanner(), "The MetaStock import ended: 5 prices stored, 2 lines skipped: \"metastock_8col.txt, line "
                            "4\": the line does not hold 7 or 8 values separated by commas; \"metastock_7col.txt, line "
                            "2\": the symbol \"O'NEIL\" is not made of the characters symbols use.");
    EXPECT_EQ(bannerReports().last().kind, Kind::Closing);
    // One reload of the grid for the two files together, not one per file.
    EXPECT_EQ(reportsWith(Reload::MarketData).size(), 1);
    EXPECT_TRUE(reportsWith(Notice::IntradayFile).isEmpty());
}

TEST_F(MetaStockImport, CrlfAndCrFilesAndOtherWidths)
{
    run(MarketDataJob::MetaStockImport, {fixturePath("metastock_mixed_crlf.txt"), fixturePath("metastock_cr.txt")});

    EXPECT_EQ(market("IBM", "priceClose"), "160.86");
    EXPECT_EQ(market("IBM", "priceDate"), "2024-01-05");
    EXPECT_EQ(market("TSLA", "companyName"), "Tesla Inc");
    EXPECT_EQ(market("TSLA", "priceClose"), "237.49");
    // The header's first field would pass as a symbol, so it is the price that gives the line
    // away.
    EXPECT_TRUE(market("Symbol", "priceClose").isEmpty()) << "a header of seven fields is no price";
    EXPECT_TRUE(lastBanner().contains(QLatin1String("the price \"Close\" is not a number")));
    EXPECT_EQ(market("CRO", "priceClose"), "5.50");
    EXPECT_EQ(TestRows::count(tdb.db, QStringLiteral("all_MarketData")), 4);
    // char(13) is the carriage return. One left over from a CRLF or CR line end would make a
    // symbol that looks right but matches nothing, so both columns are searched for it.
    EXPECT_EQ(tdb.db.scalarNumber(QStringLiteral("SELECT count(*) FROM all_MarketData WHERE symbol LIKE '%' || "
                                                 "char(13) || '%' OR priceClose LIKE '%' || char(13) || '%'")),
              0);
}

TEST_F(MetaStockImport, AnIntradayFileIsRefusedAndTheFilesAfterItAreRead)
{
    // The intraday file stands in the middle, so that the rows of the last file prove the import
    // went on after refusing it.
    run(MarketDataJob::MetaStockImport,
        {fixturePath("metastock_two_d.txt"), fixturePath("metastock_intraday.txt"), fixturePath("metastock_7col.txt")});

    // Two D lines are not yet an intraday file: the lines are read (and refused, "D" being no date).
    EXPECT_EQ(lastBanner(),
              "The MetaStock import ended: 2 prices stored, 3 lines skipped: \"metastock_two_d.txt, line "
              "1\": the date \"D\" is not a real date; \"metastock_two_d.txt, line 2\": the date \"d\" is "
              "not a real date; \"metastock_7col.txt, line 2\": the symbol \"O'NEIL\" is not made of the "
              "characters symbols use; 1 file not read: \"metastock_intraday.txt\": an intraday file.");
    EXPECT_EQ(market("AAPL", "priceDate"), "2024-01-08") << "the file after the intraday one";
    EXPECT_EQ(TestRows::count(tdb.db, QStringLiteral("all_MarketData")), 2) << "nothing of the intraday file";
    // The refused file raises one notice of its own, in addition to being named in the closing
    // line.
    EXPECT_EQ(reportsWith(Notice::IntradayFile).size(), 1);
    EXPECT_EQ(reportsWith(Reload::MarketData).size(), 1);

    // The list was emptied: the next import reads only its own files.
    run(MarketDataJob::MetaStockImport, {fixturePath("metastock_cr.txt")});
    // Two rows from the first import and two from this one. Had the earlier files been read again,
    // the closing line below would count more than 2 prices and name skipped lines.
    EXPECT_EQ(TestRows::count(tdb.db, QStringLiteral("all_MarketData")), 4);
    // Its closing line, its last word, reloads the Market Data grid a second later.
    ASSERT_GE(updates.size(), 2);
    EXPECT_EQ(updates.last().report,
              MarketDataReport::closing("The MetaStock import ended: 2 prices stored, no lines skipped.",
                                        Reload::MarketData));
}

// A picked file that is gone or no file by the time the import reaches it is named, and the other files are read.
TEST_F(MetaStockImport, AFileThatCannotBeReadIsNamedAndTheOtherFilesAreImported)
{
    QTemporaryDir dir;
    // The temporary folder has a new name on each run, so the name expected in the message is
    // taken from its path.
    const QString folder = QFileInfo(dir.path()).fileName();
    // Of the two paths that cannot be read, one does not exist and the other is a folder. They
    // stand between good files, and as they share a reason it is given once for both.
    run(MarketDataJob::MetaStockImport, {fixturePath("metastock_7col.txt"), dir.filePath(QStringLiteral("gone.txt")),
                                         dir.path(), fixturePath("metastock_cr.txt")});

    EXPECT_EQ(market("MSFT", "priceClose"), "374.69");
    EXPECT_EQ(market("CRO", "priceClose"), "5.50") << "the file after the unreadable ones";
    EXPECT_EQ(TestRows::count(tdb.db, QStringLiteral("all_MarketData")), 4);
    EXPECT_EQ(
        lastBanner(),
        QStringLiteral("The MetaStock import ended: 4 prices stored, 1 line skipped: \"metastock_7col.txt, line 2\": "
                       "the symbol \"O'NEIL\" is not made of the characters symbols use; 2 files not read: "
                       "\"gone.txt\", \"%1\": the file could not be read.")
            .arg(folder));
    EXPECT_EQ(reportsWith(Reload::MarketData).size(), 1);
    // Files that could not be read must not leave the job marked as running.
    EXPECT_FALSE(jobs.isRunning(MarketDataJob::MetaStockImport));
}

TEST_F(MetaStockImport, FilesGivenWhileTheImportRunsAreReadByIt)
{
    // The test holds the database's write lock, so the import waits at its first file.
    Transaction hold(tdb.db, true);
    ASSERT_TRUE(jobs.start(MarketDataJob::MetaStockImport, {fixturePath("metastock_7col.txt")}));
    // False here means that no new job was started, not that the file was refused: the running
    // import takes it over, as the CRO price below shows.
    EXPECT_FALSE(jobs.start(MarketDataJob::MetaStockImport, {fixturePath("metastock_cr.txt")}));
    EXPECT_TRUE(jobs.isRunning(MarketDataJob::MetaStockImport));
    EXPECT_FALSE(jobs.webJobRunning()) << "the import is not part of the idle test";
    // Must come before the wait, since the import cannot store its first file while this
    // transaction holds the lock.
    hold.commit();
    waitForEnd();

    EXPECT_EQ(market("CRO", "priceClose"), "5.50");
    EXPECT_EQ(TestRows::count(tdb.db, QStringLiteral("all_MarketData")), 4);
}

TEST_F(MetaStockImport, ImplausibleLinesAreSkippedCountedAndNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prices.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("GOOD,20240105,1,2,0.5,1.5,100\n"
            "NAN,20240105,1,2,0.5,NaN,100\n"
            "NEG,20240105,1,2,0.5,-5,100\n"
            "HUGE,20240105,1,2,0.5,1e308,100\n"
            "EMPTY,20240105,1,2,0.5,,100\n"
            "BADDAY,20261315,1,2,0.5,3,100\n"
            "Company 4,Q0004,1,2,0.5,3,100\n"
            "Good Co,OK,20240105,1,2,0.5,2.25,100\n"
            "BLANK,20240105,1,2,0.5, 12.5 ,100\n"
            "TAB,20240105,1,2,0.5,12.5\t,100\n"
            "ZEROS,20240105,1,2,0.5,0012.5,100\n"
            "POINT,20240105,1,2,0.5,.5,100\n");
    // Closing writes out the buffer; without it the import could find the file empty or cut short.
    f.close();

    run(MarketDataJob::MetaStockImport, {path});

    EXPECT_EQ(market("GOOD", "priceClose"), "1.50");
    EXPECT_EQ(market("OK", "priceDate"), "2024-01-05");
    // Stored as the plain decimal text the web runs store too, without the blanks around it.
    EXPECT_EQ(market("BLANK", "priceClose"), "12.50");
    EXPECT_EQ(market("TAB", "priceClose"), "12.50");
    EXPECT_EQ(market("ZEROS", "priceClose"), "12.50");
    // A missing digit before the point is accepted and filled in, so ".5" is stored as "0.50".
    EXPECT_EQ(market("POINT", "priceClose"), "0.50");
    EXPECT_EQ(TestRows::count(tdb.db, QStringLiteral("all_MarketData")), 6);
    EXPECT_EQ(lastBanner(),
              "The MetaStock import ended: 6 prices stored, 6 lines skipped: \"prices.txt, line 2\": the price \"NaN\" "
              "is not a finite number; \"prices.txt, line 3\": the price \"-5\" is below 0; \"prices.txt, line 4\": "
              "the price \"1e308\" is too large; \"prices.txt, line 5\": no price; \"prices.txt, line 6\": the date "
              "\"20261315\" is not a real date; \"prices.txt, line 7\": the symbol \"Company 4\" is not made of the "
              "characters symbols use.");
    EXPECT_EQ(reportsWith(Reload::MarketData).size(), 1);
}

// Lines of another layout (";" or tabs between the values, a comma in the company's name) are counted and
// named; a file of nothing else says it stored nothing.
TEST_F(MetaStockImport, LinesOfAnotherLayoutAreCountedAndNamed)
{
    QTemporaryDir dir;
    // Returns the full path of the file it wrote; the file is closed when f goes out of scope.
    // EXPECT_TRUE is used because a gtest ASSERT returns without a value and so cannot stand in a
    // lambda that returns one.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString mixed = write("mixed.txt", "AAPL;20240105;1;2;0.5;1.5;100\n"
                                             "MSFT\t20240105\t1\t2\t0.5\t1.5\t100\n"
                                             "\n"
                                             "Comma, Inc,CMA,20240105,1,2,3,4,5\n"
                                             "GOOD,20240105,1,2,0.5,1.5,100\n");
    QByteArray sixteen;
    // Sixteen faulty lines show that the closing line names them all, without shortening the list,
    // and gives their shared reason once at the end.
    for (int i = 0; i < 16; ++i)
        sixteen += "S" + QByteArray::number(i) + ";20240105;1;2;0.5;1.5;100\r\n";
    const QString semicolons = write("semicolons.txt", sixteen);

    run(MarketDataJob::MetaStockImport, {mixed});
    EXPECT_EQ(market("GOOD", "priceClose"), "1.50");
    EXPECT_EQ(lastBanner(), "The MetaStock import ended: 1 price stored, 3 lines skipped: \"mixed.txt, line 1\", "
                            "\"mixed.txt, line 2\", \"mixed.txt, line 4\": the line does not hold 7 or 8 values "
                            "separated by commas.");

    run(MarketDataJob::MetaStockImport, {semicolons});
    EXPECT_EQ(lastBanner(),
              "The MetaStock import ended: no prices stored, 16 lines skipped: \"semicolons.txt, line 1\", "
              "\"semicolons.txt, line 2\", \"semicolons.txt, line 3\", \"semicolons.txt, line 4\", "
              "\"semicolons.txt, line 5\", \"semicolons.txt, line 6\", \"semicolons.txt, line 7\", "
              "\"semicolons.txt, line 8\", \"semicolons.txt, line 9\", \"semicolons.txt, line 10\", "
              "\"semicolons.txt, line 11\", \"semicolons.txt, line 12\", \"semicolons.txt, line 13\", "
              "\"semicolons.txt, line 14\", \"semicolons.txt, line 15\", \"semicolons.txt, line 16\": the line does "
              "not hold 7 or 8 values separated by commas.");
    // The one row is GOOD from the first import; the second has added nothing.
    EXPECT_EQ(TestRows::count(tdb.db, QStringLiteral("all_MarketData")), 1);
}

// Each line of the files is counted once, as a price stored or a line skipped, whatever its symbol, and a value
// is named as the file holds it: a price with a decimal comma ends up in another field of an eight-value line.
TEST_F(MetaStockImport, EveryLineIsCountedOnceAndItsValuesNamedAsWritten)
{
    QTemporaryDir dir;
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString first = write("first.txt", "AAA,20240105,1,2,0.5,1.5,100\n"
                                             "BAD,20240105,1,2,0.5,-1,100\n"
                                             "BAD,20240106,1,2,0.5,NaN,100\n"
                                             "AAA;20240105;1;2;0.5;1.5;100\n"
                                             "\n"
                                             "ZERO,20240105,1,2,0.5,-0,100\n");
    // The price 1,50 is split into two values, so this line has eight and is read with a name in
    // front: COMMA becomes the name, 20240105 the symbol and 1 the date. That is why the reason
    // speaks of the date "1" and not of the price.
    const QString second = write("second.txt", "COMMA,20240105,1,2,0.5,1,50,100\n"
                                               "BBB,20240105,1,2,0.5,2.5,100\n");

    run(MarketDataJob::MetaStockImport, {first, second});

    // 7 lines with text: 2 stored, 5 skipped.
    EXPECT_EQ(lastBanner(), "The MetaStock import ended: 2 prices stored, 5 lines skipped: \"first.txt, line 4\": the "
                            "line does not hold 7 or 8 values separated by commas; \"first.txt, line 2\": the price "
                            "\"-1\" is below 0; \"first.txt, line 3\": the price \"NaN\" is not a finite number; "
                            "\"first.txt, line 6\": the price \"-0\" is not a plain number; \"second.txt, line 1\": "
                            "the date \"1\" is not written YYYYMMDD.");
    EXPECT_EQ(market("BBB", "priceClose"), "2.50");
    // The same reasons, each alone.
    run(MarketDataJob::MetaStockImport, {write("zero.txt", "ZERO,20240105,1,2,0.5,-0,100\n")});
    // Alone in its file, the line gives the same reason as above, so the reason does not depend on
    // its neighbours.
    EXPECT_EQ(lastBanner(), "The MetaStock import ended: no prices stored, 1 line skipped: \"zero.txt, line 1\": the "
                            "price \"-0\" is not a plain number.");
    run(MarketDataJob::MetaStockImport, {write("comma.txt", "COMMA,20240105,1,2,0.5,1,50,100\n")});
    EXPECT_EQ(lastBanner(), "The MetaStock import ended: no prices stored, 1 line skipped: \"comma.txt, line 1\": the "
                            "date \"1\" is not written YYYYMMDD.");
    // An eight-value line's date is YYYYMMDD only, and the reason says so; a seven-value line may be dashed.
    run(MarketDataJob::MetaStockImport, {write("dashed.txt", "Pepsico Inc,PEP,2026-12-08,1,2,0.5,170.1,100\n"
                                                             "KO,2026-12-08,1,2,0.5,55,100\n")});
    EXPECT_EQ(lastBanner(), "The MetaStock import ended: 1 price stored, 1 line skipped: \"dashed.txt, line 1\": the "
                            "date \"2026-12-08\" is not written YYYYMMDD.");
    // The dashed date of the seven-value line is accepted and stored unchanged.
    EXPECT_EQ(market("KO", "priceDate"), "2026-12-08");
}

// A file of many symbols is stored a batch of symbols at a time, each batch committed with its own announcement
// before the next begins, so that no transaction holds the database for long: a file of 60 symbols in batches of at
// most 25; the lines of one symbol in a row stay in one batch.
TEST_F(MetaStockImport, AFileOfManySymbolsIsStoredInBatchesEachCommittedAndAnnouncedOnItsOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("day.txt"));
    QStringList symbols;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 40 symbols, S00 to S39, with one line each. They are followed by HIST with 80 lines and
        // by T0 to T18, which makes 60 symbols on 139 lines.
        for (int i = 0; i < 40; ++i) {
            symbols << QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
            f.write((symbols.last() + QStringLiteral(",20240105,1,2,0.5,1.5,100\n")).toLatin1());
        }
        // Added once, outside the loop, because the 80 lines that follow belong to this one
        // symbol.
        symbols << QStringLiteral("HIST");
        // The dates go round within January while the price counts up. The last line has price 80
        // and the date 25 January (80 % 28 + 1), though the file also holds lines for the 28th, so
        // the expected price is that of the last line and not of the newest date.
        for (int day = 1; day <= 80; ++day)
            f.write(QStringLiteral("HIST,202401%1,1,2,0.5,%2,100\n")
                        .arg(day % 28 + 1, 2, 10, QLatin1Char('0'))
                        .arg(day)
                        .toLatin1());
        for (int i = 0; i < 19; ++i) {
            symbols << QStringLiteral("T%1").arg(i);
            f.write((symbols.last() + QStringLiteral(",20240105,1,2,0.5,1.5,100\n")).toLatin1());
        }
    }
    ASSERT_EQ(symbols.size(), 60);
    // Starts from the settings in use, so that the path and the key stay and the hook alone is
    // added.
    MarketDataSettings s = jobs.settings();
    QList<int> committedBefore;
    // Called while a batch is being stored. The count is taken over a second connection, which
    // sees committed rows alone, so it gives the rows of the batches before and leaves out the one
    // in hand.
    s.insideStore = [&](const QStringList &) {
        Db other;
        other.open(tdb.path(), QStringLiteral("test-key-0123456"));
        committedBefore << int(other.scalarNumber(QStringLiteral("SELECT count(*) FROM all_MarketData")));
    };
    jobs.setSettings(s);

    run(MarketDataJob::MetaStockImport, {path});

    QList<QStringList> announced;
    // Picks the reports that name stored symbols, one for each committed batch, in the order they
    // came.
    for (const MarketDataReport &r : reportsWhere([](const MarketDataReport &r) { return !r.stored.isEmpty(); }))
        announced << r.stored;
    ASSERT_GE(announced.size(), 3) << "60 symbols take three batches of 25 at the most";
    QStringList inOrder;
    QList<int> before;
    for (const QStringList &batch : std::as_const(announced)) {
        EXPECT_LE(batch.size(), 25) << batch.join(QLatin1Char(' ')).toStdString();
        // Adds up the symbols announced before this batch. A symbol has one row, HIST too despite
        // its 80 lines, so the sum must equal the rows the hook counted: batches of 25, 25 and 10
        // would give 0, 25 and 50 in both lists.
        before << int(inOrder.size());
        inOrder << batch;
    }
    EXPECT_EQ(inOrder, symbols) << "each symbol once, in the file's order";
    EXPECT_EQ(committedBefore, before) << "each batch begins once the one before it is committed";
    EXPECT_EQ(market("HIST", "priceClose"), "80.00") << "the line read last wins";
    // Counts lines and not rows: 40 + 80 + 19 = 139 prices for 60 rows.
    EXPECT_EQ(lastBanner(), QStringLiteral("The MetaStock import ended: 139 prices stored, no lines skipped."));
}
