#pragma once

#include "platform/DirectoryListing.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The rows of a file window's list: one per listed file, its cells in the grid's column order found by
// caption ("Row", "Name", "Size", "Date Modified", "Date Created", "Date Added"; another caption gets an
// empty cell), and the file's real name kept beside them for every action on the row.
namespace FileListRows
{

struct Row {
    QString fileName; // as the folder holds it
    QStringList cells;
};

// Size is the space allocated to the file; dates as SQL date-time text, empty where the file system keeps none.
// `shownName` gives the Name cell.
QList<Row> rows(const QList<DirectoryEntry> &files, const QStringList &captions,
                const std::function<QString(const QString &fileName)> &shownName);

} // namespace FileListRows
