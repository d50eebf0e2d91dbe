#pragma once

#include "platform/FormTable.h"

#include <QObject>

class WinMain;

// Page 1 of the main window: the symbol's header and info, dividend panel and history, report card, trade form and trades grid.
// Built like StocksPage: controls() is the table, members carry the controls' names, handlers are
// <control>_<event>.
class DetailsPage : public QObject
{
    Q_OBJECT
public:
    static constexpr int PageIndex = 1;

    DetailsPage(Form &form, WinMain *window);
    static QList<FormControl> controls();

private:
    Form &m_form;
    WinMain *m_window;
};
