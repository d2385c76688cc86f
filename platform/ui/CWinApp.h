// The application object. Exactly one exists, constructed before the framework starts; the
// framework derives its names from the executable, calls InitInstance and ends the process.
// It also holds what the framework does for the whole application: message boxes, help
// routing and the profile functions (from CWinAppProfile).
#pragma once

#include "platform/base/CWinAppProfile.h"
#include "platform/ui/CCmdTarget.h"

#include <string>

class CWnd;

class CWinApp : public CCmdTarget, public CWinAppProfile {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    // Framework start-up: the names that follow from the executable's path.
    void SetModulePath(const std::string& modulePath);

    int DoMessageBox(LPCSTR prompt, UINT type, UINT helpId);
    void OnHelp();
    void WinHelp(DWORD data, UINT command = HELP_CONTEXT);
    HICON LoadIcon(UINT id) const;

    CWnd* m_pMainWnd = nullptr;
    LPCSTR m_pszExeName = "";
    LPCSTR m_pszAppName = "";
    LPCSTR m_pszHelpFilePath = "";
    // The help context of the framework message box that is open, or 0.
    DWORD m_dwPromptContext = 0;

protected:
    BOOL Enable3dControlsStatic() { return TRUE; } // the platform draws controls in 3D itself

private:
    CString m_strAppNameGiven;
    CString m_strExeName;
    CString m_strAppName;
    CString m_strHelpFilePath;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
