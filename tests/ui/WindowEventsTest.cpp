/*
 * Tests the main dialog's window behaviour on the real widgets through the MainDialog fixture,
 * whose store, clock, shell, help and boxes members seed settings and record what the dialog does.
 * Each test acts inside a callback given to run along with the dialog. The tests cover the system
 * menu, the about box's modality, ownership and closing, second starts bringing windows forward
 * with the launcher's token, the icon painted when minimised, start-up from stored settings, timer
 * ticks, help requests and saving on every way of closing. withAboutBox queues its script before
 * sending the system command, so the script runs inside the about box's own modal loop.
 */
#include "platform/base/Resources.h"
#include "platform/base/StartupProof.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/FrontWindow.h"
#include "platform/ui/IconObject.h"
#include "res/Resource.h"
#include "tests/support/SavedSettings.h"
#include "tests/ui/MainDialogFixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace testing_support;
using namespace ui_testing;

namespace {

// The grab may store colours with fewer bits than the icon has.
bool near(QRgb a, QRgb b)
{
    // Alpha is ignored and each channel may differ by up to 4, so 0x808080 and 0x838080 match: red
    // differs by 3.
    return std::abs(qRed(a) - qRed(b)) <= 4 && std::abs(qGreen(a) - qGreen(b)) <= 4 &&
           std::abs(qBlue(a) - qBlue(b)) <= 4;
}

// Built once; every help failure in these tests is expected to show exactly this text.
const std::string kHelpFailed = FormatText(AFX_IDP_FAILED_TO_LAUNCH_HELP);

class WindowEvents : public MainDialog {
protected:
    // Opens the about box from the system menu, runs script inside it, and returns once the
    // about box has closed.
    void withAboutBox(CTolvaneDlg& dlg, const std::function<void(CDialog&)>& script)
    {
        bool ran = false;
        // Queued before SendMessage, so it fires inside the modal loop that SendMessage enters;
        // SendMessage returns only after the box has closed.
        QTimer::singleShot(0, [&] {
            CDialog* about = CDialog::ActiveModal();
            // An ASSERT here returns from the lambda alone and leaves ran false, so the check
            // after SendMessage reports the early stop.
            ASSERT_NE(about, &dlg);
            ASSERT_TRUE(QTest::qWaitForWindowActive(about->Widget()));
            script(*about);
            ran = true;
            // The box is cancelled only if the script neither closed it nor opened another modal
            // on top, so SendMessage can return.
            if (CDialog::ActiveModal() == about && !about->HasEnded())
                about->EndDialog(IDCANCEL);
        });
        dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        EXPECT_TRUE(ran);
    }
};

TEST_F(WindowEvents, SystemMenuEndsWithTheAboutItem)
{
    run([&](CTolvaneDlg& dlg) {
        const auto& items = dlg.GetSystemMenu(FALSE)->Items();
        ASSERT_GE(items.size(), 3u);
        // The last two entries must be a separator followed by the About item.
        EXPECT_EQ(items[items.size() - 2].flags, MF_SEPARATOR);
        EXPECT_EQ(items.back().flags, MF_STRING);
        EXPECT_EQ(items.back().id, IDM_ABOUTBOX);
        EXPECT_EQ(items.back().text, FormatText(IDS_ABOUTBOX));
        for (const CMenu::Item& item : items) {
            // The entries for resizing and maximising must be greyed.
            if (item.id == SC_SIZE || item.id == SC_MAXIMIZE) {
                EXPECT_TRUE(item.flags & MF_GRAYED);
            }
        }
    });
}

TEST_F(WindowEvents, AboutBoxIsModalWhileTheClockRuns)
{
    // The schedule is armed for 07:30 while the clock reads 09:15:00, the text a tick is expected
    // to write.
    store("[Merker]\nStatus=1\nHour=7\nMinute=30\n");
    clock.set(9, 15, 0);
    run([&](CTolvaneDlg& dlg) {
        withAboutBox(dlg, [&](CDialog& about) {
            EXPECT_EQ(about.Widget()->windowTitle(),
                      QString::fromUtf8(FindDialogResource(IDD_ABOUTBOX)->caption));
            // The main window is disabled while the about box is open.
            EXPECT_FALSE(dlg.Widget()->isEnabled());
            CString version;
            about.Children()[1]->GetWindowText(version);
            EXPECT_EQ(version, "Tolvane, Version " TOLVANE_VERSION_MAJOR_MINOR);
            EXPECT_EQ(qobject_cast<QLabel*>(about.Children()[0]->Widget())->pixmap().size(),
                      QSize(32, 32));
            EXPECT_TRUE(qobject_cast<QPushButton*>(about.GetDlgItem(IDOK)->Widget())->isDefault());
            // The time is cleared and must come back, which proves a timer tick reached the main
            // dialog while the about box's loop ran.
            dlg.m_strTime.Empty();
            EXPECT_TRUE(waitFor([&] { return dlg.m_strTime == "09:15:00"; }, 3000))
                << "no real tick reached the main dialog";
        });
        // Once the box closes, the main window is enabled again and is the active modal once more.
        EXPECT_TRUE(dlg.Widget()->isEnabled());
        EXPECT_EQ(CDialog::ActiveModal(), &dlg);
    });
}

TEST_F(WindowEvents, AboutBoxClosesEveryWayAndOpensAgain)
{
    const std::function<void(CDialog&)> ways[] = {
        [](CDialog& about) { QTest::keyClick(about.Widget(), Qt::Key_Return); },
        [](CDialog& about) { QTest::keyClick(about.Widget(), Qt::Key_Escape); },
        [](CDialog& about) { about.Widget()->close(); },
        [](CDialog& about) {
            qobject_cast<QPushButton*>(about.GetDlgItem(IDOK)->Widget())->click();
        },
    };
    run([&](CTolvaneDlg& dlg) {
        // Each way opens a fresh box, so every close also shows that the box opens again
        // afterwards.
        for (const auto& close : ways) {
            CDialog* opened = nullptr;
            withAboutBox(dlg, [&](CDialog& about) {
                opened = &about;
                close(about);
                // The box must count as ended straight after the closing action.
                EXPECT_TRUE(about.HasEnded());
            });
            EXPECT_NE(opened, nullptr);
            EXPECT_EQ(CDialog::ActiveModal(), &dlg);
        }
    });
}

// For the window manager the about box is the main window's: modal to it alone, transient for
// it, centred over it and with its icon.
TEST_F(WindowEvents, AboutBoxBelongsToTheMainWindow)
{
    run([&](CTolvaneDlg& dlg) {
        // The main window is moved off its default place, so the centring check compares against a
        // position the test chose.
        dlg.Widget()->move(40, 30);
        withAboutBox(dlg, [&](CDialog& about) {
            QWidget* box = about.Widget();
            EXPECT_EQ(box->windowModality(), Qt::WindowModal);
            EXPECT_EQ(box->windowHandle()->transientParent(), dlg.Widget()->windowHandle());
            EXPECT_EQ(box->windowHandle()->modality(), Qt::WindowModal);
            EXPECT_EQ(box->geometry().center(), dlg.Widget()->geometry().center());
            EXPECT_FALSE(box->windowIcon().isNull());
            // The icons are compared as 32-pixel images, since QIcon objects cannot be compared
            // directly.
            EXPECT_EQ(box->windowIcon().pixmap(32).toImage(),
                      dlg.Widget()->windowIcon().pixmap(32).toImage());
        });
    });
}

// A key pressed in the main window while the about box blocks it does nothing, then or later:
// the main window neither ends nor acts once the box has closed.
TEST_F(WindowEvents, KeysInTheBlockedMainWindowDoNothing)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier},
        {"Enter", Qt::Key_Return, Qt::NoModifier},
        {"Alt+S, the mnemonic of \"&Start\"", Qt::Key_S, Qt::AltModifier},
        {"F1", Qt::Key_F1, Qt::NoModifier},
    };
    // Each key gets a fresh run, with the recorders cleared, so any command or help call can be
    // traced to that key.
    for (const auto& key : keys) {
        shell.commands.clear();
        help.calls.clear();
        run([&](CTolvaneDlg& dlg) {
            withAboutBox(dlg, [&](CDialog& about) {
                // The key goes both to the frame and to the hour field inside it.
                QTest::keyClick(dlg.Widget(), key.key, key.modifiers);
                QTest::keyClick(dlg.GetDlgItem(IDC_HOUR)->Widget(), key.key, key.modifiers);
                // Queued events get time to run, so an effect the key had posted would show up
                // before the checks.
                pump(50);
                EXPECT_FALSE(about.HasEnded()) << key.name;
                EXPECT_FALSE(dlg.HasEnded()) << key.name;
            });
            // Events are pumped again after the box has closed, to catch input that was held back
            // and delivered late.
            pump(50);
            EXPECT_FALSE(dlg.HasEnded()) << key.name;
            EXPECT_TRUE(shell.commands.empty()) << key.name;
            EXPECT_TRUE(help.calls.empty()) << key.name;
        });
    }
}

