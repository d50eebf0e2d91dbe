#include "AdminFixture.h"

#include "admin/WinFollowedStockSetBackups.h"
#include "admin/WinImportStocks.h"
#include "backup/DatabaseBackup.h"
#include "backup/FollowedStockSet.h"
#include "clients/ClientFileName.h"
#include "clients/ClientJobThread.h"
#include "clients/ClientJobs.h"
#include "dialogs/WinCalendar.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/details/DetailsDividendPanel.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/details/DetailsTradesGrid.h"
#include "pages/details/WinDetailsInfoNote.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "pages/marketdata/WinMarketDataManualEntry.h"
#include "pages/marketdata/WinThrottle.h"
#include "support/IntradayNotice.h"
#include "support/LocalService.h"
#include "support/ScreenClick.h"
#include "support/TestSupport.h"
#include "support/Wait.h"
#include "support/WriteLock.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>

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
const QString kDeleteSets = QStringLiteral("Confirm delete of these followed stocks exports.");
const QString kImportChoices = QStringLiteral("Import Choices");
const QString kPace = QStringLiteral("Pause Time Between Download Requests");
const QString kSetA = QStringLiteral("FollowedStocks_2024-01-05_13.45.10.001.followedStocks");
const QString kSetB = QStringLiteral("FollowedStocks_2024-01-05_13.45.10.002.followedStocks");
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

class UnderANotice;

struct PressPair {
    const char *name;
    // Opens the window the presses are made on.
    std::function<void(UnderANotice &)> open;
    // The two presses, each with its choice of rows made first, as the user makes it.
    std::function<void(UnderANotice &)> first, second;
    // The questions, and the windows the presses open (their titles), in the order they must come.
    QStringList asked;
    // What the user answers to a question (its text) or does in a window (the caption of its button, or "close"), and
    // what the user waits for before answering (a question read while an earlier answer's run goes on).
    std::function<QString(const QString &question)> answer;
    std::function<bool(UnderANotice &, const QString &question)> readyToAnswer;
    // What each answer did, once all are in.
    std::function<bool(UnderANotice &)> done;
    std::function<void(UnderANotice &)> check;
};

std::ostream &operator<<(std::ostream &out, const PressPair &p)
{
    return out << p.name;
}

// The questions and the windows a press opens, in the order they show: a question's text, a window's title.
class ShowOrder : public QObject
{
public:
    ShowOrder() { qApp->installEventFilter(this); }
    ~ShowOrder() override { qApp->removeEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || m_seen.contains(w))
            return false;
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->objectName() == QStringLiteral("MessageDialog"))
            seen << box->text();
        else if (qobject_cast<WinImportStocks *>(w) || qobject_cast<WinThrottle *>(w) ||
                 qobject_cast<WinMarketDataManualEntry *>(w))
            seen << w->windowTitle();
        else
            return false;
        m_seen << w;
        return false;
    }

private:
    QList<QPointer<QWidget>> m_seen;
};

class UnderANotice : public AdminFixture
{
public:
    using AdminFixture::clickRow;
    using AdminFixture::docFiles;
    using AdminFixture::openAdmin;
    using AdminFixture::press;
    using AdminFixture::rowOf;
    using AdminFixture::writeDoc;
    using WinMainFixture::addClient;
    using WinMainFixture::app;
    using WinMainFixture::boxes;
    using WinMainFixture::db;
    using WinMainFixture::openTrade;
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
        if (WinFollowedStockSetBackups *w = WinFollowedStockSetBackups::existing())
            w->close();
        if (WinThrottle *w = WinThrottle::existing())
            w->close();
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
    // Two followed stock sets, each giving KO its own resource.
    void openFollowedStocksWithTwoFiles()
    {
        writeDoc(kSetA, FollowedStockSet::encode({{"res A", "ana A", "KO", "12.25", "from A"}}));
        writeDoc(kSetB, FollowedStockSet::encode({{"res B", "ana B", "KO", "13.5", "from B"}}));
        press(openAdmin()->Client_CanBtn_FollowedStockSetBackups);
        ASSERT_TRUE(WinFollowedStockSetBackups::existing());
    }
    QString koResource() const
    {
        return TestRows::stock(db(), QStringLiteral("KO"), QStringLiteral("sd_symbol_resource"));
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
        pressOnRows(w, {file}, button);
    }
    // The same on several rows, the later ones added with Ctrl.
    template <class Window> void pressOnRows(Window *w, const QStringList &files, QWidget *button)
    {
        for (qsizetype i = 0; i < files.size(); ++i)
            clickRow(w->DataView_FileNames, rowOf(w, files[i]), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        WAIT_TRUE(w->DataView_FileNames->selectedRowCount() == files.size() && button->isEnabled());
        press(button);
    }
    // What asks the user now: a question (its text), or a window a press opened (its title).
    static std::pair<QWidget *, QString> asking()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal);
            box && box->isVisible() && box->objectName() == QStringLiteral("MessageDialog"))
            return {box, box->text()};
        if (auto *choices = qobject_cast<WinImportStocks *>(modal); choices && choices->isVisible())
            return {choices, choices->windowTitle()};
        if (WinThrottle *pace = WinThrottle::existing(); pace && pace->isVisible() && !modal)
            return {pace, pace->windowTitle()};
        return {nullptr, QString()};
    }
    // The user's answer: the button of that caption clicked, or the window closed.
    static void answer(QWidget *asker, const QString &caption)
    {
        if (caption == QStringLiteral("close")) {
            asker->close();
            return;
        }
        const QList<QAbstractButton *> buttons = asker->findChildren<QAbstractButton *>();
        for (QAbstractButton *b : buttons)
            if (b->text().remove(QLatin1Char('&')) == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
        asker->close();
    }

    LocalService service{alphavantage};
    QString annKey;
};

class PressesUnderANotice : public UnderANotice, public ::testing::WithParamInterface<PressPair>
{
};

