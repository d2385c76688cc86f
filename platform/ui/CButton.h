// A button control: push button, radio button or group box. Only radio buttons have a check,
// and a radio button belongs to a group: the dialog manager moves and checks within it, the
// data exchange reads and sets its index.
#pragma once

#include "platform/ui/CWnd.h"

#include <vector>

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
    bool IsRadio() const { return (GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON; }
    bool IsPushButton() const;

    // The radio buttons of the group that control is in, among dialog's controls in creation
    // order. A group runs from a control with the group style up to the next one.
    static std::vector<CButton*> RadioGroup(const CWnd& dialog, const CWnd* control);
};
