// Prints every dialog template the program carries and the base units of its font on this
// display, so the end-to-end tests find controls by name with whatever fonts the machine has.
// It reads the resource tables and measures the font itself by the rule in
// docs/Architecture.md ("Dialog units"), not through the window code it helps to test.
//   dialog_units  prints, per dialog:  dialog NAME ID CX CY BASEX BASEY
//                 then per control:    NAME ID X Y CX CY   (dialog units)
#include "platform/base/Resources.h"
#include "platform/base/WinUser.h"
#include "res/Resource.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace {

struct NamedId {
    const char* name;
    int id;
};

// The names the tests use; a control whose number is not here prints as "unnamed".
constexpr NamedId kNames[] = {
    {"IDOK", IDOK},
    {"IDCANCEL", IDCANCEL},
    {"ID_HELP", static_cast<int>(ID_HELP)},
    {"IDC_PROGRAM", IDC_PROGRAM},
    {"IDC_START_NOW", IDC_START_NOW},
    {"IDC_TIME", IDC_TIME},
    {"IDC_HOUR", IDC_HOUR},
    {"IDC_MINUTE", IDC_MINUTE},
    {"IDC_RADIO_STOP", IDC_RADIO_STOP},
    {"IDC_RADIO_START", IDC_RADIO_START},
    {"IDC_GROUP", IDC_GROUP},
    {"IDC_STATIC", IDC_STATIC},
};

constexpr NamedId kDialogNames[] = {
    {"IDD_MAIN_DIALOG", IDD_MAIN_DIALOG},
    {"IDD_ABOUTBOX", IDD_ABOUTBOX},
};

template <std::size_t N> const char* nameOf(const NamedId (&names)[N], int id)
{
    for (const NamedId& named : names)
        if (named.id == id)
            return named.name;
    return "unnamed";
}

QFont templateFont(const DialogTemplate& dialog)
{
    const std::string_view typeface = dialog.typeface;
    const bool standIn = typeface == "MS Sans Serif" || typeface == "MS Shell Dlg";
    QString family = QString::fromUtf8(dialog.typeface);
    if (standIn)
        family = QFontDatabase::families().contains("Liberation Sans") ? "Liberation Sans"
                                                                       : "Sans Serif";
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    const int pixels = static_cast<int>(dialog.pointSize * dpi / 72.0 + 0.5);
    QFont font(family);
    font.setPixelSize(static_cast<int>(pixels * (standIn ? 0.9 : 1.0) + 0.5));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    for (const DialogTemplate& dialog : theResourceModule.dialogs) {
        const QFontMetrics metrics(templateFont(dialog));
        const int letters =
            metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        const int id = static_cast<int>(dialog.id);
        std::printf("dialog %s %d %d %d %d %d\n", nameOf(kDialogNames, id), id, dialog.cx,
                    dialog.cy, (letters / 26 + 1) / 2, metrics.height());
        for (const DialogItemTemplate& item : dialog.items)
            std::printf("%s %d %d %d %d %d\n", nameOf(kNames, item.id), item.id, item.x, item.y,
                        item.cx, item.cy);
    }
    return 0;
}
