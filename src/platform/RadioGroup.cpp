/*
 * Builds a row or column of radio buttons whose group ids are their positions in the item list, so
 * the checked id serves directly as the selected index.
 */
#include "platform/RadioGroup.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

RadioGroup::RadioGroup(QWidget *parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // A change of choice toggles two buttons; only the one switched on is announced, so
        // clearing the selection emits nothing.
        if (on)
            emit selectionChanged(id);
    });
}

void RadioGroup::setItems(const QStringList &items, bool horizontal)
{
    // Deleting a button also takes it out of the group, which frees the ids from 0 up. The old
    // layout must go too, as a widget accepts no second one.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    delete layout();
    auto *box = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    box->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_group->addButton(b, i);
        box->addWidget(b);
        m_buttons << b;
    }
}

QStringList RadioGroup::items() const
{
    QStringList out;
    for (auto *b : m_buttons)
        out << b->text();
    return out;
}

int RadioGroup::count() const
{
    return int(m_buttons.size());
}

int RadioGroup::selectedIndex() const
{
    // Gives -1 when no button is checked.
    return m_group->checkedId();
}

void RadioGroup::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_buttons.size()) {
        // An exclusive group cannot uncheck its last button by itself.
        if (auto *b = m_group->checkedButton()) {
            m_group->setExclusive(false);
            b->setChecked(false);
            m_group->setExclusive(true);
        }
        return;
    }
    m_buttons[index]->setChecked(true);
}

QRadioButton *RadioGroup::button(int index) const
{
    // An index outside the list gives null.
    return m_buttons.value(index);
}