TEST_P(PressesUnderANotice, EachPressIsAskedInItsTurnAndEachAnswerActsOnce)
{
    const PressPair &p = GetParam();
    QTemporaryDir files;
    p.open(*this);
    QPointer<WinMessage> notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);

    // The user: reads each question and each window a press opened as it shows, and answers it, once ready to.
    ShowOrder shows;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        const auto [asker, words] = asking();
        if (!asker || (p.readyToAnswer && !p.readyToAnswer(*this, words)))
            return;
        answer(asker, p.answer(words));
    });
    user.start(5);

    p.first(*this);
    p.second(*this);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows.seen.isEmpty()) << "asked while the notice is open: " << shows.seen.join(" | ").toStdString();
    EXPECT_EQ(WinMessage::current(), notice.data());
    clickOk(notice);
    WAIT_TRUE_FOR(p.done(*this) && !WinMessage::anyOpen(), 60000);
    // Nothing more comes.
    QTest::qWait(100);
    user.stop();
    EXPECT_EQ(shows.seen, p.asked) << shows.seen.join(QStringLiteral(" | ")).toStdString();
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
void pressPrices(UnderANotice &f)
{
    f.press(f.marketData().downloads->TAB_MarketData_CanBtn_LoadDownloadPrice);
}
void pressDividends(UnderANotice &f)
{
    f.press(f.marketData().downloads->TAB_MarketData_CanBtn_LoadDownloadDividends);
}
bool downloadsEnded(UnderANotice &f, int quotes, int dividends)
{
    return f.requests(QStringLiteral("GLOBAL_QUOTE")) >= quotes &&
           f.requests(QStringLiteral("DIVIDENDS")) >= dividends && !f.window->marketDataJobs().webJobRunning();
}
std::function<void(UnderANotice &)> deleteBackup(const QString &file)
{
    return [file](UnderANotice &f) {
        WinBackups *w = WinBackups::existing();
        f.pressOnRow(w, file, w->canBtn_DeleteBackups);
    };
}
std::function<void(UnderANotice &)> deleteBackups(const QStringList &files)
{
    return [files](UnderANotice &f) {
        WinBackups *w = WinBackups::existing();
        f.pressOnRows(w, files, w->canBtn_DeleteBackups);
    };
}
std::function<void(UnderANotice &)> onClientFiles(const QString &file, bool import)
{
    return [file, import](UnderANotice &f) {
        WinClientFiles *w = WinClientFiles::existing();
        f.pressOnRow(w, UnderANotice::clientFile(file),
                     import ? w->canBtn_ImportSelected : w->canBtn_DeleteSelectedExports);
    };
}
std::function<void(UnderANotice &)> deleteClientFiles(const QStringList &emails)
{
    return [emails](UnderANotice &f) {
        WinClientFiles *w = WinClientFiles::existing();
        QStringList files;
        for (const QString &e : emails)
            files << UnderANotice::clientFile(e);
        f.pressOnRows(w, files, w->canBtn_DeleteSelectedExports);
    };
}
// Delete pressed on rows of a file window's list, by their places, the first of them clicked first.
template <class Window> std::function<void(UnderANotice &)> deleteOnRows(const QList<int> &rows)
{
    return [rows](UnderANotice &f) {
        Window *w = Window::existing();
        QStringList files;
        for (int r : rows)
            files << w->DataView_FileNames->rowData(r).toString();
        f.pressOnRows(w, files, w->canBtn_DeleteSelectedExports);
    };
}
std::function<void(UnderANotice &)> deleteBackupsOnRows(const QList<int> &rows)
{
    return [rows](UnderANotice &f) {
        WinBackups *w = WinBackups::existing();
        QStringList files;
        for (int r : rows)
            files << w->DataView_FileNames->rowData(r).toString();
        f.pressOnRows(w, files, w->canBtn_DeleteBackups);
    };
}
void exportAllClients(UnderANotice &f)
{
    f.press(WinClientFiles::existing()->canBtn_ExportAllClients);
}
std::function<void(UnderANotice &)> onFollowedStocks(const QString &file, bool import)
{
    return [file, import](UnderANotice &f) {
        WinFollowedStockSetBackups *w = WinFollowedStockSetBackups::existing();
        f.pressOnRow(w, file, import ? w->canBtn_ImportSelected : w->canBtn_DeleteSelectedExports);
    };
}
void exportFollowedStocks(UnderANotice &f)
{
    f.press(WinFollowedStockSetBackups::existing()->canBtn_ExportFollowedStocks);
}
void pressPace(UnderANotice &f)
{
    f.press(f.marketData().downloads->TAB_MarketData_ServiceFormat_CanBtn_Throttle);
}
QString confirmOrDelete(const QString &asked)
{
    return asked == kImportChoices ? QStringLiteral("Confirm") : QStringLiteral("Delete");
}

