// The window for keyboard and screen-reader users: focus, tab order, roles, names, key
// bindings, long texts, and a dialog destroyed while its window lives.
#include "platform/ui/CDialog.h"
#include "res/Resource.h"
#include "tests/ui/MainDialogFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace testing_support;
using namespace ui_testing;

namespace {

// Gives the control id of the widget holding keyboard focus, or 0 when no window has focus, so
// tests can compare it with resource ids.
int focusId()
{
    CWnd* focus = CWnd::GetFocus();
    return focus ? focus->GetDlgCtrlID() : 0;
}

// Reads a control the way a screen reader does, through the Qt accessibility interface of the
// widget behind the id.
QAccessibleInterface* accessibleOf(CDialog& dlg, int id)
{
    return QAccessible::queryAccessibleInterface(controlWidget(dlg, id));
}

// The stored Status=1 opens the window with Start checked. The test expects the radio pair to act
// as one tab stop: Shift+Tab from either button goes back to Minute, and Tab from Stop goes on to
// Program.
TEST_F(MainDialog, ShiftTabLeavesTheRadioGroupFromEitherButton)
{
    store("[Merker]\nHour=7\nMinute=30\nStatus=1\n");
    run([&](CTolvaneDlg& dlg) {
        ASSERT_TRUE(radio(dlg, IDC_RADIO_START)->isChecked());
        controlWidget(dlg, IDC_MINUTE)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(focusId(), IDC_RADIO_START); // Tab lands on the checked button
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focusId(), IDC_MINUTE);
        controlWidget(dlg, IDC_RADIO_STOP)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focusId(), IDC_MINUTE);
        controlWidget(dlg, IDC_RADIO_STOP)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focusId(), IDC_PROGRAM);
    });
}

TEST_F(MainDialog, TheFocusComesBackAfterTheAboutBoxAndAMessageBox)
{
    run([&](CTolvaneDlg& dlg) {
        controlWidget(dlg, IDC_PROGRAM)->setFocus();
        ASSERT_EQ(focusId(), IDC_PROGRAM);
        // The timer runs inside the about box's own modal loop, because SendMessage below returns
        // only after the box has ended; it waits for the box to be active and closes it with OK.
        QTimer::singleShot(0, [] {
            CDialog* about = CDialog::ActiveModal();
            EXPECT_TRUE(QTest::qWaitForWindowActive(about->Widget()));
            about->EndDialog(IDOK);
        });
        dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        // Focus returns only through the event loop once the box is gone, so the test polls for it
        // for up to 2000 ms.
        ASSERT_TRUE(QTest::qWaitFor([] { return CWnd::GetFocus() != nullptr; }, 2000));
        EXPECT_EQ(focusId(), IDC_PROGRAM);

        controlWidget(dlg, IDC_MINUTE)->setFocus();
        setText(dlg, IDC_HOUR, "24");
        dlg.UpdateData(TRUE); // the range message; its field gets the focus afterwards
        ASSERT_TRUE(QTest::qWaitFor([] { return CWnd::GetFocus() != nullptr; }, 2000));
        EXPECT_EQ(focusId(), IDC_HOUR);
    });
}

