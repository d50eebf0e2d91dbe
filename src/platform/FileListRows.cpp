/*
 * Turns a directory listing into the text cells of a grid. For each file the captions are walked
 * in column order and each picks its value by name, upper or lower case alike, so cells and
 * captions match index for index.
 */
#include "platform/FileListRows.h"

#include "app/TextConv.h"

namespace FileListRows
{

QList<Row> rows(const QList<DirectoryEntry> &files, const QStringList &captions,
                const std::function<QString(const QString &fileName)> &shownName)
{
    auto date = [](const QDateTime &d) { return d.isValid() ? TextConv::sqlDateTime(d) : QString(); };
    QList<Row> out;
    int number = 0;
    for (const DirectoryEntry &file : files) {
        Row row{file.name, {}};
        // Counted ahead of the cells, so the first file given shows 1.
        ++number;
        for (const QString &caption : captions) {
            QString cell;
            if (caption.compare(QLatin1String("Row"), Qt::CaseInsensitive) == 0)
                cell = QString::number(number);
            else if (caption.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                cell = shownName ? shownName(file.name) : file.name;
            else if (caption.compare(QLatin1String("Size"), Qt::CaseInsensitive) == 0)
                cell = QString::number(file.allocated);
            else if (caption.compare(QLatin1String("Date Modified"), Qt::CaseInsensitive) == 0)
                cell = date(file.modified);
            else if (caption.compare(QLatin1String("Date Created"), Qt::CaseInsensitive) == 0)
                cell = date(file.created);
            else if (caption.compare(QLatin1String("Date Added"), Qt::CaseInsensitive) == 0)
                cell = date(file.added);
            // Appended even when no caption matched, or the cells after it would slip one column
            // left.
            row.cells << cell;
        }
        out << row;
    }
    return out;
}

} // namespace FileListRows
