#include "platform/ui/IconObject.h"

#include "platform/base/Resources.h"

#include <QPainter>

#include <algorithm>
#include <map>
#include <memory>

HICON IconObject::Load(UINT id)
{
    static std::map<UINT, std::unique_ptr<IconObject>> loaded;
    if (auto found = loaded.find(id); found != loaded.end())
        return found->second.get();
    const IconResource* resource = FindIconResource(id);
    if (!resource)
        return nullptr;
    auto object = std::make_unique<IconObject>();
    object->pixmap = QPixmap::fromImage(Render(*resource));
    const QImage picture = object->pixmap.toImage();
    for (int size : kThemeSizes)
        object->icon.addPixmap(QPixmap::fromImage(AtSize(picture, size)));
    return (loaded[id] = std::move(object)).get();
}

QImage IconObject::Render(const IconResource& resource)
{
    QImage image(resource.width, resource.height, QImage::Format_ARGB32);
    for (int y = 0; y < resource.height; ++y) {
        const LPCSTR row = resource.rows[static_cast<size_t>(y)];
        for (int x = 0; x < resource.width; ++x) {
            const size_t index = static_cast<size_t>(row[x] - 'a');
            const bool opaque = row[x] != '.' && index < resource.palette.size();
            image.setPixel(x, y, opaque ? 0xFF000000u | resource.palette[index] : 0u);
        }
    }
    return image;
}

QImage IconObject::AtSize(const QImage& picture, int size)
{
    const int side = std::max(picture.width(), picture.height());
    const int factor = size / side;
    const QImage scaled =
        factor >= 1
            ? picture.scaled(picture.size() * factor, Qt::KeepAspectRatio, Qt::FastTransformation)
            : picture.scaled(picture.size() / 2, Qt::KeepAspectRatio, Qt::FastTransformation);
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter(&square).drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return square;
}
