// The program's end stores only what the user left pending, whatever window is open when it comes: every row of
// user_Parameters and of every grid's column settings table is after the end what it was before, but for the saves
// still waiting (a zoom moved, a column widened less than a second before), which are written; a second signal while
// the windows close changes nothing. The end on a signal is taken at WinMain::endWithoutAsking, the call the signal's
// notifier makes: the real program in a process of its own (EndSignals) cannot be given the presses that open these
// windows. The main window's close by hand is taken where the user can give it: the main window on screen and no
// modal window over it.
#include "AdminFixture.h"

#include "admin/WinFollowedStockSetBackups.h"
#include "admin/WinImportStocks.h"
#include "app/GridColumnDefaults.h"
#include "backup/FollowedStockSet.h"
#include "dialogs/DialogCanvas.h"
#include "dialogs/WinCalendar.h"
#include "dialogs/WinSelectMonth.h"
#include "dialogs/WinSelectYear.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/details/DetailsTradesGrid.h"
#include "pages/details/WinDetailsInfoNote.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/WinMarketDataManualEntry.h"
#include "pages/marketdata/WinThrottle.h"
#include "support/GridMouse.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QSlider>

#include <functional>
#include <vector>

class EndStores;

namespace
{

const QString kDemoKey = App::m_1_createClientKey(App::demoAccountEmail());
const QString kBackup = QStringLiteral("mervolin.db_2024-01-06_13.45.10.001.backup");
const QString kSet = QStringLiteral("FollowedStocks_2024-01-05_13.45.10.001.followedStocks");

// What the last session left stored: every kept choice away from what a first start stores, "Show All Stocks" ticked.
const QList<QPair<QString, QString>> kLastSession = {
    {Param::TAB_Stocks_DataView_FontSize, "15"},
    {Param::TAB_Details_DataView_FontSize, "14"},
    {Param::TAB_MarketData_DataView_FontSize, "16"},
    {Param::selectedDataService, "Tiingo"},
    {Param::TAB_MarketData_CheckBox_SymbolsOnly, "True"},
    {Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds, "2500"},
    {Param::TAB_MyTrades_DataView_FontSize, "13"},
    {Param::TAB_MyTrades_CheckBox_SymbolsOnly, "True"},
    {Param::TAB_MyTrades_RadioGroupOpenClosedAll, "2"},
    {Param::TAB_Stocks_CheckBox_ShowAllStocks, "True"},
    {Param::TAB_Stocks_CheckBox_SymbolsOnly, "True"},
    {Param::TAB_Stocks_CheckBox_SortByProfitPotential, "True"},
    {Param::Note_TextArea_FontSize, "21"},
    {Param::win_BackupFiles_DataView_FontSize, "15"},
    {Param::win_ClientFiles_DataView_FontSize, "16"},
    {Param::win_backupSingleClient_DataView_FontSize, "17"},
    {Param::win_FollowedStocks_DataView_FontSize, "18"},
};

// The grids' column settings tables, as the schema holds them.
QStringList columnTables(const Db &db)
{
    QStringList out;
    Stmt s = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE "
                                       "'user\\_dvColumns%' ESCAPE '\\' ORDER BY name"));
    while (s.step())
        out << s.text(0);
    return out;
}

QString parameterKey(const QString &name, const QString &rowid)
{
    return QStringLiteral("user_Parameters %1 (row %2)").arg(name, rowid);
}

QString columnKey(const QString &table, const QString &rowid, const QString &caption, const QString &column)
{
    return QStringLiteral("%1 (row %2) \"%3\" %4").arg(table, rowid, caption, column);
}