// A second start brings the box on top forward, whichever thread hands it over, and leaves
// no activation token behind for the commands.
TEST_F(WindowEvents, ASecondStartBringsTheBoxOnTopForward)
{
    run([&](CTolvaneDlg& dlg) {
        withAboutBox(dlg, [&](CDialog& about) {
            // Nothing is active beforehand, so only the handover can make the box active.
            QApplication::setActiveWindow(nullptr);
            ASSERT_NE(QApplication::activeWindow(), about.Widget());
            // The start is handed over from another thread and joined first, so the wait below
            // sees only what that call caused.
            std::thread start([] { FrontWindow::bringToFront({"", "token-of-a-launcher"}); });
            start.join();
            EXPECT_TRUE(
                waitFor([&] { return QApplication::activeWindow() == about.Widget(); }, 3000));
            // The token must not remain in the environment, where commands started later would
            // inherit it.
            EXPECT_EQ(std::getenv("XDG_ACTIVATION_TOKEN"), nullptr);
        });
    });
}

// A second start while the main window is minimised under its about box restores the main
// window, and the box on top of it is the one activated.
TEST_F(WindowEvents, ASecondStartRestoresTheMinimisedMainWindowUnderItsBox)
{
    run([&](CTolvaneDlg& dlg) {
        withAboutBox(dlg, [&](CDialog& about) {
            // The main window is minimised under the open box before the second start arrives.
            dlg.Widget()->showMinimized();
            ASSERT_TRUE(waitFor([&] { return dlg.IsIconic(); }, 3000));
            QApplication::setActiveWindow(nullptr);
            std::thread start([] { FrontWindow::bringToFront({"", "token-of-a-launcher"}); });
            start.join();
            EXPECT_TRUE(waitFor([&] { return !dlg.IsIconic(); }, 3000));
            EXPECT_TRUE(
                waitFor([&] { return QApplication::activeWindow() == about.Widget(); }, 3000));
        });
    });
}

