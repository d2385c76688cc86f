// Seams and helpers for tests on the real widgets: message boxes and help calls recorded
// instead of shown, a settable clock, a recording shell, and a way to act inside a modal loop.
#pragma once

#include "platform/base/CommandInterpreter.h"
#include "platform/base/LocalClock.h"
#include "platform/base/Seam.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/MessageBox.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class CDialog;
class QWidget;

namespace ui_testing {

struct ShownBox {
    std::string text;
    std::string caption;
    UINT type;
    CWnd* owner;
    DWORD promptContext;
};

class RecordedMessageBoxes : public MessageBoxService {
public:
    int Show(CWnd* owner, const CString& text, const CString& caption, UINT type) override;
    std::vector<ShownBox> shown;
    // Runs while a box is "open", for example to press F1 in it.
    std::function<void(const ShownBox&)> whileOpen;
};

struct HelpCall {
    std::string file;
    UINT command;
    DWORD data;
};

class RecordedHelp : public HelpViewer {
public:
    BOOL WinHelp(CWnd* window, LPCSTR helpFile, UINT command, DWORD data) override;
    std::vector<HelpCall> calls;
    bool canShow = false;
};

class SetClock : public LocalClock {
public:
    void Tzset() override {}
    CString TimeOfDay() override;
    bool LocalHourMinute(int& hour, int& minute) override;
    void set(int h, int m, int s) { hour = h, minute = m, second = s; }
    int hour = 12, minute = 0, second = 0;
};

// A wall clock that runs at the real rate from a time the test chooses.
class FedClock : public LocalClock {
public:
    explicit FedClock(std::chrono::microseconds start)
        : m_start(start), m_began(std::chrono::steady_clock::now())
    {
    }
    TimePoint Now() override
    {
        using namespace std::chrono;
        return TimePoint(duration_cast<TimePoint::duration>(
            m_start + duration_cast<microseconds>(steady_clock::now() - m_began)));
    }

private:
    std::chrono::microseconds m_start;
    std::chrono::steady_clock::time_point m_began;
};

class RecordedShell : public CommandInterpreter {
public:
    int System(const CString& command) override;
    std::vector<std::string> commands;
};

// Runs script inside dialog's modal loop, then closes the dialog with Escape if the script
// left it open, and returns what DoModal returned.
INT_PTR runModal(CDialog& dialog, const std::function<void()>& script);

// The widget of a control of the active modal dialog, cast to its Qt class.
template <class Widget> Widget* control(CDialog& dialog, int id);

QWidget* controlWidget(CDialog& dialog, int id);

// Lets queued events and timers run for ms milliseconds, for a check that nothing happens.
void pump(int ms);
// Lets events and timers run until condition holds, asked again after each turn; false when
// it still does not after timeoutMs.
bool waitFor(const std::function<bool()>& condition, int timeoutMs);

} // namespace ui_testing

template <class Widget> Widget* ui_testing::control(CDialog& dialog, int id)
{
    return qobject_cast<Widget*>(controlWidget(dialog, id));
}
