// A modal dialog built from a dialog template. DoModal realises the template, runs a nested
// event loop until EndDialog, then hides and destroys the window. The dialog manager lives
// here: Enter, Escape, Tab over the tab stops, arrows within a radio group, Alt with a
// button's '&' letter, F1 for help.
#pragma once

#include "platform/ui/CWnd.h"

#include <vector>

class QEventLoop;
struct DialogTemplate;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // IDOK or IDCANCEL as passed to EndDialog, or -1 when the template cannot be realised or
    // the dialog's own modal run is already under way.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    virtual BOOL OnInitDialog();

    // The stand-in's own surface.
    static CDialog* ActiveModal() { return s_modalStack.empty() ? nullptr : s_modalStack.back(); }
    // Closes every open popup menu and message box and then every modal dialog, innermost
    // first, each the way its close box would; their loops end as the stack unwinds.
    static void CloseAllModal();
    // Sends WM_DESTROY to every modal dialog still open, innermost first, for a process that
    // ends without unwinding to them; their widgets are left alone.
    static void SendDestroyToAllModal();
    DWORD GetHelpContext() const;
    bool HasEnded() const { return m_bEnded; }
    // The dialog manager's part of a key press; true when it used the key.
    bool PreTranslateKey(int virtualKey, bool shift, bool ctrl, bool alt);
    // A click on one of the controls, as the platform reports it.
    void OnControlClicked(CWnd* control);

protected:
    virtual void OnOK();
    virtual void OnCancel();
    BOOL OnCmdMsg(UINT id, UINT code) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    void Create(const DialogTemplate& dialogTemplate);
    bool ClickMnemonic(char letter);
    void FocusControl(CWnd* control, bool byTab);
    CWnd* NextTabStop(CWnd* from, bool backwards) const;
    CWnd* NextRadioInGroup(CWnd* from, bool backwards) const;
    void CheckRadio(CWnd* radio);

    static std::vector<CDialog*> s_modalStack;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    int m_nModalResult = -1;
    bool m_bEnded = false;
    QEventLoop* m_pLoop = nullptr;
};
