// An edit control: a one-line text field that can be made read-only.
#pragma once

#include "platform/ui/CWnd.h"

class CEdit : public CWnd {
public:
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    // Selects characters start to end; an end of -1 means the end of the text.
    void SetSel(int start, int end);
};