// Where the platform activates through Qt (Wayland), the window is raised and activated with
// the launcher's token in the environment, or its X11 startup id when it gave none, as
// XWayland launchers do; a start that came before any window is brought to the window once
// it is there. A raise tells the window of its new place at once, so the test reads the
// environment then.
TEST_F(WindowEvents, ASecondStartActivatesWithItsLaunchersTokenOrStartupId)
{
    // Records XDG_ACTIVATION_TOKEN at each z-order change of a widget, that is at each raise, when
    // the environment is still set for the activation.
    class TokenAtRaise : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::ZOrderChange && watched->isWidgetType()) {
                const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
                seen.emplace_back(token ? token : "");
            }
            // Returning false lets every event go on to its target.
            return false;
        }
        std::vector<std::string> seen;
    };
    struct Row {
        const char* name;
        StartupProof proof;
        const char* token;
        bool beforeAnyWindow;
    } rows[] = {
        {"a token", {"", "token-of-a-launcher"}, "token-of-a-launcher", false},
        {"a startup id alone", {"launcher-7_TIME42", ""}, "launcher-7_TIME42", false},
        {"both", {"launcher-7_TIME42", "token-of-a-launcher"}, "token-of-a-launcher", false},
        {"a token before any window", {"", "token-of-a-launcher"}, "token-of-a-launcher", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TokenAtRaise filter;
        qApp->installEventFilter(&filter);
        // No window exists yet, so the request must be kept and applied once the dialog appears.
        if (row.beforeAnyWindow)
            FrontWindow::bringToFront(row.proof);
        run([&](CTolvaneDlg&) {
            if (!row.beforeAnyWindow)
                FrontWindow::bringToFront(row.proof);
            const auto tokenSeen = [&] {
                return std::find(filter.seen.begin(), filter.seen.end(), row.token) !=
                       filter.seen.end();
            };
            EXPECT_TRUE(waitFor(tokenSeen, 3000));
        });
        // The filter is removed before it goes out of scope at the end of the iteration.
        qApp->removeEventFilter(&filter);
        // After the raise, the token is gone from the environment again.
        EXPECT_EQ(std::getenv("XDG_ACTIVATION_TOKEN"), nullptr);
    }
}