// Every stored user setting, each value under a name that says where it is.
QMap<QString, QString> storedSettings(const Db &db)
{
    QMap<QString, QString> out;
    Stmt p = db.prepare(QStringLiteral("SELECT rowid, parameterName, parameterSetting FROM user_Parameters"));
    while (p.step())
        out.insert(parameterKey(p.text(1), p.text(0)), p.isNull(2) ? QStringLiteral("NULL") : p.text(2));
    for (const QString &table : columnTables(db)) {
        Stmt c = db.prepare(QStringLiteral("SELECT rowid, * FROM %1").arg(DbNames::quoted(table)));
        const int caption = [&] {
            for (int i = 1; i < c.columnCount(); ++i)
                if (c.columnName(i) == QLatin1String("headerCaption"))
                    return i;
            return -1;
        }();
        while (c.step())
            for (int i = 1; i < c.columnCount(); ++i)
                out.insert(columnKey(table, c.text(0), caption < 0 ? QString() : c.text(caption), c.columnName(i)),
                           c.isNull(i) ? QStringLiteral("NULL") : c.text(i));
    }
    return out;
}

// What the user left waiting for its save when the end came: settings by name, and column widths.
struct Pending {
    QMap<QString, QString> settings;
    struct Width {
        QString table;
        QString caption;
        QString width;
    };
    QList<Width> widths;
};

// A window of the program, which the user closes by its close box (no list, menu or tip).
bool isWindow(const QWidget *w)
{
    return w->windowType() == Qt::Window || w->windowType() == Qt::Dialog || w->windowType() == Qt::Tool;
}

// The windows on screen, by kind.
QStringList windowsOnScreen()
{
    QStringList out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && isWindow(w))
            out << QString::fromLatin1(w->metaObject()->className());
    out.sort();
    return out;
}

enum class Way { Signal, ByHand };

struct OpenAtTheEnd {
    const char *name;
    // The windows on screen when the end comes.
    QStringList windows;
    // Opens them as the user does, leaves a save waiting, and has the end come (EndStores::endNow).
    std::function<void(EndStores &)> open;
    // The main window on screen and free to take its close box.
    bool closableByHand = false;
};

struct Ending {
    const OpenAtTheEnd *open;
    Way way;
};

std::ostream &operator<<(std::ostream &out, const Ending &e)
{
    return out << e.open->name << (e.way == Way::Signal ? " / signal" : " / by hand");
}

} // namespace

class EndStores : public AdminFixture, public ::testing::WithParamInterface<Ending>
{
public:
    using AdminFixture::clickRow;
    using AdminFixture::openAdmin;
    using AdminFixture::openClientFiles;
    using AdminFixture::press;
    using AdminFixture::pressNow;
    using AdminFixture::rowOf;
    using AdminFixture::writeDoc;
    using WinMainFixture::messages;
    using WinMainFixture::window;

    void SetUp() override
    {
        // The demo account holds KO, so nothing ticks "Show All Stocks" for it; Ann is another client.
        market(QStringLiteral("KO"), QStringLiteral("Coca-Cola"), QStringLiteral("60"));
        market(QStringLiteral("IBM"), QStringLiteral("IBM Corp"), QStringLiteral("150"));
        follow(QStringLiteral("KO"));
        follow(QStringLiteral("IBM"));
        openTrade(kDemoKey, QStringLiteral("D_1"), QStringLiteral("KO"), QStringLiteral("5"), QStringLiteral("50"));
        const QString ann = addClient(QStringLiteral("ann@example.com"));
        openTrade(ann, QStringLiteral("A_1"), QStringLiteral("IBM"), QStringLiteral("2"), QStringLiteral("140"));
        for (const auto &[name, setting] : kLastSession)
            setSetting(name, setting);
        // Each grid's second column wider than its default and standing third.
        for (const QString &table : columnTables(db())) {
            const QString t = DbNames::quoted(table);
            db().exec(QStringLiteral("UPDATE %1 SET width = CAST(CAST(width AS INTEGER) + 11 AS TEXT) "
                                     "WHERE CAST(position AS INTEGER) = 1")
                          .arg(t));
            db().exec(QStringLiteral("UPDATE %1 SET position = CASE CAST(position AS INTEGER) WHEN 1 THEN '02' "
                                     "ELSE '01' END WHERE CAST(position AS INTEGER) IN (1, 2)")
                          .arg(t));
        }
        AdminFixture::SetUp();
        settle(*window);
    }
    void TearDown() override
    {
        ends = 0;
        if (WinThrottle *w = WinThrottle::existing())
            w->close();
        if (WinFollowedStockSetBackups *w = WinFollowedStockSetBackups::existing())
            w->close();
        for (QWidget *w :
             {static_cast<QWidget *>(WinSelectMonth::existing()), static_cast<QWidget *>(WinSelectYear::existing())})
            if (w)
                w->close();
        WinCalendar::closeInstance();
        AdminFixture::TearDown();
    }

