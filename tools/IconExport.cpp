// Writes the program's icon as PNG files for the hicolor theme, one for each size it asks for:
// the small sizes are icon 128 of the resources, pixel for pixel, and the large ones are
// rendered from the scalable drawing of the same icon, so neither is ever drawn twice.
//   icon_export FOLDER NAME SVG   writes FOLDER/SIZExSIZE/apps/NAME.png
#include "platform/base/Resources.h"
#include "platform/ui/IconObject.h"
#include "res/Resource.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER NAME SVG\n", argv[0]);
        return 2;
    }
    const IconResource* icon = FindIconResource(IDR_MAINFRAME);
    QGuiApplication app(argc, argv); // painting needs one
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[3]));
    if (!icon || !drawing.isValid())
        return 1;
    const QImage picture = IconObject::picture(*icon);
    for (int size : IconObject::kThemeSizes) {
        QImage image = IconObject::atSize(picture, size);
        if (size >= IconObject::kFirstDrawnSize) {
            image.fill(Qt::transparent);
            QPainter painter(&image);
            drawing.render(&painter);
        }
        const QString folder = QString("%1/%2x%2/apps").arg(argv[1]).arg(size);
        if (!QDir().mkpath(folder) || !image.save(folder + "/" + argv[2] + ".png", "PNG"))
            return 1;
    }
    return 0;
}
