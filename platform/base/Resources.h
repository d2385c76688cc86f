// The kinds of resource a program carries (dialog templates, strings, icons, the version
// block) as plain tables, and the one module that holds them, which res/ defines. Turning a
// template into a window is the window half's; this header only describes.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

enum class ControlClass { Button, Edit, Static };

// One control of a template, in dialog units, with its complete style.
struct DialogItemTemplate {
    ControlClass controlClass;
    int id;
    LPCSTR text; // for an icon control, the icon number in decimal
    short x, y, cx, cy;
    DWORD style;
};

struct DialogTemplate {
    UINT id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    LPCSTR caption;
    WORD pointSize;
    LPCSTR typeface;
    std::span<const DialogItemTemplate> items;
};

struct StringResource {
    UINT id;
    LPCSTR text;
};

// An icon: its picture in XPM, the lines of an XPM image's string array.
struct IconResource {
    UINT id;
    std::span<const LPCSTR> xpm;
};

struct VersionString {
    LPCSTR key;
    LPCSTR value;
};

struct VersionResource {
    WORD fileVersion[4];
    WORD productVersion[4];
    DWORD fileFlags;
    DWORD fileOS;
    DWORD fileType;
    WORD language;
    WORD codePage;
    LPCSTR stringTable; // its name, language and code page in hex
    std::span<const VersionString> strings;
};

struct ResourceModule {
    WORD language;
    std::span<const DialogTemplate> dialogs;
    std::span<const StringResource> strings;
    std::span<const IconResource> icons;
    const VersionResource* version;
};

// The program's resources; the executable links them in from res/.
extern const ResourceModule theResourceModule;

const DialogTemplate* FindDialogResource(UINT id);
LPCSTR FindStringResource(UINT id); // nullptr when absent

// The string resource id with %1 to %9 replaced by args in turn; "" when there is none.
std::string FormatText(UINT id, std::initializer_list<std::string_view> args = {});
// Writes the line that string resource id makes of args to standard error.
void PrintLine(UINT id, std::initializer_list<std::string_view> args);
const IconResource* FindIconResource(UINT id);
