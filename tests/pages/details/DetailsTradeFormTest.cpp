#include "app/App.h"
#include "app/Schema.h"
#include "app/TextConv.h"
#include "app/WinMessage.h"
#include "calc/Calc.h"
#include "dialogs/DialogCanvas.h"
#include "dialogs/WinCalendar.h"
#include "mainwindow/WinMain.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/LedgerData.h"
#include "pages/details/TradeEntryData.h"
#include "pages/stocks/StocksPage.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "support/IntradayNotice.h"
#include "support/TestSupport.h"
#include "support/Wait.h"
#include "support/WinMainFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

// Found by argument lookup, so it lives beside PageMessage.
void PrintTo(const PageMessage &m, std::ostream *os)
{
    *os << '{' << m.title.toStdString() << " | " << m.text.toStdString() << " | " << m.iconKind.toStdString() << '}';
}

namespace
{

const QString kKey = QStringLiteral("v5_0123456789abcdef0123456789abcdef");
const QColor kInput(0xFF, 0xFF, 0xDA);
const QColor kGrey(0x80, 0x80, 0x80);
const QColor kWhite(0xFF, 0xFF, 0xFF);

QColor background(const QLineEdit *field)
{
    return field->palette().color(QPalette::Base);
}

QString today()
{
    return TextConv::todaySql();
}

QString daysAgo(int days)
{
    return TextConv::sqlDate(QDate::currentDate().addDays(-days));
}

// Every message window that comes up modally, read and closed with its OK button.
class MessageCatcher
{
public:
    MessageCatcher()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto *w = qobject_cast<WinMessage *>(QApplication::activeModalWidget())) {
                shown << PageMessage{w->windowTitle(), w->message_Label->text(), w->p_iconType};
                if (readWhileShown)
                    readAsShown << readWhileShown();
                w->OK_Button->click();
            }
        });
        m_poll.start(5);
    }
    QList<PageMessage> shown;
    // Read while each message is on screen, before its OK.
    std::function<QString()> readWhileShown;
    QStringList readAsShown;
    // Until every message asked for has been shown, closed and what follows it has run.
    static void settle()
    {
        if (!QTest::qWaitFor([] { return !WinMessage::anyOpen(); }, 20000))
            ADD_FAILURE() << "a message is still open";
    }

private:
    QTimer m_poll;
};

// A client with a followed stock ABC at 20 (price date 2024-05-03) chosen as the current symbol, the main
// window on the Details page with the trade form reset, and a stand-in for the trades grid's loader that
// lists the client's ABC trades under the grid's captions.
class TradeForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a.p_db.open(dir.filePath(QStringLiteral("trade.db")), QStringLiteral("test-key-0123456"),
                    Db::Create::IfMissing);
        Schema::createSharedTables(a.p_db);
        a.p_db.exec(
            QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES ('a@example.com', ?, 'True')"),
            {kKey});
        Schema::createClientTables(a.p_db, kKey);
        a.p_clientKey = kKey;
        a.p_db.exec(QStringLiteral("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate) "
                                   "VALUES ('ABC', 'Abc Corp', '20', '2024-05-03')"));
        a.p_db.exec(QStringLiteral("INSERT INTO common_StockData_plus_ClientData "
                                   "(sd_symbol_symbol, sd_symbol_companyName, sd_symbol_lastPrice) "
                                   "VALUES ('ABC', 'Abc Corp', '20')"));
        a.p_currentSelectionSymbol = QStringLiteral("ABC");
        a.p_currentSelectionCompany = QStringLiteral("Abc Corp");
        a.p_theDate = QDateTime::currentDateTime();
        a.m_storeMonthAsWord();

        w = std::make_unique<WinMain>();
        d = w->detailsPage;
        grid = d->tradesGrid->TAB_Details_Ledger_DataView;
        QObject::connect(w->detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks, &ActionTimer::action,
                         [this] { loadGrid(); });
        w->show();
        w->winMain_PagePanel->setCurrentIndex(DetailsPage::PageIndex);
        // The Info section as its load leaves it: the fields hold the kept values, so nothing is unsaved.
        d->info->p_TAB_Details_Info_Original_1_Resource = QStringLiteral("Motley");
        d->info->p_TAB_Details_Info_Original_2_Analyst = QStringLiteral("Ann");
        d->info->TAB_Details_Info_TextField_Resource->setText(QStringLiteral("Motley"));
        d->info->TAB_Details_Info_TextField_Analyst->setText(QStringLiteral("Ann"));
        d->info->p_TAB_Details_Info_CanBtn_Save_EnabledTF = false;
        d->info->TAB_Details_Info_Label_LastPriceData->setText(QStringLiteral("20.0000"));
        d->tradeForm->resetTradeForm();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // A message no test looked at is one nobody expected.
        for (const PageMessage &m : shownMessages())
            ADD_FAILURE() << "unexpected message: " << m.title.toStdString() << " | " << m.text.toStdString();
        delete WinCalendar::existing();
        w.reset();
    }

    // What the trades grid's loader shows: the client's trades of ABC.
    void loadGrid()
    {
        const QStringList captions = LedgerData::captions();
        if (grid->columnCount() != captions.size())
            grid->setColumns(captions.join(QLatin1Char('\t')), QString());
        QList<QStringList> rows;
        const auto palette = LedgerData::Palette::standard();
        for (const LedgerData::Trade &t : LedgerData::loadTrades(a.p_db, kKey, QStringLiteral("ABC"))) {
            QStringList row;
            for (const QString &caption : captions)
                row << LedgerData::cell(caption, t, palette).text;
            rows << row;
        }
        grid->setRows(rows);
    }

    // A trade stored as Add stores it, with the form's texts.
    QString seed(const TradeEntryData::Form &form, qint64 second)
    {
        Calc calc(a.p_db, kKey);
        const TradeEntryData::Shown shown{
            QStringLiteral("ABC"),    QStringLiteral("Abc Corp"), QString(), QString(), QString(), QString(),
            QStringLiteral("20.0000")};
        const auto r = TradeEntryData::add(a.p_db, calc, shown, form, second);
        EXPECT_EQ(r.status, TradeEntryData::Status::Done);
        return r.referenceNumber;
    }

    int rowOf(const QString &ref) const
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellByCaption(r, QStringLiteral("Reference Number")) == ref)
                return r;
        return -1;
    }

    void pressRow(int row)
    {
        QTableView *view = grid->view();
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void pressTrade(const QString &ref)
    {
        loadGrid();
        const int row = rowOf(ref);
        ASSERT_GE(row, 0);
        pressRow(row);
    }

    static void press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5)); }

    static void retype(QLineEdit *field, const QString &text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }

    int trades() const
    {
        return int(a.p_db.scalarNumber(QStringLiteral("SELECT count(*) FROM ") + DbNames::tradeLog(kKey)));
    }

    QString trade(const QString &ref, const QString &column) const
    {
        return a.p_db.scalarText(
            QStringLiteral("SELECT %1 FROM %2 WHERE tl_trade_referenceNumber = ?").arg(column, DbNames::tradeLog(kKey)),
            {ref});
    }

    // Every stored value of the client's trades and totals, to show that nothing changed.
    QString snapshot() const
    {
        QString out;
        for (const QString &table :
             {DbNames::tradeLog(kKey), DbNames::symbolData(kKey), QStringLiteral("common_StockData_plus_ClientData")}) {
            Stmt s = a.p_db.prepare(QStringLiteral("SELECT * FROM ") + table);
            while (s.step())
                for (int c = 0; c < s.columnCount(); ++c)
                    out += s.text(c) + QLatin1Char('|');
        }
        return out;
    }

    QString positionShares() const
    {
        return a.p_db.scalarText(QStringLiteral("SELECT sd_symbol_shares_totpos_shares FROM "
                                                "common_StockData_plus_ClientData WHERE sd_symbol_symbol = 'ABC'"));
    }

    bool hasPositionRow() const
    {
        return a.p_db.scalarNumber(QStringLiteral("SELECT count(*) FROM ") + DbNames::symbolData(kKey) +
                                   QStringLiteral(" WHERE sd_symbol_symbol = 'ABC'")) > 0;
    }

    // Open for a buy: the buy side enabled on the input colour, the note on white, Clear enabled.
    void expectOpen(const char *where) const
    {
        SCOPED_TRACE(where);
        EXPECT_EQ(background(d->tradeForm->TAB_Details_Ledger_Shares_TextField), kInput);
        for (QLineEdit *f : {d->tradeForm->TAB_Details_Ledger_BuyDate_TextField,
                             d->tradeForm->TAB_Details_Ledger_BuyPrice_TextField}) {
            EXPECT_TRUE(f->isEnabled()) << f->objectName().toStdString();
            EXPECT_EQ(background(f), kInput) << f->objectName().toStdString();
        }
        EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_tl_trade_Note_TextField->isEnabled());
        EXPECT_EQ(background(d->tradeForm->TAB_Details_Ledger_tl_trade_Note_TextField), kWhite);
        EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeClear->isEnabled());
    }

    // Closed: only Shares open (white); the buy date holds the hand-off date on grey; every other field
    // empty, disabled, grey; every trade button disabled.
    void expectClosed(const char *where, const QString &buyDate) const
    {
        SCOPED_TRACE(where);
        EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_Shares_TextField->isEnabled());
        EXPECT_EQ(background(d->tradeForm->TAB_Details_Ledger_Shares_TextField), kWhite);
        EXPECT_FALSE(d->tradeForm->TAB_Details_Ledger_BuyDate_TextField->isEnabled());
        EXPECT_EQ(background(d->tradeForm->TAB_Details_Ledger_BuyDate_TextField), kGrey);
        EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_BuyDate_TextField->text(), buyDate);
        for (QLineEdit *f :
             {d->tradeForm->TAB_Details_Ledger_BuyPrice_TextField, d->tradeForm->TAB_Details_Ledger_SellDate_TextField,
              d->tradeForm->TAB_Details_Ledger_SellPrice_TextField,
              d->tradeForm->TAB_Details_Ledger_tl_trade_Note_TextField}) {
            EXPECT_TRUE(f->text().isEmpty()) << f->objectName().toStdString();
            EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
            EXPECT_EQ(background(f), kGrey) << f->objectName().toStdString();
        }
        for (QWidget *b : {static_cast<QWidget *>(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeClear),
                           static_cast<QWidget *>(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup),
                           static_cast<QWidget *>(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate),
                           static_cast<QWidget *>(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeDelete)})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(d->tradeForm->p_TAB_Details_Ledger_LoadedReferenceNumber.isEmpty());
    }

    // The messages shown since the last look, each closed at once so that no test waits on one, once what follows
    // them has run.
    QList<PageMessage> shownMessages()
    {
        MessageCatcher::settle();
        return std::exchange(messages.shown, {});
    }

    QTemporaryDir dir;
    App a;
    MessageCatcher messages;
    std::unique_ptr<WinMain> w;
    DetailsPage *d = nullptr;
    DataGrid *grid = nullptr;
};

