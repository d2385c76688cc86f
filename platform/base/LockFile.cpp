#include "platform/base/LockFile.h"

#include "platform/base/RetryOnInterrupt.h"
#include "platform/base/Seam.h"
#include "platform/base/SystemCalls.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

LockFile::Result LockFile::tryLock(int folder, const std::string& name)
{
    release();
    SystemCalls& kernel = Seam<SystemCalls>::current();
    // Each turn follows a holder that removed the file between our open and our lock.
    for (int turn = 0; turn < 100; ++turn) {
        FileDescriptor fd(::openat(folder, name.c_str(),
                                   O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
        struct stat locked;
        if (!fd || ::fstat(fd.get(), &locked) != 0 || !S_ISREG(locked.st_mode) ||
            locked.st_uid != ::geteuid())
            return Result::Unlockable;
        if (RetryOnInterrupt([&] { return kernel.flock(fd.get(), LOCK_EX | LOCK_NB); }) != 0) {
            if (errno == EWOULDBLOCK)
                return Result::Busy;
            // Where nothing can be locked nobody holds the file: an empty one is this open's
            // or a leftover's, and goes.
            if (locked.st_size == 0)
                ::unlinkat(folder, name.c_str(), 0);
            return Result::Unlockable;
        }
        struct stat named;
        if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == locked.st_dev && named.st_ino == locked.st_ino) {
            m_folder = FileDescriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
            m_name = name;
            m_fd = std::move(fd);
            return Result::Held;
        }
    }
    return Result::Busy;
}

void LockFile::release()
{
    if (!m_fd)
        return;
    // Removed while still held, so nobody can take the file that is about to go.
    ::unlinkat(m_folder.get(), m_name.c_str(), 0);
    m_fd.reset();
    m_folder.reset();
    m_name.clear();
}

std::string LockFile::content(int folder, const std::string& name)
{
    const FileDescriptor fd(
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    std::string text;
    char bytes[512];
    for (ssize_t n;
         fd && text.size() < 2 * PATH_MAX && (n = ::read(fd.get(), bytes, sizeof bytes)) > 0;)
        text.append(bytes, static_cast<size_t>(n));
    return text;
}
