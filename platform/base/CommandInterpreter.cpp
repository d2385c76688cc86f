#include "platform/base/CommandInterpreter.h"

#include "platform/base/EndRequest.h"

#include <cerrno>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::vector<pid_t> leftRunning;

int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

} // namespace

int CommandInterpreter::System(const CString& command)
{
    char shell[] = "/bin/sh";
    char dashC[] = "-c";
    std::string text = command.Bytes();
    char* argv[] = {shell, dashC, text.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, shell, nullptr, nullptr, argv, environ) != 0)
        return -1;
    const int end = EndRequest::fd();
    const int child = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (end < 0 || child < 0) {
        if (child >= 0)
            ::close(child);
        return waitFor(pid);
    }
    pollfd fds[] = {{child, POLLIN, 0}, {end, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    ::close(child);
    if (!(fds[0].revents & POLLIN) && (fds[1].revents & POLLIN)) {
        leftRunning.push_back(pid);
        return -1;
    }
    return waitFor(pid);
}

void CommandInterpreter::WaitForLeftRunning()
{
    for (pid_t pid : leftRunning)
        waitFor(pid);
    leftRunning.clear();
}