TEST_F(TradeForm, SharesBelowOneCanBeTypedAndOnlyANumberAboveZeroOpensTheForm)
{
    // The date last handed to the calendar is what a closing form leaves in the buy date.
    a.p_theDate = QDate(2023, 11, 2).startOfDay();
    QLineEdit *shares = d->tradeForm->TAB_Details_Ledger_Shares_TextField;
    expectClosed("after the reset", today());

    struct Step {
        std::function<void()> act;
        const char *text;
        bool open;
    };
    const Step steps[] = {
        {[&] { QTest::keyClicks(shares, "0"); }, "0", false},
        {[&] { QTest::keyClicks(shares, "."); }, "0.", false},
        {[&] { QTest::keyClicks(shares, "5"); }, "0.5", true},
        {[&] { QTest::keyClick(shares, Qt::Key_Backspace); }, "0.", false},
        {[&] { QTest::keyClick(shares, Qt::Key_Backspace); }, "0", false},
        {[&] { QTest::keyClick(shares, Qt::Key_Backspace); }, "", false},
        {[&] { QTest::keyClicks(shares, "2.5"); }, "2.5", true},
        {[&] { QTest::keyClicks(shares, "0"); }, "2.50", true},
        {[&] { shares->setText("abc"); }, "", false}, // text from code that is no number is erased
        {[&] { QTest::keyClicks(shares, ".25"); }, ".25", true},
    };
    int i = 0;
    for (const Step &s : steps) {
        const std::string where = "step " + std::to_string(i++) + " \"" + s.text + '"';
        s.act();
        EXPECT_EQ(shares->text(), s.text) << where;
        if (s.open)
            expectOpen(where.c_str());
        else
            expectClosed(where.c_str(), "2023-11-02");
    }
    // Opening keeps the buy date that stands there; only a buy price enables Add.
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_BuyDate_TextField->text(), "2023-11-02");
    EXPECT_FALSE(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup->isEnabled());
    QTest::keyClicks(d->tradeForm->TAB_Details_Ledger_BuyPrice_TextField, "1");
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup->isEnabled());
    QTest::keyClick(d->tradeForm->TAB_Details_Ledger_BuyPrice_TextField, Qt::Key_Backspace);
    EXPECT_FALSE(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup->isEnabled());
}

TEST_F(TradeForm, PricesAndDatesStayEmptyWhereTheyMust)
{
    QLineEdit *buyPrice = d->tradeForm->TAB_Details_Ledger_BuyPrice_TextField;
    QLineEdit *sellDate = d->tradeForm->TAB_Details_Ledger_SellDate_TextField;
    QLineEdit *sellPrice = d->tradeForm->TAB_Details_Ledger_SellPrice_TextField;
    QTest::keyClicks(d->tradeForm->TAB_Details_Ledger_Shares_TextField, "10");

    // A sell price needs a sell date.
    sellPrice->setText("25");
    EXPECT_TRUE(sellPrice->text().isEmpty());
    sellDate->setText("   ");
    sellPrice->setText("25");
    EXPECT_TRUE(sellPrice->text().isEmpty());
    sellDate->setText(today());
    EXPECT_TRUE(sellPrice->isEnabled());
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_SellDate_Button_Clear->isEnabled());
    sellPrice->setText("25");
    EXPECT_EQ(sellPrice->text(), "25");
    EXPECT_EQ(background(sellPrice), kInput);
    // Emptying the sell date empties and shuts the sell price.
    sellDate->clear();
    EXPECT_TRUE(sellPrice->text().isEmpty());
    EXPECT_FALSE(sellPrice->isEnabled());
    EXPECT_EQ(background(sellPrice), kGrey);
    EXPECT_FALSE(d->tradeForm->TAB_Details_Ledger_SellDate_Button_Clear->isEnabled());

    // No symbol chosen (the placeholder in any letter case): prices and the buy date take nothing.
    a.p_currentSelectionSymbol = QStringLiteral("sYmBoL");
    buyPrice->setText("12");
    EXPECT_TRUE(buyPrice->text().isEmpty());
    d->tradeForm->TAB_Details_Ledger_BuyDate_TextField->setText(daysAgo(1));
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_BuyDate_TextField->text().isEmpty());
    sellDate->setText(today());
    sellPrice->setText("25");
    EXPECT_TRUE(sellPrice->text().isEmpty());

    // The page load with no symbol chosen: Shares shut and white, the buy date shut and grey.
    d->tradeForm->resetTradeForm();
    EXPECT_FALSE(d->tradeForm->TAB_Details_Ledger_Shares_TextField->isEnabled());
    EXPECT_EQ(background(d->tradeForm->TAB_Details_Ledger_Shares_TextField), kWhite);
    EXPECT_FALSE(d->tradeForm->TAB_Details_Ledger_BuyDate_TextField->isEnabled());
    EXPECT_EQ(background(d->tradeForm->TAB_Details_Ledger_BuyDate_TextField), kGrey);
}

TEST_F(TradeForm, AddStoresTheTradeWithItsFiguresAndEmptiesTheForm)
{
    QTest::keyClicks(d->tradeForm->TAB_Details_Ledger_Shares_TextField, "10");
    retype(d->tradeForm->TAB_Details_Ledger_BuyDate_TextField, daysAgo(30));
    QTest::keyClicks(d->tradeForm->TAB_Details_Ledger_BuyPrice_TextField, "12.5");
    QTest::keyClicks(d->tradeForm->TAB_Details_Ledger_tl_trade_Note_TextField, "first 'lot'");
    ASSERT_TRUE(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup->isEnabled());
    w->stocksPage->TAB_Stocks_Timer_LoadStocks_Common->stop();

    const qint64 before = QDateTime::currentSecsSinceEpoch();
    press(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
    ASSERT_EQ(trades(), 1);
    const QString ref =
        a.p_db.scalarText(QStringLiteral("SELECT tl_trade_referenceNumber FROM ") + DbNames::tradeLog(kKey));
    const QString prefix = QStringLiteral("ABC_") + kKey + QLatin1Char('_');
    ASSERT_TRUE(ref.startsWith(prefix)) << ref.toStdString();
    const qint64 second = ref.mid(prefix.size()).toLongLong();
    EXPECT_GE(second, before);
    EXPECT_LE(second, QDateTime::currentSecsSinceEpoch());

    // The form's values, what the page shows of the symbol, the price date of its market data.
    const QList<QPair<QString, QString>> stored = {
        {"tl_trade_symbol", "ABC"},
        {"tl_trade_companyName", "Abc Corp"},
        {"tl_trade_resource", "Motley"},
        {"tl_trade_analyst", "Ann"},
        {"tl_trade_lastPrice", "20.0000"},
        {"tl_trade_shares", "10"},
        {"tl_trade_buyToOpenDate", daysAgo(30)},
        {"tl_trade_buyToOpenPrice", "12.5"},
        {"tl_trade_amountInvested_initialCost", "125"},
        {"tl_trade_sellToCloseDate", ""},
        {"tl_trade_note", "first 'lot'"},
        {"tl_trade_priceDate", "2024-05-03"},
        // Computed at once: 10 shares at 20 against 125 paid, held 30 days.
        {"tl_trade_uPL_cashValue", "200"},
        {"tl_trade_uPL_PreDividendsDollars", "75"},
        {"tl_trade_daysHeld", "30"},
    };
    for (const auto &[column, value] : stored) {
        // Numbers are compared as numbers: REAL columns read back in their own text form.
        if (TextConv::isNumber(value))
            EXPECT_EQ(TextConv::toDouble(trade(ref, column)), TextConv::toDouble(value)) << column.toStdString();
        else
            EXPECT_EQ(trade(ref, column), value) << column.toStdString();
    }
    // The position: a totals row, and the totals in the shared stock table the Stocks grid lists.
    EXPECT_TRUE(hasPositionRow());
    EXPECT_EQ(TextConv::toDouble(positionShares()), 10);
    EXPECT_TRUE(w->stocksPage->TAB_Stocks_Timer_LoadStocks_Common->isRunning());

    // The form is empty again and the grid lists the trade.
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_Shares_TextField->text().isEmpty());
    expectClosed("after the add", a.p_theDate.date().toString(Qt::ISODate));
    EXPECT_TRUE(w->detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->isRunning());
    loadGrid();
    EXPECT_EQ(rowOf(ref), 0);
}

