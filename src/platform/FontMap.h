#pragma once

#include <QFont>
#include <QString>

// Font names as the forms give them, mapped to fonts this machine has: "System" (or empty) is
// the default sans font, Helvetica and Arial a sans font, "Lucida Console" and "Courier New" a
// monospace font (DejaVu); any other name is asked for as it is.
namespace FontMap
{

QFont font(const QString &name);
// The same at a size in pixels.
QFont font(const QString &name, int pixelSize);

} // namespace FontMap
