// What an icon handle designates: the picture of an icon resource, made once per process
// from the resource's palette rows and kept until the process ends, as the platform's
// shared icons are.
#pragma once

#include "platform/base/WinTypes.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

struct IconResource;

struct IconObject {
    QPixmap pixmap;
    QIcon icon;

    // The icon of resource id, or nullptr when there is none.
    static HICON Load(UINT id);
    // The picture of an icon resource; needs no running application.
    static QImage Render(const IconResource& resource);
};
