/*
 * Finds the dialog templates, strings and icons of theResourceModule by id, each with a linear
 * scan that returns the first match or nullptr. It also builds message lines from string
 * resources, filling numbered placeholders with arguments.
 */
#include "platform/base/Resources.h"

#include "platform/base/CString.h"

#include <cstdio>

const DialogTemplate* FindDialogResource(UINT id)
{
    for (const DialogTemplate& dialog : theResourceModule.dialogs)
        if (dialog.id == id)
            return &dialog;
    return nullptr;
}

LPCSTR FindStringResource(UINT id)
{
    for (const StringResource& string : theResourceModule.strings)
        if (string.id == id)
            return string.text;
    return nullptr;
}

const IconResource* FindIconResource(UINT id)
{
    for (const IconResource& icon : theResourceModule.icons)
        if (icon.id == id)
            return &icon;
    return nullptr;
}

std::string FormatText(UINT id, std::initializer_list<std::string_view> args)
{
    const LPCSTR pattern = FindStringResource(id);
    std::string text;
    for (LPCSTR p = pattern ? pattern : ""; *p; ++p) {
        // Only %1 to %9 that name a supplied argument are replaced. With two args, "%1 of %2"
        // gives "a of b", while "%3" or "%0" is copied literally. When '%' ends the pattern, p[1]
        // is the terminator.
        const size_t n =
            p[0] == '%' && p[1] >= '1' && p[1] <= '9' ? size_t(p[1] - '1') : args.size();
        if (n < args.size()) {
            text += args.begin()[n];
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

void PrintLine(UINT id, std::initializer_list<std::string_view> args)
{
    std::fprintf(stderr, "%s\n", FormatText(id, args).c_str());
}

// Strings are resources, linked in only where resources are shown.
BOOL CString::LoadString(UINT id)
{
    const LPCSTR text = FindStringResource(id);
    *this = CString(text);
    // FALSE when the id has no string resource.
    return text ? TRUE : FALSE;
}
