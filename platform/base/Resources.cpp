#include "platform/base/Resources.h"

#include "platform/base/CString.h"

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

// Strings are resources, linked in only where resources are shown.
BOOL CString::LoadString(UINT id)
{
    const LPCSTR text = FindStringResource(id);
    *this = CString(text);
    return text ? TRUE : FALSE;
}
