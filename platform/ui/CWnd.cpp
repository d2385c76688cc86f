/*
 * Binds each CWnd to a Qt widget through a widget property holding the CWnd pointer, so FromWidget
 * can map any widget to its nearest CWnd. Messages are not queued: SendMessage calls WindowProc at
 * once, which sends WM_COMMAND to command routing, other messages to their message-map entry, and
 * the rest to DefWindowProc, where the default behaviour acts on the widget. A window owns its
 * child CWnds, timers and system menu, and ReleaseWindow drops them and hands back the widget for
 * the destructor or DestroyWindow to delete. Text, enabling, visibility and focus go straight to
 * the widget, with style bits kept in step.
 */
#include "platform/ui/CWnd.h"

#include "platform/base/PlatformText.h"
#include "platform/base/Resources.h"
#include "platform/base/Seam.h"
#include "platform/ui/BlockedThread.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/IconObject.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WindowTimer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// Attach stores the CWnd pointer under this property name, and FromWidget reads it.
constexpr const char* kWindowProperty = "tolvane.cwnd";

// A null text becomes an empty string.
QString toQString(LPCSTR text)
{
    return ToQString(text ? text : "");
}

} // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // A window destroyed while its widget lives goes in DestroyWindow's order, without the
    // message: its controls let go of their widgets before the widget that holds them dies.
    // A control's widget dies with its parent's.
    const bool ownsWidget = m_pWidget && m_pWidget->isWindow();
    // ownsWidget must be read first, because ReleaseWindow nulls m_pWidget; only a top-level
    // widget is deleted here.
    QWidget* widget = ReleaseWindow();
    if (ownsWidget)
        delete widget;
}

QWidget* CWnd::ReleaseWindow()
{
    m_timers.clear();
    m_pSystemMenu.reset();
    QWidget* widget = std::exchange(m_pWidget, nullptr);
    // Children are destroyed after the pointer is cleared; their widgets are not windows, so each
    // child leaves its widget to die with this one.
    m_children.clear();
    return widget;
}

void CWnd::Attach(QWidget* widget, int id, DWORD style)
{
    m_pWidget = widget;
    m_nID = id;
    m_dwStyle = style;
    // The property lets FromWidget find this CWnd from the widget or any widget beneath it.
    widget->setProperty(kWindowProperty, QVariant::fromValue<void*>(this));
}

