// Prints the main window's size in pixels and the base units of its font on this display, as
// the program realises them, then each control's rectangle in the window, so the end-to-end
// tests click and read controls by their identifier with whatever fonts the machine has.
//   dialog_units  prints  WIDTH HEIGHT BASEX BASEY, then one line per control: ID X Y CX CY
#include "platform/base/Resources.h"
#include "platform/ui/DialogBuilder.h"
#include "res/Resource.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const DialogTemplate* main = FindDialogResource(IDD_MAIN_DIALOG);
    if (!main)
        return 1;
    const DialogBuilder units(*main);
    const QRect frame = units.toPixels(0, 0, main->cx, main->cy);
    std::printf("%d %d %d %d\n", frame.width(), frame.height(), units.baseUnitX(),
                units.baseUnitY());
    for (const DialogItemTemplate& item : main->items) {
        if (item.id == IDC_STATIC)
            continue;
        const QRect control = units.toPixels(item.x, item.y, item.cx, item.cy);
        std::printf("%d %d %d %d %d\n", item.id, control.x(), control.y(), control.width(),
                    control.height());
    }
    return 0;
}
