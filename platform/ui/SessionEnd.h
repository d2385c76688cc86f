// Ends the program without losing its settings when something other than its own window ends
// it. A request to end (EndRequest's signals) closes the modal dialogs through the event loop,
// as their close boxes would. A lost display connection, on which Qt exits at once, still
// gets the dialogs' WM_DESTROY before the process ends, and one line saying what happened.
// A save that failed is never passed over in silence.
#pragma once

#include <memory>
#include <string>

class QSocketNotifier;

class SessionEnd {
public:
    explicit SessionEnd(std::string programName);
    ~SessionEnd();
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // Tells of a save of the settings that failed: a line on standard error and, when the user
    // ended the program rather than a signal, a message box. True when a save failed.
    static bool reportFailedSave();

private:
    std::unique_ptr<QSocketNotifier> m_endRequest;
};
