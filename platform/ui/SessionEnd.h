// Ends the program without losing its settings when something other than its own window ends
// it. A request to end (EndRequest's signals) closes the modal dialogs through the event loop,
// as their close boxes would. A lost display connection, on which Qt exits at once, still
// gets the dialogs' WM_DESTROY before the process ends, and one line saying what happened.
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

private:
    std::unique_ptr<QSocketNotifier> m_endRequest;
};
