// One running copy per settings file. The copy that holds a settings file keeps a lock beside
// it (".NAME.running"), which every start for that file meets in whatever environment it
// starts, and a listening socket in a folder that only its user can use: $XDG_RUNTIME_DIR, or
// without it a folder of the user's own in $TMPDIR or /tmp; the lock names the socket. A later
// start connects and is answered by a thread of the running copy's, even while its window is
// blocked in a command: taken over once the window is up, or ending. A start that meets a copy
// that is ending waits for it to let go and runs itself. Where the settings folder takes no
// lock file, the lock lies in the meeting folder. Bringing the window to the front is the
// caller's, through onStart, with the proof of the user's action that the start passed on; so
// is the process's end.
#pragma once

#include "platform/base/FileDescriptor.h"
#include "platform/base/LockFile.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SingleCopy {
public:
    enum class Outcome {
        Run,        // this process is the copy now
        HandedOver, // a running copy took the start over
        Refused,    // a copy holds the file and cannot take the start; said on standard error
    };

    // display names the display this start is on, as the messages say it ("X display :0");
    // proof is one word that a start hands over after it, for the copy's onStart.
    explicit SingleCopy(std::string display, std::string proof = {});
    ~SingleCopy();
    SingleCopy(const SingleCopy&) = delete;
    SingleCopy& operator=(const SingleCopy&) = delete;

    // Takes the settings file (an identity path) for this process, or hands the start over.
    Outcome claim(const std::string& settingsFile);

    // The display and the proof that a start taken over handed over.
    using OnStart = std::function<void(const std::string& display, const std::string& proof)>;
    // Runs on the listening thread for each start taken over; one that came before is
    // delivered at once.
    void onStart(OnStart onStart);
    // A descriptor whose hang-up ends the copy: the display connection.
    void endOnHangUp(int fd);
    // From now on, starts are told that this copy is ending.
    void announceEnding();
    // Stops listening and lets go of the file; what claim made is removed.
    void release();

private:
    enum class Answer { Taken, Ending, NoSocket, Silent };
    // Where the lock is: a file beside the settings file, the settings folder itself, or a
    // file in the meeting folder.
    enum class Place { Beside, Folder, Meeting };
    Answer ask(const std::string& socket, std::string& reply);
    bool listen();
    void serve();
    void answer(int peer);
    std::string taken() const;
    bool isEnding() const;
    void letGo();
    void say(const std::string& text) const;

    std::string m_display;
    std::string m_proof;
    std::string m_settings;
    FileDescriptor m_lockFolder; // the settings file's, or the meeting folder
    std::string m_lockName;
    LockFile m_lock;
    FileDescriptor m_folderLock; // the settings folder, when it is what is locked
    FileDescriptor m_meetFolder;
    std::string m_meetPath;
    std::string m_socketName;
    FileDescriptor m_listener;
    FileDescriptor m_wake[2];
    std::thread m_thread;
    std::mutex m_mutex; // guards the files, the listener and the starts that wait for the window
    OnStart m_onStart;
    struct Waiting {
        FileDescriptor peer;
        std::string line;
    };
    std::vector<Waiting> m_waiting;
    std::atomic<bool> m_ending{false};
    std::atomic<int> m_hangUp{-1};
};
