#include "platform/base/FileStore.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const std::string& text)
{
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A temporary file younger than this may belong to a save that has not locked it yet.
constexpr std::time_t kLeftoverAge = 10;

// The file a write must replace: the target of a link, so that the link survives. A link
// that another user planted (as in a shared sticky folder) is not followed, as the kernel's
// protected_symlinks rule would not; nothing is written then.
std::optional<std::string> writeTarget(const std::string& path)
{
    char resolved[PATH_MAX];
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    if (st.st_uid != ::geteuid()) {
        errno = EACCES;
        return std::nullopt;
    }
    if (::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether name is base followed by the six characters mkostemp puts after ".".
bool isTemporaryOf(const char* name, const std::string& base)
{
    const size_t length = std::strlen(name);
    if (length != base.size() + 7 || base.compare(0, base.size(), name, base.size()) != 0 ||
        name[base.size()] != '.')
        return false;
    for (size_t i = base.size() + 1; i < length; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Removes what killed saves of target left beside it. A running save holds a lock on its
// temporary file from creation to rename, so a file that can be locked has lost its writer.
void removeLeftovers(const std::string& target)
{
    const std::string folder = folderOf(target);
    const std::string base = target.substr(target.find_last_of('/') + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, base))
            continue;
        const int fd =
            ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            now - st.st_mtime >= kLeftoverAge && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A rename is durable only once the folder that holds the new name is on disk.
void syncFolder(const std::string& path)
{
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileStore::ReadResult FileStore::read(const std::string& path, std::string& text)
{
    text.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int saved = errno;
            ::close(fd);
            errno = saved;
            text.clear();
            return ReadResult::Failed;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool FileStore::replace(const std::string& path, const std::string& text)
{
    const std::optional<std::string> resolved = writeTarget(path);
    if (!resolved)
        return false;
    const std::string& target = *resolved;
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)) {
        if (S_ISDIR(st.st_mode))
            errno = EISDIR;
        else if (S_ISREG(st.st_mode))
            errno = EACCES;
        else
            errno = EINVAL;
        return false;
    }

    removeLeftovers(target);
    std::string temporary = target + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // Renamed before it is closed, so the lock lasts until the new name is in place.
    bool ok = ::flock(fd, LOCK_EX) == 0 && (!exists || ::fchmod(fd, st.st_mode & 07777) == 0) &&
              writeAll(fd, text) && ::fsync(fd) == 0 &&
              ::rename(temporary.c_str(), target.c_str()) == 0;
    const int error = errno;
    ::close(fd);
    if (ok) {
        syncFolder(target);
        return true;
    }
    ::unlink(temporary.c_str());
    errno = error;
    return false;
}
