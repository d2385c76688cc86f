// One running copy of the program per settings file, on SingleCopy: a later start for the same
// file hands over its launcher's proof of the user's action (StartupProof) and ends, and this
// copy brings its window to the front with it (FrontWindow), even from inside a command or a
// message box. This copy stops being the one for its file as soon as its
// main window ends or its display is gone, before it saves, waits for a shell or reports; a
// start from then on runs itself once this copy has let go.
#pragma once

#include <optional>
#include <string>

class RunningCopy {
public:
    // Nullopt when this process is to run as the copy for the settings file; otherwise the exit
    // status this start ends with: 0 when a running copy took it over.
    static std::optional<int> start(const std::string& settingsFile);

    // Brings the window in front to the front for each start taken over, and watches the display
    // connection; needs Qt to be up.
    RunningCopy();

    // The main window is ending: later starts wait for this copy to let go.
    static void announceEnding();
    // Lets go of the settings file; nothing of this copy's is left for the next one.
    static void end();

    // The display this process shows its windows on, as the messages name it, and as copies
    // compare where they are: an X display without its screen, else a Wayland display.
    static std::string displayName();
};
