// What the scheduler needs of the window: the two directions of the data exchange and the
// read-only switch of the hour and minute fields. The main dialog implements it.
#pragma once

#include "platform/base/WinTypes.h"

class ScheduleView {
public:
    // Controls to state, with validation; may stop partway after telling the user.
    virtual BOOL Pull() = 0;
    // State to controls; never fails.
    virtual void Push() = 0;
    virtual void SetTimeFieldsReadOnly(BOOL readOnly) = 0;

protected:
    ~ScheduleView() = default;
};
