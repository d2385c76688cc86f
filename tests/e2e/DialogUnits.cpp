// Prints the main window's size in pixels and the base units of its font on this display, as
// the program realises them, so the end-to-end tests place their clicks and check the window's
// size with whatever fonts the machine has.   dialog_units  prints  WIDTH HEIGHT BASEX BASEY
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
    return 0;
}
