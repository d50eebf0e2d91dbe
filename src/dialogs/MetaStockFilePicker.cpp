/*
 * Asks the user for existing files in a modal Qt dialog and returns their paths, with an empty
 * list standing for no usable choice.
 */
#include "dialogs/MetaStockFilePicker.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace MetaStockFilePicker
{

QStringList m_TAB_MarketData_METASTOCK_GatherEODFilesFromDisk7or8Column(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Select Files"),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.setObjectName(QStringLiteral("MetaStockFilePicker"));
    // Qt's own dialog is used because a native one may ignore the label texts set below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select Files"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancel"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Select one or more files"));
    dialog.selectFile(QString());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    // Only the first path is tested; if it is a directory or has vanished, the whole selection is
    // dropped.
    if (chosen.isEmpty() || !QFileInfo(chosen.first()).isFile())
        return {};
    return chosen;
}

} // namespace MetaStockFilePicker
