#include "platform/base/EndRequest.h"

#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace {

int pipeFds[2] = {-1, -1};
volatile std::sig_atomic_t requestedBy = 0;

extern "C" void onEndSignal(int signal)
{
    if (requestedBy == 0) {
        requestedBy = signal;
        // One byte, never read, keeps the pipe readable; write() is async-signal-safe.
        [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], "", 1);
    }
}

} // namespace

void EndRequest::install()
{
    if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        ::sigaction(number, &action, nullptr);
}

int EndRequest::fd()
{
    return pipeFds[0];
}

int EndRequest::signal()
{
    return requestedBy;
}
