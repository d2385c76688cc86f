#include "platform/ui/HelpViewer.h"

#include "platform/base/WinUser.h"

BOOL HelpViewer::WinHelp(CWnd*, LPCSTR, UINT command, DWORD)
{
    return command == HELP_QUIT ? TRUE : FALSE;
}
