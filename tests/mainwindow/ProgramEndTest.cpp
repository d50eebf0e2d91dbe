// Nothing of the program runs past its end, whatever the event loop still holds: every timer of its windows, found as
// they are at run time (each page's loaders and a load's next slice, the saves, the button updates, the window's
// showing of a job's stores), comes due after the end and neither reaches the database nor tells anything.
#include "pages/PageHost.h"
#include "platform/ActionTimer.h"
#include "support/WinMainFixture.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <sqlcipher/sqlite3.h>

#include <functional>

namespace
{

// A timer of a window, fired now, and whether it has come due since.
struct Due {
    QString name;
    std::function<void()> fire;
    std::shared_ptr<bool> fired = std::make_shared<bool>(false);
};

QString nameOf(const QObject *timer)
{
    QString name = timer->objectName();
    for (const QObject *o = timer->parent(); name.isEmpty() && o; o = o->parent())
        if (!o->objectName().isEmpty())
            name = QStringLiteral("a timer of ") + o->objectName();
    return name.isEmpty() ? QStringLiteral("a timer") : name;
}

// Every ActionTimer and QTimer the program's windows hold now.
QList<Due> everyTimer()
{
    QList<Due> out;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (ActionTimer *t : top->findChildren<ActionTimer *>()) {
            Due d{nameOf(t), {}};
            QObject::connect(t, &ActionTimer::action, t, [fired = d.fired] { *fired = true; });
            d.fire = [t = QPointer<ActionTimer>(t)] {
                if (t) {
                    t->setPeriod(0);
                    t->restart();
                }
            };
            out << d;
        }
        for (QTimer *t : top->findChildren<QTimer *>()) {
            Due d{nameOf(t), {}};
            QObject::connect(t, &QTimer::timeout, t, [fired = d.fired, t] {
                *fired = true;
                t->stop();
            });
            d.fire = [t = QPointer<QTimer>(t)] {
                if (t)
                    t->start(0);
            };
            out << d;
        }
    }
    return out;
}

int countStatement(unsigned, void *count, void *, void *)
{
    ++*static_cast<int *>(count);
    return 0;
}

} // namespace

TEST(ProgramEnd, NoTimerOfTheWindowsRunsPastTheEnd)
{
    WinMainFixture f;
    const QString ann = f.addClient(QStringLiteral("ann@example.com"));
    f.selectOnly(QStringLiteral("ann@example.com"));
    for (int i = 0; i < 50; ++i) {
        const QString symbol = QStringLiteral("S%1").arg(i);
        f.market(symbol, QStringLiteral("Company %1").arg(i), QStringLiteral("10"));
        f.follow(symbol);
        f.openTrade(ann, QStringLiteral("R%1").arg(i), symbol, QStringLiteral("5"), QStringLiteral("9"));
    }
    f.open();
    settle(*f.window);
    // Each page shown, its loaders armed and run as the user's press on its menu button runs them.
    for (const int page : {Pages::Details, Pages::MyStats, Pages::MyTrades, Pages::MarketData, Pages::Stocks}) {
        f.window->showPageMarked(page);
        settle(*f.window);
    }
    const QList<Due> timers = everyTimer();
    ASSERT_FALSE(timers.isEmpty());
    const qsizetype boxes = f.boxes.size();
    const qsizetype notices = f.notices.size();

    f.window->close();
    ASSERT_EQ(f.ends, 1);
    int statements = 0;
    sqlite3_trace_v2(f.app.p_db.handle(), SQLITE_TRACE_STMT, countStatement, &statements);
    for (const Due &d : timers) {
        SCOPED_TRACE(d.name.toStdString());
        statements = 0;
        d.fire();
        WAIT_TRUE(*d.fired);
        EXPECT_EQ(statements, 0);
    }
    sqlite3_trace_v2(f.app.p_db.handle(), 0, nullptr, nullptr);
    ASSERT_TRUE(f.messages.waitAnswered());
    EXPECT_EQ(f.boxes.size(), boxes) << f.boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.notices.size(), notices);
}
