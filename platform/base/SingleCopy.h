// One running copy per settings file. A start takes the file's CopyLock, or meets the copy
// that holds it through the socket that the lock's text names ("PID SOCKET"), so no start
// depends on its own environment to find the copy. The copy listens in the user's meeting
// folder (PrivateFolder), or in a folder of its own where that is refused, and a
// CopyListener answers there, even while its window is blocked in a command: taken over
// once the window is up, or ending. A start that meets a copy that is ending waits for it to
// let go and runs itself. Bringing the window to the front is the caller's, through onStart,
// with the proof of the user's action that the start passed on; so is the process's end.
#pragma once

#include "platform/base/CopyListener.h"
#include "platform/base/CopyLock.h"
#include "platform/base/PrivateFolder.h"

#include <functional>
#include <mutex>
#include <string>

class SingleCopy {
public:
    enum class Outcome {
        Run,        // this process is the copy now
        HandedOver, // a running copy took the start over
        Refused,    // a copy holds the file and cannot take the start; said on standard error
    };

    // display names the display this start is on, as the messages say it ("X display :0");
    // proof is one word that a start hands over with it, for the copy's onStart.
    explicit SingleCopy(std::string display, std::string proof = {});
    ~SingleCopy();
    SingleCopy(const SingleCopy&) = delete;
    SingleCopy& operator=(const SingleCopy&) = delete;

    // Takes the settings file (an identity path) for this process, or hands the start over.
    Outcome claim(const std::string& settingsFile);

    // Runs on the listening thread for each start taken over; one that came before is
    // delivered at once.
    void onStart(CopyListener::OnStart onStart) { m_listener.onStart(std::move(onStart)); }
    // A descriptor whose hang-up ends the copy: the display connection.
    void endOnHangUp(int fd) { m_listener.endOnHangUp(fd); }
    // From now on, starts are told that this copy is ending.
    void announceEnding() { m_listener.announceEnding(); }
    // Stops listening and lets go of the file; what claim made is removed.
    void release();

private:
    Outcome become(const std::string& refusedPlace);
    void letGo();
    void say(const std::string& text) const;

    std::string m_display;
    std::string m_proof;
    std::string m_settings;
    std::string m_key;       // names what belongs to the file in the meeting folder
    PrivateFolder m_meeting; // where the copies of this user meet
    PrivateFolder m_own;     // where this copy listens when the meeting folder is refused
    CopyLock m_lock;
    std::mutex m_mutex; // the lock, let go from the listener's thread when the display goes
    CopyListener m_listener;
};
