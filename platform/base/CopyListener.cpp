#include "platform/base/CopyListener.h"

#include "platform/base/CopySocket.h"
#include "platform/base/EndRequest.h"
#include "platform/base/PrivateFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Whether the peer of fd has gone; asked at each start, since a start may be answered before
// the poll that would have seen it.
bool hungUp(int fd)
{
    pollfd watched = {fd, POLLRDHUP, 0};
    return fd >= 0 && ::poll(&watched, 1, 0) > 0 &&
           (watched.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

struct Peer {
    FileDescriptor fd;
    std::string text;
    steady_clock::time_point deadline;
};

enum class Heard { Line, Nothing, Gone };

// Takes what the peer has sent so far, without waiting.
Heard hear(Peer& peer)
{
    for (;;) {
        char bytes[256];
        const ssize_t n = ::recv(peer.fd.get(), bytes, sizeof bytes, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return Heard::Nothing;
        if (n <= 0)
            return Heard::Gone;
        peer.text.append(bytes, static_cast<size_t>(n));
        if (const size_t end = peer.text.find('\n'); end != std::string::npos) {
            peer.text.resize(end);
            return Heard::Line;
        }
        if (peer.text.size() > HandOver::kMaxLine)
            return Heard::Gone;
    }
}

} // namespace

bool CopyListener::listen(const PrivateFolder& folder, const std::string& name,
                          std::function<void()> onHangUp)
{
    m_folder = FileDescriptor(::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0));
    m_name = name;
    // A socket left by a copy that was killed; the caller's lock keeps a live one's.
    ::unlinkat(m_folder.get(), m_name.c_str(), 0);
    sockaddr_un address;
    const socklen_t length = CopySocket::address(folder, name, address);
    FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    int wake[2];
    if (!m_folder || !listener || length == 0 ||
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(listener.get(), SOMAXCONN) != 0 || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_listener = std::move(listener);
    m_wake[0] = FileDescriptor(wake[0]);
    m_wake[1] = FileDescriptor(wake[1]);
    m_onHangUp = std::move(onHangUp);
    // Every signal stays with the other threads, whose handlers expect them.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    m_thread = std::thread([this] { serve(); });
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return true;
}

void CopyListener::serve()
{
    std::vector<Peer> peers; // in the order they came, so the first has the nearest deadline
    std::vector<pollfd> fds;
    for (;;) {
        const int hangUp = m_hangUp.load();
        fds.assign(
            {{m_listener.get(), POLLIN, 0}, {m_wake[0].get(), POLLIN, 0}, {hangUp, POLLRDHUP, 0}});
        for (const Peer& peer : peers)
            fds.push_back({peer.fd.get(), POLLIN, 0});
        int timeout = -1;
        if (!peers.empty())
            timeout = static_cast<int>(std::max<long>(
                0, std::chrono::ceil<milliseconds>(peers.front().deadline - steady_clock::now())
                       .count()));
        if (::poll(fds.data(), fds.size(), timeout) < 0)
            continue;
        if (fds[1].revents) {
            char bytes[16];
            const ssize_t n = ::read(m_wake[0].get(), bytes, sizeof bytes);
            if (n > 0 && std::memchr(bytes, 'q', static_cast<size_t>(n)))
                return;
        }
        if (hungUp(hangUp)) {
            // The display has gone, and with it the window, whatever the thread it belongs
            // to is blocked in: a start from now on is a start of its own.
            m_ending = true;
            close();
            if (m_onHangUp)
                m_onHangUp();
            return;
        }
        // A peer with its line is answered, one gone or past its deadline dropped; true for
        // one that may yet speak.
        const auto now = steady_clock::now();
        const auto waitsFor = [&](Peer& peer, bool readable) {
            switch (readable ? hear(peer) : Heard::Nothing) {
            case Heard::Line:
                if (const std::optional<HandOver::Request> request =
                        HandOver::parseRequest(peer.text))
                    answer(std::move(peer.fd), *request);
                return false;
            case Heard::Gone:
                return false;
            case Heard::Nothing:
                break;
            }
            return peer.deadline > now;
        };
        std::vector<Peer> kept;
        for (size_t i = 0; i < peers.size(); ++i)
            if (waitsFor(peers[i], fds[3 + i].revents != 0))
                kept.push_back(std::move(peers[i]));
        peers = std::move(kept);
        if (!(fds[0].revents & POLLIN))
            continue;
        for (;;) {
            Peer peer{FileDescriptor(::accept4(m_listener.get(), nullptr, nullptr,
                                               SOCK_CLOEXEC | SOCK_NONBLOCK)),
                      {},
                      steady_clock::now() + kPeerWait};
            if (!peer.fd)
                break;
            if (!CopySocket::peerIsThisUser(peer.fd.get()))
                continue;
            // A start sends its line as it connects: most are answered here and then.
            if (!waitsFor(peer, true))
                continue;
            if (peers.size() == kMaxPeers)
                peers.erase(peers.begin());
            peers.push_back(std::move(peer));
        }
    }
}

void CopyListener::answer(FileDescriptor peer, const HandOver::Request& request)
{
    if (isEnding()) {
        CopySocket::sendLine(peer.get(), HandOver::reply({}));
        return;
    }
    OnStart onStart;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        // Before its window is up, a copy may yet fail to show one (a display that does not
        // answer): the start waits for the answer until then.
        if (!m_onStart) {
            if (m_waiting.size() == kMaxPeers)
                m_waiting.erase(m_waiting.begin());
            m_waiting.push_back({std::move(peer), request});
            return;
        }
        onStart = m_onStart;
    }
    CopySocket::sendLine(peer.get(), taken());
    onStart(request);
}

std::string CopyListener::taken() const
{
    return HandOver::reply({true, std::to_string(::getpid()), m_display});
}

bool CopyListener::isEnding() const
{
    return m_ending.load() || EndRequest::count() > 0 || hungUp(m_hangUp.load());
}

void CopyListener::onStart(OnStart onStart)
{
    std::vector<Waiting> waiting;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_onStart = onStart;
        waiting = std::exchange(m_waiting, {});
    }
    for (const Waiting& start : waiting) {
        const bool ending = isEnding();
        CopySocket::sendLine(start.peer.get(), ending ? HandOver::reply({}) : taken());
        if (onStart && !ending)
            onStart(start.request);
    }
}

void CopyListener::endOnHangUp(int fd)
{
    m_hangUp = fd;
    if (m_wake[1]) [[maybe_unused]]
        const ssize_t written = ::write(m_wake[1].get(), "h", 1);
}

void CopyListener::stop()
{
    m_ending = true;
    if (m_thread.joinable()) {
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1].get(), "q", 1);
        m_thread.join();
    }
    close();
}

void CopyListener::close()
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    if (m_listener) {
        m_listener.reset();
        ::unlinkat(m_folder.get(), m_name.c_str(), 0);
    }
    m_waiting.clear();
}
