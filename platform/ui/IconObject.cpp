/*
 * Turns an icon resource id into a cached IconObject: load returns the map's entry, else builds
 * the pixmap from the resource's XPM through picture, then gives the Qt icon one pixmap per theme
 * size, a carried PNG rendering from kFirstDrawnSize up where one exists, else atSize of the
 * picture.
 */
#include "platform/ui/IconObject.h"

#include "platform/base/Resources.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <map>
#include <memory>

HICON IconObject::load(UINT id)
{
    static std::map<UINT, std::unique_ptr<IconObject>> loaded;
    if (auto found = loaded.find(id); found != loaded.end())
        return found->second.get();
    const IconResource* resource = FindIconResource(id);
    // An id with no resource is not cached, so each such call looks it up again.
    if (!resource)
        return nullptr;
    auto object = std::make_unique<IconObject>();
    object->pixmap = QPixmap::fromImage(picture(*resource));
    const QImage image = object->pixmap.toImage();
    for (int size : kThemeSizes) {
        QPixmap rendering;
        if (size >= kFirstDrawnSize) {
            // Named and not guessed: a guess would load every image plugin Qt has.
            QImageReader reader(QString(":/icons/%1/%2.png").arg(id).arg(size), "png");
            reader.setAutoDetectImageFormat(false);
            // A missing PNG reads as a null image, which selects the enlarged picture below.
            rendering = QPixmap::fromImage(reader.read());
        }
        object->icon.addPixmap(rendering.isNull() ? QPixmap::fromImage(atSize(image, size))
                                                  : rendering);
    }
    return (loaded[id] = std::move(object)).get();
}

QImage IconObject::picture(const IconResource& resource)
{
    return QImage(resource.xpm.data()).convertToFormat(QImage::Format_ARGB32);
}

QImage IconObject::atSize(const QImage& image, int size)
{
    const int side = std::max(image.width(), image.height());
    // For a 16-pixel picture, size 48 gives factor 3 and fills the square; size 22 gives factor 1,
    // drawn at offset 3.
    const int factor = size / side;
    const QImage scaled =
        factor >= 1
            ? image.scaled(image.size() * factor, Qt::KeepAspectRatio, Qt::FastTransformation)
            : image.scaled(image.size() / 2, Qt::KeepAspectRatio, Qt::FastTransformation);
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter(&square).drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return square;
}
