/*
 * Drives the main dialog on real widgets through the fixture. The tests check how its template is
 * realised, its focus and radio order, and the pull and push of its data exchange with the message
 * boxes that a refused field shows. They also cover the ways it closes and what each leaves in the
 * settings file, and keep typed, pasted or stored text from corrupting that file or the command
 * run by the shell. Application names derived from the executable path are checked alone and
 * through the dialog.
 */
#include "TolvaneDlg.h"

#include "platform/base/Resources.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialogBuilder.h"
#include "res/Resource.h"
#include "tests/support/SavedSettings.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/MainDialogFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace ui_testing;

namespace {

// The exact texts the hour exchange shows, compared byte for byte with what the message box
// recorder saw.
const std::string kNumberMessage = "Geben Sie bitte eine positive ganze Zahl ein.";
const std::string kHourRange = "Geben Sie bitte eine ganze Zahl zwischen 0 und 23 ein.";

TEST_F(MainDialog, TemplateIsRealisedControlByControl)
{
    const DialogTemplate& t = *FindDialogResource(IDD_MAIN_DIALOG);
    // The loop below pairs children with template items by index, so the counts must agree first.
    ASSERT_EQ(t.items.size(), 15u);
    run([&](CTolvaneDlg& dlg) {
        const DialogBuilder units(t);
        QWidget* frame = dlg.Widget();
        // The base units follow the dialog's font as the platform computes them: the average
        // width of the Latin letters, rounded, and the character height.
        const QFontMetrics metrics(frame->font());
        const int letters =
            metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // For example, 338 pixels for the 52 letters give 338 / 26 = 13, then (13 + 1) / 2 = 7.
        const int baseX = (letters / 26 + 1) / 2;
        const int baseY = metrics.height();
        EXPECT_EQ(units.baseUnitX(), baseX);
        EXPECT_EQ(units.baseUnitY(), baseY);
        EXPECT_EQ(frame->windowTitle(), "Tolvane");
        // The template's frame is 242 x 93 dialog units.
        EXPECT_EQ(frame->size(), units.toPixels(0, 0, 242, 93).size());
        EXPECT_EQ(frame->minimumSize(), frame->maximumSize()); // no sizing frame
        EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(frame->windowType(), Qt::Window); // a taskbar entry of its own
        ASSERT_EQ(dlg.Children().size(), 15u);
        for (size_t i = 0; i < t.items.size(); ++i) {
            const DialogItemTemplate& item = t.items[i];
            const CWnd& child = *dlg.Children()[i];
            SCOPED_TRACE(item.text);
            EXPECT_EQ(child.GetDlgCtrlID(), item.id);
            EXPECT_EQ(child.GetStyle(), item.style);
            EXPECT_EQ(child.Widget()->geometry(), units.toPixels(item.x, item.y, item.cx, item.cy));
            CString caption;
            child.GetWindowText(caption);
            // Edit controls are left out of the caption check, and every other control must show
            // its template text.
            if (item.controlClass != ControlClass::Edit) {
                EXPECT_EQ(caption.Bytes(), item.text);
            }
        }
        // The hour field, 90, 20, 20 x 14 units, rounded to the nearest pixel.
        const auto pixels = [](int count, int base, int per) {
            // Rounds to the nearest pixel. With baseX 7, the hour field's x of 90 units gives (630
            // + 2) / 4 = 158.
            return (count * base + per / 2) / per;
        };
        EXPECT_EQ(dlg.Children()[0]->Widget()->geometry(),
                  QRect(pixels(90, baseX, 4), pixels(20, baseY, 8), pixels(20, baseX, 4),
                        pixels(14, baseY, 8)));
        // Enter goes to "Start now", not to OK.
        EXPECT_TRUE(control<QPushButton>(dlg, IDC_START_NOW)->isDefault());
        EXPECT_FALSE(control<QPushButton>(dlg, IDOK)->isDefault());
        EXPECT_TRUE(control<QPushButton>(dlg, static_cast<int>(ID_HELP))->isVisible());
        EXPECT_NE(qobject_cast<QGroupBox*>(controlWidget(dlg, IDC_GROUP)), nullptr);
        // The group box, created last and so on top, must let clicks reach its radios.
        for (int id : {IDC_RADIO_STOP, IDC_RADIO_START}) {
            QWidget* radioWidget = controlWidget(dlg, id);
            EXPECT_EQ(frame->childAt(radioWidget->geometry().center()), radioWidget);
        }
    });
}

TEST_F(MainDialog, TabFollowsTheTemplateAndArrowsMoveInTheRadioGroup)
{
    run([&](CTolvaneDlg& dlg) {
        dlg.Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.Widget()));
        std::vector<int> visited{CWnd::GetFocus()->GetDlgCtrlID()};
        // Seven tabs from the initial focus. The eighth entry, IDC_HOUR again, shows the order
        // wrapping. The radio group takes one stop, at "Stop".
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(CWnd::GetFocus()->GetDlgCtrlID());
        }
        EXPECT_EQ(visited,
                  (std::vector<int>{IDC_HOUR, IDC_MINUTE, IDC_RADIO_STOP, IDC_PROGRAM,
                                    IDC_START_NOW, static_cast<int>(ID_HELP), IDOK, IDC_HOUR}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), IDOK);

