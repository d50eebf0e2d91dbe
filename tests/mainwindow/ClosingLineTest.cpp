// A run's closing line can be read whole: every reason and every symbol it names is on the banner, at no smaller a
// size than the pages' own text, or in the window a press on the banner opens; the line stays until that press.
#include "admin/WinAdmin.h"
#include "admin/WinBackups.h"
#include "mainwindow/StatusBanner.h"
#include "mainwindow/WinBannerText.h"
#include "mainwindow/WinMain.h"
#include "marketdata/MarketDataJobs.h"
#include "support/LocalService.h"
#include "support/WinMainFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

QString symbolAt(int i)
{
    return QStringLiteral("SYM%1").arg(i, 2, 10, QLatin1Char('0'));
}

// A reason as wordy as a service's own, different for each symbol.
QString reasonFor(const QString &symbol)
{
    return QStringLiteral("Error: Ticker '%1' not found. The service lists no ticker of this name on any exchange it "
                          "covers; check the spelling, or whether the company now trades under another ticker.")
        .arg(symbol);
}

// Tiingo knows none of the symbols.
LocalService::Reply unknownTickers(const httplib::Request &req)
{
    static const QRegularExpression daily(QStringLiteral("^/tiingo/daily/([^/]+)/prices$"));
    const QRegularExpressionMatch m = daily.match(QString::fromStdString(req.path));
    if (!m.hasMatch())
        return {404, "{}"};
    return {404, "{\"detail\":\"" + reasonFor(m.captured(1)).toStdString() + "\"}"};
}

class ClosingLine : public ::testing::Test
{
protected:
    ClosingLine() : service(unknownTickers)
    {
        f.pointServicesAt(service.baseUrl());
        f.setSetting(QStringLiteral("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds"), QStringLiteral("0"));
        for (int i = 1; i <= kMost; ++i) {
            f.market(symbolAt(i), QStringLiteral("Company %1").arg(i), QStringLiteral("10.00"));
            f.follow(symbolAt(i));
        }
    }
    WinMain &open()
    {
        WinMain &w = f.open();
        settle(w);
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        spy = std::make_unique<QSignalSpy>(&w.marketDataJobs(), &MarketDataJobs::jobFinished);
        // No time for the user to read each progress line: the runs are many.
        MarketDataSettings settings = w.marketDataJobs().settings();
        settings.progressPauseMs = 0;
        w.marketDataJobs().setSettings(settings);
        return w;
    }
    void runJob(WinMain &w, const QStringList &symbols)
    {
        const qsizetype before = spy->size();
        ASSERT_TRUE(w.marketDataJobs().start(MarketDataJob::TiingoPrices, symbols, QStringLiteral("KEY")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return spy->size() > before; }, 30000));
    }
    static void resizeTo(WinMain &w, QSize size)
    {
        w.resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.size() == size; }, 30000));
        QCoreApplication::processEvents();
    }

    static constexpr int kMost = 20;
    LocalService service;
    WinMainFixture f;
    std::unique_ptr<QSignalSpy> spy;
};

// What the band shows of the symbols: those named whole on its lines. The band's text lies in the window, above
// every other control there, at no smaller a size than the pages' text.
QStringList symbolsOnTheBand(WinMain &w, int pageTextSize)
{
    const StatusBanner &banner = *w.banner;
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
    EXPECT_GE(banner.p_Banner_Canvas_Fontsize, pageTextSize);
    const QRect text = banner.textRect();
    EXPECT_TRUE(QRect(QPoint(0, 0), w.Banner_Canvas->size()).contains(text));
    const QRect inWindow(w.Banner_Canvas->mapTo(&w, text.topLeft()), text.size());
    EXPECT_TRUE(w.rect().contains(inWindow));
    for (const QPoint corner : {inWindow.topLeft(), inWindow.bottomRight(), inWindow.center()})
        EXPECT_EQ(w.childAt(corner), w.Banner_Canvas);
    const QStringList lines = banner.shownLines();
    EXPECT_FALSE(lines.isEmpty());
    // A band that could not show everything says so on its last line.
    EXPECT_EQ(!banner.showsWhole(), lines.last().endsWith(StatusBanner::kMoreSign));
    QStringList shown;
    const QString drawn = lines.join(QLatin1Char(' '));
    for (int i = 1; i <= 20; ++i)
        if (drawn.contains(QLatin1Char('"') + symbolAt(i) + QLatin1Char('"')))
            shown << symbolAt(i);
    return shown;
}

} // namespace

