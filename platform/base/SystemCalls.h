// The system calls whose failure a user would notice and a test must be able to provoke: the
// opening of a save's temporary file, its writing, syncing, locking and renaming, the writing of a
// long command's script, the running copy's lock text, the window timer's descriptor and the end
// request's pipe. Reached through
// Seam<SystemCalls>; the real instance calls the kernel. Each operation has the name, arguments and
// result of the call it stands for, errno included.
#pragma once

#include <cstddef>
#include <string_view>
#include <sys/types.h>

struct itimerspec;

class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual ssize_t pwrite(int fd, const void* data, size_t size, off_t offset);
    virtual int fsync(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int flock(int fd, int operation);
    virtual int timerfd_create(int clock, int flags);
    virtual int timerfd_settime(int fd, int flags, const itimerspec* value, itimerspec* old);
    virtual int pipe2(int fds[2], int flags);

    // Writes all of text through write(), again after an interruption or a short write; false,
    // with errno set (ENOSPC for a write that takes nothing), when it cannot.
    bool writeAll(int fd, std::string_view text);
};
