#include "platform/MessageDialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace MessageDialog
{

bool ask(const QString &text, const QString &action, Icon icon)
{
    QMessageBox box;
    box.setObjectName(QStringLiteral("MessageDialog"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(icon == Icon::Caution ? QMessageBox::Warning : QMessageBox::NoIcon);
    QPushButton *actionButton = box.addButton(action, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == actionButton;
}

} // namespace MessageDialog
