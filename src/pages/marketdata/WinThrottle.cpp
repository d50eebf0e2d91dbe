/*
 * Shows the pause between download requests on a slider with a text field and a label, and saves
 * it. The slider holds the value: a typed number goes through it, and its change updates the
 * texts, passes the pause to the setPause hook and restarts the save timer. The timer's action
 * writes the setting; closing writes a value still waiting, and if that fails the user is asked
 * before the window may go. open() builds the single window and shows the opening pause without
 * counting it as a change.
 */
#include "pages/marketdata/WinThrottle.h"

#include "app/DatabaseDamage.h"
#include "app/UserParameters.h"
#include "pages/marketdata/ThrottleData.h"
#include "platform/ActionTimer.h"
#include "platform/FormTable.h"
#include "platform/MessageDialog.h"
#include "platform/Pictures.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include <cmath>
#include <optional>

namespace
{

QPointer<WinThrottle> s_instance;

QList<FormControl> controls()
{
    using K = ControlKind;
    return {
        {.name = "Rectangle_Slider_Background",
         .kind = K::Rectangle,
         .in = "window",
         .box = {20, 87, 325, 1},
         .anchors = "LTR",
         .fillColor = "#919191",
         .borderColor = "#919191",
         .extra = {{"borderThickness", 0}}},
        {.name = "Slider_Time_Integer",
         .kind = K::Slider,
         .in = "window",
         .box = {20, 74, 325, 30},
         .anchors = "LTR",
         .tab = 0,
         .minimum = ThrottleData::kMinimum,
         .maximum = ThrottleData::kMaximum,
         .value = ThrottleData::kDefault,
         .extra = {{"transparent", true}}},
        {.name = "TextField1",
         .kind = K::TextField,
         .in = "window",
         .box = {357, 74, 73, 29},
         .anchors = "TR",
         .font = {"System", 16, "bold"},
         .textColor = "#000000",
         .backColor = "#FFFFFF",
         .tab = 1,
         .align = Qt::AlignHCenter},
        {.name = "Label1",
         .kind = K::Label,
         .in = "window",
         .box = {20, 20, 325, 42},
         .anchors = "LTR",
         .font = {"System", 16},
         .textColor = "#FFFFFF",
         .align = Qt::AlignHCenter},
    };
}

} // namespace

// While a window is open, db and hooks are ignored and the window keeps the ones it was built
// with; it is just brought to the front.
WinThrottle *WinThrottle::open(const Db &db, const Hooks &hooks)
{
    if (!s_instance) {
        s_instance = new WinThrottle(db, hooks);
        s_instance->Event_Opening();
    }
    s_instance->show();
    s_instance->raise();
    s_instance->activateWindow();
    return s_instance;
}

WinThrottle *WinThrottle::existing()
{
    return s_instance;
}

