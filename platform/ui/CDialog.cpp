/*
 * Builds a dialog from its template, runs it in a modal loop of its own and does the dialog
 * manager's keyboard work. DoModal disables the owner, creates frame and controls, calls
 * OnInitDialog, shows the frame and runs a QEventLoop until EndDialog quits it. A static stack of
 * running dialogs lets a nested run be refused and every open one be closed or destroyed from
 * outside. Button clicks become BN_CLICKED commands, and commands the dialog does not map go on to
 * the application.
 */
#include "platform/ui/CDialog.h"

#include "platform/base/Resources.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/BlockedThread.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/FrontWindow.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RunningCopy.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cctype>

// The dialogs whose DoModal is running, innermost last.
std::vector<CDialog*> CDialog::s_modalStack;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog() = default;

const MessageMap* CDialog::GetThisMessageMap()
{
    static constexpr MessageMapEntry entries[] = {
        CommandEntry<&CDialog::OnOK>(BN_CLICKED, IDOK),
        CommandEntry<&CDialog::OnCancel>(BN_CLICKED, IDCANCEL),
    };
    static constexpr MessageMap map{&CWnd::GetThisMessageMap, entries};
    return &map;
}

// Controls are made in template order, which is the children's order that Tab, radio groups and
// Enter's search for the default button all go by; only Qt buttons report clicks.
void CDialog::Create(const DialogTemplate& dialogTemplate)
{
    Accessibility::install();
    const DialogBuilder builder(dialogTemplate);
    auto* frame = static_cast<DialogFrame*>(builder.createFrame(*this));
    Attach(frame, 0, dialogTemplate.style);
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        std::unique_ptr<CWnd> control;
        if (item.controlClass == ControlClass::Edit)
            control = std::make_unique<CEdit>();
        else if (item.controlClass == ControlClass::Button)
            control = std::make_unique<CButton>();
        else
            control = std::make_unique<CWnd>();
        QWidget* widget = builder.createControl(item, frame);
        CWnd* added = AddChild(std::move(control), widget, item.id, item.style);
        frame->watch(widget);
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            QObject::connect(button, &QAbstractButton::clicked,
                             [this, added] { OnControlClicked(added); });
    }
}

INT_PTR CDialog::DoModal()
{
    // One dialog runs one modal loop at a time; entered again from inside it, it refuses.
    if (std::find(s_modalStack.begin(), s_modalStack.end(), this) != s_modalStack.end())
        return -1;
    const DialogTemplate* dialogTemplate = FindDialogResource(m_nIDTemplate);
    if (!dialogTemplate)
        return -1;
    // An owner that is the dialog itself or has no widget is no owner; it is disabled only when it
    // was enabled, so the unwind never enables a window that was disabled before.
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (owner == this || (owner && !owner->Widget()))
        owner = nullptr;
    const bool disableOwner = owner && owner->IsWindowEnabled();
    if (disableOwner) {
        if (auto* frame = dynamic_cast<DialogFrame*>(owner->Widget()))
            frame->rememberFocus();
        owner->EnableWindow(FALSE);
    }

    Create(*dialogTemplate);
    s_modalStack.push_back(this);
    // Whichever way the run ends, an exception included, the dialog leaves the modal stack and
    // the owner is enabled again.
    struct Unwind {
        CDialog* dialog;
        CWnd* owner;
        void operator()()
        {
            dialog->m_pLoop = nullptr;
            if (const auto at = std::find(s_modalStack.begin(), s_modalStack.end(), dialog);
                at != s_modalStack.end())
                s_modalStack.erase(at);
            if (owner) {
                owner->EnableWindow(TRUE);
                owner->Widget()->activateWindow();
            }
            owner = nullptr;
        }
        ~Unwind() { (*this)(); }
    } unwind{this, disableOwner ? owner : nullptr};

    // OnInitDialog may end the dialog already: with no loop yet, EndDialog only sets m_bEnded, so
    // nothing is shown and the result is the one it passed.
    m_nModalResult = -1;
    m_bEnded = false;
    const BOOL focusFirst = OnInitDialog();
    if (!m_bEnded) {
        QWidget* frame = Widget();
        if (owner)
            static_cast<DialogFrame*>(frame)->belongTo(owner->Widget());
        frame->show();
        // Marked only now that its window exists, so a second start can bring it forward.
        const FrontWindow front(frame);
        frame->activateWindow();
        // A TRUE from OnInitDialog focuses the first tab stop as a Tab from nowhere would,
        // selecting an edit's text.
        if (focusFirst)
            FocusControl(NextTabStop(nullptr, false), true);
        QEventLoop loop;
        m_pLoop = &loop;
        loop.exec();
    }
    Widget()->hide();
    unwind();
    DestroyWindow();
    return m_nModalResult;
}