TEST_F(ClosingLine, EveryReasonOfOneToTwentyIsReadWholeAtBothSizesUntilThePressOnTheBanner)
{
    WinMain &w = open();
    const int pageTextSize = QFontInfo(w.font()).pixelSize();
    const QSize sizes[] = {QSize(WinMain::DesignWidth, WinMain::DesignHeight), QSize(1422, 900)};
    const auto pressBanner = [&w] {
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, w.Banner_Canvas->geometry().center());
    };
    for (int n = 1; n <= kMost; ++n) {
        SCOPED_TRACE(testing::Message() << n << " reasons");
        QStringList symbols;
        for (int i = 1; i <= n; ++i)
            symbols << symbolAt(i);
        runJob(w, symbols);
        const QString line = w.banner->p_Banner_Canvas_Message;
        ASSERT_TRUE(w.banner->holdsClosingLine()) << line.toStdString();
        // The line holds every symbol with its whole reason, which in the list goes without its own full stop.
        for (const QString &symbol : symbols)
            EXPECT_TRUE(
                line.contains(QLatin1Char('"') + symbol + QStringLiteral("\": ") + reasonFor(symbol).chopped(1)))
                << symbol.toStdString() << " in " << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String(".;"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String(" more"))) << line.toStdString();

        // At both sizes, what the band does not show whole it shows after its press; the press goes at the
        // design size for one line, at the larger for the next.
        const QSize pressedAt = sizes[n % 2];
        for (const QSize size : {sizes[1 - n % 2], pressedAt}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
            resizeTo(w, size);
            const QStringList onBand = symbolsOnTheBand(w, pageTextSize);
            if (size != pressedAt)
                continue;
            const bool whole = w.banner->showsWhole();
            if (whole) {
                EXPECT_EQ(onBand, symbols);
            }
            pressBanner();
            EXPECT_FALSE(w.Banner_Canvas->isVisible()) << "the press on the banner dismisses it";
            WinBannerText *window = WinBannerText::existing();
            if (whole) {
                EXPECT_TRUE(!window || !window->isVisible()) << "a line shown whole needs no window";
                continue;
            }
            ASSERT_TRUE(window && window->isVisible());
            QPlainTextEdit *area = window->BannerText_TextArea;
            EXPECT_EQ(area->toPlainText(), line);
            EXPECT_GE(QFontInfo(area->font()).pixelSize(), pageTextSize);
            EXPECT_TRUE(area->isReadOnly());
            EXPECT_TRUE(area->textInteractionFlags() & Qt::TextSelectableByMouse);
            QTest::mouseClick(window->Close_Button, Qt::LeftButton);
            EXPECT_FALSE(window->isVisible());
        }
        // The next run starts from an empty banner, as the download buttons leave it.
        w.banner->clear();
    }
}

// The window a press opens scrolls through the whole line and copies it, by its button or by the keys.
TEST_F(ClosingLine, TheWindowOfTheWholeLineScrollsAndCopies)
{
    WinMain &w = open();
    QStringList symbols;
    for (int i = 1; i <= kMost; ++i)
        symbols << symbolAt(i);
    runJob(w, symbols);
    const QString line = w.banner->p_Banner_Canvas_Message;
    ASSERT_FALSE(w.banner->showsWhole());
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, w.Banner_Canvas->geometry().center());
    WinBannerText *window = WinBannerText::existing();
    ASSERT_TRUE(window && window->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QPlainTextEdit *area = window->BannerText_TextArea;

    // The end of the line is reached by scrolling.
    QScrollBar *scroll = area->verticalScrollBar();
    const auto lastShown = [area] {
        return area->cursorForPosition(QPoint(area->viewport()->width() - 5, area->viewport()->height() - 5))
            .position();
    };
    EXPECT_GT(scroll->maximum(), 0);
    const int before = lastShown();
    EXPECT_LT(before, line.size() - 200);
    scroll->setValue(scroll->maximum());
    EXPECT_GT(lastShown(), line.size() - 200);

    QApplication::clipboard()->clear();
    QTest::mouseClick(window->Copy_Button, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), line);

    QApplication::clipboard()->clear();
    area->setFocus();
    QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), line);
}

