// The application object: runs the main dialog as the application's only window and ends.
#pragma once

#include "platform/ui/CWinApp.h"

class CTolvaneApp : public CWinApp {
public:
    CTolvaneApp() = default;
    BOOL InitInstance() override;

protected:
    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
};
