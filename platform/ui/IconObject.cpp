#include "platform/ui/IconObject.h"

#include "platform/base/Resources.h"

#include <QImage>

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
    QImage image(resource->width, resource->height, QImage::Format_ARGB32);
    for (int y = 0; y < resource->height; ++y) {
        const LPCSTR row = resource->rows[static_cast<size_t>(y)];
        for (int x = 0; x < resource->width; ++x) {
            const char letter = row[x];
            const size_t index = static_cast<size_t>(letter - 'a');
            image.setPixel(x, y,
                           letter == '.' || index >= resource->palette.size()
                               ? 0u
                               : 0xFF000000u | resource->palette[index]);
        }
    }
    auto object = std::make_unique<IconObject>();
    object->pixmap = QPixmap::fromImage(image);
    object->icon = QIcon(object->pixmap);
    return (loaded[id] = std::move(object)).get();
}
