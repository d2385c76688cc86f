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

namespace {

std::string textOf(int fd)
{
    std::string text;
    char bytes[512];
    for (ssize_t n; text.size() < 2 * PATH_MAX &&
                    (n = ::pread(fd, bytes, sizeof bytes, static_cast<off_t>(text.size()))) > 0;)
        text.append(bytes, static_cast<size_t>(n));
    return text;
}

} // namespace

LockFile::Result LockFile::tryLock(int folder, const std::string& name)
{
    release();
    m_holderText.clear();
    SystemCalls& kernel = Seam<SystemCalls>::current();
    // Each turn follows a holder that removed the file between our open and our lock.
    for (int turn = 0; turn < 100; ++turn) {
        FileDescriptor fd(::openat(folder, name.c_str(),
                                   O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
        struct stat locked;
        if (!fd || ::fstat(fd.get(), &locked) != 0)
            return Result::Unlockable;
        if (!S_ISREG(locked.st_mode) || locked.st_uid != ::geteuid()) {
            errno = EEXIST;
            return Result::Unlockable;
        }
        // Anyone who could open it could hold its lock; none of ours is ever made so.
        if (locked.st_mode & 077) {
            ::unlinkat(folder, name.c_str(), 0);
            continue;
        }
        if (RetryOnInterrupt([&] { return kernel.flock(fd.get(), LOCK_EX | LOCK_NB); }) != 0) {
            if (errno == EWOULDBLOCK) {
                m_holderText = textOf(fd.get());
                return Result::Busy;
            }
            const int error = errno;
            // Where nothing can be locked nobody holds the file: an empty one is this open's
            // or a leftover's, and goes.
            if (locked.st_size == 0)
                ::unlinkat(folder, name.c_str(), 0);
            errno = error;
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
