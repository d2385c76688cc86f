// The platform's help viewer for help files. Linux has none: a request for a help context
// fails, so the framework tells the user, and closing help succeeds because nothing is open.
// Reached through Seam<HelpViewer>, so tests can see every call.
#pragma once

#include "platform/base/WinTypes.h"

class CWnd;

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual BOOL WinHelp(CWnd* window, LPCSTR helpFile, UINT command, DWORD data);
};