    // The end comes now, the way the test takes: what is stored and on screen is taken first.
    void endNow(const Pending &pending)
    {
        ASSERT_FALSE(m_ended) << "the end came twice";
        m_ended = true;
        m_onScreen = windowsOnScreen();
        m_before = storedSettings(db());
        m_pending = pending;
        if (GetParam().way == Way::Signal) {
            WinMain::endWithoutAsking(window.get());
            // A second signal while the windows close, as a logout may send after a Ctrl+C.
            QTimer::singleShot(0, window.get(), [this] { WinMain::endWithoutAsking(window.get()); });
        } else {
            window->close();
        }
    }

    // A key press on a zoom slider: the zoom the user left, its save waiting.
    static QString zoomIn(QSlider *slider)
    {
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        return QString::number(slider->value());
    }
    // A drag on the edge of the grid's first column: the width it keeps, its save waiting.
    static Pending::Width widen(DataGrid *grid, const QString &table)
    {
        QSignalSpy resized(grid, &DataGrid::columnResized);
        const int column = 0;
        EXPECT_TRUE(
            dragColumnEdge(*grid, column, grid->header()->sectionSize(grid->header()->logicalIndex(column)) + 25));
        EXPECT_FALSE(resized.isEmpty());
        return {table, grid->headerAt(column),
                resized.isEmpty() ? QString() : QString::number(resized.last().at(1).toInt())};
    }

    void openStocksDetails()
    {
        press(window->MenuButton_Canvas_Stocks);
        settle(*window);
        DataGrid *grid = window->stocksPage->TAB_Stocks_DataView;
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellByCaption(r, QStringLiteral("Symbol")) == QLatin1String("KO"))
                row = r;
        ASSERT_GE(row, 0);
        QTableView *v = grid->view();
        const QPoint at = v->visualRect(v->model()->index(row, 0)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(window->winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
    }
    // The Details page's calendar, as a press on Buy Date opens it once Shares is typed.
    WinCalendar *openCalendar()
    {
        openStocksDetails();
        DetailsTradeForm *form = window->detailsPage->tradeForm;
        const auto pressAt = [this](QWidget *control) {
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                              control->mapTo(window.get(), control->rect().center()));
        };
        pressAt(form->TAB_Details_Ledger_Shares_TextField);
        QTest::keyClick(window->windowHandle(), '7');
        pressAt(form->TAB_Details_Ledger_BuyDate_TextField);
        EXPECT_TRUE(
            QTest::qWaitFor([] { return WinCalendar::existing() && WinCalendar::existing()->isVisible(); }, 30000));
        return WinCalendar::existing();
    }
    MarketDataPage *openMarketData()
    {
        press(window->MenuButton_Canvas_MarketData);
        MarketDataPage *p = window->marketDataPage;
        EXPECT_TRUE(QTest::qWaitFor([p] { return !p->TAB_MarketData_Timer_LoadStocks->isRunning(); }, 30000));
        return p;
    }
    static QSlider *stocksZoom(EndStores &f) { return f.window->stocksPage->TAB_Stocks_FontSize_Slider; }

