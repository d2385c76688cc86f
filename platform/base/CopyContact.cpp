/*
 * Asks a running copy, over its Unix socket, to take a request. It opens the socket's folder
 * through PrivateFolder, builds the address with CopySocket, connects without blocking, checks
 * that the peer is this user, sends one request line and reads one reply line. A single deadline,
 * set before connecting, bounds both the connect retries and the wait for the reply.
 */
#include "platform/base/CopyContact.h"

#include "platform/base/CopySocket.h"
#include "platform/base/FileDescriptor.h"
#include "platform/base/PrivateFolder.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Closed covers both an end of stream and a line that has grown too long.
enum class Read { Line, Closed, TimedOut };

// One line from fd, waiting at most until deadline.
Read readLine(int fd, std::string& line, steady_clock::time_point deadline)
{
    line.clear();
    for (;;) {
        // The time left is worked out again on each pass and clamped at zero, so a deadline
        // already past polls once without waiting.
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
        pollfd ready = {fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max<long>(0, left.count())));
        if (polled < 0 && errno == EINTR)
            continue;
        // A zero from poll (the deadline has come) and any error other than EINTR both end the
        // read as TimedOut.
        if (polled <= 0)
            return Read::TimedOut;
        char bytes[256];
        const ssize_t n = ::recv(fd, bytes, sizeof bytes, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero bytes means the peer has closed. The size is checked before appending, so a line
        // may pass kMaxLine by up to one read of 256 bytes before it is refused.
        if (n <= 0 || line.size() > HandOver::kMaxLine)
            return Read::Closed;
        line.append(bytes, static_cast<size_t>(n));
        if (const size_t end = line.find('\n'); end != std::string::npos) {
            // Any bytes after the first newline are dropped.
            line.resize(end);
            return Read::Line;
        }
    }
}

} // namespace

CopyContact::Answer CopyContact::ask(const std::string& socket, const HandOver::Request& request,
                                     steady_clock::duration wait, HandOver::Reply& reply)
{
    const size_t slash = socket.find_last_of('/');
    PrivateFolder folder;
    std::string problem;
    if (slash == std::string::npos || !folder.open(socket.substr(0, slash), problem))
        return Answer::NoSocket;
    sockaddr_un address;
    // A length of zero means the address could not be built; it is checked together with the
    // socket below.
    const socklen_t length = CopySocket::address(folder, socket.substr(slash + 1), address);
    const auto deadline = steady_clock::now() + wait;
    const FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd || length == 0)
        return Answer::NoSocket;
    // A full queue of connections is no refusal: the copy takes them at once.
    while (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        // Only EAGAIN and EINTR are retried, every 5 ms, until the deadline.
        if ((errno != EAGAIN && errno != EINTR) || steady_clock::now() >= deadline)
            return errno == EAGAIN ? Answer::Silent : Answer::NoSocket; // not listening (yet)
        std::this_thread::sleep_for(milliseconds(5));
    }
    if (!CopySocket::peerIsThisUser(fd.get()))
        return Answer::NoSocket;
    CopySocket::sendLine(fd.get(), HandOver::request(request));
    std::string line;
    switch (readLine(fd.get(), line, deadline)) {
    case Read::Line:
        if (std::optional<HandOver::Reply> parsed = HandOver::parseReply(line)) {
            reply = *parsed;
            // A reply that parses but was not taken means the copy is ending.
            return reply.taken ? Answer::Taken : Answer::Ending;
        }
        // A line that does not parse is also treated as Ending.
        return Answer::Ending;
    case Read::Closed: // the copy closed its listener with this start still queued
        return Answer::Ending;
    case Read::TimedOut:
        break;
    }
    // Reached only when no line came before the deadline.
    return Answer::Silent;
}