const std::vector<PressPair> kPairs = {
    {"MarketDataPricesThenDividends",
     [](UnderANotice &f) { f.openMarketData(); },
     pressPrices,
     pressDividends,
     {priceQuestion(), dividendQuestion()},
     downloadAnswer,
     {},
     [](UnderANotice &f) { return downloadsEnded(f, 3, 3); },
     [](UnderANotice &f) {
         EXPECT_EQ(f.requests(QStringLiteral("GLOBAL_QUOTE")), 3);
         EXPECT_EQ(f.requests(QStringLiteral("DIVIDENDS")), 3);
     }},
    {"MarketDataPricesTwice",
     [](UnderANotice &f) { f.openMarketData(); },
     pressPrices,
     pressPrices,
     {priceQuestion()},
     downloadAnswer,
     {},
     [](UnderANotice &f) { return downloadsEnded(f, 3, 0); },
     [](UnderANotice &f) {
         EXPECT_EQ(f.requests(QStringLiteral("GLOBAL_QUOTE")), 3);
         EXPECT_EQ(f.requests(QStringLiteral("DIVIDENDS")), 0);
     }},
    {"BackupsDeleteOnRowOneThenOnRowTwo",
     [](UnderANotice &f) { f.openBackupsWithTwoFiles(); },
     deleteBackup(kBackupA),
     deleteBackup(kBackupB),
     {kDeleteBackups, kDeleteBackups},
     deleteAnswer,
     {},
     [](UnderANotice &f) { return f.docFiles(QStringLiteral("backup")).isEmpty(); },
     [](UnderANotice &f) { EXPECT_TRUE(f.boxes.isEmpty()) << f.boxes.join('\n').toStdString(); }},
    {"BackupsDeleteOnTheSameRowTwice",
     [](UnderANotice &f) { f.openBackupsWithTwoFiles(); },
     deleteBackup(kBackupA),
     deleteBackup(kBackupA),
     {kDeleteBackups},
     deleteAnswer,
     {},
     [](UnderANotice &f) { return !f.docFiles(QStringLiteral("backup")).contains(kBackupA); },
     [](UnderANotice &f) { EXPECT_EQ(f.docFiles(QStringLiteral("backup")), QStringList{kBackupB}); }},
    {"ClientFilesImportThenDelete",
     [](UnderANotice &f) { f.openClientFilesWithTwoFiles(); },
     onClientFiles(kAnn, true),
     onClientFiles(kBob, false),
     {kImportChoice, kDeleteClientFiles},
     [](const QString &q) { return q == kImportChoice ? kDeleteThenImport : QStringLiteral("Delete"); },
     // The deletion is read while the import runs, and answered once the import has ended: its Complete shows only
     // after the question on screen has closed.
     [](UnderANotice &f, const QString &q) {
         const WinClientFiles *w = WinClientFiles::existing();
         return q == kImportChoice || (w && f.docFiles(QStringLiteral("backup")).size() == 1 && !w->jobRunning());
     },
     [](UnderANotice &f) { return !f.docFiles(QStringLiteral("client")).contains(UnderANotice::clientFile(kBob)); },
     [](UnderANotice &f) {
         EXPECT_EQ(f.annShares(), 10) << "Ann's file imported";
         EXPECT_EQ(f.docFiles(QStringLiteral("client")), QStringList{UnderANotice::clientFile(kAnn)});
         EXPECT_EQ(f.docFiles(QStringLiteral("backup")).size(), 1) << "one import, one backup before it";
         EXPECT_EQ(f.boxes, QStringList{QStringLiteral("Complete")});
     }},
    {"ClientFilesImportTwice",
     [](UnderANotice &f) { f.openClientFilesWithTwoFiles(); },
     onClientFiles(kAnn, true),
     onClientFiles(kAnn, true),
     {kImportChoice},
     [](const QString &) { return kDeleteThenImport; },
     {},
     [](UnderANotice &f) { return f.boxes.contains(QStringLiteral("Complete")); },
     [](UnderANotice &f) {
         EXPECT_EQ(f.annShares(), 10);
         EXPECT_EQ(f.docFiles(QStringLiteral("backup")).size(), 1);
         EXPECT_EQ(f.boxes, QStringList{QStringLiteral("Complete")});
     }},
    // Overlapping selections: the second answer passes over the file the first removed and removes the other.
    {"BackupsDeleteOnRowOneThenOnRowsOneAndTwo",
     [](UnderANotice &f) { f.openBackupsWithTwoFiles(); },
     deleteBackup(kBackupA),
     deleteBackups({kBackupA, kBackupB}),
     {kDeleteBackups, kDeleteBackups},
     deleteAnswer,
     {},
     [](UnderANotice &f) { return f.docFiles(QStringLiteral("backup")).isEmpty(); },
     [](UnderANotice &f) { EXPECT_TRUE(f.boxes.isEmpty()) << f.boxes.join('\n').toStdString(); }},
    {"BackupsDeleteOnRowsOneAndTwoThenOnRowOne",
     [](UnderANotice &f) { f.openBackupsWithTwoFiles(); },
     deleteBackups({kBackupA, kBackupB}),
     deleteBackup(kBackupA),
     {kDeleteBackups},
     deleteAnswer,
     {},
     [](UnderANotice &f) { return f.docFiles(QStringLiteral("backup")).isEmpty(); },
     [](UnderANotice &f) { EXPECT_TRUE(f.boxes.isEmpty()) << f.boxes.join('\n').toStdString(); }},
    {"ClientFilesDeleteOnRowOneThenOnRowsOneAndTwo",
     [](UnderANotice &f) { f.openClientFilesWithTwoFiles(); },
     deleteClientFiles({kAnn}),
     deleteClientFiles({kAnn, kBob}),
     {kDeleteClientFiles, kDeleteClientFiles},
     deleteAnswer,
     {},
     [](UnderANotice &f) { return f.docFiles(QStringLiteral("client")).isEmpty(); },
     [](UnderANotice &f) { EXPECT_TRUE(f.boxes.isEmpty()) << f.boxes.join('\n').toStdString(); }},
    // The file the first answer removed stands first in the second's selection, ahead of one still there.
    {"BackupsDeleteOnTheFirstRowThenOnTheFirstTwo",
     [](UnderANotice &f) { f.openBackupsWithTwoFiles(); },
     deleteBackupsOnRows({0}),
     deleteBackupsOnRows({0, 1}),
     {kDeleteBackups, kDeleteBackups},
     deleteAnswer,
     {},
     [](UnderANotice &f) { return f.docFiles(QStringLiteral("backup")).isEmpty(); },
     [](UnderANotice &f) { EXPECT_TRUE(f.boxes.isEmpty()) << f.boxes.join('\n').toStdString(); }},
    {"ClientFilesDeleteOnTheFirstRowThenOnTheFirstTwo",
     [](UnderANotice &f) { f.openClientFilesWithTwoFiles(); },
     deleteOnRows<WinClientFiles>({0}),
     deleteOnRows<WinClientFiles>({0, 1}),
     {kDeleteClientFiles, kDeleteClientFiles},
     deleteAnswer,
     {},
     [](UnderANotice &f) { return f.docFiles(QStringLiteral("client")).isEmpty(); },
     [](UnderANotice &f) { EXPECT_TRUE(f.boxes.isEmpty()) << f.boxes.join('\n').toStdString(); }},
    {"FollowedStocksDeleteOnTheFirstRowThenOnTheFirstTwo",
     [](UnderANotice &f) { f.openFollowedStocksWithTwoFiles(); },
     deleteOnRows<WinFollowedStockSetBackups>({0}),
     deleteOnRows<WinFollowedStockSetBackups>({0, 1}),
     {kDeleteSets, kDeleteSets},
     deleteAnswer,
     {},
     [](UnderANotice &f) { return f.docFiles(QStringLiteral("followedStocks")).isEmpty(); },
     [](UnderANotice &f) { EXPECT_TRUE(f.boxes.isEmpty()) << f.boxes.join('\n').toStdString(); }},
    // An import of a file that an earlier answer deleted asks nothing and takes no backup: it says so.
    {"ClientFilesDeleteThenImportOnTheSameRow",
     [](UnderANotice &f) { f.openClientFilesWithTwoFiles(); },
     onClientFiles(kAnn, false),
     onClientFiles(kAnn, true),
     {kDeleteClientFiles},
     [](const QString &q) { return q == kImportChoice ? kDeleteThenImport : QStringLiteral("Delete"); },
     {},
     [](UnderANotice &f) { return !f.boxes.isEmpty(); },
     [](UnderANotice &f) {
         EXPECT_EQ(f.docFiles(QStringLiteral("client")), QStringList{UnderANotice::clientFile(kBob)});
         EXPECT_EQ(f.boxes, QStringList{"Nothing was imported: the chosen files are no longer in the folder: " +
                                        UnderANotice::clientFile(kAnn)});
         EXPECT_TRUE(f.docFiles(QStringLiteral("backup")).isEmpty()) << "no backup for an import not made";
         EXPECT_EQ(f.annShares(), 99);
     }},
    // The second press once an export the first one started would have ended.
    {"ClientFilesExportAllTwice",
     [](UnderANotice &f) { f.openClientFilesWithTwoFiles(); },
     exportAllClients,
     [](UnderANotice &f) {
         WAIT_TRUE(!WinClientFiles::existing()->jobRunning());
         exportAllClients(f);
     },
     {},
     deleteAnswer,
     {},
     [](UnderANotice &f) { return !f.boxes.isEmpty() && !WinClientFiles::existing()->jobRunning(); },
     [](UnderANotice &f) {
         EXPECT_EQ(f.docFiles(QStringLiteral("client")).size(), 4) << "Ann's and Bob's files, and one export of both";
         EXPECT_EQ(f.boxes, QStringList{QStringLiteral("Complete")});
     }},
    // The followed stock sets: the import's choices wait their turn as a question does, and act on the file pressed.
    {"FollowedStocksDeleteThenImportOnTheSameRow",
     [](UnderANotice &f) { f.openFollowedStocksWithTwoFiles(); },
     onFollowedStocks(kSetA, false),
     onFollowedStocks(kSetA, true),
     {kDeleteSets},
     confirmOrDelete,
     {},
     [](UnderANotice &f) { return !f.boxes.isEmpty(); },
     [](UnderANotice &f) {
         EXPECT_EQ(f.docFiles(QStringLiteral("followedStocks")), QStringList{kSetB});
         EXPECT_EQ(f.boxes, QStringList{"Nothing was imported: the chosen file is no longer in the folder: " + kSetA});
         EXPECT_EQ(f.koResource(), QString());
     }},
    {"FollowedStocksImportOnRowOneThenDeleteOnRowTwo",
     [](UnderANotice &f) { f.openFollowedStocksWithTwoFiles(); },
     onFollowedStocks(kSetA, true),
     onFollowedStocks(kSetB, false),
     {kImportChoices, kDeleteSets},
     confirmOrDelete,
     {},
     [](UnderANotice &f) { return !f.docFiles(QStringLiteral("followedStocks")).contains(kSetB); },
     [](UnderANotice &f) {
         EXPECT_EQ(f.koResource(), QStringLiteral("res A")) << "the file of the press imported";
         EXPECT_EQ(f.docFiles(QStringLiteral("followedStocks")), QStringList{kSetA});
         EXPECT_EQ(f.boxes, QStringList{QStringLiteral("Updated 1 followed stock.")});
     }},
    {"FollowedStocksImportTwice",
     [](UnderANotice &f) { f.openFollowedStocksWithTwoFiles(); },
     onFollowedStocks(kSetB, true),
     onFollowedStocks(kSetB, true),
     {kImportChoices},
     confirmOrDelete,
     {},
     [](UnderANotice &f) { return !f.boxes.isEmpty(); },
     [](UnderANotice &f) {
         EXPECT_EQ(f.koResource(), QStringLiteral("res B"));
         EXPECT_EQ(f.boxes, QStringList{QStringLiteral("Updated 1 followed stock.")});
     }},
    {"FollowedStocksExportTwice",
     [](UnderANotice &f) { f.openFollowedStocksWithTwoFiles(); },
     exportFollowedStocks,
     exportFollowedStocks,
     {},
     confirmOrDelete,
     {},
     [](UnderANotice &f) { return !f.boxes.isEmpty(); },
     [](UnderANotice &f) {
         EXPECT_EQ(f.docFiles(QStringLiteral("followedStocks")).size(), 3);
         EXPECT_EQ(f.boxes, QStringList{QStringLiteral("Exported 3 entries.")});
     }},
    // The pace window waits its turn too; a download answered before its turn has the pace to itself.
    {"MarketDataPaceThenPrices",
     [](UnderANotice &f) { f.openMarketData(); },
     pressPace,
     pressPrices,
     {kPace, priceQuestion()},
     [](const QString &asked) { return asked == kPace ? QStringLiteral("close") : QStringLiteral("Download"); },
     {},
     [](UnderANotice &f) { return downloadsEnded(f, 3, 0) && !WinThrottle::existing() && f.window->isVisible(); },
     [](UnderANotice &f) { EXPECT_EQ(f.requests(QStringLiteral("GLOBAL_QUOTE")), 3); }},
    // The pace window takes the place of the page it was pressed on: gone from the screen by its turn, it opens no
    // more.
    {"MarketDataPaceThenTheAdministrationWindow",
     [](UnderANotice &f) { f.openMarketData(); },
     pressPace,
     [](UnderANotice &f) { ASSERT_TRUE(f.openAdmin()); },
     {},
     downloadAnswer,
     {},
     [](UnderANotice &) { return !WinMessage::anyOpen(); },
     [](UnderANotice &f) {
         EXPECT_EQ(WinThrottle::existing(), nullptr);
         EXPECT_TRUE(WinAdmin::existing() && WinAdmin::existing()->isVisible());
         EXPECT_FALSE(f.window->isVisible()) << "the administration window stands in its place";
     }},
    {"MarketDataPricesThenPace",
     [](UnderANotice &f) { f.openMarketData(); },
     pressPrices,
     pressPace,
     {priceQuestion()},
     downloadAnswer,
     {},
     [](UnderANotice &f) { return downloadsEnded(f, 3, 0); },
     [](UnderANotice &f) {
         EXPECT_EQ(f.requests(QStringLiteral("GLOBAL_QUOTE")), 3);
         EXPECT_EQ(WinThrottle::existing(), nullptr);
         EXPECT_TRUE(f.window->isVisible());
     }},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Windows, PressesUnderANotice, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<PressPair> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- every press that writes a file

namespace
{

// A press of a file window that writes a file, and what the user is to meet.
struct FileWrite {
    const char *name;
    // Brings the window up with the press's choice made (its row clicked) and gives it.
    std::function<FileWindow *(UnderANotice &)> open;
    const char *button; // the writer's object name
    QString extension;  // of the files it writes
    int files;          // that one press writes
    QStringList words;  // what it then says
    QString what;       // what the user is told was not made where its window closed before its turn
};

std::ostream &operator<<(std::ostream &out, const FileWrite &w)
{
    return out << w.name;
}

// The one-client export window on the row of its only client, its button ready.
FileWindow *oneClientOnItsRow(UnderANotice &f)
{
    // Ann may be a client already (a row before made her one).
    if (f.db().scalarText(QStringLiteral("SELECT COUNT(*) FROM user_Clients WHERE email = ?"), {kAnn}) == "0") {
        const QString key = f.addClient(kAnn);
        f.openTrade(key, QStringLiteral("A_1"), QStringLiteral("KO"), QStringLiteral("10"), QStringLiteral("100"));
    }
    f.press(f.openAdmin()->Client_CanBtn_ClientFiles);
    f.press(WinClientFiles::existing()->canBtn_ExportSingleClient);
    WinBackupSingleClient *w = WinBackupSingleClient::existing();
    f.clickRow(w->DataView_Clients, 0);
    EXPECT_TRUE(TestWait::until([w] {
        return w->canBtn_ExportSingleClient->isEnabled() && !w->Timer_updateButton->isRunning();
    })) << "the button ready";
    return w;
}

const std::vector<FileWrite> kFileWrites = {
    {"BackupMyData",
     [](UnderANotice &f) -> FileWindow * {
         f.press(f.openAdmin()->Client_CanBtn_Backups);
         return WinBackups::existing();
     },
     "canBtn_BackupMyData",
     QStringLiteral("backup"),
     1,
     // The list shows the backup: nothing is said.
     {},
     QStringLiteral("The backup")},
    {"ExportAllClients",
     [](UnderANotice &f) -> FileWindow * {
         f.addClient(kAnn);
         f.addClient(kBob);
         f.press(f.openAdmin()->Client_CanBtn_ClientFiles);
         return WinClientFiles::existing();
     },
     "canBtn_ExportAllClients",
     QStringLiteral("client"),
     2,
     {QStringLiteral("Complete")},
     QStringLiteral("The export of all clients")},
    {"BackupAClient",
     oneClientOnItsRow,
     "canBtn_ExportSingleClient",
     QStringLiteral("client"),
     1,
     {QStringLiteral("Complete")},
     "The export of " + kAnn},
    {"ExportFollowedStocks",
     [](UnderANotice &f) -> FileWindow * {
         f.press(f.openAdmin()->Client_CanBtn_FollowedStockSetBackups);
         return WinFollowedStockSetBackups::existing();
     },
     "canBtn_ExportFollowedStocks",
     QStringLiteral("followedStocks"),
     1,
     {QStringLiteral("Exported 3 entries.")},
     QStringLiteral("The export of the followed stocks")},
};

// The writer of that name among those the window declares.
CanvasButton *writer(FileWindow *w, const QString &name)
{
    for (CanvasButton *b : w->writeButtons())
        if (b->objectName() == name)
            return b;
    return nullptr;
}

} // namespace

class FileWritesUnderANotice : public UnderANotice, public ::testing::WithParamInterface<FileWrite>
{
protected:
    void TearDown() override
    {
        // What a job of a press still writes ends before the windows close.
        WAIT_TRUE_FOR(!WinMessage::anyOpen() && !jobsRun(), 30000);
        UnderANotice::TearDown();
    }
    static bool jobsRun()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            for (const ClientJobThread *job : w->findChildren<ClientJobThread *>())
                if (job->isRunning())
                    return true;
        return false;
    }
    QTemporaryDir files;
};

