// Repeats a system call that a signal handler interrupted (-1 with EINTR), which the handlers
// of EndRequest may do to any call that blocks.
#pragma once

#include <cerrno>

template <class Call> auto RetryOnInterrupt(Call call)
{
    auto result = call();
    while (result == -1 && errno == EINTR)
        result = call();
    return result;
}
