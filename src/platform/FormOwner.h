#pragma once

#include "platform/ActionTimer.h"
#include "platform/FormTable.h"

#include <QList>
#include <QString>

#include <functional>

// The base of every class that owns controls of a Form (a page, a page section, a window): each control is
// declared once, in the owner's class, with FORM_CONTROL; the member and its lookup follow from that line.
//
//     class MyTradesPage : public QObject, public FormOwner
//     {
//         ...
//         FORM_CONTROL(CanvasButton, TAB_MyTrades_CanBtn_Clear);
//         FORM_CONTROL(QLineEdit, TAB_MyTrades_TextField_Symbols);
//         FORM_TIMER(TAB_MyTrades_Timer_LoadMyTrades, 1000);
//     };
//
// createControls() makes the table's rows on the form, then finds every declared control by its name and
// makes the declared timers. A row without a declared member, or a member without a row, throws FormError:
// a control cannot be in the table and missing from the class, or the other way round. Handlers stay
// explicit: FORM_ON(form, Owner, control, Event) binds the method <control>_<Event>.
class FormOwner
{
public:
    FormOwner() = default;
    FormOwner(const FormOwner &) = delete;
    FormOwner &operator=(const FormOwner &) = delete;

    // The names this owner declares, controls and timers, in declaration order.
    QStringList declaredNames() const;

    // One declaration; made by the macros below, never by hand.
    class Declared
    {
    public:
        using Find = std::function<void(Form &form, QObject *timerParent)>;
        Declared(FormOwner *owner, const char *name, bool timer, Find find);
        Declared(const Declared &) = delete;
        Declared &operator=(const Declared &) = delete;

    private:
        friend class FormOwner;
        QString m_name;
        bool m_timer;
        Find m_find;
    };

protected:
    ~FormOwner() = default;

    // Creates the rows (on page `page` of the form's page panel, or -1 for the window), then finds every
    // declared control and makes every declared timer (children of timerParent, or of the form's window).
    void createControls(Form &form, const QList<FormControl> &rows, int page = -1, QObject *timerParent = nullptr);
    // The same in steps, for an owner whose rows are made in several runs between other owners' rows:
    // checkDeclared(all rows) first, form.create() for each run, then findControls().
    void checkDeclared(const QList<FormControl> &rows) const;
    void findControls(Form &form, QObject *timerParent = nullptr);

private:
    QList<Declared *> m_declared;
};

// A control of the owner's table: the member `Type *name` and its lookup by the same name.
#define FORM_CONTROL(Type, name)                                                                                       \
    Type *name = nullptr;                                                                                              \
    FormOwner::Declared name##_declared                                                                                \
    {                                                                                                                  \
        this, #name, false, [this](Form &form, QObject *) { name = form.find<Type>(QStringLiteral(#name)); }           \
    }

// An action timer of the owner, idle with its period, registered on the form under its name (so FORM_ON can
// bind its Action).
#define FORM_TIMER(name, periodMs)                                                                                     \
    ActionTimer *name = nullptr;                                                                                       \
    FormOwner::Declared name##_declared                                                                                \
    {                                                                                                                  \
        this, #name, true, [this](Form &form, QObject *parent) {                                                       \
            name = new ActionTimer(periodMs, parent);                                                                  \
            form.addObject(QStringLiteral(#name), name);                                                               \
        }                                                                                                              \
    }