// Every writer the file windows declare is one of the table's: a window given a new one joins the tests below.
TEST_F(FileWritesUnderANotice, EveryWriterOfTheFileWindowsIsPressedBelow)
{
    QStringList declared, pressed;
    for (const FileWrite &w : kFileWrites) {
        pressed << w.button;
        FileWindow *window = w.open(*this);
        ASSERT_TRUE(window) << w.name;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<FileWindow *>(top); f && f->isVisible())
                for (CanvasButton *b : f->writeButtons())
                    if (!declared.contains(b->objectName()))
                        declared << b->objectName();
        closeAdminWindows();
        if (WinFollowedStockSetBackups *f = WinFollowedStockSetBackups::existing())
            f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    declared.sort();
    pressed.sort();
    EXPECT_EQ(declared, pressed);
}

// Pressed twice while the notice is open, the second time once what the first would have started has ended, a press
// that writes a file writes once the user has closed the notice, and once: the files of one press and its words once.
TEST_P(FileWritesUnderANotice, PressedTwiceUnderTheNoticeItWritesOnce)
{
    const FileWrite &p = GetParam();
    FileWindow *w = p.open(*this);
    ASSERT_TRUE(w);
    CanvasButton *button = writer(w, QString::fromLatin1(p.button));
    ASSERT_TRUE(button) << "the window declares its writer";
    const QStringList before = docFiles(p.extension);
    QPointer<WinMessage> notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);
    press(button);
    // Again once a job the first press would have started has ended and the button can be pressed.
    WAIT_TRUE(!jobsRun() && button->isEnabled());
    press(button);
    QCoreApplication::processEvents();
    EXPECT_EQ(docFiles(p.extension), before) << "written under the notice";
    EXPECT_EQ(WinMessage::current(), notice.data());
    clickOk(notice);
    WAIT_TRUE_FOR(docFiles(p.extension).size() >= before.size() + p.files && boxes.size() >= p.words.size() &&
                      !WinMessage::anyOpen() && !jobsRun(),
                  30000);
    EXPECT_EQ(docFiles(p.extension).size(), before.size() + p.files) << docFiles(p.extension).join(' ').toStdString();
    EXPECT_EQ(boxes, p.words);
}

// A press whose window the user closed before its turn writes nothing, and says so once the notice is closed.
TEST_P(FileWritesUnderANotice, ItsWindowClosedBeforeItsTurnItWritesNothingAndSaysSo)
{
    const FileWrite &p = GetParam();
    QPointer<FileWindow> w = p.open(*this);
    ASSERT_TRUE(w);
    CanvasButton *button = writer(w, QString::fromLatin1(p.button));
    ASSERT_TRUE(button);
    const QStringList before = docFiles(p.extension);
    QPointer<WinMessage> notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);
    press(button);
    press(button);
    w->close();
    clickOk(notice);
    WAIT_TRUE_FOR(!boxes.isEmpty() && !WinMessage::anyOpen(), 30000);
    EXPECT_EQ(docFiles(p.extension), before);
    EXPECT_EQ(boxes, QStringList{p.what + QStringLiteral(" was given up as its window was no longer open when its "
                                                         "turn came: nothing was written.")});
}