    void check()
    {
        const OpenAtTheEnd &c = *GetParam().open;
        ASSERT_TRUE(m_ended) << "the case did not come to its end";
        WAIT_EQ(ends, 1);
        EXPECT_EQ(m_onScreen, c.windows) << m_onScreen.join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(window->isOpen());
        if (GetParam().way == Way::Signal) {
            for (QWidget *w : QApplication::topLevelWidgets())
                EXPECT_FALSE(w->isVisible() && isWindow(w) && !WinMessage::isMessageWindow(w))
                    << "still open: " << w->metaObject()->className();
        }

        // What was stored, with the pending saves written over it.
        QMap<QString, QString> expected = m_before;
        QMap<QString, QString> after = storedSettings(db());
        const auto writtenOver = [&](const auto &isRow, const QString &value, const std::string &what) {
            bool found = false;
            for (auto e = expected.begin(); e != expected.end(); ++e)
                if (isRow(e.key())) {
                    e.value() = value;
                    found = true;
                }
            EXPECT_TRUE(found) << "no stored row for " << what;
        };
        for (auto it = m_pending.settings.cbegin(); it != m_pending.settings.cend(); ++it) {
            const QString name = it.key();
            writtenOver(
                [&](const QString &key) { return key.startsWith(QStringLiteral("user_Parameters %1 (").arg(name)); },
                it.value(), name.toStdString());
        }
        for (const Pending::Width &w : std::as_const(m_pending.widths)) {
            const QString column = QStringLiteral("\"%1\" ").arg(w.caption);
            const auto ofTheColumn = [&](const QString &key, const QString &field) {
                return key.startsWith(w.table + QStringLiteral(" (row ")) && key.endsWith(column + field);
            };
            writtenOver([&](const QString &key) { return ofTheColumn(key, QStringLiteral("width")); }, w.width,
                        w.caption.toStdString());
            // The width before the user's change is the table's own business.
            for (QMap<QString, QString> *m : {&expected, &after})
                m->removeIf([&](const auto &e) { return ofTheColumn(e.key(), QStringLiteral("previousWidth")); });
        }
        QStringList differences;
        QStringList keys = expected.keys() + after.keys();
        keys.removeDuplicates();
        for (const QString &key : std::as_const(keys))
            if (expected.value(key, QStringLiteral("(no row)")) != after.value(key, QStringLiteral("(no row)")))
                differences << QStringLiteral("%1: before %2, expected %3, stored %4")
                                   .arg(key, m_before.value(key, QStringLiteral("(no row)")),
                                        expected.value(key, QStringLiteral("(no row)")),
                                        after.value(key, QStringLiteral("(no row)")));
        EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(m_pending.settings.isEmpty() && m_pending.widths.isEmpty()) << "the case leaves a save waiting";
    }

private:
    bool m_ended = false;
    QStringList m_onScreen;
    QMap<QString, QString> m_before;
    Pending m_pending;
};