TEST_F(MainDialog, ScreenReadersGetRolesNamesAndKeyBindings)
{
    run([&](CTolvaneDlg& dlg) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(dlg.Widget())->role(), QAccessible::Dialog);
        for (int id : {IDC_RADIO_STOP, IDC_RADIO_START}) {
            QAccessibleInterface* radio = accessibleOf(dlg, id);
            EXPECT_EQ(radio->role(), QAccessible::RadioButton) << id;
            EXPECT_TRUE(radio->state().checkable);
        }
        EXPECT_EQ(accessibleOf(dlg, IDC_RADIO_STOP)->text(QAccessible::Name), "Stop");
        EXPECT_TRUE(accessibleOf(dlg, IDC_RADIO_STOP)->state().checked);
        const std::pair<int, const char*> names[] = {{IDC_HOUR, "Hour"},
                                                     {IDC_MINUTE, "Minute"},
                                                     {IDC_PROGRAM, "Program to start:"},
                                                     {IDC_TIME, "Time:"}};
        for (auto [id, name] : names)
            EXPECT_EQ(accessibleOf(dlg, id)->text(QAccessible::Name).toStdString(), name) << id;
        // The cast gives ID_HELP the same int type as the other control id in the pair list.
        const std::pair<int, const char*> bindings[] = {{IDC_START_NOW, "Alt+S"},
                                                        {static_cast<int>(ID_HELP), "Alt+H"}};
        for (auto [id, binding] : bindings) {
            QAccessibleActionInterface* actions = accessibleOf(dlg, id)->actionInterface();
            ASSERT_NE(actions, nullptr);
            EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                      QStringList(binding));
        }
        // Pressing a radio button through the screen reader arms as a click does.
        setText(dlg, IDC_HOUR, "7");
        accessibleOf(dlg, IDC_RADIO_START)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        // A status of 1 is the armed state, the same value the first test stores as Status=1.
        EXPECT_EQ(dlg.m_nStatus, 1);
        EXPECT_TRUE(accessibleOf(dlg, IDC_RADIO_START)->state().checked);
        EXPECT_FALSE(accessibleOf(dlg, IDC_RADIO_STOP)->state().checked);
    });
}

TEST_F(MainDialog, TheMnemonicStillGoesThroughTheDialogManager)
{
    run([&](CTolvaneDlg& dlg) {
        setText(dlg, IDC_PROGRAM, "echo alt");
        // The key goes to the dialog widget rather than to a button, and the Start command it
        // triggers is seen as one entry in the shell double's list.
        QTest::keyClick(dlg.Widget(), Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(shell.commands, (std::vector<std::string>{"echo alt"}));
    });
}

TEST_F(MainDialog, ACommandOfAHundredThousandCharactersGoesThroughWhole)
{
    // "true " plus 100000 x's makes 100005 characters, which the settings line and the edit field
    // must both carry uncut.
    const std::string command = "true " + std::string(100000, 'x');
    store("[Merker]\nProgram=" + command + "\n");
    run([&](CTolvaneDlg& dlg) {
        EXPECT_EQ(text(dlg, IDC_PROGRAM).size(), command.size());
        QTest::keyClick(controlWidget(dlg, IDC_PROGRAM), Qt::Key_End);
        QTest::keyClicks(controlWidget(dlg, IDC_PROGRAM), "y");
        QTest::keyClick(controlWidget(dlg, IDC_PROGRAM), Qt::Key_Return); // pull, launch, push
        EXPECT_EQ(text(dlg, IDC_PROGRAM), command + "y");
        // Escape ends the window, so run returns and the checks below see what it left in the
        // shell double and the stored settings.
        QTest::keyClick(controlWidget(dlg, IDC_PROGRAM), Qt::Key_Escape);
    });
    ASSERT_EQ(shell.commands.size(), 1u);
    EXPECT_EQ(shell.commands[0], command + "y");
    EXPECT_NE(settings().find("Program=" + command + "y\n"), std::string::npos);
}

// A dialog whose initialisation fails leaves DoModal with its window alive.
class FailingDialog : public CDialog {
public:
    // The main dialog's template is used, so the base initialisation creates real controls whose
    // widgets must be released on destruction.
    FailingDialog() : CDialog(IDD_MAIN_DIALOG) {}

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // A timer is set before the throw, so the window is torn down with a live timer as well as
        // its controls.
        SetTimer(1, 1000, nullptr);
        throw std::runtime_error("initialisation failed");
    }
};

TEST(DialogLifetime, ADialogDestroyedWithItsWindowAliveFreesItInOrder)
{
    {
        FailingDialog dialog;
        // The exception passes out of DoModal, and no active modal is left behind by the unwound
        // loop.
        EXPECT_THROW(dialog.DoModal(), std::runtime_error);
        EXPECT_EQ(CDialog::ActiveModal(), nullptr);
    } // the controls let go of their widgets before the frame's widget is deleted
    EXPECT_EQ(CDialog::ActiveModal(), nullptr);
}

} // namespace
