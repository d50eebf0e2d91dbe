#pragma once

#include <QStringList>

class QWidget;

// The open-file dialog of the MetaStock import: "Select Files", several files at once, starting in the
// user's Documents folder, no file-type filter.
namespace MetaStockFilePicker
{

// Shows the dialog modally and returns the chosen files in the order of the selection (none when cancelled
// or when the first chosen file no longer exists).
QStringList m_TAB_MarketData_METASTOCK_GatherEODFilesFromDisk7or8Column(QWidget *parent = nullptr);

} // namespace MetaStockFilePicker
