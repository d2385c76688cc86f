// A button control: push button, radio button or group box. Only radio buttons have a check.
#pragma once

#include "platform/ui/CWnd.h"

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
    bool IsRadio() const { return (GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON; }
    bool IsPushButton() const;
};
