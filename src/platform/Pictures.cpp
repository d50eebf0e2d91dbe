#include "platform/Pictures.h"

#include <QPainter>
#include <QString>

// The resources are compiled into the widget library; naming them here links them into every program
// that asks for a picture, the tests included. Registering them again is harmless.
static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace Pictures
{
namespace
{

QPixmap held(QPixmap &picture, const QString &name)
{
    if (picture.isNull()) {
        registerResources();
        picture.load(name);
    }
    return picture;
}

} // namespace

QPixmap background6()
{
    static QPixmap picture;
    return held(picture, QStringLiteral(":/background6"));
}

void paintBackground6(QPainter &painter, const QRect &area)
{
    painter.fillRect(area, QColor(0x5C, 0x3A, 0x21));
    const QPixmap bg = background6();
    if (!bg.isNull())
        painter.drawPixmap(0, 0, bg);
}

QPixmap background6_2048x1152()
{
    static QPixmap picture;
    return held(picture, QStringLiteral(":/background6_2048x1152"));
}

} // namespace Pictures