INSTANTIATE_TEST_SUITE_P(Windows, FileWritesUnderANotice, ::testing::ValuesIn(kFileWrites),
                         [](const ::testing::TestParamInfo<FileWrite> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- every window a press opens

namespace
{

struct PressedWindow {
    const char *name;
    // Brings up what the press is made on (before the notice).
    std::function<void(UnderANotice &)> setUp;
    // The press, its choice made first.
    std::function<void(UnderANotice &)> press;
    // Made after the press: another choice, which the window must not take.
    std::function<void(UnderANotice &)> chooseOther;
    // The window, while it is on screen.
    std::function<QWidget *()> shown;
    // What the window shows of the press's choice, as it shows.
    std::function<void(UnderANotice &, QWidget *)> check;
    std::function<void(QWidget *)> close;
    // What the window did, once it has closed.
    std::function<void(UnderANotice &)> after;
};

std::ostream &operator<<(std::ostream &out, const PressedWindow &p)
{
    return out << p.name;
}

// The Details page of KO, with one of its trades.
void detailsOfKo(UnderANotice &f)
{
    f.openTrade(f.app.p_clientKey, QStringLiteral("KO_1"), QStringLiteral("KO"), QStringLiteral("10"),
                QStringLiteral("50"));
    f.app.p_currentSelectionSymbol = QStringLiteral("KO");
    f.app.p_currentSelectionCompany = QStringLiteral("KO Inc");
    f.press(f.window->MenuButton_Canvas_Details);
    ASSERT_EQ(f.window->winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
}
// The same, with the trade pressed in the trades grid: the form holds it.
void tradeOfKo(UnderANotice &f)
{
    ASSERT_NO_FATAL_FAILURE(detailsOfKo(f));
    DataGrid *grid = f.window->detailsPage->tradesGrid->TAB_Details_Ledger_DataView;
    WAIT_TRUE(grid->rowCount() == 1);
    f.clickRow(grid, 0);
    WAIT_TRUE(f.window->detailsPage->tradeForm->TAB_Details_Ledger_BuyDate_TextField->isEnabled());
}
template <class W> QWidget *visible(W *w)
{
    return w && w->isVisible() ? w : nullptr;
}
QWidget *modalNamed(const QString &objectName)
{
    QWidget *m = QApplication::activeModalWidget();
    return m && m->isVisible() && m->objectName() == objectName ? m : nullptr;
}
void rejectDialog(QWidget *w)
{
    static_cast<QDialog *>(w)->reject();
}
QWidget *calendarTitled(const QString &title)
{
    WinCalendar *c = WinCalendar::existing();
    return c && c->isVisible() && c->windowTitle() == title ? c : nullptr;
}
void clickManualEntryRow(UnderANotice &f, int row)
{
    DataGrid *grid = f.marketData().TAB_MarketData_DataView_Market;
    f.clickRow(grid, row);
}

const std::vector<PressedWindow> kPressedWindows = {
    {"ImportChoices",
     [](UnderANotice &f) { f.openFollowedStocksWithTwoFiles(); },
     onFollowedStocks(kSetA, true),
     [](UnderANotice &f) {
         WinFollowedStockSetBackups *w = WinFollowedStockSetBackups::existing();
         f.clickRow(w->DataView_FileNames, f.rowOf(w, kSetB));
     },
     [] { return modalNamed(QStringLiteral("win_ImportStocks")); },
     {},
     [](QWidget *w) { QTest::mouseClick(static_cast<WinImportStocks *>(w)->Button_Confirm, Qt::LeftButton); },
     [](UnderANotice &f) {
         WAIT_TRUE(!f.boxes.isEmpty());
         EXPECT_EQ(f.koResource(), QStringLiteral("res A")) << "the file of the press imported";
     }},
    {"SelectFiles",
     [](UnderANotice &f) {
         f.openMarketData();
         ASSERT_TRUE(chooseFromList(f.marketData().servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat,
                                    QStringLiteral("EODData MetaStock ASCII Format (Load From Disk)")));
     },
     pressPrices,
     {},
     [] { return modalNamed(QStringLiteral("MetaStockFilePicker")); },
     {},
     rejectDialog,
     {}},
    {"ManualEntryOfTheMarketData",
     [](UnderANotice &f) {
         f.openMarketData();
         clickManualEntryRow(f, 2); // KO
     },
     [](UnderANotice &f) { f.press(f.marketData().downloads->TAB_MarketData_CanBtn_EnterPriceManually); },
     [](UnderANotice &f) { clickManualEntryRow(f, 0); },
     [] { return visible(WinMarketDataManualEntry::existing()); },
     [](UnderANotice &, QWidget *w) {
         EXPECT_EQ(static_cast<WinMarketDataManualEntry *>(w)->ManualEntry_TextField_Symbol->text(), "KO");
     },
     rejectDialog,
     {}},
    {"ManualEntryOfTheDetails",
     detailsOfKo,
     [](UnderANotice &f) { f.press(f.window->detailsPage->dividends->TAB_Details_Dividends_CanBtn_Dividend_Set); },
     [](UnderANotice &f) { f.app.p_currentSelectionSymbol = QStringLiteral("IBM"); },
     [] { return visible(WinMarketDataManualEntry::existing()); },
     [](UnderANotice &, QWidget *w) {
         EXPECT_EQ(static_cast<WinMarketDataManualEntry *>(w)->ManualEntry_TextField_Symbol->text(), "KO");
     },
     rejectDialog,
     {}},
    {"NoteEditor",
     detailsOfKo,
     [](UnderANotice &f) { f.press(f.window->detailsPage->info->TAB_Details_Info_Note_CanBtn_MaxMin); },
     {},
     [] { return visible(WinDetailsInfoNote::existing()); },
     {},
     rejectDialog,
     {}},
    {"Pace",
     [](UnderANotice &f) { f.openMarketData(); },
     pressPace,
     {},
     [] { return visible(WinThrottle::existing()); },
     {},
     [](QWidget *w) { w->close(); },
     {}},
    {"BuyDateCalendar",
     tradeOfKo,
     [](UnderANotice &f) { f.press(f.window->detailsPage->tradeForm->TAB_Details_Ledger_BuyDate_TextField); },
     {},
     [] { return calendarTitled(QStringLiteral("Buy Date")); },
     {},
     [](QWidget *) { WinCalendar::closeInstance(); },
     {}},
    {"SellDateCalendar",
     tradeOfKo,
     [](UnderANotice &f) { f.press(f.window->detailsPage->tradeForm->TAB_Details_Ledger_SellDate_TextField); },
     {},
     [] { return calendarTitled(QStringLiteral("Sell Date")); },
     {},
     [](QWidget *) { WinCalendar::closeInstance(); },
     {}},
};

} // namespace

class WindowsPressedUnderANotice : public UnderANotice, public ::testing::WithParamInterface<PressedWindow>
{
};

// A window a press opens while the notice is open waits its turn, as a question would: the notice stays the message on
// screen, the same press again opens it once, and it opens once the user has closed the notice, on the choice of the
// press.
TEST_P(WindowsPressedUnderANotice, TheWindowOpensInItsTurnOnThePressesChoice)
{
    const PressedWindow &p = GetParam();
    ASSERT_NO_FATAL_FAILURE(p.setUp(*this));
    QTemporaryDir files;
    QPointer<WinMessage> notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);
    int opened = 0;
    QPointer<QWidget> seen;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *w = p.shown();
        if (!w || w == seen)
            return;
        seen = w;
        ++opened;
        if (p.check)
            p.check(*this, w);
        if (seen && seen->isVisible())
            p.close(seen);
    });
    user.start(5);
    p.press(*this);
    p.press(*this);
    if (p.chooseOther)
        p.chooseOther(*this);
    QTest::qWait(50);
    EXPECT_EQ(opened, 0) << "opened under the notice";
    EXPECT_EQ(WinMessage::current(), notice.data());
    clickOk(notice);
    QTest::qWait(300);
    WAIT_TRUE_FOR(opened > 0 && !p.shown(), 30000);
    QTest::qWait(100);
    user.stop();
    EXPECT_EQ(opened, 1);
    if (p.after)
        p.after(*this);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsPressedUnderANotice, ::testing::ValuesIn(kPressedWindows),
                         [](const ::testing::TestParamInfo<PressedWindow> &info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- the notice above every window

// Under a window system that stacks windows (X; its own ctest entries run it, with and without a window manager): the
// notice that does not wait stays above every window of the program shown after it, where the user's click on its OK
// lands, and keeps the keys it had.
class NoticeAboveWindows : public UnderANotice
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a window system that stacks windows";
        UnderANotice::SetUp();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            UnderANotice::TearDown();
    }
    // The window the window system shows at the middle of the notice's OK: where the user's click lands.
    static QWindow *atOk(WinMessage *notice)
    {
        return QGuiApplication::topLevelAt(notice->OK_Button->mapToGlobal(notice->OK_Button->rect().center()));
    }
    static void expectOnTop(WinMessage *notice, const char *after)
    {
        WAIT_TRUE(notice && notice->isVisible() && atOk(notice) == notice->windowHandle()) << after;
    }
    QTemporaryDir files;
};

