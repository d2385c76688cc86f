#include "platform/ui/CWinApp.h"

#include "platform/base/Resources.h"
#include "platform/base/Seam.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/IconObject.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QWidget>

namespace {

constexpr UINT AFX_IDS_APP_TITLE = 0xE000;

CWinApp* theApp = nullptr;

// The window that owns what the framework shows: the innermost modal dialog, else the main.
CWnd* activeWindow()
{
    if (CWnd* modal = CDialog::ActiveModal())
        return modal;
    return AfxGetMainWnd();
}

} // namespace

CWinApp* AfxGetApp()
{
    return theApp;
}

CWnd* AfxGetMainWnd()
{
    return theApp ? theApp->m_pMainWnd : nullptr;
}

CWinApp::CWinApp(LPCSTR appName) : m_strAppNameGiven(appName)
{
    theApp = this;
}

CWinApp::~CWinApp()
{
    if (theApp == this)
        theApp = nullptr;
}

void CWinApp::SetModulePath(const std::string& modulePath)
{
    const size_t folderEnd = modulePath.find_last_of("/\\:") + 1; // 0 when there is no folder
    const std::string fileName = modulePath.substr(folderEnd);
    // The extension is sought in the file name only: executables here usually have none,
    // and a dot in a folder's name must not cut the path.
    const std::string title = fileName.substr(0, fileName.rfind('.'));
    m_strExeName = title;
    if (!m_strAppNameGiven.IsEmpty())
        m_strAppName = m_strAppNameGiven;
    else if (LPCSTR resourceTitle = FindStringResource(AFX_IDS_APP_TITLE))
        m_strAppName = resourceTitle;
    else
        m_strAppName = title;
    m_strHelpFilePath = modulePath.substr(0, folderEnd) + title + ".HLP";
    SetProfileName(title + ".INI");
    m_pszExeName = m_strExeName;
    m_pszAppName = m_strAppName;
    m_pszHelpFilePath = m_strHelpFilePath;
}

int CWinApp::DoMessageBox(LPCSTR prompt, UINT type, UINT helpId)
{
    // A message without an icon of its own gets the exclamation mark.
    if ((type & MB_ICONMASK) == 0 && (type & MB_TYPEMASK) == MB_OK)
        type |= MB_ICONEXCLAMATION;
    const DWORD savedContext = m_dwPromptContext;
    if (helpId != 0)
        m_dwPromptContext = HID_BASE_PROMPT + helpId;
    const int result = Seam<MessageBoxService>::current().Show(activeWindow(), CString(prompt),
                                                               CString(m_pszAppName), type);
    m_dwPromptContext = savedContext;
    return result;
}

void CWinApp::OnHelp()
{
    if (m_dwPromptContext != 0) {
        // Help on the message that help could not be shown would only repeat it.
        if (m_dwPromptContext != HID_BASE_PROMPT + AFX_IDP_FAILED_TO_LAUNCH_HELP)
            WinHelp(m_dwPromptContext);
        return;
    }
    const QWidget* focus = QApplication::focusWidget();
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromWidget(focus ? focus->window() : nullptr));
    if (!dialog)
        dialog = CDialog::ActiveModal();
    if (dialog)
        dialog->WinHelp(dialog->GetHelpContext());
}

void CWinApp::WinHelp(DWORD data, UINT command)
{
    if (CWnd* window = activeWindow())
        window->WinHelp(data, command);
}

HICON CWinApp::LoadIcon(UINT id) const
{
    return IconObject::load(id);
}
