#include "platform/MessageDialog.h"

#include "app/WinMessage.h"

#include <QMessageBox>
#include <QPushButton>

namespace MessageDialog
{

Choice choose(const QString &text, const QString &action, const QString &alternate, Icon icon)
{
    QMessageBox box;
    box.setObjectName(QStringLiteral("MessageDialog"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(icon == Icon::Caution ? QMessageBox::Warning : QMessageBox::NoIcon);
    QPushButton *actionButton = box.addButton(action, QMessageBox::AcceptRole);
    QPushButton *alternateButton =
        alternate.isEmpty() ? nullptr : box.addButton(alternate, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    // A message asked for meanwhile (a job's report) waits for the answer.
    WinMessage::whileShown([&box] { box.exec(); });
    if (box.clickedButton() == actionButton)
        return Choice::Action;
    if (alternateButton && box.clickedButton() == alternateButton)
        return Choice::Alternate;
    return Choice::Cancel;
}

bool ask(const QString &text, const QString &action, Icon icon)
{
    return choose(text, action, QString(), icon) == Choice::Action;
}

} // namespace MessageDialog