TEST_F(NoticeAboveWindows, TheAdministrationAndBackupsWindowsShowUnderTheNotice)
{
    writeDoc(kBackupA);
    QPointer<WinMessage> notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);
    expectOnTop(notice, "shown");
    WinAdmin *admin = openAdmin();
    ASSERT_TRUE(admin);
    expectOnTop(notice, "the administration window shown");
    press(admin->Client_CanBtn_Backups);
    QPointer<WinBackups> backups = WinBackups::existing();
    ASSERT_TRUE(backups);
    expectOnTop(notice, "the backups window shown");
    // A restore told that it waits: what it waits for can be seen.
    clickRow(backups->DataView_FileNames, rowOf(backups.data(), kBackupA));
    WAIT_TRUE(backups->canBtn_RestoreMyData->isEnabled());
    press(backups->canBtn_RestoreMyData);
    EXPECT_EQ(backups->LabelWaiting->text(), QStringLiteral("Waiting for the open message to be closed…"));
    expectOnTop(notice, "the restore waits");
    backups->close();
    WAIT_TRUE(admin->isVisible());
    expectOnTop(notice, "the administration window shown again");
    clickAtScreen(notice->OK_Button->mapToGlobal(notice->OK_Button->rect().center()));
    WAIT_TRUE(!notice);
}

TEST_F(NoticeAboveWindows, ThePaceWindowWaitsForTheNoticeAndANoticeThatComesOverItTakesTheClick)
{
    openMarketData();
    QPointer<WinMessage> notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);
    pressPace(*this);
    QTest::qWait(50);
    EXPECT_EQ(WinThrottle::existing(), nullptr) << "opened under the notice";
    expectOnTop(notice, "the pace pressed");
    clickAtScreen(notice->OK_Button->mapToGlobal(notice->OK_Button->rect().center()));
    WAIT_TRUE(!notice && WinThrottle::existing() && WinThrottle::existing()->isVisible());

    // A notice that comes while the pace window is open is above it.
    notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);
    expectOnTop(notice, "shown over the pace window");
    clickAtScreen(notice->OK_Button->mapToGlobal(notice->OK_Button->rect().center()));
    WAIT_TRUE(!notice);
    WinThrottle::existing()->close();
    WAIT_TRUE(window->isVisible());
}

TEST_F(NoticeAboveWindows, TheNoticeKeepsTheKeysAWindowShownOverItWouldTake)
{
    QPointer<WinMessage> notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);
    notice->activateWindow();
    WAIT_TRUE(QGuiApplication::focusWindow() == notice->windowHandle());
    ASSERT_TRUE(openAdmin());
    expectOnTop(notice, "the administration window shown");
    WAIT_TRUE(QGuiApplication::focusWindow() == notice->windowHandle()) << "the keys went to the new window";
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
    WAIT_TRUE(!notice);
}

// The stacking is the window system's; the raise that asks for it is the program's, and Qt tells a window it raises
// (ZOrderChange) on every platform, the offscreen one of the ordinary run too. Counted here with the windows shown, in
// the order they come.
class Raises : public QObject
{
public:
    explicit Raises(QWidget *notice) : m_notice(notice) { qApp->installEventFilter(this); }
    ~Raises() override { qApp->removeEventFilter(this); }
    Raises(const Raises &) = delete;
    Raises &operator=(const Raises &) = delete;

    int count() const { return m_count; }
    // Whether the notice was raised after `window` last showed.
    bool since(const QWidget *window) const { return m_lastRaise > m_shown.value(window, m_order + 1); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_notice && event->type() == QEvent::ZOrderChange) {
            m_lastRaise = ++m_order;
            ++m_count;
        } else if (event->type() == QEvent::Show && watched->isWidgetType() &&
                   static_cast<QWidget *>(watched)->isWindow()) {
            m_shown.insert(watched, ++m_order);
        }
        return false;
    }

private:
    const QObject *m_notice;
    QHash<const QObject *, int> m_shown;
    int m_order = 0;
    int m_lastRaise = 0;
    int m_count = 0;
};

// Each window of the program that shows while the notice is open, and a press told that it waits, raises the notice.
TEST_F(UnderANotice, EachWindowShownAndEachPressThatWaitsRaisesTheNotice)
{
    QTemporaryDir files;
    writeDoc(kBackupA);
    QPointer<WinMessage> notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);
    const Raises raises(notice);
    WinAdmin *admin = openAdmin();
    ASSERT_TRUE(admin);
    WAIT_TRUE(raises.since(admin)) << ": the administration window shown";
    press(admin->Client_CanBtn_Backups);
    QPointer<WinBackups> backups = WinBackups::existing();
    ASSERT_TRUE(backups);
    WAIT_TRUE(raises.since(backups)) << ": the backups window shown";
    clickRow(backups->DataView_FileNames, rowOf(backups.data(), kBackupA));
    WAIT_TRUE(backups->canBtn_RestoreMyData->isEnabled());
    const int before = raises.count();
    press(backups->canBtn_RestoreMyData);
    EXPECT_EQ(backups->LabelWaiting->text(), QStringLiteral("Waiting for the open message to be closed…"));
    WAIT_TRUE(raises.count() > before) << ": the restore told that it waits";
    backups->close();
    WAIT_TRUE(admin->isVisible());
    WAIT_TRUE(raises.since(admin)) << ": the administration window shown again";
    clickOk(notice);
    WAIT_TRUE(!notice);
}

// ---------------------------------------------------------------- a restore under a notice

namespace
{

const QString kGivenUp = QStringLiteral("The restore was given up as its window closed while it waited: the data is as "
                                        "it was. Not restored: mervolin.db_2024-01-05_13:45:10.000.backup");

// The question on screen, if one is.
QMessageBox *questionShown()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->objectName() == QStringLiteral("MessageDialog") ? box : nullptr;
}

} // namespace

class RestoreUnderANotice : public UnderANotice
{
protected:
    // A backup of the data as it is now, chosen in the Backups window, with the notice open.
    void chooseBackup()
    {
        const DatabaseBackup::Result r = DatabaseBackup::write(app.p_db, app.p_db_file, app.p_dbKey, docs(),
                                                               QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10)));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        backup = QFileInfo(r.path).fileName();
        backupBytes = TestFiles::read(r.path);
        follow(QStringLiteral("LATER")); // the data then changes: the restore is seen
        notice = intradayNotice(messages, *window, files.path());
        ASSERT_TRUE(notice);
        press(openAdmin()->Client_CanBtn_Backups);
        w = WinBackups::existing();
        ASSERT_TRUE(w);
        clickRow(w->DataView_FileNames, rowOf(w.data(), backup));
        WAIT_TRUE(w->canBtn_RestoreMyData->isEnabled() && w->canBtn_DeleteBackups->isEnabled());
    }

    QPointer<WinBackups> w;
    QTemporaryDir files;
    QPointer<WinMessage> notice;
    QString backup;
    QByteArray backupBytes;
};

