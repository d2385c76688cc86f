// What an icon handle designates: the picture of an icon resource, read once per process
// from its XPM and kept until the process ends, as the platform's shared icons are. Its Qt icon
// holds the picture at every theme size: from kFirstDrawnSize up, the renderings of the icon's
// scalable drawing that the program carries as Qt resources ":/icons/ID/SIZE.png", where it
// carries them, else the picture enlarged.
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
    static HICON load(UINT id);
    // The picture of an icon resource.
    static QImage picture(const IconResource& resource);
    // The image on a square of size pixels, scaled by a whole number (or halved) so every
    // pixel stays sharp, and centred where the square is larger.
    static QImage atSize(const QImage& image, int size);

    // The sizes a desktop's icon theme asks for; the window icon carries them all.
    static constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    // Below it the pixel picture is sharper than any rendering.
    static constexpr int kFirstDrawnSize = 48;
};
