// The socket the running copy listens on, as both ends see it: its address in a private
// folder, the check that the other end is the same user, and the sending of one line.
#pragma once

#include <string>
#include <sys/socket.h>
#include <sys/un.h>

class PrivateFolder;

class CopySocket {
public:
    // The address of name in folder; through the folder's descriptor when the path is too
    // long for one; 0 when even that is.
    static socklen_t address(const PrivateFolder& folder, const std::string& name,
                             sockaddr_un& address);
    static bool peerIsThisUser(int fd);
    // Sends line and its end without waiting; a peer that cannot take it loses it.
    static bool sendLine(int fd, const std::string& line);
};