// Restore My Data and then Delete Backup on the same row while the notice is open: once the user has closed the notice,
// the restore's turn comes first and its own notice with it, before the deletion's question; its OK puts the backup
// in place and ends the program, with nothing said left waiting behind it.
TEST_F(RestoreUnderANotice, ARestoreThenADeleteOnItsRowTheRestoresNoticeComesInItsTurn)
{
    ASSERT_NO_FATAL_FAILURE(chooseBackup());
    press(w->canBtn_RestoreMyData);
    EXPECT_EQ(w->LabelWaiting->text(), QStringLiteral("Waiting for the open message to be closed…"));
    press(w->canBtn_DeleteBackups);
    clickOk(notice);
    WAIT_TRUE_FOR((WinMessage::current() && WinMessage::current() != notice.data()) || questionShown(), 30000);
    ASSERT_FALSE(questionShown()) << "asked before the restore's notice: " << questionShown()->text().toStdString();
    QPointer<WinMessage> restoreNotice = WinMessage::current();
    ASSERT_TRUE(restoreNotice);
    EXPECT_EQ(restoreNotice->windowTitle(), QStringLiteral("Restore"));
    EXPECT_EQ(ends, 0) << "the program waits for the notice's OK";
    clickOk(restoreNotice);
    WAIT_EQ_FOR(ends, 1, 20000);
    EXPECT_FALSE(questionShown()) << "asked before the program's end";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(TestFiles::read(app.p_db_file), backupBytes);
    QTest::qWait(100);
    EXPECT_FALSE(questionShown()) << "nothing is asked once the program has ended";
}

// A restore waiting for the open notice, its window then closed by the user, is given up: the user is told, and
// nothing is restored or saved once the notice closes.
TEST_F(RestoreUnderANotice, ARestoreWaitingForAMessageIsGivenUpWithItsWindowAndTheUserIsTold)
{
    ASSERT_NO_FATAL_FAILURE(chooseBackup());
    const QByteArray before = TestFiles::read(app.p_db_file);
    press(w->canBtn_RestoreMyData);
    EXPECT_TRUE(w->LabelWaiting->isVisible());
    w->close();
    clickOk(notice);
    WAIT_TRUE_FOR(!WinMessage::anyOpen(), 20000);
    QTest::qWait(100);
    EXPECT_EQ(boxes, QStringList{kGivenUp});
    EXPECT_EQ(WinMessage::current(), nullptr) << "no restore notice";
    EXPECT_EQ(ends, 0);
    ASSERT_TRUE(db().isOpen());
    EXPECT_EQ(docFiles(QStringLiteral("backup")), QStringList{backup}) << "nothing saved for a restore";
    EXPECT_EQ(TestFiles::read(app.p_db_file), before);
}

// Delete Backup and then Restore My Data on the same row while the notice is open, the deletion answered: the restore's
// turn finds the backup gone and says so, in those words; nothing is restored or saved for it.
TEST_F(RestoreUnderANotice, ADeleteThenARestoreOnItsRowSaysTheBackupIsGone)
{
    ASSERT_NO_FATAL_FAILURE(chooseBackup());
    const QByteArray before = TestFiles::read(app.p_db_file);
    {
        DialogAnswerer answer(QStringLiteral("Delete"));
        press(w->canBtn_DeleteBackups);
        press(w->canBtn_RestoreMyData);
        clickOk(notice);
        WAIT_TRUE_FOR(!boxes.isEmpty() && !WinMessage::anyOpen(), 30000);
        EXPECT_EQ(answer.texts(), QStringList{kDeleteBackups});
    }
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Nothing was restored: the chosen backup is no longer in the folder: "
                                                "mervolin.db_2024-01-05_13:45:10.000.backup")});
    EXPECT_EQ(ends, 0);
    ASSERT_TRUE(db().isOpen());
    EXPECT_TRUE(docFiles(QStringLiteral("backup")).isEmpty()) << "nothing saved for a restore not made";
    EXPECT_EQ(TestFiles::read(app.p_db_file), before);
}

// ---------------------------------------------------------------- a notice with a modal window

namespace
{

struct ModalWindow {
    const char *name;
    // Brings the window up; returns once it has closed.
    std::function<void(UnderANotice &)> open;
    // The window, once it is up.
    std::function<QDialog *()> shown;
    std::function<void(QDialog *)> close;
};

std::ostream &operator<<(std::ostream &out, const ModalWindow &m)
{
    return out << m.name;
}

const std::vector<ModalWindow> kModalWindows = {
    {"ManualEntry",
     [](UnderANotice &f) {
         f.openMarketData();
         f.press(f.marketData().downloads->TAB_MarketData_CanBtn_EnterPriceManually);
     },
     []() -> QDialog * { return WinMarketDataManualEntry::existing(); }, [](QDialog *m) { m->reject(); }},
    {"ImportChoices",
     [](UnderANotice &f) {
         const QString name = QStringLiteral("FollowedStocks_2024-01-05_13.45.10.123.followedStocks");
         f.writeDoc(name, FollowedStockSet::encode({{"res F", "ana F", "KO", "12.25", "from file"}}));
         f.press(f.openAdmin()->Client_CanBtn_FollowedStockSetBackups);
         WinFollowedStockSetBackups *w = WinFollowedStockSetBackups::existing();
         ASSERT_TRUE(w);
         f.pressOnRow(w, name, w->canBtn_ImportSelected);
     },
     []() -> QDialog * { return qobject_cast<WinImportStocks *>(QApplication::activeModalWidget()); },
     [](QDialog *m) { static_cast<WinImportStocks *>(m)->Button_Cancel->click(); }},
};

} // namespace

class NoticeOnAModalWindow : public UnderANotice, public ::testing::WithParamInterface<ModalWindow>
{
};

// A notice that comes while a modal window a press opened is up goes with that window, on top of it: the user's click
// where its OK shows closes it, though the modal window holds back the input of every other window.
TEST_P(NoticeOnAModalWindow, TheNoticeTakesTheClickWhereItsOkShows)
{
    const ModalWindow &modal = GetParam();
    QTemporaryDir files;
    bool reached = false;
    bool closedByClick = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QDialog *m = modal.shown();
        if (!m || !m->isVisible())
            return;
        user.stop();
        QPointer<WinMessage> notice = intradayNotice(messages, *window, files.path());
        reached = notice && QTest::qWaitFor([&] { return notice && notice->parentWidget() == m; }, 5000) &&
                  notice->isVisible();
        if (reached && QTest::qWaitForWindowExposed(notice)) {
            clickWhereShown(notice->OK_Button);
            closedByClick = QTest::qWaitFor([&] { return !notice || !notice->isVisible(); }, 5000);
        }
        if (notice)
            notice->close();
        modal.close(m);
    });
    user.start(10);
    modal.open(*this);
    WAIT_TRUE_FOR(reached || !user.isActive(), 30000);
    EXPECT_TRUE(reached) << "the notice went with the window";
    EXPECT_TRUE(closedByClick) << "the click on its OK closed it";
}