TEST_F(TradeForm, APressedTradeLoadsTheFormAndAddStoresACopy)
{
    const QString closed = seed({"10", daysAgo(60), "12.5", daysAgo(10), "18", "closed one"}, 1700000000);
    const QString fraction = seed({"0.5", daysAgo(20), "30", "", "", "half"}, 1700000100);

    pressTrade(closed);
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_Shares_TextField->text(), "10");
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_BuyDate_TextField->text(), daysAgo(60));
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_BuyPrice_TextField->text(), "12.5");
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_SellDate_TextField->text(), daysAgo(10));
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_SellPrice_TextField->text(), "18");
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_tl_trade_Note_TextField->text(), "closed one");
    expectOpen("closed trade");
    for (QLineEdit *f :
         {d->tradeForm->TAB_Details_Ledger_SellDate_TextField, d->tradeForm->TAB_Details_Ledger_SellPrice_TextField}) {
        EXPECT_TRUE(f->isEnabled()) << f->objectName().toStdString();
        EXPECT_EQ(background(f), kInput) << f->objectName().toStdString();
    }
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_SellDate_Button_Clear->isEnabled());
    for (QWidget *b : {static_cast<QWidget *>(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup),
                       static_cast<QWidget *>(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate),
                       static_cast<QWidget *>(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeDelete)})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(d->tradeForm->p_TAB_Details_Ledger_LoadedReferenceNumber, closed);

    // A trade below one share loads as it reads and opens the form; its empty sell date is open for input.
    pressTrade(fraction);
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_Shares_TextField->text(), "0.5");
    expectOpen("fractional trade");
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_SellDate_TextField->text().isEmpty());
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_SellDate_TextField->isEnabled());
    EXPECT_EQ(background(d->tradeForm->TAB_Details_Ledger_SellDate_TextField), kInput);
    EXPECT_FALSE(d->tradeForm->TAB_Details_Ledger_SellPrice_TextField->isEnabled());
    EXPECT_EQ(d->tradeForm->p_TAB_Details_Ledger_LoadedReferenceNumber, fraction);

    // Add with a loaded trade stores a copy under a new number; the pressed trade stays as it was.
    pressTrade(closed);
    const QString before = snapshot();
    press(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
    ASSERT_EQ(trades(), 3);
    const QString copy = a.p_db.scalarText(
        QStringLiteral("SELECT tl_trade_referenceNumber FROM %1 WHERE tl_trade_referenceNumber NOT IN (?, ?)")
            .arg(DbNames::tradeLog(kKey)),
        {closed, fraction});
    for (const char *column : {"tl_trade_shares", "tl_trade_buyToOpenDate", "tl_trade_sellToCloseDate",
                               "tl_trade_amountInvested_initialCost", "tl_trade_note"})
        EXPECT_EQ(trade(copy, column), trade(closed, column)) << column;
    EXPECT_EQ(TextConv::toDouble(trade(copy, "tl_trade_buyToOpenPrice")), 12.5);
    EXPECT_EQ(TextConv::toDouble(trade(copy, "tl_trade_sellToClosePrice")), 18);
    EXPECT_EQ(trade(closed, "tl_trade_note"), "closed one");
    EXPECT_TRUE(before.contains(trade(closed, "tl_trade_uPL_PreDividendsDollars")));
}

TEST_F(TradeForm, UpdateWritesTheLoadedTradeWhicheverRowIsSelected)
{
    const QString first = seed({"10", daysAgo(60), "12.5", "", "", ""}, 1700000000);
    const QString second = seed({"5", daysAgo(40), "10", "", "", ""}, 1700000100);
    EXPECT_EQ(TextConv::toDouble(positionShares()), 15);

    // The Info note as the page shows it goes into the trade.
    d->info->p_TAB_Details_Info_Original_4_Note = QStringLiteral("symbol note");
    d->info->TAB_Details_Info_Note_TextArea->setPlainText("symbol note");
    d->info->p_TAB_Details_Info_CanBtn_Save_EnabledTF = false;
    pressTrade(first);
    grid->selectRow(rowOf(second)); // a selection made after loading does not choose the trade
    d->tradeForm->TAB_Details_Ledger_SellDate_TextField->setText(daysAgo(5));
    d->tradeForm->TAB_Details_Ledger_SellPrice_TextField->setText("25");
    press(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate);

    EXPECT_EQ(trade(first, "tl_trade_sellToCloseDate"), daysAgo(5));
    EXPECT_EQ(TextConv::toDouble(trade(first, "tl_trade_sellToClosePrice")), 25);
    EXPECT_EQ(trade(first, "tl_trade_symbol_note"), "symbol note");
    EXPECT_EQ(TextConv::toDouble(trade(first, "tl_trade_buyToOpenPrice")), 12.5);
    EXPECT_EQ(trade(second, "tl_trade_sellToCloseDate"), "");
    // Only the other trade is open now: the totals count it alone.
    EXPECT_TRUE(hasPositionRow());
    EXPECT_EQ(TextConv::toDouble(positionShares()), 5);
    expectClosed("after the update", a.p_theDate.date().toString(Qt::ISODate));

    // Closing the last open trade removes the position.
    pressTrade(second);
    d->tradeForm->TAB_Details_Ledger_SellDate_TextField->setText(daysAgo(1));
    d->tradeForm->TAB_Details_Ledger_SellPrice_TextField->setText("11");
    press(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate);
    EXPECT_FALSE(hasPositionRow());
    EXPECT_TRUE(positionShares().isEmpty());
}

TEST_F(TradeForm, DeleteRemovesTheLoadedTradeAndThePositionFollows)
{
    const QString first = seed({"10", daysAgo(60), "12.5", "", "", ""}, 1700000000);
    const QString second = seed({"5", daysAgo(40), "10", "", "", ""}, 1700000100);

    pressTrade(first);
    grid->selectRow(rowOf(second));
    press(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeDelete);
    EXPECT_EQ(trades(), 1);
    EXPECT_EQ(TextConv::toDouble(trade(second, "tl_trade_shares")), 5);
    EXPECT_TRUE(hasPositionRow());
    EXPECT_EQ(TextConv::toDouble(positionShares()), 5); // no longer counting the deleted trade
    expectClosed("after the delete", a.p_theDate.date().toString(Qt::ISODate));
    EXPECT_TRUE(w->detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->isRunning());

    pressTrade(second);
    press(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeDelete);
    EXPECT_EQ(trades(), 0);
    EXPECT_FALSE(hasPositionRow());
    EXPECT_TRUE(positionShares().isEmpty());
    loadGrid();
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(TradeForm, RefusedTradesShowWhyAndStoreNothing)
{
    const QString loaded = seed({"10", daysAgo(60), "12.5", "", "", ""}, 1700000000);
    const PageMessage noSellPrice{"Actions Required",
                                  "Sell Price cannot be empty when Sell Date is set.\n"
                                  "Clear Sell Date / Sell Price fields or enter both.",
                                  "Caution"};
    const PageMessage zeroBuyPrice{"Actions Required", "Buy Price must be greater than 0.", "Caution"};
    const PageMessage sellBeforeBuy{"Date Error", "Sell Date cannot be before Buy Date.", "Stop"};
    CanvasButton *add = d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup;
    CanvasButton *update = d->tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate;

    struct Case {
        const char *name;
        CanvasButton *button;
        QString buyPrice, sellDate, sellPrice;
        PageMessage message;
    };
    const Case cases[] = {
        {"add, sell date without price", add, "12.5", daysAgo(1), "", noSellPrice},
        {"update, sell date without price", update, "12.5", daysAgo(1), "", noSellPrice},
        {"add, buy price 0", add, "0", "", "", zeroBuyPrice},
        {"update, buy price 0.00", update, "0.00", "", "", zeroBuyPrice},
        {"add, sold before bought", add, "12.5", daysAgo(61), "15", sellBeforeBuy},
        {"update, sold before bought", update, "12.5", daysAgo(61), "15", sellBeforeBuy},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pressTrade(loaded);
        d->tradeForm->TAB_Details_Ledger_BuyPrice_TextField->setText(c.buyPrice);
        d->tradeForm->TAB_Details_Ledger_SellDate_TextField->setText(c.sellDate);
        d->tradeForm->TAB_Details_Ledger_SellPrice_TextField->setText(c.sellPrice);
        ASSERT_TRUE(c.button->isEnabled());
        const QString before = snapshot();
        shownMessages();
        press(c.button);
        const auto shown = shownMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first(), c.message);
        EXPECT_EQ(snapshot(), before);
        // The form keeps what the user typed, ready to be corrected.
        EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_Shares_TextField->text(), "10");
        EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_SellDate_TextField->text(), c.sellDate);
        EXPECT_EQ(d->tradeForm->p_TAB_Details_Ledger_LoadedReferenceNumber, loaded);
    }
}