        // Valid hour and minute let the pull made by the Start click succeed, so m_nStatus takes
        // the new choice.
        setText(dlg, IDC_HOUR, "7");
        setText(dlg, IDC_MINUTE, "30");
        controlWidget(dlg, IDC_RADIO_STOP)->setFocus();
        QTest::keyClick(controlWidget(dlg, IDC_RADIO_STOP), Qt::Key_Down);
        EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), IDC_RADIO_START);
        EXPECT_TRUE(radio(dlg, IDC_RADIO_START)->isChecked());
        EXPECT_FALSE(radio(dlg, IDC_RADIO_STOP)->isChecked());
        EXPECT_EQ(dlg.m_nStatus, 1); // the arrow clicked "Start"
        // Choosing Start makes the hour field read-only.
        EXPECT_TRUE(edit(dlg, IDC_HOUR)->isReadOnly());
    });
}

struct PullCase {
    const char* name;
    const char* hourText;
    const std::string* message; // nullptr when accepted
    // m_nHour after the pull: the parsed value, or the stored 5 when the text is refused before it
    // is stored.
    UINT hourAfter;
};

// What gtest prints for a case, in failures and in the list ctest reads: its name.
void PrintTo(const PullCase& c, std::ostream* out)
{
    *out << c.name;
}

// Runs the same test once for each PullCase below, each on its own fresh fixture.
class HourPull : public MainDialog, public ::testing::WithParamInterface<PullCase> {};

TEST_P(HourPull, ShowsTheRightMessageAndKeepsTheRightValue)
{
    const PullCase& c = GetParam();
    // A stored hour of 5 shows which refusals leave the old value in place.
    store("[Merker]\nHour=5\n");
    run([&](CTolvaneDlg& dlg) {
        setText(dlg, IDC_HOUR, c.hourText);
        const BOOL ok = dlg.UpdateData(TRUE);
        EXPECT_EQ(ok, c.message ? FALSE : TRUE);
        EXPECT_EQ(dlg.m_nHour, c.hourAfter);
        if (!c.message) {
            EXPECT_TRUE(boxes.shown.empty());
            return;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, *c.message);
        EXPECT_EQ(boxes.shown[0].caption, "Tolvane");
        EXPECT_EQ(boxes.shown[0].type, MB_ICONEXCLAMATION);
        EXPECT_EQ(boxes.shown[0].owner, &dlg);
        // Each message carries its own help context, one value for the number text and another for
        // the range text.
        EXPECT_EQ(boxes.shown[0].promptContext, c.message == &kNumberMessage ? 0x3F117u : 0x3F112u);
    });
}

