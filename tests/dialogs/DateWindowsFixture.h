#pragma once

#include "app/App.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class WinCalendar;
class CellField;
class DialogCanvas;

// The colour of a marked (picked) date cell.
inline const QColor kMark{0x00, 0x00, 0xAA};
// The texts of the marked cells (white on the mark colour); every other cell must be white.
QStringList markedTexts(const QList<CellField *> &cells);

// An application object, a stand-in main window "winMain" with the trade form's two date fields
// (nested in a page panel, as on the real form), and no date window left over between tests.
class DateWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The date being picked and its month name, as the trade form sets them before opening.
    static void setTheDate(const QDate &date);
    static QDate theDate() { return app().p_theDate.date(); }
    // Runs the event loop until cond holds; false after the timeout.
    static bool waitUntil(const std::function<bool()> &cond, int timeoutMs = 3000);
    // Shows the window as the active one and waits for it.
    static bool showActive(QWidget *window);
    // The calendar titled and shown, its grid filled and coloured.
    WinCalendar *openCalendar(const QString &title);
    // Paints the canvas (which stores its button limits) and presses it at x, y.
    static void pressCanvas(DialogCanvas *canvas, int x, int y = 5);
    static void pressCell(CellField *cell);

    std::unique_ptr<App> m_app;
    std::unique_ptr<QWidget> m_main;
    QLineEdit *m_buyDate = nullptr;
    QLineEdit *m_sellDate = nullptr;
};
