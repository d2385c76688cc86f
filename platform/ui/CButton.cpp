/*
 * Reads and sets a check through the Qt button that the control wraps, so a control without one
 * reads as unchecked and ignores SetCheck, and finds a radio group by walking the dialog's
 * children outward from a control to the group-style boundaries.
 */
#include "platform/ui/CButton.h"

#include <QAbstractButton>

#include <algorithm>

int CButton::GetCheck() const
{
    auto* button = qobject_cast<QAbstractButton*>(Widget());
    return button && button->isChecked() ? 1 : 0;
}

void CButton::SetCheck(int check)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Widget()))
        button->setChecked(check != 0);
}

bool CButton::IsPushButton() const
{
    const DWORD type = GetStyle() & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// With children A(group) B C D(group) E and control C, first walks back to A and last stops at D,
// so A, B and C are looked at; a control that is not a child gives an empty list.
std::vector<CButton*> CButton::RadioGroup(const CWnd& dialog, const CWnd* control)
{
    const auto& children = dialog.Children();
    const auto at = std::find_if(children.begin(), children.end(),
                                 [control](const auto& child) { return child.get() == control; });
    std::vector<CButton*> radios;
    if (at == children.end())
        return radios;
    auto first = at;
    while (first != children.begin() && !((*first)->GetStyle() & WS_GROUP))
        --first;
    auto last = at + 1;
    while (last != children.end() && !((*last)->GetStyle() & WS_GROUP))
        ++last;
    for (auto it = first; it != last; ++it)
        if (auto* button = dynamic_cast<CButton*>(it->get()); button && button->IsRadio())
            radios.push_back(button);
    return radios;
}
