// A window: a top-level dialog or one of its controls. It owns its Qt widget, turns what
// happens to the widget into the messages the program handles, dispatches them through the
// message map and gives what no entry handles to the default handling. Layout and the
// dialog manager are CDialog's; painting helpers are CPaintDC's.
#pragma once

#include "platform/base/CString.h"
#include "platform/ui/CCmdTarget.h"

#include <map>
#include <memory>
#include <vector>

class CDataExchange;
class CMenu;
class QWidget;
class WindowTimer;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return m_nID; }
    DWORD GetStyle() const { return m_dwStyle; }
    void SetWindowText(LPCSTR text);
    void GetWindowText(CString& text) const;
    BOOL EnableWindow(BOOL enable);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    void ShowWindow(BOOL show);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL IsIconic() const;
    void GetClientRect(LPRECT rect) const;
    // 0 when the system has no timer left; the user is then told, on standard error and in a
    // message box once the window is up.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* timerProc);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    CMenu* GetSystemMenu(BOOL revert);
    HICON SetIcon(HICON icon, BOOL bigIcon);
    // Calls the help viewer for this window with the application's help file.
    void WinHelp(DWORD data, UINT command = HELP_CONTEXT);

    // The stand-in's own surface: the widget, and the window a widget belongs to.
    QWidget* Widget() const { return m_pWidget; }
    static CWnd* FromWidget(const QWidget* widget);
    // Controls in creation order.
    const std::vector<std::unique_ptr<CWnd>>& Children() const { return m_children; }
    // Whether control is one of this window's controls.
    bool IsChild(const CWnd* control) const;
    // Delivers a tick of timer id as WM_TIMER, or holds it while a handler blocks the thread or
    // the window's own exchange runs.
    void DeliverTimer(UINT_PTR id);
    // Sends a control's notification to this window as WM_COMMAND.
    void NotifyCommand(CWnd* control, UINT code);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();
    virtual void DoDataExchange(CDataExchange*) {}

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);

    // Makes this the window of widget, and of a control, its parent's child.
    void Attach(QWidget* widget, int id, DWORD style);
    CWnd* AddChild(std::unique_ptr<CWnd> child, QWidget* widget, int id, DWORD style);
    // Sends WM_DESTROY, then deletes the widget, the controls, timers and menu.
    void DestroyWindow();
    // Lets go of the controls, timers and menu, and hands over the widget.
    QWidget* ReleaseWindow();

    DWORD m_dwStyle = 0;

private:
    static void ReportNoTimer(const std::string& reason);
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    QWidget* m_pWidget = nullptr;
    int m_nID = 0;
    Message m_current{};
    std::vector<std::unique_ptr<CWnd>> m_children;
    std::map<UINT_PTR, std::unique_ptr<WindowTimer>> m_timers;
    std::unique_ptr<CMenu> m_pSystemMenu;
    HICON m_hIconBig = nullptr;
    HICON m_hIconSmall = nullptr;
};
