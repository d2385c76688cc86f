#include "platform/ui/CButton.h"

#include <QAbstractButton>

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
