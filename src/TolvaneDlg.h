// The main dialog: the window of template 102 and the owner of the schedule state. It binds
// the state to its controls, hands the scheduler's events to the core, loads the settings when
// it is constructed and saves them when its window is destroyed (OnDestroy).
#pragma once

#include "core/ScheduleState.h"
#include "core/ScheduleView.h"
#include "core/Scheduler.h"
#include "platform/ui/CDialog.h"

class CTolvaneDlg : public CDialog, public ScheduleState, private ScheduleView {
public:
    explicit CTolvaneDlg(CWnd* pParent = nullptr);
    ~CTolvaneDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnDestroy();
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnLaunchNow();
    void OnRadioStop();
    void OnRadioStart();
    void OnTimer(UINT_PTR nIDEvent);

    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

    HICON m_hIcon;

private:
    BOOL Pull() override { return UpdateData(TRUE); }
    void Push() override { UpdateData(FALSE); }
    void SetTimeFieldsReadOnly(BOOL readOnly) override;

    Scheduler m_scheduler;
};
