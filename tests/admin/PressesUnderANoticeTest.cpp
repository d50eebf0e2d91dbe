#include "AdminFixture.h"

#include "clients/ClientFileName.h"
#include "clients/ClientJobs.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "support/IntradayNotice.h"
#include "support/LocalService.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <vector>

// Two presses on buttons of one window while a notice that does not wait is open (the MetaStock import's intraday
// notice): each press is asked in its turn once the user has closed the notice, in the order pressed, and each
// answer acts once; the same press twice asks once and acts once.
namespace
{

const QString kAnn = QStringLiteral("ann@example.com");
const QString kBob = QStringLiteral("bob@example.com");
const QString kImportChoice = QStringLiteral("Select desired action.\nNote: A backup will be done prior to importing.");
const QString kDeleteThenImport = QStringLiteral("Delete then import each client.");
const QString kDeleteBackups = QStringLiteral("Are you sure you want to delete these backups?");
const QString kDeleteClientFiles = QStringLiteral("Confirm delete of these client backups.");
const QString kBackupA = QStringLiteral("mervolin.db_2024-01-06_13.45.10.001.backup");
const QString kBackupB = QStringLiteral("mervolin.db_2024-01-06_13.45.10.002.backup");
const QStringList kSymbols = {QStringLiteral("AA"), QStringLiteral("IBM"), QStringLiteral("KO")};

// Alpha Vantage as it answers a quote and a dividend history.
LocalService::Reply alphavantage(const httplib::Request &req)
{
    const std::string symbol = req.get_param_value("symbol");
    if (req.get_param_value("function") == "DIVIDENDS")
        return {200, "{\n\"symbol\": \"" + symbol +
                         "\",\n\"data\": [\n{\n\"ex_dividend_date\": \"2024-02-08\",\n\"amount\": \"0.5\"\n}\n]\n}"};
    return {200, "{\n\"Global Quote\": {\n\"01. symbol\": \"" + symbol +
                     "\",\n\"05. price\": \"42.5000\",\n\"07. latest trading day\": \"2024-05-17\"\n}\n}"};
}

} // namespace

class PressesUnderANotice;

struct PressPair {
    const char *name;
    // Opens the window the presses are made on.
    std::function<void(PressesUnderANotice &)> open;
    // The two presses, each with its choice of rows made first, as the user makes it.
    std::function<void(PressesUnderANotice &)> first, second;
    // The questions, in the order they must come.
    QStringList asked;
    // What the user answers to a question (its text), and what the user waits for before answering it (a question
    // read while an earlier answer's run goes on).
    std::function<QString(const QString &question)> answer;
    std::function<bool(PressesUnderANotice &, const QString &question)> readyToAnswer;
    // What each answer did, once all are in.
    std::function<bool(PressesUnderANotice &)> done;
    std::function<void(PressesUnderANotice &)> check;
};

std::ostream &operator<<(std::ostream &out, const PressPair &p)
{
    return out << p.name;
}

class PressesUnderANotice : public AdminFixture, public ::testing::WithParamInterface<PressPair>
{
public:
    using AdminFixture::docFiles;
    using AdminFixture::press;
    using WinMainFixture::boxes;
    using WinMainFixture::window;

    void SetUp() override
    {
        pointServicesAt(service.baseUrl());
        setSetting(QStringLiteral("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds"), QStringLiteral("0"));
        for (const QString &s : kSymbols) {
            market(s, s + QStringLiteral(" Inc"), QStringLiteral("10"));
            follow(s);
        }
        AdminFixture::SetUp();
    }
    void TearDown() override
    {
        window->marketDataJobs().stopAll();
        AdminFixture::TearDown();
    }

