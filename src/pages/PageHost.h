#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class MarketDataJobs;
class QWidget;

// The pages' places in the main window's page panel.
struct Pages {
    static constexpr int Stocks = 0;
    static constexpr int Details = 1;
    static constexpr int MyStats = 2;
    static constexpr int MyTrades = 3;
    static constexpr int MarketData = 4;
};

// What a page, a page section or a window opened from a page may ask of the main window, and nothing
// more. The main window implements it and hands it to each page it composes; no page includes the main
// window's header. What one page does to another (the Details page searching the Stocks grid, say) goes
// through the pages' own signals, which the main window connects; a write of stored figures is announced here.
class PageHost
{
public:
    // True once the main window has opened, until the program's end begins: the database is open and the handlers act.
    virtual bool isOpen() const = 0;

    // Shows a page and loads it, also when it is the page showing (page 1 reloads the Details page).
    virtual void setPage(int index) = 0;
    // As a press on the page's menu button does: marks that button alone, then setPage(index).
    virtual void showPageMarked(int index) = 0;

    // Asks for the full recalculation of the current client's figures and returns at once: it runs on a job's
    // thread with its progress on the banner, and the page on screen shows what it stored once it has committed. A
    // failure is told on the banner. False before the window has opened.
    virtual bool runCalculations() = 0;
    // A full recalculation asked for has not ended yet (its figures are not all stored).
    virtual bool recalculating() const = 0;
    // A step's write and what follows from it, together or not at all: `write` stores and gives the symbols whose
    // market data or followed stocks it changed; their figures and the client's rows of them follow in the same
    // transaction, which then commits, and the page on screen shows them. A failure rolls both back, shows its
    // notice and returns false.
    virtual bool storeFigures(const std::function<QStringList()> &write) = 0;
    // A step stored figures in a transaction of its own (a trade change, an Info Save, the manual entry window's
    // Save or Delete): the Stocks grid loads again and the page on screen shows them, keeping what was typed
    // (Page::refreshFigures).
    virtual void figuresStored() = 0;

    // Notices: the plain message box, and the message window with its title and icon kind ("Caution",
    // "Stop", "Note"). Each returns at once; `then` runs from the event loop once the user has closed it.
    virtual void showMessageBox(const QString &text, const std::function<void()> &then = {}) = 0;
    virtual void showMessageWindow(const QString &title, const QString &text, const QString &iconType,
                                   const std::function<void()> &then = {}) = 0;

    // The window the pages lie on: the parent of the windows they open. Giving it the focus leaves no
    // control of a page focused.
    virtual QWidget *widget() = 0;

    // The market data jobs: their running state, their start, the pause between downloads.
    virtual MarketDataJobs &marketDataJobs() = 0;

    // Ends the program (a restore, once its backup is in place): nothing of it runs afterwards, and the event loop
    // is left.
    virtual void endProgram() = 0;

protected:
    ~PageHost() = default;
};
