/*
 * Gives pages and page sections their common groundwork: running work under a guard that reports
 * failures, binding keys that move the focus, and treating grid colours, zoom and column widths
 * alike. Form and host are held by reference and must outlive the part. The host's widget is the
 * window over which guarded failures and messages are shown.
 */
#include "pages/PagePart.h"

#include "app/App.h"
#include "app/DatabaseDamage.h"
#include "app/Db.h"
#include "app/UserParameters.h"
#include "app/WinMessage.h"
#include "pages/PageHost.h"
#include "pages/PageMessage.h"
#include "platform/AppLook.h"
#include "platform/ColumnMemory.h"
#include "platform/DataGrid.h"
#include "platform/GridZoom.h"
#include "platform/HandlerGuard.h"

#include <QSlider>
#include <QWidget>

#include <stdexcept>

PagePart::PagePart(Form &form, PageHost &host, QObject *parent) : QObject(parent), m_form(form), m_host(host) {}

// Keeps the order of the rows, not that of declaredNames(); a declared name without a row is
// passed over silently.
QList<FormControl> PagePart::declaredRows(const QList<FormControl> &rows) const
{
    const QStringList names = declaredNames();
    QList<FormControl> own;
    for (const FormControl &row : rows) {
        if (names.contains(row.name))
            own << row;
    }
    return own;
}

PageMessage PagePart::failureMessage(const std::exception &failure)
{
    // Database failures are picked out by type because they have their own title and wording; the
    // rest show what() read as UTF-8.
    if (const auto *db = dynamic_cast<const DbError *>(&failure))
        return {QStringLiteral("Database Error"), DatabaseDamage::described(*db), QStringLiteral("Stop")};
    return {QStringLiteral("Something went wrong"), QString::fromUtf8(failure.what()), QStringLiteral("Stop")};
}

bool PagePart::guarded(const std::function<void()> &work)
{
    return HandlerGuard::run(m_host.widget(), work);
}

bool PagePart::guardedLoad(const QString &whatFailed, const std::function<void()> &work)
{
    // The same failure, of the same kind, led by what could not be read; the guard reports it.
    return guarded([&] {
        // DbError is caught first and thrown again as DbError. The std::exception clause would
        // turn it into a runtime_error, and the guard could no longer tell its kind.
        try {
            work();
        } catch (const DbError &e) {
            // In the user's words already: the lead takes the place of SQLite's code.
            throw DbError(whatFailed + QLatin1Char('\n') + DatabaseDamage::described(e));
        } catch (const std::exception &e) {
            throw std::runtime_error(whatFailed.toStdString() + '\n' + e.what());
        }
    });
}

void PagePart::bindFocusKeys(const QList<FocusKeys> &rows)
{
    for (const FocusKeys &row : rows) {
        // The row is captured by value because the handler runs long after the caller's list may
        // be gone.
        m_form.bind(row.control->objectName(), QStringLiteral("KeyDown"), [row](const FormArgs &args) {
            // A row without a condition applies at all times; one whose condition fails leaves the
            // key alone.
            if (row.when && !row.when())
                return false;
            QWidget *to = nullptr;
            switch (args.value(0).toInt()) {
            case Qt::Key_Up:
                to = row.up;
                break;
            case Qt::Key_Down:
                to = row.down;
                break;
            case Qt::Key_Escape:
                to = row.escape;
                break;
            case Qt::Key_Left:
                to = row.left;
                break;
            case Qt::Key_Right:
                to = row.right;
                break;
            default:
                break;
            }
            // Reached with null for a key not listed above, and for an arrow or Escape the row
            // gives no target.
            if (!to)
                return false;
            // A row may name its own control as target: the focus stays, yet the key is used up
            // unless keyGoesOn is set.
            if (to != row.control)
                to->setFocus();
            return !row.keyGoesOn;
        });
    }
}

// Does now what the timer would have done later; a null or idle timer means nothing is pending,
// and the action is not run.
void PagePart::flushTimer(ActionTimer *timer, const std::function<void()> &action)
{
    if (!timer || !timer->isRunning())
        return;
    // Stopped before the action, so that the timer cannot fire for the same change afterwards.
    timer->stop();
    action();
}

void PagePart::applyListColours(DataGrid *grid)
{
    // Starts from the grid's present look, so that fields not set here keep their values.
    DataGrid::Look look = grid->look();
    look.highlightColor = AppLook::p_piDogData_List_Highlight_Color_LightBlue;
    look.highlightedTextColor = AppLook::p_piDogData_List_Highlighted_Text_Color;
    look.disabledHighlightColor = AppLook::p_piDogData_List_Disabled_Highlight_Color_LightBlue;
    look.backgroundB = AppLook::p_piDogData_List_Background_ColorB;
    grid->setLook(look);
}

void PagePart::restoreZoomSlider(const QString &parameter, QSlider *slider, DataGrid *grid)
{
    if (const std::optional<int> v =
            UserParameters(app().p_db).sliderValue(parameter, slider->minimum(), slider->maximum()))
        slider->setValue(*v);
    // Outside the if, because the zoom is needed without a stored value too, and because setValue
    // emits no valueChanged when the value stays the same.
    grid->setZoom(GridZoom::forSlider(slider->value()));
}

void PagePart::savePendingWidths(ColumnMemory *memory)
{
    if (!memory)
        return;
    try {
        memory->savePendingWidths();
    } catch (const DbError &e) {
        // A failed save is only logged and the caller goes on; an exception of another type still
        // leaves this method.
        qWarning("Column widths not saved: %s", e.what());
    }
}

void PagePart::showMessage(const PageMessage &message, const std::function<void()> &then)
{
    WinMessage::showModal(m_host.widget(), message.title, message.text, message.iconKind, then);
}

// The form's page object becomes the QObject parent, so the page is deleted with it.
Page::Page(Form &form, PageHost &host, int index) : PagePart(form, host, form.page(index)), m_index(index) {}
