/*
 * Exchanges nest through a static pointer: each saves the locked-out window it replaces and
 * restores it when it ends, and only the end of a window's outermost exchange releases the ticks
 * held for it. The prepare calls remember the last control so that Fail can focus it. Each DDX
 * function either reads a control into a member or writes the member into the control, as
 * m_bSaveAndValidate chooses.
 */
#include "platform/ui/CDataExchange.h"

#include "platform/base/NumberText.h"
#include "platform/base/WinUser.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/HeldTicks.h"
#include "platform/ui/MessageBox.h"

#include <QLineEdit>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace {

// The field reads at most this many characters when it parses a number.
constexpr int kNumberTextLength = 31;

// An id the dialog lacks throws std::logic_error naming the id, instead of handing null to the DDX
// functions.
CWnd& control(CWnd* dialog, int id)
{
    CWnd* item = dialog->GetDlgItem(id);
    if (!item)
        throw std::logic_error("no control with id " + std::to_string(id));
    return *item;
}

// Sets the text only when it differs, so an unchanged field keeps its caret and selection.
void setTextIfChanged(CWnd& item, const CString& text)
{
    CString current;
    item.GetWindowText(current);
    if (!(current == text))
        item.SetWindowText(text);
}

HeldTicks heldTicks;

} // namespace

CWnd* CDataExchange::s_pLockedOut = nullptr;

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog),
      m_pPreviousLockedOut(std::exchange(s_pLockedOut, dialog))
{
}

CDataExchange::~CDataExchange()
{
    s_pLockedOut = m_pPreviousLockedOut;
    if (s_pLockedOut == m_pDlgWnd || !m_pDlgWnd->Widget())
        return; // an outer exchange of the same window still runs
    heldTicks.release(m_pDlgWnd);
}

// With no exchange running the tick is not kept.
void CDataExchange::HoldTick(UINT_PTR id)
{
    if (s_pLockedOut)
        heldTicks.hold(*s_pLockedOut, id);
}

CWnd* CDataExchange::PrepareCtrl(int id)
{
    m_pLastControl = &control(m_pDlgWnd, id);
    m_bEditLastControl = false;
    return m_pLastControl;
}

CWnd* CDataExchange::PrepareEditCtrl(int id)
{
    PrepareCtrl(id);
    m_bEditLastControl = true;
    return m_pLastControl;
}

// Only a save leaves the user at the field; the cast relies on PrepareEditCtrl having been the
// last preparation, as m_bEditLastControl records.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_pLastControl) {
        m_pLastControl->SetFocus();
        if (m_bEditLastControl)
            static_cast<CEdit*>(m_pLastControl)->SetSel(0, -1); // read-only or not
    }
    throw CUserException();
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    CWnd* item = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate)
        item->GetWindowText(value);
    else
        setTextIfChanged(*item, value);
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value)
{
    CWnd* item = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        setTextIfChanged(*item, CString(std::to_string(value)));
        return;
    }
    const auto* edit = qobject_cast<const QLineEdit*>(item->Widget());
    // At most 31 characters are parsed, so a 40-digit paste is read from its first 31 only.
    const std::string text = edit ? edit->text().left(kNumberTextLength).toStdString() : "";
    if (!number::parseUnsigned(text, value)) {
        AfxMessageBox(AFX_IDP_PARSE_UINT, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue)
{
    // A load is never checked; with min 1 and max 10, a saved 0 or 11 shows the range message and
    // fails.
    if (!pDX->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    CString prompt = AfxFormatString2(AFX_IDP_PARSE_INT_RANGE, std::to_string(minValue).c_str(),
                                      std::to_string(maxValue).c_str());
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}

void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    // The index counts from the group's first button, the one given.
    CWnd* first = pDX->PrepareCtrl(id);
    // The value stays -1 when no button of the group is checked; on a load, a value outside 0 to
    // n-1 unchecks every button.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (CButton* button : CButton::RadioGroup(*pDX->m_pDlgWnd, first)) {
        if (pDX->m_bSaveAndValidate) {
            if (button->GetCheck())
                value = index;
        } else {
            button->SetCheck(value == index);
        }
        ++index;
    }
}