// "twenty_four" and "eleven_nines" parse before the range check refuses them, so m_nHour keeps the
// parsed value. Eleven nines do not fit a 32-bit unsigned value and read as 4294967295. With only
// 31 characters read, the long entry stops among its zeros and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, HourPull,
    ::testing::Values(PullCase{"blank_seven_blank", " 7 ", nullptr, 7},
                      PullCase{"plus_seven", "+7", nullptr, 7}, PullCase{"zero", "0", nullptr, 0},
                      PullCase{"only_31_characters_read", "0000000000000000000000000000000007",
                               nullptr, 0},
                      PullCase{"plus_zero", "+0", &kNumberMessage, 5},
                      PullCase{"minus_one", "-1", &kNumberMessage, 5},
                      PullCase{"empty", "", &kNumberMessage, 5},
                      PullCase{"letter", "7a", &kNumberMessage, 5},
                      PullCase{"decimal", "7.5", &kNumberMessage, 5},
                      PullCase{"twenty_four", "24", &kHourRange, 24},
                      PullCase{"eleven_nines", "99999999999", &kHourRange, 4294967295u}),
    [](const auto& row) { return std::string(row.param.name); });

// The fields exchanged before the hour (program and time) take the typed text. The hour and
// everything after it (minute and the radio index) keep what was loaded, so m_nStatus stays 0
// though Start is checked.
TEST_F(MainDialog, AFailedHourStopsThePullAfterTheTexts)
{
    store("[Merker]\nProgram=old\nHour=5\nMinute=6\n");
    run([&](CTolvaneDlg& dlg) {
        // Read-only, to show that focusing the failed field does not depend on it being editable.
        edit(dlg, IDC_HOUR)->setReadOnly(true);
        setText(dlg, IDC_PROGRAM, "new command");
        setText(dlg, IDC_TIME, "typed");
        setText(dlg, IDC_HOUR, "x");
        setText(dlg, IDC_MINUTE, "9");
        radio(dlg, IDC_RADIO_START)->setChecked(true);
        radio(dlg, IDC_RADIO_STOP)->setChecked(false);
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_strProgram, "new command");
        EXPECT_EQ(dlg.m_strTime, "typed");
        EXPECT_EQ(dlg.m_nHour, 5u);
        EXPECT_EQ(dlg.m_nMinute, 6u);
        EXPECT_EQ(dlg.m_nStatus, 0);
        // The failing field has the focus with all its text selected, read-only or not.
        EXPECT_EQ(QApplication::focusWidget(), controlWidget(dlg, IDC_HOUR));
        EXPECT_EQ(edit(dlg, IDC_HOUR)->selectedText(), "x");
    });
}

// A push does not validate. A status of 2 matches no radio, so both are unchecked, and a pull with
// none checked gives -1.
TEST_F(MainDialog, PushShowsWhatThePullWouldRefuse)
{
    run([&](CTolvaneDlg& dlg) {
        dlg.m_nHour = 30;
        dlg.m_nStatus = 2;
        dlg.UpdateData(FALSE);
        EXPECT_EQ(text(dlg, IDC_HOUR), "30");
        EXPECT_FALSE(radio(dlg, IDC_RADIO_STOP)->isChecked());
        EXPECT_FALSE(radio(dlg, IDC_RADIO_START)->isChecked());
        EXPECT_TRUE(boxes.shown.empty());
        setText(dlg, IDC_HOUR, "3");
        dlg.UpdateData(TRUE);
        EXPECT_EQ(dlg.m_nStatus, -1);
    });
}

// A push leaves a field whose text is unchanged alone, so a selection made after the last pull
// survives it.
TEST_F(MainDialog, PushLeavesAnUnchangedFieldsSelectionAlone)
{
    run([&](CTolvaneDlg& dlg) {
        setText(dlg, IDC_PROGRAM, "abcdef");
        dlg.UpdateData(TRUE);
        edit(dlg, IDC_PROGRAM)->setSelection(1, 2);
        dlg.UpdateData(FALSE);
        EXPECT_EQ(edit(dlg, IDC_PROGRAM)->selectedText(), "bc");
    });
}