namespace
{

// The zoom the user moved, its save waiting.
Pending zoomed(const QString &parameter, QSlider *slider)
{
    Pending p;
    p.settings[parameter] = EndStores::zoomIn(slider);
    return p;
}

// The Details page's calendar, and with `pickerAt` the picker a press on its title opens there (left of the month's
// end for the month, right of it for the year), with the Details zoom moved: the main window stays on screen.
std::function<void(EndStores &)> onTheCalendar(int pickerAt = 0)
{
    return [pickerAt](EndStores &f) {
        WinCalendar *calendar = f.openCalendar();
        ASSERT_TRUE(calendar);
        if (pickerAt != 0) {
            QTest::mouseClick(calendar->CanvasMonthYear(), Qt::LeftButton, {},
                              QPoint(calendar->p_MonthNameLimitRight + pickerAt, 30));
            WAIT_TRUE(!calendar->isVisible());
        }
        f.endNow(zoomed(Param::TAB_Details_DataView_FontSize,
                        f.window->detailsPage->tradesGrid->TAB_Details_FontSize_Slider));
    };
}

const std::vector<OpenAtTheEnd> kOpen = {
    {"the main window alone",
     {"WinMain"},
     [](EndStores &f) {
         Pending p = zoomed(Param::TAB_Stocks_DataView_FontSize, EndStores::stocksZoom(f));
         p.widths << EndStores::widen(f.window->stocksPage->TAB_Stocks_DataView, GridColumnDefaults::StocksTable);
         f.endNow(p);
     },
     true},
    {"the administration window, the Stocks zoom moved just before its press",
     {"WinAdmin"},
     [](EndStores &f) {
         const Pending p = zoomed(Param::TAB_Stocks_DataView_FontSize, EndStores::stocksZoom(f));
         f.openAdmin();
         f.endNow(p);
     }},
    {"Client Files",
     {"WinClientFiles"},
     [](EndStores &f) {
         WinClientFiles *w = f.openClientFiles();
         Pending p = zoomed(Param::win_ClientFiles_DataView_FontSize, w->win_ClientFiles_FontSize_Slider);
         p.widths << EndStores::widen(w->DataView_FileNames, GridColumnDefaults::winClientsTable);
         f.endNow(p);
     }},
    {"Export One Client",
     {"WinBackupSingleClient"},
     [](EndStores &f) {
         f.press(f.openClientFiles()->canBtn_ExportSingleClient);
         ASSERT_TRUE(WinBackupSingleClient::existing());
         f.endNow(zoomed(Param::win_backupSingleClient_DataView_FontSize,
                         WinBackupSingleClient::existing()->fontSize_Slider));
     }},
    {"Backups",
     {"WinBackups"},
     [](EndStores &f) {
         f.press(f.openAdmin()->Client_CanBtn_Backups);
         ASSERT_TRUE(WinBackups::existing());
         f.endNow(
             zoomed(Param::win_BackupFiles_DataView_FontSize, WinBackups::existing()->win_BackupFiles_FontSize_Slider));
     }},
    {"Followed Stock Sets",
     {"WinFollowedStockSetBackups"},
     [](EndStores &f) {
         f.press(f.openAdmin()->Client_CanBtn_FollowedStockSetBackups);
         ASSERT_TRUE(WinFollowedStockSetBackups::existing());
         f.endNow(zoomed(Param::win_FollowedStocks_DataView_FontSize,
                         WinFollowedStockSetBackups::existing()->fontSize_Slider));
     }},
    {"Import Choices over Followed Stock Sets",
     {"WinFollowedStockSetBackups", "WinImportStocks"},
     [](EndStores &f) {
         f.writeDoc(kSet, FollowedStockSet::encode({{"res", "ana", "KO", "70", "note"}}));
         f.press(f.openAdmin()->Client_CanBtn_FollowedStockSetBackups);
         WinFollowedStockSetBackups *w = WinFollowedStockSetBackups::existing();
         ASSERT_TRUE(w);
         const Pending p = zoomed(Param::win_FollowedStocks_DataView_FontSize, w->fontSize_Slider);
         EndStores::clickRow(w->DataView_FileNames, EndStores::rowOf(w, kSet));
         WAIT_TRUE(w->canBtn_ImportSelected->isEnabled());
         whenFound<WinImportStocks>([] { return qobject_cast<WinImportStocks *>(QApplication::activeModalWidget()); },
                                    [&f, p](WinImportStocks *) { f.endNow(p); });
         f.press(w->canBtn_ImportSelected);
     }},
    {"Manual Entry over Market Data",
     {"WinMain", "WinMarketDataManualEntry"},
     [](EndStores &f) {
         MarketDataPage *m = f.openMarketData();
         const Pending p = zoomed(Param::TAB_MarketData_DataView_FontSize, m->TAB_MarketData_FontSize_Slider);
         whenShown<WinMarketDataManualEntry>([&f, p](WinMarketDataManualEntry *) { f.endNow(p); });
         f.press(m->downloads->TAB_MarketData_CanBtn_EnterPriceManually);
     }},
    {"the note editor over Details",
     {"WinDetailsInfoNote", "WinMain"},
     [](EndStores &f) {
         f.openStocksDetails();
         whenShown<WinDetailsInfoNote>(
             [&f](WinDetailsInfoNote *n) { f.endNow(zoomed(Param::Note_TextArea_FontSize, n->Note_FontSize_Slider)); });
         f.press(f.window->detailsPage->info->TAB_Details_Info_Note_CanBtn_MaxMin);
     }},
    {"the pace window",
     {"WinThrottle"},
     [](EndStores &f) {
         f.press(f.openMarketData()->downloads->TAB_MarketData_ServiceFormat_CanBtn_Throttle);
         WAIT_TRUE(WinThrottle::existing() && WinThrottle::existing()->isVisible());
         f.endNow(zoomed(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds,
                         WinThrottle::existing()->Slider_Time_Integer));
     }},
    {"the calendar over Details", {"WinCalendar", "WinMain"}, onTheCalendar(), true},
    {"the calendar's month picker", {"WinMain", "WinSelectMonth"}, onTheCalendar(-10), true},
    {"the calendar's year picker", {"WinMain", "WinSelectYear"}, onTheCalendar(10), true},
    {"a question over Backups",
     {"QMessageBox", "WinBackups"},
     [](EndStores &f) {
         f.writeDoc(kBackup);
         f.press(f.openAdmin()->Client_CanBtn_Backups);
         WinBackups *w = WinBackups::existing();
         ASSERT_TRUE(w);
         const Pending p = zoomed(Param::win_BackupFiles_DataView_FontSize, w->win_BackupFiles_FontSize_Slider);
         EndStores::clickRow(w->DataView_FileNames, EndStores::rowOf(w, kBackup));
         WAIT_TRUE(w->canBtn_DeleteBackups->isEnabled());
         EndStores::pressNow(w->canBtn_DeleteBackups);
         WAIT_TRUE(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
         f.endNow(p);
     }},
    {"a message over the main window",
     {"QMessageBox", "WinMain"},
     [](EndStores &f) {
         f.messages.leaveBoxesOpen();
         const Pending p = zoomed(Param::TAB_Stocks_DataView_FontSize, EndStores::stocksZoom(f));
         QLineEdit *symbols = f.window->stocksPage->TAB_Stocks_TextField_Symbols;
         symbols->setFocus();
         QTest::keyClicks(symbols, QStringLiteral("ZZZ"));
         EndStores::pressNow(f.window->stocksPage->TAB_Stocks_CanBtn_Add);
         WAIT_TRUE(WinMessage::anyOpen());
         f.endNow(p);
     }},
};

std::vector<Ending> endings()
{
    std::vector<Ending> out;
    for (const OpenAtTheEnd &o : kOpen) {
        out.push_back({&o, Way::Signal});
        if (o.closableByHand)
            out.push_back({&o, Way::ByHand});
    }
    return out;
}

} // namespace

TEST_P(EndStores, StoresOnlyWhatTheUserLeftPending)
{
    GetParam().open->open(*this);
    check();
    // A message the end left on screen goes as the user closes it: nothing follows it.
    messages.leaveBoxesOpen(false);
    if (auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        question->reject();
    ASSERT_TRUE(messages.waitAnswered());
}

INSTANTIATE_TEST_SUITE_P(EveryWindowOpenAtTheEnd, EndStores, ::testing::ValuesIn(endings()),
                         [](const ::testing::TestParamInfo<Ending> &info) {
                             std::string name;
                             for (const char c : std::string(info.param.open->name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name + (info.param.way == Way::Signal ? "_Signal" : "_ByHand");
                         });
