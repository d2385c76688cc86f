/*
 * Runs the main dialog, which gives its control clicks and the once-a-second timer to a Scheduler
 * built over the dialog itself, and also handles the system menu's About entry, the minimized icon
 * and the settings. The constructor loads the settings before any window exists. OnInitDialog then
 * starts the timer and, when the loaded status is active, replays a Start click. OnDestroy saves
 * the settings before the base class tears the window down.
 */
#include "TolvaneDlg.h"

#include "platform/base/CRect.h"
#include "platform/base/CommandInterpreter.h"
#include "platform/base/LocalClock.h"
#include "platform/base/Seam.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CWinApp.h"
#include "res/Resource.h"
#include "settings/SettingsProfile.h"

namespace {

// The about box: template 100, nothing bound, closed by the inherited OK and Cancel.
class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

protected:
    void DoDataExchange(CDataExchange* pDX) override { CDialog::DoDataExchange(pDX); }
};

} // namespace

CTolvaneDlg::CTolvaneDlg(CWnd* pParent)
    : CDialog(IDD_MAIN_DIALOG, pParent),
      // The clock and the shell are bound for the dialog's life, as Seam documents.
      m_scheduler(*this, *this, Seam<LocalClock>::current(), Seam<CommandInterpreter>::current())
{
    // This runs before the window exists, so the loaded values reach the controls only through a
    // later exchange.
    SettingsProfile::Load(*this, *AfxGetApp());
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

CTolvaneDlg::~CTolvaneDlg() = default;

const MessageMap* CTolvaneDlg::GetThisMessageMap()
{
    static constexpr MessageMapEntry entries[] = {
        MessageEntry<&CTolvaneDlg::OnSysCommand>(WM_SYSCOMMAND),
        MessageEntry<&CTolvaneDlg::OnDestroy>(WM_DESTROY),
        MessageEntry<&CTolvaneDlg::OnPaint>(WM_PAINT),
        MessageEntry<&CTolvaneDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
        CommandEntry<&CTolvaneDlg::OnLaunchNow>(BN_CLICKED, IDC_START_NOW),
        CommandEntry<&CTolvaneDlg::OnRadioStop>(BN_CLICKED, IDC_RADIO_STOP),
        CommandEntry<&CTolvaneDlg::OnRadioStart>(BN_CLICKED, IDC_RADIO_START),
        MessageEntry<&CTolvaneDlg::OnTimer>(WM_TIMER),
    };
    static constexpr MessageMap map{&CDialog::GetThisMessageMap, entries};
    return &map;
}

void CTolvaneDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROGRAM, m_strProgram);
    DDX_Text(pDX, IDC_TIME, m_strTime);
    DDX_Text(pDX, IDC_HOUR, m_nHour);
    // Order matters here: a pull that fails on the hour stops before the minute and the radio are
    // read, so those keep their previous values.
    DDV_MinMaxUInt(pDX, m_nHour, 0, schedule::kMaxHour);
    DDX_Text(pDX, IDC_MINUTE, m_nMinute);
    DDV_MinMaxUInt(pDX, m_nMinute, 0, schedule::kMaxMinute);
    DDX_Radio(pDX, IDC_RADIO_STOP, m_nStatus);
}

BOOL CTolvaneDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // Every WM_TIMER goes to OnTimer whatever its id, so this single one-second timer drives the
    // clock tick.
    SetTimer(1, 1000, nullptr);
    // Replaying Start makes the loaded hour and minute pass the scheduler's range check. For
    // example, a saved Status 1 with Hour 24 is disarmed here instead of ticking.
    if (schedule::isActive(m_nStatus))
        OnRadioStart();
    return TRUE;
}

void CTolvaneDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The low four bits of a system command are used by the system, so they are masked off before
    // comparing.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CTolvaneDlg::OnDestroy()
{
    // This saves the state as it stands without pulling the controls first, so text typed since
    // the last pull is not saved.
    SettingsProfile::Save(*this, *AfxGetApp());
    WinHelp(0, HELP_QUIT);
    CDialog::OnDestroy();
}

void CTolvaneDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    // This centers the icon, rounding up. For a client 37 wide and an icon 32 wide, x is (37 - 32
    // + 1) / 2 = 3.
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CTolvaneDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

void CTolvaneDlg::OnLaunchNow()
{
    m_scheduler.OnLaunchNow();
}

void CTolvaneDlg::OnRadioStop()
{
    m_scheduler.OnRadioStop();
}

void CTolvaneDlg::OnRadioStart()
{
    m_scheduler.OnRadioStart();
}

void CTolvaneDlg::OnTimer(UINT_PTR nIDEvent)
{
    m_scheduler.OnTimer();
    CDialog::OnTimer(nIDEvent);
}

void CTolvaneDlg::SetTimeFieldsReadOnly(BOOL readOnly)
{
    // Both casts assume the template holds edit controls under these ids.
    static_cast<CEdit*>(GetDlgItem(IDC_HOUR))->SetReadOnly(readOnly);
    static_cast<CEdit*>(GetDlgItem(IDC_MINUTE))->SetReadOnly(readOnly);
}
