#include "platform/ui/RunningCopy.h"

#include "platform/base/FileDescriptor.h"
#include "platform/base/ProfileService.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CWinApp.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

FileDescriptor listening;

sockaddr_un addressFor(const std::string& settingsPath, socklen_t& length)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: a name in the abstract namespace.
    const int written =
        std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "tolvane-%u-%016llx",
                      static_cast<unsigned>(::geteuid()),
                      static_cast<unsigned long long>(profile::pathHash(settingsPath)));
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + written);
    return address;
}

bool peerIsThisUser(int fd)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

void bringToFront()
{
    CWnd* main = AfxGetMainWnd();
    QWidget* front = main ? main->Widget() : nullptr;
    if (front && front->isMinimized())
        front->showNormal();
    if (CDialog* modal = CDialog::ActiveModal(); modal && modal->Widget())
        front = modal->Widget();
    if (QWidget* box = QApplication::activeModalWidget())
        front = box;
    if (!front)
        return;
    front->raise();
    front->activateWindow();
}

} // namespace

bool RunningCopy::HandOver(const std::string& settingsPath)
{
    socklen_t length = 0;
    const sockaddr_un address = addressFor(settingsPath, length);
    const auto* name = reinterpret_cast<const sockaddr*>(&address);
    for (int tries = 0; tries < 3; ++tries) {
        FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!fd)
            return false;
        if (::bind(fd.get(), name, length) == 0) {
            if (::listen(fd.get(), SOMAXCONN) == 0)
                listening = std::move(fd);
            return false;
        }
        if (errno != EADDRINUSE)
            return false;
        // Not blocking: a listener whose backlog is full cannot be told who it is, so this
        // copy runs on its own then; the program's own backlog never fills.
        FileDescriptor peer(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!peer)
            return false;
        if (::connect(peer.get(), name, length) != 0) {
            if (errno == EAGAIN)
                return false;
            continue; // the running copy has just ended
        }
        // The connection itself is the message: the running copy comes to the front when it
        // accepts it, once its thread is free, and nothing here waits for that.
        return peerIsThisUser(peer.get()); // else someone else's: this copy runs on its own
    }
    return false;
}

RunningCopy::RunningCopy()
{
    if (!listening)
        return;
    m_listener = std::make_unique<QSocketNotifier>(listening.get(), QSocketNotifier::Read);
    QObject::connect(m_listener.get(), &QSocketNotifier::activated, [] {
        for (;;) {
            const FileDescriptor peer(::accept4(listening.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!peer)
                return;
            if (peerIsThisUser(peer.get()))
                bringToFront();
        }
    });
}

RunningCopy::~RunningCopy() = default;
