#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QRadioButton;

// A group of radio buttons with one selected index; selectionChanged fires also when code selects.
class RadioGroup : public QWidget
{
    Q_OBJECT
public:
    explicit RadioGroup(QWidget *parent = nullptr);

    void setItems(const QStringList &items, bool horizontal);
    QStringList items() const;
    int count() const;
    int selectedIndex() const; // -1 when none
    void setSelectedIndex(int index);
    QRadioButton *button(int index) const;

signals:
    void selectionChanged(int index);

private:
    QButtonGroup *m_group;
    QList<QRadioButton *> m_buttons;
};
