#include "platform/base/EndRequest.h"

#include "platform/base/Seam.h"
#include "platform/base/SystemCalls.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <pthread.h>
#include <unistd.h>

namespace {

int pipeFds[2] = {-1, -1};
// Atomic, and free of locks, so that other threads may read what the handler writes.
std::atomic<int> firstSignal{0};
std::atomic<int> requests{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onEndSignal(int signal)
{
    const int savedErrno = errno; // the code it interrupted may be about to read it
    int none = 0;
    firstSignal.compare_exchange_strong(none, signal);
    ++requests;
    // write() is async-signal-safe; a full pipe is readable already.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], "", 1);
    errno = savedErrno;
}

} // namespace

void EndRequest::install()
{
    // Without the pipe nothing could wake the loop, so the signals keep their default action.
    if (pipeFds[0] >= 0 || Seam<SystemCalls>::current().pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigset_t requests;
    sigemptyset(&requests);
    for (int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        // A hang-up or interrupt that the program inherits ignored (nohup, a script's
        // background job) was ignored on purpose, and stays so, as in a shell or a daemon.
        struct sigaction inherited = {};
        if (number != SIGTERM && ::sigaction(number, nullptr, &inherited) == 0 &&
            inherited.sa_handler == SIG_IGN)
            continue;
        ::sigaction(number, &action, nullptr);
        sigaddset(&requests, number);
    }
    // Blocked in the mask the program inherited, a request would wait for good.
    ::pthread_sigmask(SIG_UNBLOCK, &requests, nullptr);
}

int EndRequest::fd()
{
    return pipeFds[0];
}

int EndRequest::signal()
{
    return firstSignal;
}

int EndRequest::count()
{
    return requests;
}

void EndRequest::consume()
{
    char bytes[64];
    while (pipeFds[0] >= 0 && ::read(pipeFds[0], bytes, sizeof bytes) > 0) {
    }
}
