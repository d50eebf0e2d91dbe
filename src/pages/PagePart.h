#pragma once

#include "platform/DataGrid.h"
#include "platform/FormOwner.h"

#include <QHash>
#include <QObject>

#include <exception>
#include <functional>

class ColumnMemory;
class PageHost;
class QSlider;
class QWidget;
struct PageMessage;

// What owns controls on a page: the page itself or one of its sections. It declares its controls and timers
// with FORM_CONTROL and FORM_TIMER (platform/FormOwner.h), binds their handlers with FORM_ON and reaches the
// main window only through the PageHost.
class PagePart : public QObject, public FormOwner
{
    Q_OBJECT
public:
    PagePart(Form &form, PageHost &host, QObject *parent);

    // The notice for a handler's failure: a database error under "Database Error", naming what the database
    // said; anything else under "Something went wrong". Never "Major Error", which is kept for the failures
    // that end the program.
    static PageMessage failureMessage(const std::exception &failure);

    // One control's keyboard moves: the control each key sends the focus to (the control itself: the key is
    // taken and the focus stays; none: the key goes on to the control as typed).
    struct FocusKeys {
        QWidget *control = nullptr;
        QWidget *up = nullptr;
        QWidget *down = nullptr;
        QWidget *escape = nullptr;
        QWidget *left = nullptr;
        QWidget *right = nullptr;
        // The moves apply only while this holds (none: always).
        std::function<bool()> when{};
        // After a move the key goes on to the control all the same.
        bool keyGoesOn = false;
    };

protected:
    // The rows of a page's table (shared by the page and its sections) that this part declares.
    QList<FormControl> declaredRows(const QList<FormControl> &rows) const;
    // Binds the KeyDown of each row's control to its moves (the control's only KeyDown handler).
    void bindFocusKeys(const QList<FocusKeys> &rows);

    // Runs the work under the form layer's guard (platform/HandlerGuard.h): a failure shows its notice and
    // gives false.
    bool guarded(const std::function<void()> &work);
    // Runs a load's reading: a failure shows its notice led by what could not be read (say "The figures could
    // not be read.") and gives false, and the caller then shows no figure rather than one it did not read.
    bool guardedLoad(const QString &whatFailed, const std::function<void()> &work);
    // A save still counting down is made now: the timer stops and its action runs.
    static void flushTimer(ActionTimer *timer, const std::function<void()> &action);
    // The application's list colours for a page's main grid (highlight, highlighted text, second row colour).
    static void applyListColours(DataGrid *grid);
    // A grid's zoom slider set from its setting (the slider's own handling zooms the grid when the value
    // changes); the grid takes the zoom of the value also when the slider already held it.
    static void restoreZoomSlider(const QString &parameter, QSlider *slider, DataGrid *grid);
    // A refresh of a few records: each grid row whose key is among `stored` takes the cells `cellsOf` makes for
    // its record, with the row's number as shown in its "Row" column (counted from 0) so that it keeps it; the
    // grid keeps the user's sort, selection and scroll.
    template <typename Record>
    static void replaceRows(DataGrid *grid, const QHash<QString, Record> &stored,
                            const std::function<QList<GridCell>(const Record &, int number)> &cellsOf);
    // Widths still waiting for their save are stored now; a failure is logged, the window closes anyway.
    static void savePendingWidths(ColumnMemory *memory);
    // The notice in the message window, modal on the main window; `then` runs once the user has closed it.
    void showMessage(const PageMessage &message, const std::function<void()> &then = {});

    Form &m_form;
    PageHost &m_host;
};

// One page of the main window's page panel. The main window builds the five pages in index order, runs each
// page's opening() once when it opens, loadPage() each time the page is shown, and flushPendingSaves() when it
// closes.
class Page : public PagePart
{
    Q_OBJECT
public:
    Page(Form &form, PageHost &host, int index);

    int index() const { return m_index; }

    // The page's part of the window's opening: its grids' fonts and column memories, its kept settings.
    virtual void opening() {}
    // Each time the page is shown, also when it is showing already.
    virtual void loadPage() {}
    // The stored figures changed while the page shows: it shows them again, keeping what the user typed and has
    // not saved. By default a page that holds nothing typed loads again.
    virtual void refreshFigures() { loadPage(); }
    // A job stored market data of these symbols while the page shows (at most about once a second during a run):
    // the page shows what they changed, keeping what the user typed, the sort, the selection and the scroll. By
    // default it shows its figures again.
    virtual void refreshSymbols(const QStringList &symbols)
    {
        Q_UNUSED(symbols);
        refreshFigures();
    }
    // The window closes: settings still waiting for their timer are stored now.
    virtual void flushPendingSaves() {}

private:
    int m_index;
};

template <typename Record>
void PagePart::replaceRows(DataGrid *grid, const QHash<QString, Record> &stored,
                           const std::function<QList<GridCell>(const Record &, int number)> &cellsOf)
{
    if (stored.isEmpty())
        return;
    const int rowColumn = grid->columnIndexByCaption(QStringLiteral("Row"));
    grid->replaceRows(stored.keys(), [&](const QString &key, int row) -> std::optional<QList<GridCell>> {
        const auto it = stored.constFind(key);
        if (it == stored.constEnd())
            return std::nullopt;
        return cellsOf(*it, rowColumn >= 0 ? grid->cell(row, rowColumn).toInt() - 1 : row);
    });
}
