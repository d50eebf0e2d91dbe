#pragma once

#include <QFont>
#include <QString>

// Font names as the forms give them, mapped to fonts this machine has: "System" (or empty),
// Helvetica and Arial a sans font with Helvetica's widths (Nimbus Sans, else DejaVu Sans),
// "Lucida Console" and "Courier New" a monospace font (DejaVu Sans Mono); any other name is asked
// for as it is.
namespace FontMap
{

QFont font(const QString &name);
// The sans family the forms use.
QString sansFamily();
// The same at a size in pixels.
QFont font(const QString &name, int pixelSize);

} // namespace FontMap
