/*
 * Keeps the members an owner class declares in step with the rows of its form table. Each
 * declaration enters itself in the owner's list when constructed; createControls() compares the
 * names with the rows before a widget is made, and then runs each declaration's lookup.
 */
#include "platform/FormOwner.h"

#include <QSet>

FormOwner::Declared::Declared(FormOwner *owner, const char *name, bool timer, Find find)
    : m_name(QString::fromLatin1(name)), m_timer(timer), m_find(std::move(find))
{
    owner->m_declared.append(this);
}

QStringList FormOwner::declaredNames() const
{
    QStringList out;
    for (const Declared *d : m_declared)
        out << d->m_name;
    return out;
}

void FormOwner::createControls(Form &form, const QList<FormControl> &rows, int page, QObject *timerParent)
{
    checkDeclared(rows);
    form.create(rows, page);
    findControls(form, timerParent);
}

void FormOwner::checkDeclared(const QList<FormControl> &rows) const
{
    // Timers are left out: they have no row, as findControls() makes them.
    QSet<QString> declared;
    for (const Declared *d : m_declared)
        if (!d->m_timer)
            declared.insert(d->m_name);
    QSet<QString> inTable;
    for (const FormControl &r : rows) {
        if (!declared.contains(r.name))
            throw FormError(QStringLiteral("control %1 is in the table but not declared").arg(r.name));
        inTable.insert(r.name);
    }
    for (const QString &name : declared)
        if (!inTable.contains(name))
            throw FormError(QStringLiteral("control %1 is declared but not in the table").arg(name));
}

void FormOwner::findControls(Form &form, QObject *timerParent)
{
    // Without a timerParent the timers belong to the form's window and go with it.
    QObject *parent = timerParent ? timerParent : form.window();
    for (Declared *d : m_declared)
        d->m_find(form, parent);
}