namespace
{

// Tiingo knows K1 to K5 and none of U01 to U40; a request waits while `hold` is set.
std::atomic<bool> hold{false};
std::atomic<bool> held{false};

LocalService::Reply knownAndUnknown(const httplib::Request &req)
{
    static const QRegularExpression daily(QStringLiteral("^/tiingo/daily/([^/]+)/prices$"));
    const QString symbol = daily.match(QString::fromStdString(req.path)).captured(1);
    held = true;
    for (int i = 0; i < 6000 && hold; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (symbol.startsWith(QLatin1Char('K')))
        return {200, "[{\"date\":\"" + QDate::currentDate().addDays(-1).toString(Qt::ISODate).toStdString() +
                         "T00:00:00.000Z\",\"close\":" + std::to_string(20 + symbol.mid(1).toInt()) + "}]"};
    return {404, "{\"detail\":\"" + reasonFor(symbol).toStdString() + "\"}"};
}

class ClosingLineThroughAdministration : public ::testing::Test
{
protected:
    ClosingLineThroughAdministration() : service(knownAndUnknown)
    {
        f.pointServicesAt(service.baseUrl());
        f.setSetting(QStringLiteral("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds"), QStringLiteral("0"));
        for (int i = 1; i <= 5; ++i)
            symbols << QStringLiteral("K%1").arg(i);
        for (int i = 1; i <= 40; ++i)
            symbols << QStringLiteral("U%1").arg(i, 2, 10, QLatin1Char('0'));
        for (const QString &symbol : std::as_const(symbols)) {
            f.market(symbol, QStringLiteral("Company ") + symbol, QStringLiteral("10.00"));
            f.follow(symbol);
        }
    }
    ~ClosingLineThroughAdministration() override { hold = false; }

    static void click(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5)); }

    LocalService service;
    WinMainFixture f;
    QStringList symbols;
};

} // namespace

// A run's closing line stays through a visit to the administration window, whose close recalculates the figures,
// whether the run ended before the visit or behind the window (Backups opened from it or not); only the user's
// press on the banner dismisses it.
TEST_F(ClosingLineThroughAdministration, TheLineStaysUntilThePressOnTheBanner)
{
    struct Case {
        const char *name;
        bool endsBehind; // the run ends while the administration window is open
        bool backups;    // Backups is opened from it, and closed, meanwhile
        bool dismissed;  // the user pressed the banner before the visit
    };
    const Case cases[] = {
        {"a run that ends behind the administration window", true, false, false},
        {"a run that ends behind Backups", true, true, false},
        {"a line shown before the visit", false, false, false},
        {"a line shown before a visit to Backups", false, true, false},
        {"a line dismissed before the visit", false, false, true},
    };
    WinMain &w = f.open();
    settle(w);
    MarketDataJobs &jobs = w.marketDataJobs();
    // No time for the user to read each progress line.
    MarketDataSettings settings = jobs.settings();
    settings.progressPauseMs = 0;
    jobs.setSettings(settings);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // As a download button leaves it.
        w.banner->clear();
        hold = true;
        held = false;
        const JobEnds ends(jobs, MarketDataJob::TiingoPrices);
        ASSERT_TRUE(jobs.start(MarketDataJob::TiingoPrices, symbols, QStringLiteral("KEY")));
        ASSERT_TRUE(QTest::qWaitFor([] { return held.load(); }, 30000));
        QString line;
        const auto runEnds = [&] {
            hold = false;
            ASSERT_TRUE(ends.waitFor());
            line = w.banner->p_Banner_Canvas_Message;
            ASSERT_TRUE(w.banner->holdsClosingLine()) << line.left(100).toStdString();
            EXPECT_TRUE(line.contains(QStringLiteral(" 5 prices stored, 40 skipped: ")))
                << line.left(100).toStdString();
        };
        if (!c.endsBehind) {
            runEnds();
            ASSERT_FALSE(HasFatalFailure());
            if (c.dismissed)
                QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, w.Banner_Canvas->geometry().center());
        }
        click(w.MenuButton_Canvas_Admin);
        WinAdmin *admin = WinAdmin::existing();
        ASSERT_TRUE(admin && admin->isVisible());
        EXPECT_FALSE(w.isVisible());
        if (c.backups) {
            click(admin->Client_CanBtn_Backups);
            ASSERT_TRUE(WinBackups::existing() && WinBackups::existing()->isVisible());
        }
        if (c.endsBehind) {
            runEnds();
            ASSERT_FALSE(HasFatalFailure());
        }
        if (c.backups) {
            WinBackups::existing()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(admin->isVisible());
        }
        admin->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w.isVisible());
        // The close's recalculation has ended.
        settle(w);
        if (c.dismissed) {
            EXPECT_FALSE(w.Banner_Canvas->isVisible()) << w.banner->p_Banner_Canvas_Message.left(100).toStdString();
            continue;
        }
        EXPECT_TRUE(w.Banner_Canvas->isVisible());
        EXPECT_TRUE(w.banner->p_Banner_Canvas_Message == line)
            << w.banner->p_Banner_Canvas_Message.left(100).toStdString();
        EXPECT_TRUE(w.banner->holdsClosingLine());
    }
}