TEST_F(MainDialog, OkWithValidValuesClosesAndSaves)
{
    const INT_PTR result = run([&](CTolvaneDlg& dlg) {
        setText(dlg, IDC_HOUR, "12");
        click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Every other value stays at its default, so the file must equal the saved form of a default
    // state with hour 12.
    ScheduleState saved;
    saved.m_nHour = 12;
    EXPECT_EQ(settings(), testing_support::savedSettings(saved));
}

TEST_F(MainDialog, OkWithHour24StaysOpen)
{
    run([&](CTolvaneDlg& dlg) {
        setText(dlg, IDC_HOUR, "24");
        click(dlg, IDOK);
        // The refused pull keeps the dialog modal.
        EXPECT_EQ(CDialog::ActiveModal(), &dlg);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, kHourRange);
    });
}

TEST_F(MainDialog, EscapeAndTheCloseBoxCloseWithoutAPull)
{
    // Both ways of closing return IDCANCEL without pulling the typed 12, yet the settings are
    // still written, with the hour the dialog started with.
    for (const bool closeBox : {false, true}) {
        const INT_PTR result = run([&](CTolvaneDlg& dlg) {
            setText(dlg, IDC_HOUR, "12");
            if (closeBox)
                dlg.Widget()->close();
            else
                QTest::keyClick(controlWidget(dlg, IDC_HOUR), Qt::Key_Escape);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_NE(settings().find("Hour=0\n"), std::string::npos) << settings();
    }
}

// Enter reaches the default button "Start now" from any field. It hands the command to the shell
// and leaves the dialog open.
TEST_F(MainDialog, EnterInAnyFieldLaunchesTheCommand)
{
    run([&](CTolvaneDlg& dlg) {
        setText(dlg, IDC_PROGRAM, "echo hi");
        QTest::keyClick(controlWidget(dlg, IDC_MINUTE), Qt::Key_Return);
        EXPECT_EQ(shell.commands, (std::vector<std::string>{"echo hi"}));
        EXPECT_EQ(CDialog::ActiveModal(), &dlg);
    });
}

TEST_F(MainDialog, NothingTypedCanBreakTheSettingsFile)
{
    store("[Merker]\nProgram=safe\nHour=1\n[Other]\nKeep=yes\n");
    run([&](CTolvaneDlg& dlg) {
        // Line breaks and a section header in the command would add keys or sections if they
        // reached the file.
        edit(dlg, IDC_PROGRAM)->setText("evil\nHour=23\r\n[Merker]\nStatus=1");
        setText(dlg, IDC_HOUR, "\xF0\x9F\x98\x80");
        setText(dlg, IDC_MINUTE, std::string(5000, '9').c_str());
        // The hour field's text is no whole number, so OK refuses to close.
        click(dlg, IDOK);     // refused: the hour
        // This pull fails at the hour too, but the command text, exchanged earlier, is already
        // taken over before Escape saves it.
        dlg.UpdateData(TRUE); // takes over the command text
        QTest::keyClick(controlWidget(dlg, IDC_HOUR), Qt::Key_Escape);
    });
    // The field takes the first line only, and that is what is saved.
    const std::string saved = settings();
    EXPECT_NE(saved.find("Program=evil\n"), std::string::npos) << saved;
    // Sections the program does not own survive the save.
    EXPECT_NE(saved.find("[Other]\nKeep=yes\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Hour=23"), std::string::npos) << saved;
}

// Pasting keeps only the first line of the clipboard. "one" inserted at position 2 of "abc" gives
// "abonec". A clipboard that starts with a line break has an empty first line, so nothing is
// inserted.
TEST_F(MainDialog, PastedLinesKeepTheFirstOnlySoWhatRunsIsWhatIsSaved)
{
    run([&](CTolvaneDlg& dlg) {
        QLineEdit* program = edit(dlg, IDC_PROGRAM);
        program->setText("abc");
        program->setFocus();
        program->setCursorPosition(2);
        QGuiApplication::clipboard()->setText("one\ntwo\r\nthree");
        QTest::keyClick(program, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(text(dlg, IDC_PROGRAM), "abonec");
        QGuiApplication::clipboard()->setText("\r\nlost");
        QTest::keyClick(program, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(text(dlg, IDC_PROGRAM), "abonec");
        // Return runs the command and Escape closes, saving it, so the two recorded values must
        // match.
        QTest::keyClick(program, Qt::Key_Return);
        QTest::keyClick(program, Qt::Key_Escape);
    });
    EXPECT_EQ(shell.commands, (std::vector<std::string>{"abonec"}));
    EXPECT_NE(settings().find("Program=abonec\n"), std::string::npos) << settings();
}

// A command from a settings file written on Windows, in its code page: every byte reaches the
// shell and the file again, through the field and each pull; what the user types is UTF-8.
TEST_F(MainDialog, ACommandThatIsNotUtf8KeepsEveryByte)
{
    // Mixes bytes that are no valid UTF-8 with one valid two-byte sequence that must still read as
    // a letter.
    const std::string command = "echo caf\xE9 \xC3\xA9 \x80\xFF\xC0\xAF";
    store("[Merker]\nProgram=" + command + "\n");
    run([&](CTolvaneDlg& dlg) {
        EXPECT_TRUE(edit(dlg, IDC_PROGRAM)->text().contains(QString::fromUtf8("\xC3\xA9")));
        // The command runs twice with a "Stop" click between them, so two pulls in a row must
        // leave the bytes unchanged.
        click(dlg, IDC_START_NOW);
        click(dlg, IDC_RADIO_STOP);
        click(dlg, IDC_START_NOW);
        QLineEdit* program = edit(dlg, IDC_PROGRAM);
        program->setFocus();
        program->end(false);
        QTest::keyClick(program, Qt::Key_Space);
        // Typed text arrives as UTF-8 and is appended after the stored bytes, so a single command
        // mixes both encodings.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_Udiaeresis, Qt::NoModifier,
                        QString::fromUtf8("\xC3\xBC"));
        QApplication::sendEvent(program, &typed);
        click(dlg, IDC_START_NOW);
        QTest::keyClick(program, Qt::Key_Escape);
    });
    EXPECT_EQ(shell.commands, (std::vector<std::string>{command, command, command + " \xC3\xBC"}));
    EXPECT_NE(settings().find("Program=" + command + " \xC3\xBC\n"), std::string::npos)
        << settings();
}

TEST(ApplicationNames, FollowTheExecutable)
{
    // Only the last extension of the file name is dropped, and dots in folder names are ignored.
    // The help file sits beside the executable with .HLP, and the settings file is the title plus
    // .INI.
    struct Case {
        const char* path;
        const char* title;
        const char* help;
    } cases[] = {
        {"/opt/tolvane/Tolvane", "Tolvane", "/opt/tolvane/Tolvane.HLP"},
        {"/home/u/.local/bin/Wecker", "Wecker", "/home/u/.local/bin/Wecker.HLP"},
        {"/srv/Tolvane.exe", "Tolvane", "/srv/Tolvane.HLP"},
        {"/srv/my.tools/Start.v2.bin", "Start.v2", "/srv/my.tools/Start.v2.HLP"},
    };
    CWinApp& app = *AfxGetApp();
    for (const Case& c : cases) {
        app.SetModulePath(c.path);
        EXPECT_STREQ(app.m_pszExeName, c.title);
        EXPECT_STREQ(app.m_pszAppName, c.title);
        EXPECT_STREQ(app.m_pszHelpFilePath, c.help);
        EXPECT_EQ(std::string(app.m_pszProfileName), std::string(c.title) + ".INI");
    }
    // Restores the names main sets, so later tests see "Tolvane" again.
    app.SetModulePath("/opt/tolvane/Tolvane");
}

TEST_F(MainDialog, ARenamedExecutableRenamesFileAndCaption)
{
    // The refused hour makes a message box appear, so its caption can show the new name. Closing
    // then writes the settings under that name.
    AfxGetApp()->SetModulePath("/opt/tolvane/Wecker");
    run([&](CTolvaneDlg& dlg) {
        setText(dlg, IDC_HOUR, "-");
        dlg.UpdateData(TRUE);
        click(dlg, IDOK);
    });
    // Restored before the assertions, so a failing ASSERT cannot leave the renamed executable in
    // place for later tests.
    AfxGetApp()->SetModulePath("/opt/tolvane/Tolvane");
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].caption, "Wecker");
    EXPECT_TRUE(fileExists(dir.file("Wecker.INI")));
    EXPECT_FALSE(fileExists(dir.file("Tolvane.INI")));
}

} // namespace