CWnd* CWnd::AddChild(std::unique_ptr<CWnd> child, QWidget* widget, int id, DWORD style)
{
    // The returned pointer stays owned by this window until ReleaseWindow clears the children.
    child->Attach(widget, id, style);
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

CWnd* CWnd::FromWidget(const QWidget* widget)
{
    // The walk climbs through parents, so an inner widget of a control still maps to that control;
    // a null widget gives nullptr.
    for (; widget; widget = widget->parentWidget())
        if (QVariant window = widget->property(kWindowProperty); window.isValid())
            return static_cast<CWnd*>(window.value<void*>());
    return nullptr;
}

void CWnd::DestroyWindow()
{
    // A window already destroyed gets no second WM_DESTROY.
    if (!m_pWidget)
        return;
    // WM_DESTROY is sent while the widget still exists, so handlers can still use it; deleting the
    // widget then takes its child widgets with it.
    SendMessage(WM_DESTROY);
    delete ReleaseWindow();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Delivery is synchronous: the handler has run when this returns.
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The current message is saved and restored, so a nested SendMessage from a handler cannot
    // change what Default replays for the outer message.
    const Message saved = m_current;
    m_current = {message, wParam, lParam};
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            result = DefWindowProc(message, wParam, lParam);
    } else if (const MessageMapEntry* entry = FindEntry(message, 0, 0)) {
        result = entry->invoke(this, wParam, lParam);
    } else {
        result = DefWindowProc(message, wParam, lParam);
    }
    m_current = saved;
    return result;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A control's notification during this window's data exchange is ignored, as if handled.
    if (lParam != 0 && CDataExchange::LockedOutWindow() == this)
        return TRUE;
    // The command id is the low word and the notification code the high word, as NotifyCommand
    // packs them.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

LRESULT CWnd::Default()
{
    // Default replays the message being handled, so an overriding handler can fall back to the
    // default behaviour.
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a widget, every message has no effect and returns 0.
    if (!m_pWidget)
        return 0;
    switch (message) {
    case WM_SYSCOMMAND:
        // The low four bits are masked off, so a value such as SC_CLOSE + 2 still closes.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Closing goes through WM_CLOSE, so a close handler can stop it; the default for
            // WM_CLOSE destroys the window.
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            m_pWidget->showMinimized();
            break;
        case SC_RESTORE:
            m_pWidget->showNormal();
            break;
        case SC_MOVE:
            if (QWindow* window = m_pWidget->windowHandle())
                window->startSystemMove();
            break;
        default:
            break;
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SETICON: {
        // Any wParam other than ICON_BIG sets the small slot.
        HICON& slot = wParam == ICON_BIG ? m_hIconBig : m_hIconSmall;
        HICON previous = std::exchange(slot, reinterpret_cast<HICON>(lParam));
        // Qt keeps one icon per window in several sizes; the big one is the picture.
        if (HICON shown = m_hIconBig ? m_hIconBig : m_hIconSmall)
            m_pWidget->setWindowIcon(shown->icon);
        // The caller gets back the icon that was in that slot before; when both slots are null,
        // the widget keeps its old icon.
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_ICONERASEBKGND:
        // The background is filled with the window's own colour; the result is 1 even when no
        // device context came.
        if (HDC dc = reinterpret_cast<HDC>(wParam))
            CPaintDC::PainterOf(dc).fillRect(m_pWidget->rect(), m_pWidget->palette().window());
        return 1;
    case WM_CANCELMODE:
        // The mouse grab is released only when the grabbing widget belongs to this window.
        if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber->window() == m_pWidget)
            grabber->releaseMouse();
        return 0;
    default:
        return 0;
    }
}

void CWnd::OnSysCommand(UINT, LPARAM)
{
    // Each base handler replays the current message to DefWindowProc.
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::NotifyCommand(CWnd* control, UINT code)
{
    // The id and code are cut to 16 bits each, and the control pointer in lParam marks the command
    // as a control's.
    SendMessage(WM_COMMAND,
                MAKEWPARAM(static_cast<WORD>(control->GetDlgCtrlID()), static_cast<WORD>(code)),
                reinterpret_cast<LPARAM>(control));
}

CWnd* CWnd::GetDlgItem(int id) const
{
    // Only direct children are searched; the first with the id wins, and no match gives nullptr.
    for (const auto& child : m_children)
        if (child->m_nID == id)
            return child.get();
    return nullptr;
}

bool CWnd::IsChild(const CWnd* control) const
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [control](const auto& child) { return child.get() == control; });
}

void CWnd::SetWindowText(LPCSTR text)
{
    const QString value = toQString(text);
    // A top-level window's text is its title; otherwise the widget's kind decides, and any other
    // kind is left alone.
    if (m_pWidget && m_pWidget->isWindow())
        m_pWidget->setWindowTitle(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        edit->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(m_pWidget))
        button->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(m_pWidget))
        label->setText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(m_pWidget))
        group->setTitle(value);
}

void CWnd::GetWindowText(CString& text) const
{
    QString value; // stays empty without a widget
    if (m_pWidget && m_pWidget->isWindow())
        value = m_pWidget->windowTitle();
    else if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        value = edit->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(m_pWidget))
        value = button->text();
    else if (auto* label = qobject_cast<QLabel*>(m_pWidget))
        value = label->text();
    else if (auto* group = qobject_cast<QGroupBox*>(m_pWidget))
        value = group->title();
    text = CString(FromQString(value));
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    // The previous state is taken before the change; without a widget it reads as disabled, so
    // TRUE comes back.
    const BOOL wasDisabled = !IsWindowEnabled();
    if (m_pWidget)
        m_pWidget->setEnabled(enable != FALSE);
    // The style bit is updated even when there is no widget.
    m_dwStyle = enable ? (m_dwStyle & ~WS_DISABLED) : (m_dwStyle | WS_DISABLED);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_pWidget && m_pWidget->isEnabled();
}

BOOL CWnd::IsWindowVisible() const
{
    return m_pWidget && m_pWidget->isVisible();
}

