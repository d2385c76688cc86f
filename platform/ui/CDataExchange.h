// The data exchange between a dialog's controls and its members: the context that one
// UpdateData passes through DoDataExchange, and the exchange and validation functions for
// texts, unsigned numbers with a range, and radio groups. A failing field is reported to the
// user, focused with its text selected, and ends the exchange through Fail(). An exchange is
// not re-entrant, so while one runs its window is locked out: the window ignores its controls'
// notifications, and its timer ticks wait until the exchange ends.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CWnd;

// Thrown by Fail() once the user has been told; UpdateData catches it.
class CUserException {};

class CDataExchange {
public:
    // Locks dialog out for the lifetime of the exchange.
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);
    ~CDataExchange();
    CDataExchange(const CDataExchange&) = delete;
    CDataExchange& operator=(const CDataExchange&) = delete;

    // The window whose exchange is running, or nullptr.
    static CWnd* LockedOutWindow() { return s_pLockedOut; }
    // Keeps a tick of timer id of the locked-out window until its exchange has ended.
    static void HoldTick(UINT_PTR id);

    CWnd* PrepareCtrl(int id);
    CWnd* PrepareEditCtrl(int id);
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

private:
    static CWnd* s_pLockedOut;

    CWnd* m_pPreviousLockedOut;
    CWnd* m_pLastControl = nullptr;
    bool m_bEditLastControl = false;
};

void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue);
void DDX_Radio(CDataExchange* pDX, int id, int& value);
