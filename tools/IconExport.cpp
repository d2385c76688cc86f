// Writes icon 128 of the program's resources as PNG files for the hicolor theme, one for each
// size it asks for, so that the desktop icons are made from the same picture as the window's
// and are never drawn twice.   icon_export FOLDER NAME  writes FOLDER/SIZExSIZE/apps/NAME.png
#include "platform/base/Resources.h"
#include "platform/ui/IconObject.h"
#include "res/Resource.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER NAME\n", argv[0]);
        return 2;
    }
    const IconResource* icon = FindIconResource(IDR_MAINFRAME);
    if (!icon)
        return 1;
    QGuiApplication app(argc, argv); // painting needs one
    const QImage picture = IconObject::picture(*icon);
    for (int size : IconObject::kThemeSizes) {
        const QString folder = QString("%1/%2x%2/apps").arg(argv[1]).arg(size);
        if (!QDir().mkpath(folder) ||
            !IconObject::atSize(picture, size).save(folder + "/" + argv[2] + ".png", "PNG"))
            return 1;
    }
    return 0;
}