TEST_F(WindowEvents, MinimisedWindowPaintsTheIconCentred)
{
    run([&](CTolvaneDlg& dlg) {
        QWidget* frame = dlg.Widget();
        frame->showMinimized();
        ASSERT_TRUE(dlg.IsIconic());
        // The frame's own painting; its controls are not shown while it is minimised.
        QImage shot(frame->size(), QImage::Format_RGB32);
        // Only the frame's background and its own painting are drawn, without its children, into
        // an opaque image.
        frame->render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        const QImage icon = IconObject::load(IDR_MAINFRAME)->pixmap.toImage();
        // The icon sits centred, with an odd leftover rounded to the right: a width of 121 gives
        // (121 - 32 + 1) / 2 = 45.
        const int x = (shot.width() - 32 + 1) / 2;
        const int y = (shot.height() - 32 + 1) / 2;
        int compared = 0;
        for (int iy = 0; iy < 32; ++iy)
            for (int ix = 0; ix < 32; ++ix)
                if (qAlpha(icon.pixel(ix, iy)) == 255) {
                    ASSERT_TRUE(near(shot.pixel(x + ix, y + iy), icon.pixel(ix, iy)))
                        << ix << "," << iy;
                    ++compared;
                }
        // Requiring more than 500 compared pixels means a nearly transparent icon cannot pass on
        // almost nothing.
        EXPECT_GT(compared, 500);
        // The pixel just above and left of the icon must be the window's background colour.
        EXPECT_TRUE(near(shot.pixel(x - 1, y - 1), frame->palette().window().color().rgb()));
        // The window is restored before the run ends.
        frame->showNormal();
    });
}

TEST_F(WindowEvents, StoredStatusArmsAtStartUp)
{
    // Status=1 in the stored settings must arm the schedule at start-up, lock the time fields and
    // show no message.
    store("[Merker]\nStatus=1\nHour=7\nMinute=30\n");
    run([&](CTolvaneDlg& dlg) {
        EXPECT_TRUE(radio(dlg, IDC_RADIO_START)->isChecked());
        EXPECT_TRUE(edit(dlg, IDC_HOUR)->isReadOnly());
        EXPECT_TRUE(edit(dlg, IDC_MINUTE)->isReadOnly());
        EXPECT_EQ(dlg.m_bArmed, 1);
        EXPECT_TRUE(boxes.shown.empty());
        // Focus lands on the hour field.
        EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_HOUR));
    });
}