void CWnd::ShowWindow(BOOL show)
{
    if (m_pWidget)
        m_pWidget->setVisible(show != FALSE);
    m_dwStyle = show ? (m_dwStyle | WS_VISIBLE) : (m_dwStyle & ~WS_VISIBLE);
}

CWnd* CWnd::SetFocus()
{
    // The previous focus is the CWnd holding the focused widget, which may be none.
    CWnd* previous = GetFocus();
    if (m_pWidget)
        m_pWidget->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus()
{
    return FromWidget(QApplication::focusWidget());
}

BOOL CWnd::IsIconic() const
{
    return m_pWidget && m_pWidget->isMinimized();
}

void CWnd::GetClientRect(LPRECT rect) const
{
    // The client rectangle always starts at 0,0.
    const QSize size = m_pWidget ? m_pWidget->size() : QSize();
    *rect = {0, 0, size.width(), size.height()};
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*)
{
    // Without a widget no timer starts, and 0 is returned.
    if (!m_pWidget)
        return 0;
    try {
        // Reusing an id replaces that timer; if construction throws, any timer under the id is
        // removed too and 0 is returned.
        m_timers[id] = std::make_unique<WindowTimer>(*this, id, elapse);
    } catch (const std::system_error& error) {
        m_timers.erase(id);
        ReportNoTimer(error.code().message());
        return 0;
    }
    return id;
}

void CWnd::ReportNoTimer(const std::string& reason)
{
    // Nothing would tick: no clock, no daily start. The user hears of it once the window is
    // up, as of any failure the framework reports.
    PrintLine(IDS_LINE_NO_TIMER, {program_invocation_short_name, reason});
    // The message line is printed at once, while the box is queued until the event loop next runs.
    QMetaObject::invokeMethod(
        qApp,
        [reason] {
            AfxMessageBox(AfxFormatString2(AFX_IDP_NO_TIMER, reason.c_str(), ""),
                          MB_OK | MB_ICONEXCLAMATION);
        },
        Qt::QueuedConnection);
}

void CWnd::DeliverTimer(UINT_PTR id)
{
    // No tick runs inside a handler that blocks the thread; one comes once it has returned.
    if (BlockedThread::HoldTick(*this, id))
        return;
    // The exchange is not re-entrant: a tick arriving inside a message box of this window's own
    // exchange would start a second one, so it waits until the exchange has ended.
    if (CDataExchange::LockedOutWindow() == this) {
        CDataExchange::HoldTick(id);
        return;
    }
    // The timer id is passed as wParam.
    SendMessage(WM_TIMER, id, 0);
}

CMenu* CWnd::GetSystemMenu(BOOL revert)
{
    // Only a top-level window with WS_SYSMENU has a system menu.
    if (!(m_dwStyle & WS_SYSMENU) || !m_pWidget || !m_pWidget->isWindow())
        return nullptr;
    // revert rebuilds the menu from the current style, discarding any items appended since; the
    // pointer stays owned by the window.
    if (revert || !m_pSystemMenu)
        m_pSystemMenu = CMenu::CreateSystemMenu(m_dwStyle);
    return m_pSystemMenu.get();
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    BOOL ok = FALSE;
    try {
        // Either exception path leaves the result FALSE; any exception other than CUserException
        // also shows the internal-failure message.
        DoDataExchange(&dx);
        ok = TRUE;
    } catch (const CUserException&) {
        // The field's own message has been shown.
    } catch (...) {
        AfxMessageBox(AFX_IDP_INTERNAL_FAILURE, MB_ICONEXCLAMATION);
    }
    return ok;
}

void CWnd::WinHelp(DWORD data, UINT command)
{
    // Mode is cancelled on the window and its direct children, so no mouse grab outlives the
    // switch to help.
    SendMessage(WM_CANCELMODE);
    for (const auto& child : m_children)
        child->SendMessage(WM_CANCELMODE);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CWinApp* app = AfxGetApp();
    const BOOL shown =
        Seam<HelpViewer>::current().WinHelp(this, app ? app->m_pszHelpFilePath : "", command, data);
    QApplication::restoreOverrideCursor();
    if (!shown)
        AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    // The request goes through WM_SETICON, so a handler of that message sees it; the previous icon
    // of that size is returned.
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