INSTANTIATE_TEST_SUITE_P(Windows, NoticeOnAModalWindow, ::testing::ValuesIn(kModalWindows),
                         [](const ::testing::TestParamInfo<ModalWindow> &info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- a message, then the window's close

namespace
{

// A window that tells as it finishes, and the press that leads to it.
struct BoxThenClose {
    const char *name;
    // The message: a box whose text begins so or whose title is this, or a message window of this title.
    QString message;
    // Leads to the message (a window's own press runs inside its modal loop).
    std::function<void(UnderANotice &)> act;
    std::function<QWidget *()> window;
    // What the close leaves, where it does more than go.
    std::function<void(UnderANotice &)> after = {};
};

std::ostream &operator<<(std::ostream &out, const BoxThenClose &b)
{
    return out << b.name;
}

// The message of the row on screen, once the user can read it.
QDialog *messageShown(const QString &message)
{
    QWidget *modal = QApplication::activeModalWidget();
    QDialog *shown = nullptr;
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        shown = WinMessage::plainText(box->text()).startsWith(message) || box->windowTitle() == message ? box : nullptr;
    else if (auto *m = qobject_cast<WinMessage *>(modal))
        shown = m->windowTitle() == message ? m : nullptr;
    return shown && shown->isVisible() && QTest::qWaitForWindowExposed(shown) ? shown : nullptr;
}

QWidget *okOf(QDialog *message)
{
    if (auto *m = qobject_cast<WinMessage *>(message))
        return m->OK_Button;
    return static_cast<QMessageBox *>(message)->button(QMessageBox::Ok);
}

// The one-client export window on its first row, its button ready.
void exportOnFirstRow(UnderANotice &f)
{
    f.press(f.openAdmin()->Client_CanBtn_ClientFiles);
    ASSERT_TRUE(WinClientFiles::existing());
    f.press(WinClientFiles::existing()->canBtn_ExportSingleClient);
    WinBackupSingleClient *w = WinBackupSingleClient::existing();
    ASSERT_TRUE(w);
    f.clickRow(w->DataView_Clients, 0);
    WAIT_TRUE(w->canBtn_ExportSingleClient->isEnabled() && !w->Timer_updateButton->isRunning());
    f.press(w->canBtn_ExportSingleClient);
}

// The note editor of KO's Details, on a note another writer stored meanwhile; `save` presses its Save.
void saveInTheNoteEditor(UnderANotice &f, const std::function<void(UnderANotice &, WinDetailsInfoNote *)> &save)
{
    f.app.p_currentSelectionSymbol = QStringLiteral("KO");
    f.press(f.window->MenuButton_Canvas_Details);
    DetailsInfoSection &info = *f.window->detailsPage->info;
    ASSERT_TRUE(info.TAB_Details_Info_Note_CanBtn_MaxMin->isEnabled());
    whenShown<WinDetailsInfoNote>([&f, save](WinDetailsInfoNote *n) {
        f.db().exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_note = 'from the set' "
                                   "WHERE sd_symbol_symbol = 'KO'"));
        QTest::keyClicks(n->Note_TextArea, QStringLiteral("buy below 40"));
        save(f, n);
    });
    f.press(info.TAB_Details_Info_Note_CanBtn_MaxMin);
}

const std::vector<BoxThenClose> kBoxesThenClose = {
    {"ManualEntrySaved", QStringLiteral("Saved"),
     [](UnderANotice &f) {
         f.openMarketData();
         whenShown<WinMarketDataManualEntry>([&f](WinMarketDataManualEntry *m) {
             QTest::keyClicks(m->ManualEntry_TextField_Symbol, QStringLiteral("KO"));
             // Stored meanwhile by another writer, then the date the user retypes gives way to the user's.
             f.db().exec(QStringLiteral(
                 "UPDATE all_MarketData SET priceClose = '400', priceDate = '2024-05-15' WHERE symbol = 'KO'"));
             m->ManualEntry_TextField_PriceDate->clear();
             QTest::keyClicks(m->ManualEntry_TextField_PriceDate, QStringLiteral("2024-05-10"));
             f.press(m->ManualEntry_CanBtn_Save);
         });
         f.press(f.marketData().downloads->TAB_MarketData_CanBtn_EnterPriceManually);
     },
     []() -> QWidget * { return WinMarketDataManualEntry::existing(); }},
    {"OneClientExportComplete", QStringLiteral("Complete"),
     [](UnderANotice &f) {
         const QString key = f.addClient(QStringLiteral("ann@example.com"));
         f.openTrade(key, QStringLiteral("A_1"), QStringLiteral("KO"), QStringLiteral("10"), QStringLiteral("100"));
         exportOnFirstRow(f);
     },
     []() -> QWidget * { return WinBackupSingleClient::existing(); }},
    {"OneClientExportOfTheDemoAccount", QStringLiteral("The demo account cannot be backed up."),
     [](UnderANotice &f) {
         // The demo account's e-mail but for its letter case, as an old import could leave it.
         f.db().exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'False')"),
                     {App::demoAccountEmail().toUpper(), App::m_1_createClientKey(QStringLiteral("x"))});
         exportOnFirstRow(f);
     },
     []() -> QWidget * { return WinBackupSingleClient::existing(); }},
    {"AdministrationCreateOfAClientThatExists", QStringLiteral("A client with the e-mail ann@example.com exists"),
     [](UnderANotice &f) {
         f.addClient(QStringLiteral("ann@example.com"));
         WinAdmin *admin = f.openAdmin();
         QTest::keyClicks(admin->Client_TextField_NewClient, QStringLiteral("Ann@Example.com"));
         f.press(admin->Client_CanBtn_CreateNewClient);
     },
     []() -> QWidget * { return WinAdmin::existing(); },
     [](UnderANotice &f) {
         // The demo account current, in the main window shown again.
         EXPECT_TRUE(f.window->isVisible());
         EXPECT_EQ(f.window->MenuComboBox_Clients->currentText(), App::demoAccountEmail());
         EXPECT_EQ(f.app.p_clientKey, App::m_1_createClientKey(App::demoAccountEmail()));
     }},
    {"NoteEditorSavedOverANoteStoredMeanwhile", QStringLiteral("KO's note was stored anew"),
     [](UnderANotice &f) {
         saveInTheNoteEditor(f, [](UnderANotice &g, WinDetailsInfoNote *n) { g.press(n->Note_CanBtn_Save); });
     },
     []() -> QWidget * { return WinDetailsInfoNote::existing(); }},
    {"NoteEditorSaveRefused", QStringLiteral("Database Error"),
     [](UnderANotice &f) {
         saveInTheNoteEditor(f, [](UnderANotice &g, WinDetailsInfoNote *n) {
             // Another program holds the write lock through the save.
             const WriteLock lock(g.app);
             g.press(n->Note_CanBtn_Save);
         });
     },
     []() -> QWidget * { return WinDetailsInfoNote::existing(); }},
};

} // namespace

class BoxThenItsWindowsClose : public UnderANotice, public ::testing::WithParamInterface<BoxThenClose>
{
};

// What a window tells as it finishes is read on it: the message shows while the window is still open, stays so while
// the user reads it, and the window closes once the user has pressed the message's OK.
TEST_P(BoxThenItsWindowsClose, TheMessageIsReadWhileItsWindowIsOpenAndTheWindowThenCloses)
{
    const BoxThenClose &c = GetParam();
    // The messages as the user meets them.
    messages.leaveBoxesOpen();
    messages.leaveWindowsOpen();
    QPointer<QDialog> read;
    QPointer<QWidget> underIt;
    bool openAtShow = false;
    bool openWhileRead = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // The first look finds it; what its show queued runs before the next, when the user presses its OK.
        if (!read) {
            read = messageShown(c.message);
            underIt = read ? c.window() : nullptr;
            openAtShow = underIt && underIt->isVisible();
            return;
        }
        user.stop();
        openWhileRead = underIt && underIt->isVisible() && read->isVisible();
        clickWhereShown(okOf(read));
    });
    user.start(10);
    c.act(*this);
    WAIT_TRUE_FOR(!user.isActive(), 30000);
    EXPECT_TRUE(openAtShow) << "the window was open as the message showed";
    EXPECT_TRUE(openWhileRead) << "the window stayed open while the message was read";
    WAIT_TRUE_FOR(!read || !read->isVisible(), 20000);
    WAIT_TRUE_FOR(!underIt || !underIt->isVisible(), 20000);
    EXPECT_FALSE(WinMessage::anyOpen());
    if (c.after)
        c.after(*this);
}

INSTANTIATE_TEST_SUITE_P(Windows, BoxThenItsWindowsClose, ::testing::ValuesIn(kBoxesThenClose),
                         [](const ::testing::TestParamInfo<BoxThenClose> &info) {
                             return std::string(info.param.name);
                         });