WinThrottle::WinThrottle(const Db &db, const Hooks &hooks)
    : QWidget(nullptr), m_db(db), m_hooks(hooks), m_storedMs(int(std::trunc(hooks.pauseMs)))
{
    setObjectName(QStringLiteral("win_throttle"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Pause Time Between Download Requests"));
    setFixedSize(450, 125);

    m_form = new Form(this, size());
    createControls(*m_form, controls(), -1, this);
    Slider_Time_Integer->setSingleStep(1);
    Slider_Time_Integer->setPageStep(20);
    // With tracking, the steps of a drag raise ValueChanged as they happen, so the hook hears of
    // them before the slider is released.
    Slider_Time_Integer->setTracking(true);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(false);
    TextField1->setAlignment(Qt::AlignCenter);

    FORM_ON(*m_form, WinThrottle, Slider_Time_Integer, ValueChanged);
    FORM_ON(*m_form, WinThrottle, TextField1, KeyDown);
    FORM_ON(*m_form, WinThrottle, Timer_update_pauseBetweenDownloadRequests, Action);
    m_form->finish();

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void WinThrottle::Event_Opening()
{
    // The field and the label show the pause also when it equals the slider's design value, which raises
    // no change of its own.
    // The stored pause is shown, not stored again: only a change of the user's is written.
    const QSignalBlocker quiet(Slider_Time_Integer);
    Slider_Time_Integer->setValue(int(std::trunc(m_hooks.pauseMs)));
    showPause();
}

// Reads the slider rather than taking a number, so both texts match what the slider accepted.
// Writing the field starts no loop, as KeyDown is the one event connected for it.
void WinThrottle::showPause()
{
    const int ms = Slider_Time_Integer->value();
    TextField1->setText(QString::number(ms));
    Label1->setText(ThrottleData::label(ms));
}

// The timer starts afresh at each change, so a drag ends in one write: changes at 0, 300 and 900
// ms are stored at 1900 ms.
void WinThrottle::Slider_Time_Integer_ValueChanged()
{
    const int ms = Slider_Time_Integer->value();
    showPause();
    m_unstored = true;
    if (m_hooks.setPause)
        m_hooks.setPause(ms);
    Timer_update_pauseBetweenDownloadRequests->restart();
}

bool WinThrottle::TextField1_KeyDown(int key, const QString &)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // A number is held within the range; text that is no number leaves the slider as it is.
    if (const std::optional<int> ms = ThrottleData::typedValue(TextField1->text()))
        Slider_Time_Integer->setValue(*ms);
    // Written back even when the slider did not move, since then no change refreshes the field:
    // with the slider at 10000, typing 99999 or text without a number puts 10000 back.
    TextField1->setText(QString::number(Slider_Time_Integer->value()));
    return false;
}

// The two fields change after the write has returned. If it throws, m_unstored stays true and
// closeEvent() tries again.
void WinThrottle::Timer_update_pauseBetweenDownloadRequests_Action()
{
    const int ms = Slider_Time_Integer->value();
    UserParameters(m_db).writeNumber(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds, ms);
    m_storedMs = ms;
    m_unstored = false;
}

// The timer is stopped so it cannot fire while the question is open. After a refused close
// m_unstored is still true, so the next close tries to store again, and a new change of the slider
// restarts the timer.
void WinThrottle::closeEvent(QCloseEvent *event)
{
    // A value not stored yet (its save still waiting, or one that failed) is stored now rather than lost.
    Timer_update_pauseBetweenDownloadRequests->stop();
    if (m_unstored && !m_dropped) {
        std::optional<QString> failure;
        // The exception is turned into text here, as Qt does not support exceptions leaving an
        // event handler.
        try {
            Timer_update_pauseBetweenDownloadRequests_Action();
        } catch (const std::exception &e) {
            failure = DatabaseDamage::describedWithin(e);
        } catch (...) {
            failure = QStringLiteral("unknown error");
        }
        if (failure) {
            // The window closes once the user has chosen to drop the value; the answer may come after this event.
            event->ignore();
            askToDrop(*failure);
            return;
        }
    }
    event->accept();
    if (m_hooks.closed)
        m_hooks.closed();
}

// Say 1000 is stored, the slider stands at 2500 and the write fails. Yes hands 1000 back to the
// hook and sets m_dropped, so the second closeEvent() skips the store and accepts; No changes
// nothing and the window stays open.
void WinThrottle::askToDrop(const QString &failure)
{
    MessageDialog::ask(this,
                       QStringLiteral("The pause of %1 milliseconds could not be stored (%2).\n\n"
                                      "Close the window anyway and go back to the stored pause of %3 "
                                      "milliseconds?")
                           .arg(Slider_Time_Integer->value())
                           .arg(failure)
                           .arg(m_storedMs),
                       QStringLiteral("Close Anyway"), MessageDialog::Icon::Caution, {}, [this](bool yes) {
                           if (!yes)
                               return;
                           // Dropped: the jobs use what the next start will read.
                           m_dropped = true;
                           if (m_hooks.setPause)
                               m_hooks.setPause(m_storedMs);
                           // From the event loop: a close asked for inside the close event would go unheard.
                           QTimer::singleShot(0, this, &QWidget::close);
                       });
}

// The picture fills the whole window, behind the child controls.
void WinThrottle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Pictures::paintBackground6(p, rect());
}
