/*
 * Builds the Unix socket address for a name in a private folder, checks that a connected peer runs
 * as this user, and sends one newline-ended line without blocking.
 */
#include "platform/base/CopySocket.h"

#include "platform/base/PrivateFolder.h"

#include <cstddef>
#include <cstring>
#include <unistd.h>

socklen_t CopySocket::address(const PrivateFolder& folder, const std::string& name,
                              sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    std::string path = folder.path() + "/" + name;
    // The `>=` leaves room for the terminating NUL; a path too long falls back to the folder's
    // descriptor under /proc.
    if (path.size() >= sizeof address.sun_path)
        path = "/proc/self/fd/" + std::to_string(folder.fd()) + "/" + name;
    if (path.size() >= sizeof address.sun_path)
        return 0;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The length is the family field plus the path and its NUL.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

bool CopySocket::peerIsThisUser(int fd)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool CopySocket::sendLine(int fd, const std::string& line)
{
    const std::string text = line + "\n";
    // MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE; a partial send also
    // counts as failure.
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(text.size());
}