    // The requests of one kind the service was sent ("GLOBAL_QUOTE", "DIVIDENDS").
    int requests(const QString &function) const
    {
        return int(service.targets().filter(QStringLiteral("function=") + function).size());
    }
    MarketDataPage &marketData() { return *window->marketDataPage; }
    void openMarketData()
    {
        press(window->MenuButton_Canvas_MarketData);
        WAIT_TRUE_FOR(!marketData().TAB_MarketData_Timer_LoadStocks->isRunning(), 30000);
        ASSERT_TRUE(chooseFromList(marketData().servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat,
                                   QStringLiteral("Alphavantage")));
    }
    void openBackupsWithTwoFiles()
    {
        writeDoc(kBackupA);
        writeDoc(kBackupB);
        press(openAdmin()->Client_CanBtn_Backups);
        ASSERT_TRUE(WinBackups::existing());
    }
    // Ann's and Bob's files as the export writes them; Ann's trades then changed, so an import shows.
    void openClientFilesWithTwoFiles()
    {
        annKey = addClient(kAnn);
        openTrade(annKey, QStringLiteral("A_1"), QStringLiteral("KO"), QStringLiteral("10"), QStringLiteral("100"));
        addClient(kBob);
        ClientJobs::exportAll(db(), {kAnn, kBob}, docs(), QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)),
                              [](const ClientJobReport &) {});
        db().exec(QStringLiteral("UPDATE %1 SET tl_trade_shares = 99").arg(DbNames::tradeLog(annKey)));
        press(openAdmin()->Client_CanBtn_ClientFiles);
        ASSERT_TRUE(WinClientFiles::existing());
    }
    static QString clientFile(const QString &email)
    {
        return ClientFileName::fileName(email, QStringLiteral("2024-01-05_13.45.10.123"));
    }
    double annShares() const
    {
        return db()
            .scalarText(QStringLiteral("SELECT tl_trade_shares FROM %1").arg(DbNames::tradeLog(annKey)))
            .toDouble();
    }
    // A click on the row of a file window's list that stands for the file, then a press on the button, once the
    // selection has enabled it.
    template <class Window> void pressOnRow(Window *w, const QString &file, QWidget *button)
    {
        clickRow(w->DataView_FileNames, rowOf(w, file));
        WAIT_TRUE(w->DataView_FileNames->selectedRowCount() == 1 && button->isEnabled());
        press(button);
    }

    LocalService service{alphavantage};
    QString annKey;
};

TEST_P(PressesUnderANotice, EachPressIsAskedInItsTurnAndEachAnswerActsOnce)
{
    const PressPair &p = GetParam();
    QTemporaryDir files;
    p.open(*this);
    QPointer<WinMessage> notice = intradayNotice(*window, files.path());
    ASSERT_TRUE(notice);

    // The user: reads each question as it shows and answers it, once ready to.
    QStringList asked;
    QPointer<QMessageBox> read;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->objectName() != QStringLiteral("MessageDialog"))
            return;
        if (read != box) {
            read = box;
            asked << box->text();
        }
        if (p.readyToAnswer && !p.readyToAnswer(*this, box->text()))
            return;
        const QString caption = p.answer(box->text());
        for (QAbstractButton *b : box->buttons())
            if (b->text().remove(QLatin1Char('&')) == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
        box->reject();
    });
    user.start(5);

    p.first(*this);
    p.second(*this);
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked.isEmpty()) << "asked while the notice is open";
    EXPECT_EQ(WinMessage::current(), notice.data());
    clickOk(notice);
    WAIT_TRUE_FOR(p.done(*this) && !WinMessage::anyOpen(), 60000);
    // Nothing more comes.
    QTest::qWait(100);
    user.stop();
    EXPECT_EQ(asked, p.asked) << asked.join(QStringLiteral(" | ")).toStdString();
    p.check(*this);
}

