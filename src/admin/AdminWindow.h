#pragma once

#include "platform/FormOwner.h"
#include "platform/MessageDialog.h"
#include "platform/StepGate.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ActionTimer;
class CanvasButton;
class DataGrid;
class PageHost;
class QProgressBar;
class QSlider;

// What the administration window and the file windows share: one instance each at a time, built afresh at
// each opening (it is deleted when it closes), centred on the screen, its own Form, and the main window's
// notices through the PageHost. A window names itself a friend of this class so open() can build it.
class AdminWindow : public QWidget, public FormOwner
{
    Q_OBJECT
public:
    PageHost &host() { return m_host; }

    // Shows the window of this instance pointer, building it and running its opening when there is none.
    template <class W> static W *openSingle(QPointer<W> &instance, PageHost &host)
    {
        if (!instance) {
            instance = new W(host);
            instance->m_form.open(); // the controls' own opening first (a grid's look, a list's rows)
            instance->Event_Opening();
        }
        instance->showOnTop();
        return instance;
    }

protected:
    // `resizable`: a document window from `size` down to `minimum`; otherwise fixed at `size`.
    AdminWindow(PageHost &host, const QString &objectName, const QString &title, QSize size, bool resizable,
                QSize minimum = QSize());

    void showOnTop();
    // Runs database work; a failure shows "Major Error" in the message window and gives false.
    bool guarded(const std::function<void()> &work);

    // A list's zoom slider from its setting (the grid follows also when the slider held the value already),
    // and its value stored.
    void restoreZoom(const QString &parameter, QSlider *slider, DataGrid *grid);
    void storeZoom(const QString &parameter, QSlider *slider);
    // A save still waiting on its timer is made now.
    static void flush(ActionTimer *timer, const std::function<void()> &action);
    // A bar at a position of a length, both carried by the job's report; a late position stays within it.
    static void showProgress(QProgressBar *bar, qint64 position, qint64 length);
    // The buttons, in this order, as one row centred in the window's width, 15 pixels apart; tops kept.
    void centreRow(const QList<CanvasButton *> &row);
    // Asks about files of the documents folder in the question's turn, as MessageDialog::choose does, only while any
    // of them is still there (an earlier answer may have deleted them all; then `allGone`, when given, is said in a
    // box with the names); `answered` gets those still there.
    void askAboutFiles(const QString &text, const QString &action, const QString &alternate, const QStringList &names,
                       const std::function<void(MessageDialog::Choice, const QStringList &standing)> &answered,
                       const QString &allGone = QString());
    // The names of `names` that the documents folder still holds, in their order.
    static QStringList stillThere(const QStringList &names);
    // Removes the named regular files of the documents folder in order, calling `afterEach` after each one: a name
    // the folder no longer holds (an earlier answer removed it) is passed over; a file that cannot be removed does not
    // stop the others, and those are named at the end with why.
    void removeFiles(const QStringList &names, const std::function<void()> &afterEach);
    // A step of a file window at the gate: the program's data folder and its documents folder, and, when `alone`,
    // no other job running meanwhile.
    static StepGate::Step fileStep(const QString &what, bool alone = false);

    PageHost &m_host;
    Form m_form;
};
