// The kernel as a test scripts it: every call is recorded by name and goes to the real one,
// unless the test made that call fail. Installed for a scope with ScopedSeam<SystemCalls>.
#pragma once

#include "platform/base/SystemCalls.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

class ScriptedSystemCalls : public SystemCalls {
public:
    // The next times calls of that name fail with error; every one from now when times < 0.
    void fail(const std::string& call, int error, int times = -1)
    {
        m_failures[call] = Failure{error, times};
    }

    // Named "open O_TMPFILE" for an unnamed file, so that a test can take those away alone.
    int open(const char* path, int flags, mode_t mode) override
    {
        const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
        return failing(unnamed ? "open O_TMPFILE" : "open") ? -1
                                                            : SystemCalls::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* data, size_t size) override
    {
        return failing("write") ? -1
                                : SystemCalls::write(fd, data, size < maxWrite ? size : maxWrite);
    }
    ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) override
    {
        return failing("pwrite") ? -1 : SystemCalls::pwrite(fd, data, size, offset);
    }
    int fsync(int fd) override { return failing("fsync") ? -1 : SystemCalls::fsync(fd); }
    int rename(const char* from, const char* to) override
    {
        return failing("rename") ? -1 : SystemCalls::rename(from, to);
    }
    int flock(int fd, int operation) override
    {
        return failing("flock") ? -1 : SystemCalls::flock(fd, operation);
    }
    int timerfd_create(int clock, int flags) override
    {
        return failing("timerfd_create") ? -1 : SystemCalls::timerfd_create(clock, flags);
    }
    int timerfd_settime(int fd, int flags, const itimerspec* value, itimerspec* old) override
    {
        return failing("timerfd_settime") ? -1
                                          : SystemCalls::timerfd_settime(fd, flags, value, old);
    }
    int pipe2(int fds[2], int flags) override
    {
        return failing("pipe2") ? -1 : SystemCalls::pipe2(fds, flags);
    }

    // The names of the calls made, in order.
    std::vector<std::string> calls;
    // A write takes at most this many bytes, as a pipe or a signal may leave it.
    size_t maxWrite = SIZE_MAX;

private:
    struct Failure {
        int error;
        int times;
    };

    bool failing(const std::string& call)
    {
        calls.push_back(call);
        const auto failure = m_failures.find(call);
        if (failure == m_failures.end() || failure->second.times == 0)
            return false;
        if (failure->second.times > 0)
            --failure->second.times;
        errno = failure->second.error;
        return true;
    }

    std::map<std::string, Failure> m_failures;
};

} // namespace testing_support