TEST_F(WindowEvents, StoredHour30ShowsOneMessageWhileTicksArrive)
{
    store("[Merker]\nStatus=1\nHour=30\nMinute=15\n");
    // The box stays open for 2.3 s while timer ticks fall due; the test expects them not to show a
    // second box.
    boxes.whileOpen = [](const ShownBox&) { pump(2300); }; // ticks fall due meanwhile
    run([&](CTolvaneDlg& dlg) {
        pump(1200);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, FormatText(AFX_IDP_PARSE_INT_RANGE, {"0", "23"}));
        // The out-of-range hour is reset to 0, the minute is kept and the schedule is disarmed,
        // with the fields editable again.
        EXPECT_EQ(dlg.m_nHour, 0u);
        EXPECT_EQ(dlg.m_nMinute, 15u);
        EXPECT_EQ(dlg.m_nStatus, 0);
        EXPECT_TRUE(radio(dlg, IDC_RADIO_STOP)->isChecked());
        EXPECT_FALSE(edit(dlg, IDC_HOUR)->isReadOnly());
    });
}

TEST_F(WindowEvents, EscapeSavesAnEditOnlyOnceATickHasTakenItOver)
{
    // Disarmed, Escape leaves the stored program untouched, because nothing has pulled the edit
    // in.
    store("[Merker]\nProgram=old\n");
    run([&](CTolvaneDlg& dlg) {
        setText(dlg, IDC_PROGRAM, "new");
        QTest::keyClick(controlWidget(dlg, IDC_PROGRAM), Qt::Key_Escape);
    });
    EXPECT_NE(settings().find("Program=old\n"), std::string::npos);

    // Armed, a tick pulls the edit into m_strProgram, and only then does Escape save it.
    store("[Merker]\nProgram=old\nStatus=1\nHour=7\nMinute=30\n");
    run([&](CTolvaneDlg& dlg) {
        setText(dlg, IDC_PROGRAM, "new");
        ASSERT_TRUE(waitFor([&] { return dlg.m_strProgram == "new"; }, 3000));
        QTest::keyClick(controlWidget(dlg, IDC_PROGRAM), Qt::Key_Escape);
    });
    EXPECT_NE(settings().find("Program=new\n"), std::string::npos);
}

TEST_F(WindowEvents, AnyTimerMessageTicksAndOnlyWhileArmed)
{
    run([&](CTolvaneDlg& dlg) {
        setText(dlg, IDC_PROGRAM, "at seven thirty");
        clock.set(7, 29, 59);
        // Timer id 1 while disarmed changes nothing; id 42 later shows that ticks do not depend on
        // the id.
        dlg.SendMessage(WM_TIMER, 1);
        EXPECT_EQ(text(dlg, IDC_TIME), ""); // disarmed
        setText(dlg, IDC_HOUR, "7");
        setText(dlg, IDC_MINUTE, "30");
        click(dlg, IDC_RADIO_START);
        dlg.SendMessage(WM_TIMER, 42);
        EXPECT_EQ(text(dlg, IDC_TIME), "07:29:59");
        clock.set(7, 30, 0);
        dlg.SendMessage(WM_TIMER, 1);
        // The launch's own pull takes the field's text back before the tick pushes.
        EXPECT_EQ(text(dlg, IDC_TIME), "07:29:59");
        // By the 07:30:01 tick the program has run exactly once, with the field's text as the
        // command.
        clock.set(7, 30, 1);
        dlg.SendMessage(WM_TIMER, 1);
        EXPECT_EQ(shell.commands, (std::vector<std::string>{"at seven thirty"}));
        // Stopping disarms, so the next tick leaves the time display as it was.
        click(dlg, IDC_RADIO_STOP);
        clock.set(7, 30, 2);
        dlg.SendMessage(WM_TIMER, 1);
        EXPECT_EQ(text(dlg, IDC_TIME), "07:30:01"); // disarmed again: the display stands
    });
}

TEST_F(WindowEvents, ButtonsAreLockedOutWhileAPullShowsItsMessage)
{
    // Start Now is clicked while the validation box is open; the click must start nothing.
    boxes.whileOpen = [this](const ShownBox& box) {
        qobject_cast<QAbstractButton*>(box.owner->GetDlgItem(IDC_START_NOW)->Widget())->click();
    };
    run([&](CTolvaneDlg& dlg) {
        // "x" is not a valid hour, so pressing OK fails the pull and shows one box.
        setText(dlg, IDC_HOUR, "x");
        click(dlg, IDOK);
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(shell.commands.empty());
        // With the box no longer interfering, Start Now runs the program once.
        boxes.whileOpen = nullptr;
        click(dlg, IDC_START_NOW);
        EXPECT_EQ(shell.commands.size(), 1u);
    });
}