// Innermost first, and a dialog that has ended already is not asked again.
void CDialog::CloseAllModal()
{
    // A popup menu runs a loop of its own inside the dialog's, which must end first.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    MessageBoxService::CloseOpenBoxes();
    const std::vector<CDialog*> open(s_modalStack.rbegin(), s_modalStack.rend());
    for (CDialog* dialog : open)
        if (!dialog->m_bEnded)
            dialog->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The stack is cleared first, so each run that returns later finds itself gone and its unwind
// erases nothing; only dialogs that still have a widget get WM_DESTROY.
void CDialog::SendDestroyToAllModal()
{
    const std::vector<CDialog*> open(s_modalStack.rbegin(), s_modalStack.rend());
    s_modalStack.clear();
    for (CDialog* dialog : open)
        if (dialog->Widget())
            dialog->SendMessage(WM_DESTROY);
}

// Only records the result and quits the loop; DoModal hides and destroys the window after the loop
// returns.
void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_bEnded = true;
    if (this == AfxGetMainWnd())
        RunningCopy::announceEnding();
    if (m_pLoop)
        m_pLoop->quit();
}

BOOL CDialog::OnInitDialog()
{
    // The Help button is for applications that handle help; others do not show it.
    if (CWnd* help = GetDlgItem(static_cast<int>(ID_HELP))) {
        CWinApp* app = AfxGetApp();
        help->ShowWindow(app && app->HandlesCommand(ID_HELP, BN_CLICKED));
    }
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCmdMsg(UINT id, UINT code)
{
    if (CWnd::OnCmdMsg(id, code))
        return TRUE;
    // Plain commands that the dialog does not handle go on to the application.
    if (code != BN_CLICKED || id >= 0xF000)
        return FALSE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Closing the frame runs as a Cancel press, so OnCancel or its override decides.
    if (message == WM_CLOSE) {
        SendMessage(WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

DWORD CDialog::GetHelpContext() const
{
    return HID_BASE_RESOURCE + m_nIDTemplate;
}

void CDialog::OnControlClicked(CWnd* control)
{
    // A click that reaches a blocked window, as a screen reader makes it, does nothing.
    if (BlockedThread::IsBlocked())
        return;
    auto* button = dynamic_cast<CButton*>(control);
    if (button && button->IsRadio())
        CheckRadio(button); // an automatic radio button is checked by any click
    NotifyCommand(control, BN_CLICKED);
}

// Leaves the given radio as the only checked button of its group.
void CDialog::CheckRadio(CWnd* radio)
{
    for (CButton* button : CButton::RadioGroup(*this, radio))
        button->SetCheck(button == radio);
}

bool CDialog::PreTranslateKey(int virtualKey, bool shift, bool ctrl, bool alt)
{
    if (virtualKey == VK_F1) {
        if (shift || ctrl || alt)
            return false;
        SendMessage(WM_COMMAND, ID_HELP, 0);
        return true;
    }
    // Alt with a letter and no Ctrl is consumed only when some button's text marks that letter.
    if (alt && !ctrl && virtualKey >= 'A' && virtualKey <= 'Z')
        return ClickMnemonic(static_cast<char>(virtualKey));
    if (ctrl || alt)
        return false;
    // A focus outside the dialog counts as none, so Tab starts at the first or last tab stop.
    CWnd* focus = GetFocus();
    if (!IsChild(focus))
        focus = nullptr;
    auto* focusButton = dynamic_cast<CButton*>(focus);

    switch (virtualKey) {
    case VK_TAB:
        FocusControl(NextTabStop(focus, shift), true);
        return true;
    case VK_ESCAPE:
        SendMessage(WM_COMMAND, IDCANCEL, 0);
        return true;
    // The focused push button wins over the default one, the first child with BS_DEFPUSHBUTTON,
    // enabled or not; a disabled target takes Enter with no effect, and with neither, IDOK is
    // sent.
    case VK_RETURN: {
        CWnd* target = focusButton && focusButton->IsPushButton() ? focus : nullptr;
        for (const auto& child : Children())
            if (!target && (child->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
                dynamic_cast<CButton*>(child.get()))
                target = child.get();
        if (!target)
            SendMessage(WM_COMMAND, IDOK, 0);
        else if (target->IsWindowEnabled())
            NotifyCommand(target, BN_CLICKED);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // Arrows act only on radio buttons; the one moved to is focused and clicked, so it becomes
        // checked and its command is sent.
        if (!focusButton || !focusButton->IsRadio())
            return false;
        CWnd* next = NextRadioInGroup(focus, virtualKey == VK_LEFT || virtualKey == VK_UP);
        if (next && next != focus) {
            FocusControl(next, false);
            OnControlClicked(next);
        }
        return true;
    }
    default:
        return false;
    }
}

bool CDialog::ClickMnemonic(char letter)
{
    for (const auto& child : Children()) {
        auto* button = dynamic_cast<CButton*>(child.get());
        if (!button || !button->IsWindowVisible() || !button->IsWindowEnabled())
            continue;
        CString text;
        button->GetWindowText(text);
        const std::string& t = text.Bytes();
        // A doubled ampersand is a literal one and is skipped whole; the letter after a single one
        // is upper-cased, so "Save &as" answers Alt+A, and the first matching button in child
        // order wins.
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i] == '&' && t[i + 1] == '&') {
                ++i;
                continue;
            }
            if (t[i] != '&' || std::toupper(static_cast<unsigned char>(t[i + 1])) != letter)
                continue;
            if (button->IsRadio())
                FocusControl(button, false);
            OnControlClicked(button);
            return true;
        }
    }
    return false;
}

void CDialog::FocusControl(CWnd* control, bool byTab)
{
    if (!control)
        return;
    // Tabbing into an edit selects its text, as Qt does for a tab focus reason.
    control->Widget()->setFocus(byTab ? Qt::TabFocusReason : Qt::OtherFocusReason);
    if (byTab)
        if (auto* edit = dynamic_cast<CEdit*>(control))
            edit->SetSel(0, -1);
}

CWnd* CDialog::NextTabStop(CWnd* from, bool backwards) const
{
    const auto& children = Children();
    const int count = static_cast<int>(children.size());
    // at stays -1 when from is null or not a child; the search then starts at the first child
    // forwards or the last backwards.
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (children[static_cast<size_t>(i)].get() == from)
            at = i;
    // Tab and Shift+Tab leave a radio group, whichever of its buttons they start from.
    std::vector<CButton*> ownGroup;
    if (auto* radio = dynamic_cast<CButton*>(from); radio && radio->IsRadio())
        ownGroup = CButton::RadioGroup(*this, radio);
    for (int step = 1; step <= count; ++step) {
        // From a child the index wraps: with 5 children, at 0 going backwards, step 1 gives (-1 %
        // 5 + 5) % 5 = 4; each child is tried once, from itself last.
        int index = at < 0 ? (backwards ? count - step : step - 1)
                           : ((at + (backwards ? -step : step)) % count + count) % count;
        CWnd* candidate = children[static_cast<size_t>(index)].get();
        if (!(candidate->GetStyle() & WS_TABSTOP) || !candidate->IsWindowVisible() ||
            !candidate->IsWindowEnabled() ||
            std::find(ownGroup.begin(), ownGroup.end(), candidate) != ownGroup.end())
            continue;
        // Tabbing into a radio group lands on its checked button.
        if (auto* radio = dynamic_cast<CButton*>(candidate); radio && radio->IsRadio())
            for (CButton* button : CButton::RadioGroup(*this, radio))
                if (button->GetCheck())
                    return button;
        // A radio group with no checked button is entered at the button found first.
        return candidate;
    }
    return nullptr;
}

CWnd* CDialog::NextRadioInGroup(CWnd* from, bool backwards) const
{
    // Moving past either end of the group wraps around.
    const std::vector<CButton*> radios = CButton::RadioGroup(*this, from);
    const auto self = std::find(radios.begin(), radios.end(), from);
    // A from that is not a radio of a group gives null, which the arrow keys treat as no move.
    if (self == radios.end())
        return nullptr;
    const size_t index = static_cast<size_t>(self - radios.begin());
    const size_t n = radios.size();
    // In a group of 3, backwards from index 0 gives (0 + 3 - 1) % 3 = 2, the last button; adding n
    // first keeps the unsigned index from going below zero.
    return radios[backwards ? (index + n - 1) % n : (index + 1) % n];
}
