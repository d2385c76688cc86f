/*
 * Gives each kernel call a virtual member that forwards to it unchanged, result and errno
 * included, so a derived instance can make any one of them fail. writeAll builds a complete write
 * on top of the virtual write.
 */
#include "platform/base/SystemCalls.h"

#include "platform/base/RetryOnInterrupt.h"

#include <cerrno>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/timerfd.h>
#include <unistd.h>

int SystemCalls::open(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

ssize_t SystemCalls::write(int fd, const void* data, size_t size)
{
    return ::write(fd, data, size);
}

ssize_t SystemCalls::pwrite(int fd, const void* data, size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}

int SystemCalls::fsync(int fd)
{
    return ::fsync(fd);
}

int SystemCalls::rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

int SystemCalls::flock(int fd, int operation)
{
    return ::flock(fd, operation);
}

int SystemCalls::timerfd_create(int clock, int flags)
{
    return ::timerfd_create(clock, flags);
}

int SystemCalls::timerfd_settime(int fd, int flags, const itimerspec* value, itimerspec* old)
{
    return ::timerfd_settime(fd, flags, value, old);
}

int SystemCalls::pipe2(int fds[2], int flags)
{
    return ::pipe2(fds, flags);
}

bool SystemCalls::writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        // Calling the virtual write, not ::write, lets a replacement provoke short or failed
        // writes here too.
        const ssize_t n = RetryOnInterrupt([&] { return write(fd, text.data(), text.size()); });
        if (n < 0)
            return false;
        if (n == 0) {
            // Without this, a write that keeps taking zero bytes would loop forever; ENOSPC gives
            // the caller an errno to report.
            errno = ENOSPC;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
