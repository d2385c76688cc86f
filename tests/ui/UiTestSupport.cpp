/*
 * Implements the recording seams and helpers declared in the header: message boxes and help calls
 * are appended to vectors instead of shown, the settable clock answers from its fields, and the
 * shell records each command and reports success. runModal queues a script that polls until the
 * dialog is visible, runs it once the window is active, and turns anything it throws into a test
 * failure. It then cancels the dialog if the script left it open, so DoModal returns. pump and
 * waitFor hand over to QTest's event-pumping waits.
 */
#include "tests/ui/UiTestSupport.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/CWinApp.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace ui_testing {

int RecordedMessageBoxes::Show(CWnd* owner, const CString& text, const CString& caption, UINT type)
{
    // The application's prompt context is taken at the moment the box is shown, so tests can see
    // which help context was current while it was open.
    shown.push_back({text.Bytes(), caption.Bytes(), type, owner, AfxGetApp()->m_dwPromptContext});
    if (whileOpen) {
        // whileOpen gets a copy, because a callback that shows another box pushes onto shown and
        // may reallocate it, which would leave a reference to back() dangling.
        const ShownBox box = shown.back();
        whileOpen(box);
    }
    return IDOK;
}

BOOL RecordedHelp::WinHelp(CWnd*, LPCSTR helpFile, UINT command, DWORD data)
{
    calls.push_back({helpFile ? helpFile : "", command, data});
    // HELP_QUIT always succeeds; any other command fails unless the test set canShow, which starts
    // false.
    return command == HELP_QUIT || canShow ? TRUE : FALSE;
}

CString SetClock::TimeOfDay()
{
    char text[16];
    // Each field has two digits, so hour 9, minute 5, second 0 gives "09:05:00": eight characters
    // and the terminator, well inside 16 bytes.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return CString(text);
}

bool SetClock::LocalHourMinute(int& h, int& m)
{
    h = hour;
    m = minute;
    return true;
}

int RecordedShell::System(const CString& command)
{
    commands.push_back(command.Bytes());
    return 0;
}

INT_PTR runModal(CDialog& dialog, const std::function<void()>& script)
{
    // The script waits until the dialog is up: its initialisation may run loops of its own.
    // What it throws is the test's failure; thrown on into Qt's event loop it would end the
    // whole run.
    std::function<void()> start = [&] {
        // start captures itself by reference; this holds because DoModal blocks until the dialog
        // ends, so runModal's frame outlives every queued call.
        if (!dialog.Widget() || !dialog.Widget()->isVisible()) {
            QTimer::singleShot(10, start);
            return;
        }
        try {
            if (!QTest::qWaitForWindowActive(dialog.Widget()))
                throw std::runtime_error("the dialog never became active");
            script();
        } catch (const std::exception& failure) {
            ADD_FAILURE() << "inside the modal loop: " << failure.what();
        }
        // Ends the dialog only if the script did not, so DoModal always returns.
        if (!dialog.HasEnded())
            dialog.EndDialog(IDCANCEL);
    };
    // A zero timer fires only once DoModal's loop is spinning, which is when the polling can
    // begin.
    QTimer::singleShot(0, start);
    return dialog.DoModal();
}

QWidget* controlWidget(CDialog& dialog, int id)
{
    CWnd* item = dialog.GetDlgItem(id);
    if (!item)
        throw std::runtime_error("no control " + std::to_string(id));
    return item->Widget();
}

void pump(int ms)
{
    QTest::qWait(ms);
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace ui_testing
