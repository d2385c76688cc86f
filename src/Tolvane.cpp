/*
 * The application object: its message map routes the Help button to CWinApp::OnHelp, and
 * InitInstance runs the main dialog modally.
 */
#include "Tolvane.h"

#include "TolvaneDlg.h"

const MessageMap* CTolvaneApp::GetThisMessageMap()
{
    static constexpr MessageMapEntry entries[] = {
        CommandEntry<&CWinApp::OnHelp>(BN_CLICKED, ID_HELP),
    };
    static constexpr MessageMap map{&CWinApp::GetThisMessageMap, entries};
    return &map;
}

BOOL CTolvaneApp::InitInstance()
{
    Enable3dControlsStatic();
    CTolvaneDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // FALSE ends the application once the dialog closes instead of starting a message loop.
    return FALSE;
}

CTolvaneApp theApp;
