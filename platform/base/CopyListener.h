// The running copy's end of the socket: a thread of its own that answers every start at once,
// whatever the window's thread is blocked in and whatever other connections of the same user
// do. Peers are served side by side, each with a short deadline for its line; a silent one is
// dropped at its deadline, or sooner when many wait, oldest first. A start is taken over once
// the window is up (onStart), told that the copy is ending once it is, and kept waiting until
// one of the two. Where the socket lies and what holds the file are the caller's.
#pragma once

#include "platform/base/FileDescriptor.h"
#include "platform/base/HandOver.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class PrivateFolder;

class CopyListener {
public:
    using OnStart = std::function<void(const HandOver::Request&)>;

    // display is where this copy's window is, as the replies name it.
    explicit CopyListener(std::string display) : m_display(std::move(display)) {}
    ~CopyListener() { stop(); }
    CopyListener(const CopyListener&) = delete;
    CopyListener& operator=(const CopyListener&) = delete;

    // Listens on name in folder, on a thread of its own; onHangUp runs there when the display
    // hangs up, after the socket has gone. False when it cannot listen.
    bool listen(const PrivateFolder& folder, const std::string& name,
                std::function<void()> onHangUp);
    // Runs on the thread for each start taken over; one that waited is taken over at once.
    void onStart(OnStart onStart);
    // A descriptor whose hang-up ends the copy: the display connection.
    void endOnHangUp(int fd);
    // From now on, starts are told that this copy is ending.
    void announceEnding() { m_ending = true; }
    bool isEnding() const;
    // Stops the thread; the socket goes, and the starts that waited see their connection end.
    void stop();

    // How long a peer may take to send its line, and how many are served side by side.
    static constexpr auto kPeerWait = std::chrono::milliseconds(500);
    static constexpr size_t kMaxPeers = 64;

private:
    struct Waiting {
        FileDescriptor peer;
        HandOver::Request request;
    };
    void serve();
    void answer(FileDescriptor peer, const HandOver::Request& request);
    std::string taken() const;
    void close();

    std::string m_display;
    FileDescriptor m_folder;
    std::string m_name;
    FileDescriptor m_listener;
    FileDescriptor m_wake[2];
    std::thread m_thread;
    std::function<void()> m_onHangUp;
    std::mutex m_mutex; // guards the listener, onStart and the starts that wait for the window
    OnStart m_onStart;
    std::vector<Waiting> m_waiting;
    std::atomic<bool> m_ending{false};
    std::atomic<int> m_hangUp{-1};
};
