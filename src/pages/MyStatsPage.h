#pragma once

#include "platform/FormTable.h"

#include <QObject>

class WinMain;

// Page 2 of the main window: the current client's portfolio statistics.
// Built like StocksPage: controls() is the table, members carry the controls' names, handlers are
// <control>_<event>.
class MyStatsPage : public QObject
{
    Q_OBJECT
public:
    static constexpr int PageIndex = 2;

    MyStatsPage(Form &form, WinMain *window);
    static QList<FormControl> controls();

private:
    Form &m_form;
    WinMain *m_window;
};