// A disk with no room left for the trade: the message says what happened and what to do, in sentences, and nothing
// is stored.
TEST_F(TradeForm, AnAddTheDiskHasNoRoomForSaysWhatToDoAndStoresNothing)
{
    const TradeEntryData::Form typed{"10", daysAgo(60), "12.5", "", "", "a note to take room"};
    // The file may grow no more, and its pages fill with trades until the next does not fit.
    a.p_db.scalarText(QStringLiteral("PRAGMA max_page_count = ") +
                      a.p_db.scalarText(QStringLiteral("PRAGMA page_count")));
    const TradeEntryData::Shown shown{
        QStringLiteral("ABC"),    QStringLiteral("Abc Corp"), QString(), QString(), QString(), QString(),
        QStringLiteral("20.0000")};
    for (int i = 0, full = 0; i < 1000 && !full; ++i) {
        Calc calc(a.p_db, kKey);
        full = TradeEntryData::add(a.p_db, calc, shown, typed, 1700000000 + i).status != TradeEntryData::Status::Done;
    }
    const QString before = snapshot();

    QTest::keyClicks(d->tradeForm->TAB_Details_Ledger_Shares_TextField, typed.shares);
    d->tradeForm->TAB_Details_Ledger_BuyDate_TextField->setText(typed.buyDate);
    QTest::keyClicks(d->tradeForm->TAB_Details_Ledger_BuyPrice_TextField, typed.buyPrice);
    QTest::keyClicks(d->tradeForm->TAB_Details_Ledger_tl_trade_Note_TextField, typed.note);
    press(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
    const auto messages = shownMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), (PageMessage{"Database Error",
                                             "The trade could not be added.\n"
                                             "The disk is full; make room on it and try again.",
                                             "Stop"}));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_Shares_TextField->text(), typed.shares);
}

TEST_F(TradeForm, APressIsRefusedWhileTheInfoHasUnsavedChangesAndIgnoredWithoutASymbol)
{
    const QString ref = seed({"10", daysAgo(60), "12.5", "", "", ""}, 1700000000);
    loadGrid();
    w->detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->stop();

    d->info->p_TAB_Details_Info_CanBtn_Save_EnabledTF = true;
    pressRow(rowOf(ref));
    const auto shown = shownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), (PageMessage{"Actions Required", "Save or cancel changes first.", "Caution"}));
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_Shares_TextField->text().isEmpty());
    EXPECT_TRUE(d->tradeForm->p_TAB_Details_Ledger_LoadedReferenceNumber.isEmpty());
    EXPECT_TRUE(w->detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks
                    ->isRunning()); // the grid refills, dropping the selection

    d->info->p_TAB_Details_Info_CanBtn_Save_EnabledTF = false;
    a.p_currentSelectionSymbol = QStringLiteral("Symbol");
    pressRow(rowOf(ref));
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_Shares_TextField->text().isEmpty());
}

TEST_F(TradeForm, ClearEmptiesTheFormAndTheSelectionAndStoresNothing)
{
    const QString ref = seed({"10", daysAgo(60), "12.5", daysAgo(3), "14", "note"}, 1700000000);
    pressTrade(ref);
    ASSERT_EQ(grid->selectedRow(), rowOf(ref));
    const QString before = snapshot();
    press(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeClear);
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_Shares_TextField->text().isEmpty());
    expectClosed("after Clear", today());
    EXPECT_EQ(grid->selectedRow(), -1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(TradeForm, TypedDatesAreCheckedWhenTheFieldLosesTheFocus)
{
    const QString ref = seed({"10", daysAgo(60), "12.5", daysAgo(3), "14", ""}, 1700000000);
    pressTrade(ref);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit *buyDate = d->tradeForm->TAB_Details_Ledger_BuyDate_TextField;
    QLineEdit *sellDate = d->tradeForm->TAB_Details_Ledger_SellDate_TextField;
    QLineEdit *sellPrice = d->tradeForm->TAB_Details_Ledger_SellPrice_TextField;
    QLineEdit *note = d->tradeForm->TAB_Details_Ledger_tl_trade_Note_TextField;

    // Leaves the field for the note, with the given text in it; returns the messages shown.
    auto leave = [&](QLineEdit *field, const QString &text) {
        w->activateWindow(); // a closed message leaves no window active here
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        field->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 30000));
        field->setText(text);
        shownMessages();
        note->setFocus();
        QTest::qWait(30);
        return shownMessages();
    };

    struct Case {
        QLineEdit *field;
        const char *text;
        bool refused;
    };
    const Case cases[] = {
        {buyDate, "2024-04-31", true},  {buyDate, "2024-1-15", true},    {buyDate, "2024-02-29", false},
        {sellDate, "2023-02-29", true}, {sellDate, "2024-12-31", false},
    };
    const auto left = std::make_shared<QPointer<QLineEdit>>();
    messages.readWhileShown = [left] { return *left ? (*left)->text() : QString(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field == buyDate ? "buy " : "sell ") + c.text);
        *left = c.field;
        messages.readAsShown.clear();
        const auto shown = leave(c.field, c.text);
        if (!c.refused) {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(c.field->text(), c.text);
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first(),
                  (PageMessage{"Date Error", QStringLiteral("This is an incorrect date ") + c.text, "Stop"}));
        // The typed text stays in the field while its message is read; once it is closed, today's date replaces it,
        // in focus and selected for typing over.
        EXPECT_EQ(messages.readAsShown, QStringList{c.text});
        EXPECT_EQ(c.field->text(), today());
        EXPECT_EQ(w->focusWidget(), c.field);
        EXPECT_EQ(c.field->selectedText(), today());
    }

    // Blank fields: the buy date becomes today; the sell date shuts the sell price. No message.
    EXPECT_TRUE(leave(buyDate, "  ").isEmpty());
    EXPECT_EQ(buyDate->text(), today());
    sellPrice->setText("14");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    sellDate->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sellDate->hasFocus(); }, 30000));
    sellDate->setText(" ");
    shownMessages();
    note->setFocus();
    QTest::qWait(30);
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(sellDate->text(), " ");
    EXPECT_TRUE(sellPrice->text().isEmpty());
    EXPECT_FALSE(sellPrice->isEnabled());
    EXPECT_EQ(background(sellPrice), kGrey);
}

TEST_F(TradeForm, DateFieldsHandOffToTheCalendarAndItsOkWritesIntoTheFieldItCameFrom)
{
    const QString ref = seed({"10", "2023-11-02", "12.5", "", "", ""}, 1700000000);
    pressTrade(ref);
    QLineEdit *buyDate = d->tradeForm->TAB_Details_Ledger_BuyDate_TextField;
    QLineEdit *sellDate = d->tradeForm->TAB_Details_Ledger_SellDate_TextField;
    QLineEdit *sellPrice = d->tradeForm->TAB_Details_Ledger_SellPrice_TextField;
    auto pressOk = [](WinCalendar *calendar) {
        calendar->CanvasControlsFooter()->grab(); // its paint places the OK button
        QTest::mouseClick(calendar->CanvasControlsFooter(), Qt::LeftButton, {}, QPoint(150, 20));
    };

    // The buy date opens the calendar on the selected trade's buy date, over the field.
    QTest::mousePress(buyDate, Qt::LeftButton, {}, QPoint(5, 5));
    WinCalendar *calendar = WinCalendar::existing();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->windowTitle(), "Buy Date");
    EXPECT_EQ(a.p_theDate.date(), QDate(2023, 11, 2));
    EXPECT_EQ(a.p_monthSelectedAsWord, "November");
    EXPECT_EQ(QPoint(int(a.p_CalendarLeft), int(a.p_CalendarTop)), buyDate->mapToGlobal(QPoint(0, 0)));
    a.p_theDate = QDate(2024, 3, 7).startOfDay();
    pressOk(calendar);
    EXPECT_EQ(buyDate->text(), "2024-03-07");
    EXPECT_TRUE(sellDate->text().isEmpty());
    EXPECT_FALSE(sellPrice->isEnabled());

    // The empty sell date opens a fresh calendar on today; its OK opens the sell price.
    QTest::mousePress(sellDate, Qt::LeftButton, {}, QPoint(5, 5));
    calendar = WinCalendar::existing();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->windowTitle(), "Sell Date");
    EXPECT_EQ(a.p_theDate.date(), QDate::currentDate());
    a.p_theDate = QDate(2024, 3, 8).startOfDay();
    pressOk(calendar);
    EXPECT_EQ(sellDate->text(), "2024-03-08");
    EXPECT_EQ(buyDate->text(), "2024-03-07");
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_SellDate_Button_Clear->isEnabled());
    EXPECT_TRUE(sellPrice->isEnabled());
    EXPECT_EQ(background(sellPrice), kInput);

    // A full sell date opens the calendar on that date.
    QTest::mousePress(sellDate, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(a.p_theDate.date(), QDate(2024, 3, 8));
    EXPECT_EQ(a.p_monthSelectedAsWord, "March");

    // "C" empties the sell date and price and shuts the sell price.
    sellPrice->setText("15");
    press(d->tradeForm->TAB_Details_Ledger_SellDate_Button_Clear);
    EXPECT_TRUE(sellDate->text().isEmpty());
    EXPECT_TRUE(sellPrice->text().isEmpty());
    EXPECT_FALSE(sellPrice->isEnabled());
    EXPECT_EQ(background(sellPrice), kGrey);
    EXPECT_FALSE(d->tradeForm->TAB_Details_Ledger_SellDate_Button_Clear->isEnabled());
}

