// Writes icon 128 of the program's resources as a PNG, so that the desktop icon is made from
// the same picture as the window's and is never drawn twice.
#include "platform/base/Resources.h"
#include "platform/ui/IconObject.h"
#include "res/Resource.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const IconResource* icon = FindIconResource(IDR_MAINFRAME);
    return icon && IconObject::Render(*icon).save(argv[1], "PNG") ? 0 : 1;
}
