#include "AdminFixture.h"

#include "admin/WinFollowedStockSetBackups.h"
#include "admin/WinImportStocks.h"
#include "backup/DatabaseBackup.h"
#include "backup/FollowedStockSet.h"
#include "clients/ClientFileName.h"
#include "clients/ClientJobs.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/WinDetailsInfoNote.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "pages/marketdata/WinMarketDataManualEntry.h"
#include "support/IntradayNotice.h"
#include "support/LocalService.h"
#include "support/ScreenClick.h"
#include "support/TestSupport.h"
#include "support/Wait.h"
#include "support/WriteLock.h"

#include <QAbstractButton>
#include <QFileInfo>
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

class UnderANotice;

struct PressPair {
    const char *name;
    // Opens the window the presses are made on.
    std::function<void(UnderANotice &)> open;
    // The two presses, each with its choice of rows made first, as the user makes it.
    std::function<void(UnderANotice &)> first, second;
    // The questions, in the order they must come.
    QStringList asked;
    // What the user answers to a question (its text), and what the user waits for before answering it (a question
    // read while an earlier answer's run goes on).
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

class UnderANotice : public AdminFixture
{
public:
    using AdminFixture::clickRow;
    using AdminFixture::docFiles;
    using AdminFixture::openAdmin;
    using AdminFixture::press;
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
std::function<void(UnderANotice &)> onClientFiles(const QString &file, bool import)
{
    return [file, import](UnderANotice &f) {
        WinClientFiles *w = WinClientFiles::existing();
        f.pressOnRow(w, UnderANotice::clientFile(file),
                     import ? w->canBtn_ImportSelected : w->canBtn_DeleteSelectedExports);
    };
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
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Windows, PressesUnderANotice, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<PressPair> &info) { return std::string(info.param.name); });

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

// A notice open when a modal window comes up goes with that window, on top of it: the user's click where its OK
// shows closes it, though the modal window holds back the input of every other window.
TEST_P(NoticeOnAModalWindow, TheNoticeTakesTheClickWhereItsOkShows)
{
    const ModalWindow &modal = GetParam();
    QTemporaryDir files;
    QPointer<WinMessage> notice = intradayNotice(messages, *window, files.path());
    ASSERT_TRUE(notice);
    bool reached = false;
    bool closedByClick = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QDialog *m = modal.shown();
        if (!m || !m->isVisible() || !notice || notice->parentWidget() != m || !notice->isVisible())
            return;
        user.stop();
        reached = true;
        if (QTest::qWaitForWindowExposed(notice)) {
            clickWhereShown(notice->OK_Button);
            closedByClick = QTest::qWaitFor([&] { return !notice || !notice->isVisible(); }, 5000);
        }
        modal.close(m);
    });
    user.start(10);
    modal.open(*this);
    WAIT_TRUE_FOR(reached || !user.isActive(), 30000);
    EXPECT_TRUE(reached) << "the notice went with the window";
    EXPECT_TRUE(closedByClick) << "the click on its OK closed it";
    if (notice)
        notice->close();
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
        shown = box->text().startsWith(message) || box->windowTitle() == message ? box : nullptr;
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