TEST_F(TradeForm, KeysMoveTheFocusAlongTheForm)
{
    const QString ref = seed({"10", daysAgo(60), "12.5", daysAgo(3), "14", ""}, 1700000000);
    pressTrade(ref);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QWidget *shares = d->tradeForm->TAB_Details_Ledger_Shares_TextField;
    QWidget *buyDate = d->tradeForm->TAB_Details_Ledger_BuyDate_TextField;
    QWidget *buyPrice = d->tradeForm->TAB_Details_Ledger_BuyPrice_TextField;
    QWidget *sellDate = d->tradeForm->TAB_Details_Ledger_SellDate_TextField;
    QWidget *sellPrice = d->tradeForm->TAB_Details_Ledger_SellPrice_TextField;
    QWidget *note = d->tradeForm->TAB_Details_Ledger_tl_trade_Note_TextField;
    QWidget *clear = d->tradeForm->TAB_Details_Ledger_CanBtn_TradeClear;
    QWidget *add = d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup;
    QWidget *c = d->tradeForm->TAB_Details_Ledger_SellDate_Button_Clear;

    struct Case {
        QWidget *from;
        Qt::Key key;
        QWidget *to;
    };
    const Case cases[] = {
        {shares, Qt::Key_Escape, shares},   {buyDate, Qt::Key_Escape, shares},   {buyDate, Qt::Key_Up, shares},
        {buyDate, Qt::Key_Down, buyPrice},  {buyPrice, Qt::Key_Down, sellDate},  {buyPrice, Qt::Key_Up, buyDate},
        {buyPrice, Qt::Key_Escape, shares}, {sellDate, Qt::Key_Down, sellPrice}, {sellDate, Qt::Key_Up, buyPrice},
        {sellPrice, Qt::Key_Up, sellPrice}, {sellPrice, Qt::Key_Escape, shares}, {note, Qt::Key_Down, clear},
        {note, Qt::Key_Up, sellPrice},      {note, Qt::Key_Escape, shares},      {clear, Qt::Key_Right, add},
        {clear, Qt::Key_Down, add},         {clear, Qt::Key_Left, note},         {clear, Qt::Key_Escape, shares},
        {c, Qt::Key_Left, sellDate},        {c, Qt::Key_Right, sellPrice},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.from->objectName().toStdString() + " key " + std::to_string(k.key));
        k.from->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return k.from->hasFocus(); }, 30000));
        QTest::keyClick(k.from, k.key);
        EXPECT_TRUE(k.to->hasFocus()) << "focus on "
                                      << (QApplication::focusWidget()
                                              ? QApplication::focusWidget()->objectName().toStdString()
                                              : "nothing");
    }

    // Return on "C" empties the sell date and price.
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_SellDate_TextField->text().isEmpty());
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_SellPrice_TextField->text().isEmpty());
}

TEST_F(TradeForm, ButtonsDrawTheirLooksFromTheSymbolTheirStateAndTheHoverFlag)
{
    CanvasButton *add = d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup;
    auto fillAt = [](QWidget *b) { return b->grab().toImage().pixelColor(b->width() / 2, 3); };
    const QColor blue(0x00, 0x96, 0xFF), disabledFill(0xD4, 0xD4, 0xD4);

    EXPECT_EQ(fillAt(add), disabledFill);
    QTest::keyClicks(d->tradeForm->TAB_Details_Ledger_Shares_TextField, "1");
    QTest::keyClicks(d->tradeForm->TAB_Details_Ledger_BuyPrice_TextField, "2");
    ASSERT_TRUE(add->isEnabled());
    EXPECT_EQ(fillAt(add), blue);
    const QImage plain = add->grab().toImage();
    // The button follows the mouse itself.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(add, &enter);
    EXPECT_TRUE(add->isHover());
    EXPECT_NE(add->grab().toImage(), plain); // the larger, bold caption
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(add, &leave);
    EXPECT_FALSE(add->isHover());
    EXPECT_EQ(add->grab().toImage(), plain);

    // No symbol chosen: the disabled look although the canvas is enabled.
    a.p_currentSelectionSymbol = QStringLiteral("Symbol");
    EXPECT_EQ(fillAt(add), disabledFill);

    // "C" shows enabled while the sell date holds any text.
    QWidget *c = d->tradeForm->TAB_Details_Ledger_SellDate_Button_Clear;
    EXPECT_EQ(fillAt(c), disabledFill);
    d->tradeForm->TAB_Details_Ledger_SellDate_TextField->setText(" ");
    EXPECT_EQ(fillAt(c), blue);
}

} // namespace

TEST_F(TradeForm, APressThatTakesTheFocusFromARefusedDateDoesNothing)
{
    const QString loaded = seed({"10", daysAgo(60), "12.5", "", "", ""}, 1700000000);
    CanvasButton *add = d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup;
    CanvasButton *update = d->tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate;
    QLineEdit *buyDate = d->tradeForm->TAB_Details_Ledger_BuyDate_TextField;
    QLineEdit *sellDate = d->tradeForm->TAB_Details_Ledger_SellDate_TextField;

    struct Case {
        const char *name;
        QLineEdit *field;
        const char *date;
        CanvasButton *button;
    };
    const Case cases[] = {
        {"buy date, Add", buyDate, "2024-02-30", add},
        {"sell date, Update", sellDate, "2024-04-31", update},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pressTrade(loaded);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        c.field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.field->hasFocus(); }, 30000));
        retype(c.field, QString::fromLatin1(c.date));
        if (c.field == sellDate)
            d->tradeForm->TAB_Details_Ledger_SellPrice_TextField->setText("14");
        const QString before = snapshot();
        shownMessages();

        // The press takes the focus from the field: the date is refused, and the press stops there.
        press(c.button);
        const auto shown = shownMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first(),
                  (PageMessage{"Date Error", QStringLiteral("This is an incorrect date ") + c.date, "Stop"}));
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(c.field->text(), today());

        // The next press does what it says, with today's date.
        QCoreApplication::processEvents();
        press(c.button);
        EXPECT_TRUE(shownMessages().isEmpty());
        EXPECT_NE(snapshot(), before);
    }
    // The Add stored a copy bought today; the Update sold the loaded trade today.
    EXPECT_EQ(trades(), 2);
    EXPECT_EQ(trade(loaded, "tl_trade_sellToCloseDate"), today());
    EXPECT_EQ(
        a.p_db.scalarNumber(
            QStringLiteral("SELECT count(*) FROM %1 WHERE tl_trade_buyToOpenDate = ?").arg(DbNames::tradeLog(kKey)),
            {today()}),
        1);
}

TEST_F(TradeForm, APressedTradeLoadsItsStoredFiguresSoUpdateWithoutAChangeKeepsThem)
{
    const QString tiny = seed({"0.0005", daysAgo(60), "12.123456789", "", "", "tiny"}, 1700000000);
    const QString soldAtZero = seed({"3", daysAgo(50), "7.25", daysAgo(5), "0", "given away"}, 1700000100);

    // The grid shows the small share count, and a press loads it in full.
    loadGrid();
    EXPECT_EQ(grid->cellByCaption(rowOf(tiny), QStringLiteral("Shares")), ".0005");
    pressTrade(tiny);
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_Shares_TextField->text(), "0.0005");
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_BuyPrice_TextField->text(), "12.123456789");
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate->isEnabled());
    EXPECT_TRUE(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeDelete->isEnabled());

    const QString before = snapshot();
    press(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate);
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(TextConv::toDouble(trade(tiny, "tl_trade_buyToOpenPrice")), 12.123456789);

    // A trade sold at 0 loads its sell price, not an empty field.
    pressTrade(soldAtZero);
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_SellDate_TextField->text(), daysAgo(5));
    EXPECT_EQ(d->tradeForm->TAB_Details_Ledger_SellPrice_TextField->text(), "0");
}