TEST_F(WindowEvents, HelpAsksTheViewerForTheDialogsContext)
{
    run([&](CTolvaneDlg& dlg) {
        // F1, the Help button, Shift+F1 and F1 in the about box each ask the viewer for help;
        // canShow stays false, so each failed call shows the help-failed box.
        QTest::keyClick(controlWidget(dlg, IDC_HOUR), Qt::Key_F1);
        click(dlg, static_cast<int>(ID_HELP));
        QTest::keyClick(controlWidget(dlg, IDC_HOUR), Qt::Key_F1, Qt::ShiftModifier);
        withAboutBox(dlg, [](CDialog& about) { QTest::keyClick(about.Widget(), Qt::Key_F1); });
    });
    ASSERT_GE(help.calls.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(help.calls[i].file, "/opt/tolvane/Tolvane.HLP");
        EXPECT_EQ(help.calls[i].command, HELP_CONTEXT);
        // The context numbers are compared exactly as they stand.
        EXPECT_EQ(help.calls[i].data, 0x20066u);
    }
    EXPECT_EQ(help.calls[2].data, 0x20064u);
    ASSERT_EQ(boxes.shown.size(), 3u);
    for (const ShownBox& box : boxes.shown) {
        EXPECT_EQ(box.text, kHelpFailed);
        EXPECT_EQ(box.caption, "Tolvane");
        EXPECT_EQ(box.type, MB_ICONEXCLAMATION);
    }
}

TEST_F(WindowEvents, F1InAValidationMessageAsksForTheMessagesHelp)
{
    // From inside each validation box, OnHelp asks for help; the contexts requested are collected
    // in order.
    boxes.whileOpen = [](const ShownBox&) { AfxGetApp()->OnHelp(); };
    run([&](CTolvaneDlg& dlg) {
        setText(dlg, IDC_HOUR, "x");
        dlg.UpdateData(TRUE);
        // A non-number and an out-of-range value give two different messages, each with its own
        // help context.
        setText(dlg, IDC_HOUR, "99");
        dlg.UpdateData(TRUE);
    });
    std::vector<DWORD> contexts;
    for (const HelpCall& call : help.calls)
        if (call.command == HELP_CONTEXT)
            contexts.push_back(call.data);
    // F1 in the help-failure message itself asks for nothing.
    EXPECT_EQ(contexts, (std::vector<DWORD>{0x3F117, 0x3F112}));
}

TEST_F(WindowEvents, EveryWayOfClosingSavesAndEndsHelpQuietly)
{
    const std::function<void(CTolvaneDlg&)> ways[] = {
        [](CTolvaneDlg& dlg) { click(dlg, IDOK); },
        [](CTolvaneDlg& dlg) { QTest::keyClick(dlg.Widget(), Qt::Key_Escape); },
        [](CTolvaneDlg& dlg) { dlg.Widget()->close(); },
    };
    for (const auto& close : ways) {
        // The settings file is removed, so each way of closing is checked against a fresh save.
        std::remove(dir.file("Tolvane.INI").c_str());
        help.calls.clear();
        run([&](CTolvaneDlg& dlg) {
            close(dlg);
            EXPECT_TRUE(dlg.HasEnded());
        });
        // With nothing edited, what is saved equals the saved form of a default ScheduleState.
        EXPECT_EQ(settings(), testing_support::savedSettings(ScheduleState{}));
        ASSERT_EQ(help.calls.size(), 1u);
        // Closing makes a single HELP_QUIT call, which the recorded viewer always accepts, so no
        // failure box appears.
        EXPECT_EQ(help.calls[0].command, HELP_QUIT);
        EXPECT_TRUE(boxes.shown.empty());
    }
}

} // namespace
