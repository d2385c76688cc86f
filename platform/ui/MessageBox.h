// The framework's message boxes: the program's messages shown modally over the active window,
// captioned with the application title, with the help context of the message while open.
// The box itself is a seam (Seam<MessageBoxService>), so tests can answer it without a person.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinUser.h"

class CWnd;

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows the box modally over owner (may be null) and returns the button pressed.
    virtual int Show(CWnd* owner, const CString& text, const CString& caption, UINT type);
    // Closes the boxes that are open, as if their OK button had been pressed.
    static void CloseOpenBoxes();
};

int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// Shows string promptId; the help context is that of helpId, by default the prompt's own.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
// String id with %1 and %2 replaced.
CString AfxFormatString2(UINT id, LPCSTR first, LPCSTR second);