TEST_F(TradeForm, ACopyOfAClosedTradeOpensNoPositionAndStoresNoNaN)
{
    const QString closed = seed({"10", daysAgo(60), "12.5", daysAgo(10), "18", "closed one"}, 1700000000);
    EXPECT_FALSE(hasPositionRow());

    pressTrade(closed);
    press(d->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
    EXPECT_TRUE(shownMessages().isEmpty());
    ASSERT_EQ(trades(), 2);
    // The client holds no open ABC trade: no position, and no figure that is not a number.
    EXPECT_FALSE(hasPositionRow());
    const QString stored = snapshot();
    EXPECT_FALSE(stored.contains(QStringLiteral("NaN"), Qt::CaseInsensitive)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << stored.toStdString();
}

namespace
{

// Tells `seen` of each event of the type, to any object, as it comes: ahead of the object and its own filters.
class EventSpy : public QObject
{
public:
    EventSpy(QEvent::Type type, std::function<void(QObject *)> seen) : m_type(type), m_seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~EventSpy() override { qApp->removeEventFilter(this); }
    EventSpy(const EventSpy &) = delete;
    EventSpy &operator=(const EventSpy &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type)
            m_seen(watched);
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QObject *)> m_seen;
};

// The program with KO followed and the intraday notice of a MetaStock import on screen, the Details page of KO
// showing: a typed date refused while the notice is open waits for it.
class TradeFormUnderANotice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.market(QStringLiteral("KO"), QStringLiteral("Coca-Cola"), QStringLiteral("60"));
        f.follow(QStringLiteral("KO"));
        w = &f.open();
        settle(*w);
        key = f.app.p_clientKey;
        f.openTrade(key, QStringLiteral("KO_1"), QStringLiteral("KO"), QStringLiteral("10"), QStringLiteral("50"));
        moreTrades();
        f.app.p_currentSelectionSymbol = QStringLiteral("KO");
        f.app.p_currentSelectionCompany = QStringLiteral("Coca-Cola");
        QTest::mouseClick(w->MenuButton_Canvas_Details, Qt::LeftButton, {}, QPoint(20, 16));
        ASSERT_EQ(w->winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
        form = w->detailsPage->tradeForm;
        loadTrades();
        if (withNotice()) {
            notice = intradayNotice(f.messages, *w, files.path());
            ASSERT_TRUE(notice);
        }
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The client's KO trades besides the open KO_1, and whether the notice is on screen when the test begins.
    virtual void moreTrades() {}
    virtual bool withNotice() const { return true; }

    void loadTrades()
    {
        ActionTimer *loader = w->detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks;
        loader->setPeriod(10);
        loader->restart();
        WAIT_TRUE(!loader->isRunning());
    }

    void pressTrade(const QString &ref) { QTest::mouseClick(tradesView(), Qt::LeftButton, {}, rowOf(ref)); }
    QWidget *tradesView() const { return w->detailsPage->tradesGrid->TAB_Details_Ledger_DataView->view()->viewport(); }
    // The middle of the trade's row in the trades grid.
    QPoint rowOf(const QString &ref) const
    {
        DataGrid *grid = w->detailsPage->tradesGrid->TAB_Details_Ledger_DataView;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellByCaption(r, QStringLiteral("Reference Number")) == ref) {
                QTableView *v = grid->view();
                return v->visualRect(v->model()->index(r, 0)).center();
            }
        ADD_FAILURE() << "no trade " << ref.toStdString();
        return {};
    }

    // The open trade KO_1 loaded, and `typed` typed into its sell date, reached with Tab from the buy price.
    void typeIntoTheSellDate(const char *typed)
    {
        pressTrade(QStringLiteral("KO_1"));
        ASSERT_EQ(form->TAB_Details_Ledger_Shares_TextField->text(), "10");
        focus(form->TAB_Details_Ledger_BuyPrice_TextField);
        QTest::keyClick(form->TAB_Details_Ledger_BuyPrice_TextField, Qt::Key_Tab);
        ASSERT_TRUE(form->TAB_Details_Ledger_SellDate_TextField->hasFocus());
        QTest::keyClicks(form->TAB_Details_Ledger_SellDate_TextField, typed);
    }

    static void focus(QWidget *field)
    {
        field->setFocus(Qt::TabFocusReason);
        WAIT_TRUE(field->hasFocus());
    }

    // The client's KO trades, one line each: shares, buy date, buy price, sell date, sell price.
    QStringList stored() const
    {
        QStringList out;
        Stmt s = f.db().prepare(QStringLiteral("SELECT tl_trade_shares, tl_trade_buyToOpenDate, "
                                               "tl_trade_buyToOpenPrice, tl_trade_sellToCloseDate, "
                                               "tl_trade_sellToClosePrice FROM %1 WHERE tl_trade_symbol = 'KO' "
                                               "ORDER BY tl_trade_referenceNumber")
                                    .arg(DbNames::tradeLog(key)));
        while (s.step()) {
            QStringList row;
            for (int c = 0; c < 5; ++c) {
                // Shares and prices as the numbers typed.
                const bool number = c % 2 == 0 && !s.text(c).isEmpty();
                row << (number ? QString::number(s.text(c).toDouble()) : s.text(c));
            }
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    static bool dateErrorShown()
    {
        const WinMessage *m = WinMessage::current();
        return m && m->isVisible() && m->windowTitle() == QStringLiteral("Date Error");
    }

    static bool calendarShown()
    {
        const WinCalendar *c = WinCalendar::existing();
        return c && c->isVisible();
    }

    // The messages read so far with this text.
    int shownTimes(const QString &text) const
    {
        int n = 0;
        for (const WinMainFixture::Notice &m : f.notices)
            n += m.text.contains(text);
        return n;
    }

    // Every control of the form, as its table makes them.
    QList<QWidget *> formControls() const
    {
        QList<QWidget *> out;
        for (const FormControl &row : DetailsTradeForm::controls()) {
            auto *c = w->findChild<QWidget *>(row.name);
            EXPECT_TRUE(c) << row.name.toStdString();
            if (c)
                out << c;
        }
        return out;
    }

    // What the form holds and shows, what the calendar would open on, and the trade the grid highlights.
    QString formState() const
    {
        QStringList out;
        for (QWidget *c : formControls()) {
            QString line = c->objectName() + (c->isEnabled() ? " enabled" : " disabled");
            if (const auto *field = qobject_cast<QLineEdit *>(c))
                line += " '" + field->text() + "'";
            out << line;
        }
        out << "loaded " + form->p_TAB_Details_Ledger_LoadedReferenceNumber
            << "caption " + form->p_TAB_Details_Ledger_CanBtn_TradeAddOrDup_Text
            << "calendar " + f.app.p_theDate.toString(Qt::ISODate)
            << "selected row " +
                   QString::number(w->detailsPage->tradesGrid->TAB_Details_Ledger_DataView->selectedRow());
        return out.join(QLatin1Char('\n'));
    }

    // What the user does to each control while the date's message waits: a press and a double press with the mouse,
    // then the keys: a date typed, the keys the form acts on or moves the focus with, and a paste.
    void pressAndTypeIntoEveryControl()
    {
        QApplication::clipboard()->setText(QStringLiteral("2024-02-03"));
        const QString before = formState();
        const QStringList start = stored();
        for (QWidget *c : formControls()) {
            SCOPED_TRACE(c->objectName().toStdString());
            QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
            QTest::mouseDClick(c, Qt::LeftButton, {}, c->rect().center());
            QTest::keyClicks(c, "20240101");
            for (const Qt::Key k :
                 {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape,
                  Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Backtab})
                QTest::keyClick(c, k);
            QTest::keyClick(c, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::processEvents();
            EXPECT_EQ(formState(), before);
            EXPECT_FALSE(calendarShown());
        }
        // A press on a trade would fill the form anew.
        pressTrade(QStringLiteral("KO_1"));
        QTest::qWait(50); // the user's next press comes many turns of the event loop later
        EXPECT_EQ(formState(), before);
        EXPECT_EQ(stored(), start);
        EXPECT_FALSE(calendarShown());
    }

    // Typed with the keys as the user does, while the notice is open: `typeUpToTheDate` fills the form up to the date
    // 2026-13-45 in `field`, which the user leaves with Tab. Until the date's message, which comes only after the
    // notice's OK, has been read and closed, the form takes no input: each of its controls pressed and typed into
    // changes nothing and stores nothing, and opens no calendar. Then today's date stands in the field, in focus; the
    // user types 2024-03-05 there, `typeAfterTheDate` types what follows it and `button` is pressed: `storedAfter`.
    void refuseThenPress(QLineEdit *field, CanvasButton *button, const std::function<void()> &typeUpToTheDate,
                         const std::function<void()> &typeAfterTheDate, const QString &storedAfter)
    {
        const QString refused = QStringLiteral("2026-13-45");
        const QString today = TextConv::todaySql();
        const QStringList start = stored();
        typeUpToTheDate();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(field->text(), refused);
        QTest::keyClick(field, Qt::Key_Tab);
        QTest::qWait(20); // the user's next keys come many turns of the event loop later

        pressAndTypeIntoEveryControl();
        EXPECT_EQ(field->text(), refused);
        EXPECT_EQ(WinMessage::current(), notice.data()) << "the date's message came before the notice was closed";

        // The notice's OK brings the date's message, once, over the refused text.
        clickOk(notice);
        WAIT_TRUE(dateErrorShown());
        WinMessage *message = WinMessage::current();
        EXPECT_EQ(message->message_Label->text(), QStringLiteral("This is an incorrect date ") + refused);
        EXPECT_EQ(message->p_iconType, "Stop");
        EXPECT_EQ(field->text(), refused);
        EXPECT_EQ(stored(), start);

        // Its OK: today's date in the field, in focus and selected, and still nothing stored.
        clickOk(message);
        WAIT_TRUE(!WinMessage::anyOpen());
        EXPECT_EQ(shownTimes(QStringLiteral("This is an incorrect date")), 1);
        EXPECT_EQ(field->text(), today);
        EXPECT_EQ(w->focusWidget(), field);
        EXPECT_EQ(field->selectedText(), today);
        EXPECT_EQ(stored(), start);

        // The form goes on: the date the user types now is the one stored.
        w->activateWindow(); // a closed message leaves no window active here
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClicks(field, "20240305");
        ASSERT_EQ(field->text(), "2024-03-05");
        typeAfterTheDate();
        ASSERT_FALSE(HasFatalFailure());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
        WAIT_TRUE(stored().contains(storedAfter));
        EXPECT_FALSE(WinMessage::anyOpen());
        EXPECT_EQ(shownTimes(QStringLiteral("This is an incorrect date")), 1);
    }

    QTemporaryDir files;
    WinMainFixture f;
    WinMain *w = nullptr;
    DetailsTradeForm *form = nullptr;
    QString key;
    QPointer<WinMessage> notice;
};

} // namespace

TEST_F(TradeFormUnderANotice, ARefusedBuyDateHoldsTheFormUntilItsMessageIsClosed)
{
    DetailsTradeForm &t = *form;
    refuseThenPress(
        t.TAB_Details_Ledger_BuyDate_TextField, t.TAB_Details_Ledger_CanBtn_TradeAddOrDup,
        [&] {
            // A copy of the open trade, its sell date open and empty.
            pressTrade(QStringLiteral("KO_1"));
            ASSERT_TRUE(t.TAB_Details_Ledger_SellDate_TextField->isEnabled());
            focus(t.TAB_Details_Ledger_Shares_TextField);
            QTest::keyClick(t.TAB_Details_Ledger_Shares_TextField, Qt::Key_Home);
            QTest::keyClick(t.TAB_Details_Ledger_Shares_TextField, Qt::Key_End, Qt::ShiftModifier);
            QTest::keyClicks(t.TAB_Details_Ledger_Shares_TextField, "7");
            QTest::keyClick(t.TAB_Details_Ledger_Shares_TextField, Qt::Key_Tab);
            ASSERT_TRUE(t.TAB_Details_Ledger_BuyDate_TextField->hasFocus());
            QTest::keyClicks(t.TAB_Details_Ledger_BuyDate_TextField, "20261345");
        },
        [&] {
            QTest::keyClick(t.TAB_Details_Ledger_BuyDate_TextField, Qt::Key_Tab);
            ASSERT_TRUE(t.TAB_Details_Ledger_BuyPrice_TextField->hasFocus());
            QTest::keyClicks(t.TAB_Details_Ledger_BuyPrice_TextField, "390");
        },
        "7|2024-03-05|390||");
    EXPECT_EQ(stored(), (QStringList{"10|2024-01-02|50||", "7|2024-03-05|390||"}));
}

TEST_F(TradeFormUnderANotice, ARefusedSellDateHoldsTheFormUntilItsMessageIsClosed)
{
    DetailsTradeForm &t = *form;
    refuseThenPress(
        t.TAB_Details_Ledger_SellDate_TextField, t.TAB_Details_Ledger_CanBtn_TradeUpdate,
        [&] { typeIntoTheSellDate("20261345"); },
        [&] {
            QTest::mouseClick(t.TAB_Details_Ledger_SellPrice_TextField, Qt::LeftButton, {}, QPoint(5, 5));
            ASSERT_TRUE(t.TAB_Details_Ledger_SellPrice_TextField->hasFocus());
            QTest::keyClicks(t.TAB_Details_Ledger_SellPrice_TextField, "400");
        },
        "10|2024-01-02|50|2024-03-05|400");
    EXPECT_EQ(stored(), QStringList{"10|2024-01-02|50|2024-03-05|400"});
}

// The calendar opened on a refused date takes the focus from the field, which refuses it: the calendar goes with no
// pick, the form holds, and the date's message comes once, after the notice. The calendar is gone before the message
// comes up: one that stayed (it stays above every window) would stand over the message and the held form for as long
// as the window system let it keep the keys.
TEST_F(TradeFormUnderANotice, ADateRefusedAsTheCalendarOpensTakesNoPickAndIsToldOnce)
{
    DetailsTradeForm &t = *form;
    QLineEdit *buyDate = t.TAB_Details_Ledger_BuyDate_TextField;
    QStringList seen; // what is on screen as the buy date loses the focus, and as the "Date Error" comes up
    const EventSpy focusLost(QEvent::FocusOut, [&](QObject *o) {
        if (o == buyDate)
            seen << (calendarShown() ? "the calendar as the field loses the focus" : "no calendar as it loses it");
    });
    const EventSpy messageShown(QEvent::Show, [&](QObject *o) {
        if (auto *m = qobject_cast<WinMessage *>(o); m && m->windowTitle() == QStringLiteral("Date Error"))
            seen << (calendarShown() ? "the calendar as the message comes up" : "no calendar as it comes up");
    });
    focus(t.TAB_Details_Ledger_Shares_TextField);
    QTest::keyClicks(t.TAB_Details_Ledger_Shares_TextField, "7");
    QTest::keyClick(t.TAB_Details_Ledger_Shares_TextField, Qt::Key_Tab);
    ASSERT_TRUE(buyDate->hasFocus());
    QTest::keyClicks(buyDate, "20261345");
    // A press on the field asks for the calendar, which opens in its turn, once the notice is closed.
    QTest::mouseClick(buyDate, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(20);
    EXPECT_TRUE(!WinCalendar::existing() || !WinCalendar::existing()->isVisible()) << "opened under the notice";
    EXPECT_EQ(buyDate->text(), QStringLiteral("2026-13-45"));

    // The calendar takes the focus from the refused text, and the refusal closes it: no pick, one message.
    clickOk(notice);
    WAIT_TRUE(dateErrorShown());
    EXPECT_EQ(seen, (QStringList{"the calendar as the field loses the focus", "no calendar as it comes up"}));
    EXPECT_FALSE(calendarShown());
    EXPECT_EQ(buyDate->text(), QStringLiteral("2026-13-45"));
    clickOk(WinMessage::current());
    WAIT_TRUE(!WinMessage::anyOpen());
    EXPECT_EQ(shownTimes(QStringLiteral("This is an incorrect date")), 1);
    EXPECT_EQ(buyDate->text(), TextConv::todaySql());
    EXPECT_EQ(w->focusWidget(), buyDate);
}

// The page shown again while the date's message waits resets the form: the message's close then writes today's date
// over nothing, so the form stays as the reset left it, closed, its sell price shut.
TEST_F(TradeFormUnderANotice, ARefusalOfAFormResetMeanwhileWritesNothingOverIt)
{
    DetailsTradeForm &t = *form;
    typeIntoTheSellDate("20261345");
    ASSERT_EQ(t.TAB_Details_Ledger_SellDate_TextField->text(), QStringLiteral("2026-13-45"));
    QTest::keyClick(t.TAB_Details_Ledger_SellDate_TextField, Qt::Key_Tab);
    QTest::qWait(20);

    QTest::mouseClick(w->MenuButton_Canvas_Stocks, Qt::LeftButton, {}, QPoint(20, 16));
    QTest::mouseClick(w->MenuButton_Canvas_Details, Qt::LeftButton, {}, QPoint(20, 16));
    ASSERT_EQ(w->winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
    ASSERT_TRUE(t.TAB_Details_Ledger_Shares_TextField->text().isEmpty());
    const QString reset = formState();

    clickOk(notice);
    WAIT_TRUE(dateErrorShown());
    clickOk(WinMessage::current());
    WAIT_TRUE(!WinMessage::anyOpen());
    EXPECT_EQ(formState(), reset);
    EXPECT_TRUE(t.TAB_Details_Ledger_SellDate_TextField->text().isEmpty());
    EXPECT_FALSE(t.TAB_Details_Ledger_SellPrice_TextField->isEnabled());
    EXPECT_EQ(stored(), QStringList{"10|2024-01-02|50||"});
}

// Unsaved Info edits refuse a press on a trade: two presses while the notice is open say so once.
TEST_F(TradeFormUnderANotice, TradePressesOverUnsavedInfoEditsAskOnceToSaveOrCancel)
{
    QLineEdit *resource = w->detailsPage->info->TAB_Details_Info_TextField_Resource;
    focus(resource);
    QTest::keyClicks(resource, "x");
    ASSERT_TRUE(w->detailsPage->info->p_TAB_Details_Info_CanBtn_Save_EnabledTF);
    pressTrade(QStringLiteral("KO_1"));
    QTest::qWait(20);
    pressTrade(QStringLiteral("KO_1"));
    QTest::qWait(20);
    EXPECT_TRUE(form->TAB_Details_Ledger_Shares_TextField->text().isEmpty());

    clickOk(notice);
    WAIT_TRUE(WinMessage::current() && WinMessage::current() != notice.data());
    EXPECT_EQ(WinMessage::current()->message_Label->text(), QStringLiteral("Save or cancel changes first."));
    clickOk(WinMessage::current());
    WAIT_TRUE(!WinMessage::anyOpen());
    EXPECT_EQ(shownTimes(QStringLiteral("Save or cancel changes first.")), 1);
    EXPECT_TRUE(form->TAB_Details_Ledger_Shares_TextField->text().isEmpty());

    // Asked again once read, it is said again.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    pressTrade(QStringLiteral("KO_1"));
    WAIT_TRUE(WinMessage::current());
    clickOk(WinMessage::current());
    WAIT_TRUE(!WinMessage::anyOpen());
    EXPECT_EQ(shownTimes(QStringLiteral("Save or cancel changes first.")), 2);
}

namespace
{

// The Details page of KO with three trades of the client and no notice on screen: the open KO_1 (10 at 50 bought
// 2024-01-02, no note), the open KO_2 and the closed KO_3.
class TradeFormOfThreeTrades : public TradeFormUnderANotice
{
protected:
    void moreTrades() override
    {
        f.db().exec(QStringLiteral("INSERT INTO %1 (tl_trade_referenceNumber, tl_trade_symbol, tl_trade_shares, "
                                   "tl_trade_buyToOpenDate, tl_trade_buyToOpenPrice, tl_trade_sellToCloseDate, "
                                   "tl_trade_sellToClosePrice, tl_trade_note, tl_trade_amountInvested_initialCost) "
                                   "VALUES ('KO_2', 'KO', '20', '2024-02-03', '55', '', '', 'second', '1100'), "
                                   "('KO_3', 'KO', '5', '2023-03-04', '40', '2023-09-10', '45', 'sold', '200')")
                        .arg(DbNames::tradeLog(key)));
    }
    bool withNotice() const override { return false; }
    // The calendar hides when it loses the keys, and stays for its next use.
    void TearDown() override { delete WinCalendar::existing(); }

    // A click as the user's: the window under the mouse takes the press, and the window system then makes that window
    // the active one when it was not (a message, the notice or the calendar had the keys).
    void userClick(QWidget *target, const QPoint &at)
    {
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QWidget *window = target->window();
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            WAIT_TRUE(QApplication::activeWindow() == window);
        }
    }

    // Shares, buy date, buy price, sell date, sell price and note, the numbers as numbers.
    static QStringList asRead(QStringList values)
    {
        for (const int number : {0, 2, 4})
            if (!values[number].isEmpty())
                values[number] = QString::number(values[number].toDouble());
        return values;
    }
    // What the form's six fields show.
    QStringList shown() const
    {
        const DetailsTradeForm &t = *form;
        return asRead({t.TAB_Details_Ledger_Shares_TextField->text(), t.TAB_Details_Ledger_BuyDate_TextField->text(),
                       t.TAB_Details_Ledger_BuyPrice_TextField->text(), t.TAB_Details_Ledger_SellDate_TextField->text(),
                       t.TAB_Details_Ledger_SellPrice_TextField->text(),
                       t.TAB_Details_Ledger_tl_trade_Note_TextField->text()});
    }
    // What the trade log holds of a trade in the same six.
    QStringList storedTrade(const QString &ref) const
    {
        Stmt s =
            f.db().prepare(QStringLiteral("SELECT tl_trade_shares, tl_trade_buyToOpenDate, tl_trade_buyToOpenPrice, "
                                          "tl_trade_sellToCloseDate, tl_trade_sellToClosePrice, tl_trade_note "
                                          "FROM %1 WHERE tl_trade_referenceNumber = ?")
                               .arg(DbNames::tradeLog(key)));
        s.bind(1, ref);
        if (!s.step())
            return {};
        QStringList out;
        for (int c = 0; c < 6; ++c)
            out << s.text(c);
        return asRead(out);
    }
    QStringList everyTrade() const
    {
        QStringList out;
        for (const char *ref : {"KO_1", "KO_2", "KO_3"})
            out << QString::fromLatin1(ref) + ": " + storedTrade(QString::fromLatin1(ref)).join(QLatin1Char('|'));
        return out;
    }

    // The pressed trade shows as stored, its sell price open only with a sell date; Update, pressed then, writes it
    // back as it was and says nothing.
    void expectShownAsStoredAndKeptByUpdate(const QString &pressed, const QStringList &start)
    {
        DetailsTradeForm &t = *form;
        EXPECT_EQ(shown(), storedTrade(pressed));
        EXPECT_EQ(t.TAB_Details_Ledger_SellPrice_TextField->isEnabled(), !storedTrade(pressed).value(3).isEmpty());
        EXPECT_EQ(t.p_TAB_Details_Ledger_LoadedReferenceNumber, pressed);
        const qsizetype told = f.notices.size();
        userClick(t.TAB_Details_Ledger_CanBtn_TradeUpdate, QPoint(10, 10));
        ASSERT_TRUE(f.messages.waitAnswered());
        for (qsizetype i = told; i < f.notices.size(); ++i)
            ADD_FAILURE() << "Update said: " << f.notices[i].text.toStdString();
        EXPECT_TRUE(t.TAB_Details_Ledger_Shares_TextField->text().isEmpty()) << "Update stored nothing";
        EXPECT_EQ(everyTrade(), start);
    }
};

// A typed date refused in the open trade KO_1, then a press on a row: the date field left with Tab holding 2026-13-99,
// whether the intraday notice is open as the refusal comes, and the trade whose row is pressed once the "Date Error"
// has been closed.
struct RefusedThenPressed {
    const char *name;
    bool sellDate; // else the buy date
    bool underANotice;
    const char *pressed;
};

void PrintTo(const RefusedThenPressed &c, std::ostream *os)
{
    *os << c.name;
}

class RowPressAfterARefusal : public TradeFormOfThreeTrades, public ::testing::WithParamInterface<RefusedThenPressed>
{
protected:
    bool withNotice() const override { return GetParam().underANotice; }
};

} // namespace

// The refused field is given the focus back once its message is closed, in a window that is then not active (the
// message had it): the field takes it as the window is active again, which a press on a row brings only after the row
// has been taken. The row's trade shows as stored all the same, and Update, pressed next, writes it back as it was and
// says nothing.
TEST_P(RowPressAfterARefusal, ShowsThePressedTradeAsStoredAndUpdateKeepsIt)
{
    const RefusedThenPressed &c = GetParam();
    DetailsTradeForm &t = *form;
    const QString pressed = QString::fromLatin1(c.pressed);
    const QStringList start = everyTrade();
    QLineEdit *field = c.sellDate ? t.TAB_Details_Ledger_SellDate_TextField : t.TAB_Details_Ledger_BuyDate_TextField;
    QLineEdit *before = c.sellDate ? t.TAB_Details_Ledger_BuyPrice_TextField : t.TAB_Details_Ledger_Shares_TextField;

    // KO_1 pressed, the field reached with Tab from the one before it and the date typed over what Tab selected.
    userClick(tradesView(), rowOf(QStringLiteral("KO_1")));
    ASSERT_EQ(shown(), storedTrade(QStringLiteral("KO_1")));
    userClick(before, QPoint(5, 5));
    ASSERT_TRUE(before->hasFocus());
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "20261399");
    ASSERT_EQ(field->text(), QStringLiteral("2026-13-99"));
    QTest::keyClick(field, Qt::Key_Tab);

    // The "Date Error" (after the notice, when one is open) read and closed with its OK.
    f.messages.leaveWindowsOpen(false);
    ASSERT_TRUE(f.messages.waitAnswered());
    EXPECT_EQ(shownTimes(QStringLiteral("This is an incorrect date 2026-13-99")), 1);
    EXPECT_EQ(field->text(), TextConv::todaySql());

    // The press on the row, which the window takes before it is active again.
    ASSERT_NE(QApplication::activeWindow(), w);
    userClick(tradesView(), rowOf(pressed));
    expectShownAsStoredAndKeptByUpdate(pressed, start);
}

namespace
{

const RefusedThenPressed kRefusedThenPressed[] = {
    {"SellDateThenAnotherOpenTrade", true, false, "KO_2"},
    {"SellDateThenAClosedTrade", true, false, "KO_3"},
    {"SellDateThenTheSameTrade", true, false, "KO_1"},
    {"SellDateUnderANoticeThenAnotherOpenTrade", true, true, "KO_2"},
    {"SellDateUnderANoticeThenAClosedTrade", true, true, "KO_3"},
    {"SellDateUnderANoticeThenTheSameTrade", true, true, "KO_1"},
    {"BuyDateThenAnotherOpenTrade", false, false, "KO_2"},
    {"BuyDateThenAClosedTrade", false, false, "KO_3"},
    {"BuyDateThenTheSameTrade", false, false, "KO_1"},
    {"BuyDateUnderANoticeThenAnotherOpenTrade", false, true, "KO_2"},
    {"BuyDateUnderANoticeThenAClosedTrade", false, true, "KO_3"},
    {"BuyDateUnderANoticeThenTheSameTrade", false, true, "KO_1"},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Refusals, RowPressAfterARefusal, ::testing::ValuesIn(kRefusedThenPressed),
                         [](const ::testing::TestParamInfo<RefusedThenPressed> &info) {
                             return std::string(info.param.name);
                         });

// The calendar a press on the empty sell date opened has the keys: a press on another open trade's row is taken before
// the window is active again and gives the sell date field its focus back. That trade shows as stored.
TEST_F(TradeFormOfThreeTrades, ARowPressedWhileTheCalendarHasTheKeysShowsItsTradeAsStored)
{
    const QStringList start = everyTrade();
    QLineEdit *sellDate = form->TAB_Details_Ledger_SellDate_TextField;
    userClick(tradesView(), rowOf(QStringLiteral("KO_1")));
    QTest::mouseClick(sellDate, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(sellDate->text(), TextConv::todaySql()) << "a press on the empty field fills in today";
    WAIT_TRUE(WinCalendar::existing() && QApplication::activeWindow() == WinCalendar::existing());

    userClick(tradesView(), rowOf(QStringLiteral("KO_2")));
    EXPECT_EQ(w->focusWidget(), sellDate);
    expectShownAsStoredAndKeptByUpdate(QStringLiteral("KO_2"), start);
}

// A press on the empty sell date while the calendar of the buy date has the keys: the window takes it before it is
// active again, and the focus it gives the field then is the press's, on the trade it shows: today is filled in.
TEST_F(TradeFormOfThreeTrades, APressOnTheEmptySellDateOfAWindowNotActiveFillsInToday)
{
    userClick(tradesView(), rowOf(QStringLiteral("KO_1")));
    QTest::mouseClick(form->TAB_Details_Ledger_BuyDate_TextField, Qt::LeftButton, {}, QPoint(5, 5));
    WAIT_TRUE(WinCalendar::existing() && QApplication::activeWindow() == WinCalendar::existing());
    ASSERT_TRUE(form->TAB_Details_Ledger_SellDate_TextField->text().isEmpty());

    userClick(form->TAB_Details_Ledger_SellDate_TextField, QPoint(5, 5));
    EXPECT_TRUE(form->TAB_Details_Ledger_SellDate_TextField->hasFocus());
    EXPECT_EQ(form->TAB_Details_Ledger_SellDate_TextField->text(), TextConv::todaySql());
    EXPECT_TRUE(form->TAB_Details_Ledger_SellPrice_TextField->isEnabled());
}