namespace
{

QString downloadAnswer(const QString &)
{
    return QStringLiteral("Download");
}
QString deleteAnswer(const QString &)
{
    return QStringLiteral("Delete");
}
QString priceQuestion()
{
    return QStringLiteral("3 symbols selected. \n\nConsult Alphavantage for request limits.\n\n"
                          "Request prices for these symbols from Alphavantage \n\nAA,IBM,KO");
}
QString dividendQuestion()
{
    return QStringLiteral("Download dividends for these symbols from Alphavantage? \n\nAA,IBM,KO");
}
void pressPrices(PressesUnderANotice &f)
{
    f.press(f.marketData().downloads->TAB_MarketData_CanBtn_LoadDownloadPrice);
}
void pressDividends(PressesUnderANotice &f)
{
    f.press(f.marketData().downloads->TAB_MarketData_CanBtn_LoadDownloadDividends);
}
bool downloadsEnded(PressesUnderANotice &f, int quotes, int dividends)
{
    return f.requests(QStringLiteral("GLOBAL_QUOTE")) >= quotes &&
           f.requests(QStringLiteral("DIVIDENDS")) >= dividends && !f.window->marketDataJobs().webJobRunning();
}
std::function<void(PressesUnderANotice &)> deleteBackup(const QString &file)
{
    return [file](PressesUnderANotice &f) {
        WinBackups *w = WinBackups::existing();
        f.pressOnRow(w, file, w->canBtn_DeleteBackups);
    };
}
std::function<void(PressesUnderANotice &)> onClientFiles(const QString &file, bool import)
{
    return [file, import](PressesUnderANotice &f) {
        WinClientFiles *w = WinClientFiles::existing();
        f.pressOnRow(w, PressesUnderANotice::clientFile(file),
                     import ? w->canBtn_ImportSelected : w->canBtn_DeleteSelectedExports);
    };
}

const std::vector<PressPair> kPairs = {
    {"MarketDataPricesThenDividends",
     [](PressesUnderANotice &f) { f.openMarketData(); },
     pressPrices,
     pressDividends,
     {priceQuestion(), dividendQuestion()},
     downloadAnswer,
     {},
     [](PressesUnderANotice &f) { return downloadsEnded(f, 3, 3); },
     [](PressesUnderANotice &f) {
         EXPECT_EQ(f.requests(QStringLiteral("GLOBAL_QUOTE")), 3);
         EXPECT_EQ(f.requests(QStringLiteral("DIVIDENDS")), 3);
     }},
    {"MarketDataPricesTwice",
     [](PressesUnderANotice &f) { f.openMarketData(); },
     pressPrices,
     pressPrices,
     {priceQuestion()},
     downloadAnswer,
     {},
     [](PressesUnderANotice &f) { return downloadsEnded(f, 3, 0); },
     [](PressesUnderANotice &f) {
         EXPECT_EQ(f.requests(QStringLiteral("GLOBAL_QUOTE")), 3);
         EXPECT_EQ(f.requests(QStringLiteral("DIVIDENDS")), 0);
     }},
    {"BackupsDeleteOnRowOneThenOnRowTwo",
     [](PressesUnderANotice &f) { f.openBackupsWithTwoFiles(); },
     deleteBackup(kBackupA),
     deleteBackup(kBackupB),
     {kDeleteBackups, kDeleteBackups},
     deleteAnswer,
     {},
     [](PressesUnderANotice &f) { return f.docFiles(QStringLiteral("backup")).isEmpty(); },
     [](PressesUnderANotice &f) { EXPECT_TRUE(f.boxes.isEmpty()) << f.boxes.join('\n').toStdString(); }},
    {"BackupsDeleteOnTheSameRowTwice",
     [](PressesUnderANotice &f) { f.openBackupsWithTwoFiles(); },
     deleteBackup(kBackupA),
     deleteBackup(kBackupA),
     {kDeleteBackups},
     deleteAnswer,
     {},
     [](PressesUnderANotice &f) { return !f.docFiles(QStringLiteral("backup")).contains(kBackupA); },
     [](PressesUnderANotice &f) { EXPECT_EQ(f.docFiles(QStringLiteral("backup")), QStringList{kBackupB}); }},
    {"ClientFilesImportThenDelete",
     [](PressesUnderANotice &f) { f.openClientFilesWithTwoFiles(); },
     onClientFiles(kAnn, true),
     onClientFiles(kBob, false),
     {kImportChoice, kDeleteClientFiles},
     [](const QString &q) { return q == kImportChoice ? kDeleteThenImport : QStringLiteral("Delete"); },
     // The deletion is read while the import runs, and answered once it has ended.
     [](PressesUnderANotice &f, const QString &q) {
         return q == kImportChoice || f.boxes.contains(QStringLiteral("Complete"));
     },
     [](PressesUnderANotice &f) {
         return !f.docFiles(QStringLiteral("client")).contains(PressesUnderANotice::clientFile(kBob));
     },
     [](PressesUnderANotice &f) {
         EXPECT_EQ(f.annShares(), 10) << "Ann's file imported";
         EXPECT_EQ(f.docFiles(QStringLiteral("client")), QStringList{PressesUnderANotice::clientFile(kAnn)});
         EXPECT_EQ(f.docFiles(QStringLiteral("backup")).size(), 1) << "one import, one backup before it";
         EXPECT_EQ(f.boxes, QStringList{QStringLiteral("Complete")});
     }},
    {"ClientFilesImportTwice",
     [](PressesUnderANotice &f) { f.openClientFilesWithTwoFiles(); },
     onClientFiles(kAnn, true),
     onClientFiles(kAnn, true),
     {kImportChoice},
     [](const QString &) { return kDeleteThenImport; },
     {},
     [](PressesUnderANotice &f) { return f.boxes.contains(QStringLiteral("Complete")); },
     [](PressesUnderANotice &f) {
         EXPECT_EQ(f.annShares(), 10);
         EXPECT_EQ(f.docFiles(QStringLiteral("backup")).size(), 1);
         EXPECT_EQ(f.boxes, QStringList{QStringLiteral("Complete")});
     }},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Windows, PressesUnderANotice, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<PressPair> &info) { return std::string(info.param.name); });
