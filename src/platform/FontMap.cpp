#include "platform/FontMap.h"

#include <QGuiApplication>

namespace FontMap
{

QString sansFamily()
{
    // The forms were laid out for Helvetica: Nimbus Sans has its widths, where DejaVu Sans runs about
    // a tenth wider and cuts right-aligned captions. DejaVu stays the fallback.
    static const QString family = [] {
        QFont::insertSubstitution(QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans"));
        return QStringLiteral("Nimbus Sans");
    }();
    return family;
}

QFont font(const QString &name)
{
    const QString n = name.trimmed().toLower();
    QFont f = QGuiApplication::font();
    if (n.isEmpty() || n == QLatin1String("system")) {
        f.setFamily(sansFamily());
        f.setStyleHint(QFont::SansSerif);
        return f;
    }
    if (n == QLatin1String("lucida console") || n == QLatin1String("courier new") || n == QLatin1String("courier")) {
        f.setFamily(QStringLiteral("DejaVu Sans Mono"));
        f.setStyleHint(QFont::Monospace);
    } else if (n.startsWith(QLatin1String("helvetica")) || n.startsWith(QLatin1String("helvitica")) ||
               n == QLatin1String("arial")) {
        // "Helvitica" is how the drawn buttons' caption font is spelt: it means Helvetica too.
        f.setFamily(sansFamily());
        f.setStyleHint(QFont::SansSerif);
        if (n.contains(QLatin1String("bold"))) // "Helvetica Bold"
            f.setBold(true);
    } else {
        f.setFamily(name);
    }
    return f;
}

QFont font(const QString &name, int pixelSize)
{
    QFont f = font(name);
    f.setPixelSize(pixelSize > 0 ? pixelSize : 13);
    return f;
}

} // namespace FontMap
