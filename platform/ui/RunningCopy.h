// One running copy of the program per settings file. The first copy listens on a local socket
// named after its user and its settings file (in the abstract namespace: no folder needed,
// nothing left behind); a later copy hands over to it and ends without touching a file, and the
// running copy brings its window to the front, even from inside a command or a message box,
// once its thread is free. A peer is believed only when it runs as the same user.
#pragma once

#include <memory>
#include <string>

class QSocketNotifier;

class RunningCopy {
public:
    // True when a copy with the same settings file runs and has been told; this one then ends.
    // Otherwise this process becomes the running copy.
    static bool HandOver(const std::string& settingsPath);

    // Listens for later copies from the event loop; needs Qt to be up.
    RunningCopy();
    ~RunningCopy();
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_listener;
};
