#include "platform/base/FileStore.h"

#include "platform/base/Accounts.h"
#include "platform/base/FileDescriptor.h"
#include "platform/base/PlatformText.h"
#include "platform/base/Resources.h"
#include "platform/base/RetryOnInterrupt.h"
#include "platform/base/Seam.h"
#include "platform/base/SystemCalls.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// The kernel's own limit on links followed for one path.
constexpr int kMaxLinks = 40;

// What a save's temporary file is called beside the file it replaces: hidden, with a marker
// no user gives a file, so the clean-up of killed saves can never take anything else.
constexpr const char* kMarker = ".save-";
// What earlier saves without O_TMPFILE named their files until they were locked.
constexpr const char* kOldMarker = ".new-";
constexpr size_t kRandomLength = 6;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

SystemCalls& kernel()
{
    return Seam<SystemCalls>::current();
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

std::string errorText(int error)
{
    return std::strerror(error);
}

bool trustedOwner(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

template <class PathOrFd> bool writableByOthers(const struct stat& st, const PathOrFd& file)
{
    return Seam<Accounts>::current().othersCanWrite(st, file);
}

// Every folder on the way to a file, and every link among them, is the user's or root's, and
// none that others can write is without the sticky bit: else someone else could put another
// file or folder in place of a name on the way. What does not exist yet is the user's to make.
bool checkFolderPath(const std::string& folder, std::string& problem)
{
    std::string rest = folder;
    if (rest.empty() || rest[0] != '/') {
        char here[PATH_MAX];
        rest = std::string(::getcwd(here, sizeof here) ? here : "/") + "/" + rest;
    }
    std::string done; // the folders checked so far, every link resolved; empty for "/"
    struct stat st;
    if (::stat("/", &st) != 0 || !trustedOwner(st.st_uid) ||
        writableByOthers(st, std::string("/"))) {
        problem = FormatText(IDS_FILE_ROOT_OPEN);
        return false;
    }
    for (int links = 0; !rest.empty();) {
        const size_t start = rest.find_first_not_of('/');
        if (start == std::string::npos)
            break;
        const size_t end = rest.find('/', start);
        const std::string name = rest.substr(start, end - start);
        rest = end == std::string::npos ? "" : rest.substr(end);
        if (name == ".")
            continue;
        if (name == "..") {
            done.resize(done.empty() ? 0 : done.rfind('/'));
            continue;
        }
        const std::string next = done + "/" + name;
        if (::lstat(next.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return true;
            problem = FormatText(IDS_FILE_FOLDER_ERROR, {next, errorText(errno)});
            return false;
        }
        if (S_ISLNK(st.st_mode)) {
            char target[PATH_MAX];
            const ssize_t length = ::readlink(next.c_str(), target, sizeof target);
            if (!trustedOwner(st.st_uid))
                problem = FormatText(IDS_FILE_LINK_OF_ANOTHER, {next});
            else if (++links > kMaxLinks || length <= 0 || length == sizeof target)
                problem = errorText(links > kMaxLinks ? ELOOP
                                    : length < 0      ? errno
                                    : length == 0     ? ENOENT
                                                      : ENAMETOOLONG);
            else {
                const std::string to(target, static_cast<size_t>(length));
                if (to[0] == '/')
                    done.clear();
                rest = to + rest;
                if (to[0] != '/')
                    rest = "/" + rest;
                continue;
            }
            return false;
        }
        if (!S_ISDIR(st.st_mode))
            return true; // what uses the path finds that it is not a folder
        if (!trustedOwner(st.st_uid))
            problem = FormatText(IDS_FILE_FOLDER_OF_ANOTHER, {next});
        else if (writableByOthers(st, next) && !(st.st_mode & S_ISVTX))
            problem = FormatText(st.st_mode & S_IWOTH ? IDS_FILE_FOLDER_WRITABLE_BY_ANYONE
                                 : Seam<Accounts>::current().modeLetsOthersWrite(st)
                                     ? IDS_FILE_FOLDER_WRITABLE_BY_GROUP
                                     : IDS_FILE_FOLDER_WRITABLE_BY_LIST,
                                 {next});
        else {
            done = next;
            continue;
        }
        return false;
    }
    return true;
}

// The file that st describes, at path or open as fd, is the user's own regular file.
template <class PathOrFd>
bool checkFile(const struct stat& st, const PathOrFd& file, std::string& problem)
{
    if (S_ISDIR(st.st_mode))
        problem = FormatText(IDS_FILE_IS_FOLDER);
    else if (!S_ISREG(st.st_mode))
        problem = FormatText(IDS_FILE_NOT_REGULAR);
    else if (!trustedOwner(st.st_uid))
        problem = FormatText(IDS_FILE_OF_ANOTHER);
    else if (st.st_mode & S_IWOTH)
        problem = FormatText(IDS_FILE_WRITABLE_BY_ANYONE);
    else if (writableByOthers(st, file))
        problem = FormatText(Seam<Accounts>::current().modeLetsOthersWrite(st)
                                 ? IDS_FILE_WRITABLE_BY_GROUP
                                 : IDS_FILE_WRITABLE_BY_LIST);
    else
        return true;
    return false;
}

// The file that path leads to, every link on the way followed and checked.
struct Location {
    std::string path; // not a link
    bool exists = false;
    struct stat st = {};
};

bool locate(const std::string& start, Location& where, std::string& problem)
{
    std::string path = start;
    for (int links = 0;; ++links) {
        if (!checkFolderPath(folderOf(path), problem))
            return false;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) {
                problem = errorText(errno);
                return false;
            }
            where = Location{path, false, {}};
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            where = Location{path, true, st};
            return checkFile(st, path, problem);
        }
        if (!trustedOwner(st.st_uid)) {
            problem = FormatText(IDS_FILE_LINK_OF_ANOTHER, {path});
            return false;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (links == kMaxLinks || length < 0 || length == sizeof target) {
            problem = errorText(links == kMaxLinks ? ELOOP : length < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        const std::string next(target, static_cast<size_t>(length));
        path = next[0] == '/' ? next : folderOf(path) + "/" + next;
    }
}

bool makeFolders(const std::string& folder, std::string& problem)
{
    int error = 0;
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        if (::mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            error = errno;
        if (slash == std::string::npos)
            break;
    }
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    problem =
        FormatText(IDS_FILE_FOLDER_CANNOT_BE_MADE, {folder, errorText(error ? error : ENOTDIR)});
    return false;
}

// Root may write anything; a file or folder without any write permission is still read-only
// to the user who set it so.
bool checkWritable(const std::string& path, const struct stat& st, UINT readOnly,
                   std::string& problem)
{
    if (::access(path.c_str(), W_OK) != 0)
        problem = errorText(errno);
    else if ((st.st_mode & 0222) == 0)
        problem = FormatText(readOnly);
    else
        return true;
    return false;
}

std::string randomSuffix()
{
    unsigned char bytes[kRandomLength] = {};
    [[maybe_unused]] const ssize_t got = ::getrandom(bytes, sizeof bytes, 0);
    std::string suffix;
    for (unsigned char byte : bytes)
        suffix += kAlphabet[byte % (sizeof kAlphabet - 1)];
    return suffix;
}

bool isLeftoverName(const char* name, const std::string& prefix)
{
    const size_t length = std::strlen(name);
    if (length != prefix.size() + kRandomLength ||
        prefix.compare(0, prefix.size(), name, prefix.size()) != 0)
        return false;
    for (size_t i = prefix.size(); i < length; ++i)
        if (name[i] == '\0' || !std::strchr(kAlphabet, name[i]))
            return false;
    return true;
}

// Whether another process holds a record lock (fcntl's or lockf's) on any part of fd's file:
// a program of the user's that keeps such a file open and locked is using it.
bool recordLocked(int fd)
{
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

// Removes what killed saves left: a save holds the lock on its temporary file from before its
// name exists until the name is gone, so a file of that name that can be locked has lost its
// writer. Only the user's own regular files with no other name and no lock of any kind are
// taken.
void removeLeftovers(const std::string& folder, const std::string& prefix)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!isLeftoverName(entry->d_name, prefix))
            continue;
        const FileDescriptor fd(
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        struct stat named;
        if (fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            st.st_nlink == 1 && kernel().flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
            !recordLocked(fd.get()) &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == st.st_ino && named.st_dev == st.st_dev)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
}

// A file system that has no locks at all (an NFS home without its lock daemon) refuses them
// outright; that is no reason to lose a save.
bool lockOrNoLocksHere(int fd)
{
    if (RetryOnInterrupt([&] { return kernel().flock(fd, LOCK_EX); }) == 0)
        return true;
    return errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL;
}

// A new temporary file in folder under the marker name it is given here, locked where the file
// system has locks. With O_TMPFILE it is locked before anyone can see it; without it (or
// without /proc to link it) it is made under its marker name and locked at once, so a save
// killed at any moment leaves only a file that the next save's clean-up knows.
FileDescriptor createLocked(const std::string& folder, const std::string& hidden, std::string& name)
{
    const std::string prefix = folder + "/" + hidden + kMarker;
    FileDescriptor fd(kernel().open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd) {
        if (!lockOrNoLocksHere(fd.get()))
            return {};
        const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
        for (int tries = 0; tries < 100; ++tries) {
            name = prefix + randomSuffix();
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return fd;
            if (errno != EEXIST)
                break;
        }
        if (errno != ENOENT) // no /proc: the way below still works
            return {};
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return {};
    }
    for (int tries = 0; tries < 100; ++tries) {
        name = prefix + randomSuffix();
        fd.reset(kernel().open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC,
                               0600));
        if (fd || errno != EEXIST)
            break;
    }
    if (!fd)
        return {};
    if (!lockOrNoLocksHere(fd.get())) {
        const int error = errno;
        ::unlink(name.c_str());
        errno = error;
        return {};
    }
    return fd;
}

constexpr const char* kAccessList = "system.posix_acl_access";

// The extended attribute name of path (not followed), or nothing when it has none or none can
// be read; error is set to why not, 0 when it simply is not there.
std::optional<std::string> attribute(const std::string& path, const char* name, int& error)
{
    std::string value(256, '\0');
    for (;;) {
        const ssize_t size = ::lgetxattr(path.c_str(), name, value.data(), value.size());
        if (size >= 0) {
            value.resize(static_cast<size_t>(size));
            error = 0;
            return value;
        }
        error = errno == ENODATA || errno == EOPNOTSUPP ? 0 : errno;
        if (errno != ERANGE || value.size() > XATTR_SIZE_MAX)
            return std::nullopt;
        value.resize(value.size() * 4);
    }
}

// The names of the extended attributes of path (not followed), the access list's left out.
bool attributeNames(const std::string& path, std::vector<std::string>& names, int& error)
{
    names.clear();
    const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
    std::string list(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    const ssize_t got = size > 0 ? ::llistxattr(path.c_str(), list.data(), list.size()) : size;
    if (got < 0) {
        error = errno;
        return errno == EOPNOTSUPP;
    }
    list.resize(static_cast<size_t>(got));
    for (size_t at = 0; at < list.size();) {
        const std::string name = list.c_str() + at;
        at += name.size() + 1;
        if (!name.empty() && name != kAccessList)
            names.push_back(name);
    }
    return true;
}

// Gives the new file open as fd exactly the access of the old one that where describes: its
// owner and group, its mode, its access list and its other attributes; or, for a first save,
// the user's own with access for nobody else, whatever the folder's defaults gave it. Says
// which of them it cannot keep.
bool giveAccess(int fd, const Location& where, std::string& problem)
{
    const auto notKept = [&](const char* what, int error) {
        problem = FormatText(IDS_FILE_ACCESS_NOT_KEPT, {what, errorText(error)});
        return false;
    };
    // The folder's own group (setgid) and its default access list are not the user's choice.
    const uid_t owner = where.exists ? where.st.st_uid : ::geteuid();
    const gid_t group = where.exists ? where.st.st_gid : ::getegid();
    const mode_t mode = where.exists ? where.st.st_mode & 07777 : 0600;
    int error = 0;
    std::optional<std::string> list;
    if (where.exists && !(list = attribute(where.path, kAccessList, error)) && error != 0)
        return notKept("access list", error);
    // Changing the owner clears set-id bits, and a mode's change the access list's mask. A
    // file of root's that the user may write becomes the user's, in its group where the user
    // is in it: nobody gains access by that, which the check below makes sure of.
    if (::fchown(fd, owner, group) != 0 &&
        (errno != EPERM ||
         (::fchown(fd, ::geteuid(), group) != 0 && ::fchown(fd, ::geteuid(), ::getegid()) != 0)))
        return notKept("owner and group", errno);
    if (::fchmod(fd, mode) != 0)
        return notKept("mode", errno);
    if (list ? ::fsetxattr(fd, kAccessList, list->data(), list->size(), 0) != 0
             : ::fremovexattr(fd, kAccessList) != 0 && errno != ENODATA && errno != EOPNOTSUPP)
        return notKept("access list", errno);
    std::vector<std::string> names;
    if (where.exists && !attributeNames(where.path, names, error))
        return notKept("attributes", error);
    for (const std::string& name : names) {
        const std::optional<std::string> value = attribute(where.path, name.c_str(), error);
        // What the user may not read (another's security label) is the system's to set.
        if (!value && name.compare(0, 5, "user.") != 0)
            continue;
        if (!value || ::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0)
            if (name.compare(0, 5, "user.") == 0 || errno != EPERM)
                return notKept("attributes", value ? errno : error ? error : ENODATA);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return notKept("mode", errno);
    if ((st.st_mode & 0777) != (mode & 0777))
        return notKept("mode", EPERM);
    // What the next start would refuse is not saved: it would lose the user's settings.
    std::string why;
    if (!checkFile(st, fd, why)) {
        problem = FormatText(IDS_FILE_SAVED_NOT_USABLE, {why});
        return false;
    }
    return true;
}

// A rename is durable only once the folder that holds the new name is on disk.
void syncFolder(const std::string& folder)
{
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        kernel().fsync(fd.get());
}

} // namespace

FileStore::ReadResult FileStore::read(const std::string& path, std::string& text,
                                      std::string& problem)
{
    text.clear();
    Location where;
    if (!locate(path, where, problem))
        return ReadResult::Failed;
    if (!where.exists)
        return ReadResult::Missing;
    // Not blocking and not following: what was checked may have changed since, and is checked
    // again on what was opened.
    const FileDescriptor fd(RetryOnInterrupt([&] {
        return ::open(where.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        if (errno == ENOENT)
            return ReadResult::Missing;
        problem = errorText(errno);
        return ReadResult::Failed;
    }
    if (!checkFile(st, fd.get(), problem))
        return ReadResult::Failed;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = RetryOnInterrupt([&] { return ::read(fd.get(), buffer, sizeof buffer); });
        if (n < 0) {
            problem = errorText(errno);
            text.clear();
            return ReadResult::Failed;
        }
        if (n == 0)
            return ReadResult::Ok;
        text.append(buffer, static_cast<size_t>(n));
    }
}

bool FileStore::replace(const std::string& path, const std::string& text, std::string& problem)
{
    Location where;
    if (!locate(path, where, problem))
        return false;
    const std::string folder = folderOf(where.path);
    // The settings folder is made when missing; a link's target folder must exist already.
    if (where.path == path && !makeFolders(folder, problem))
        return false;
    struct stat folderStat;
    if (::stat(folder.c_str(), &folderStat) != 0) {
        problem = errorText(errno);
        return false;
    }
    if (!checkWritable(folder, folderStat, IDS_FILE_FOLDER_READ_ONLY, problem) ||
        (where.exists && !checkWritable(where.path, where.st, IDS_FILE_READ_ONLY, problem)))
        return false;

    std::string hidden = ".";
    hidden += nameOf(where.path);
    removeLeftovers(folder, hidden + kMarker);
    removeLeftovers(folder, hidden + kOldMarker);
    // Another save's clean-up may take a file made without O_TMPFILE in the moment before it
    // is locked; that save's rename then finds no file, and it starts again.
    for (int attempt = 0;; ++attempt) {
        std::string temporary;
        const FileDescriptor fd = createLocked(folder, hidden, temporary);
        if (!fd) {
            problem = errorText(errno);
            return false;
        }
        if (!giveAccess(fd.get(), where, problem)) {
            ::unlink(temporary.c_str());
            return false;
        }
        // Renamed before it is closed, so the lock lasts until the new name is in place.
        if (kernel().writeAll(fd.get(), text) && kernel().fsync(fd.get()) == 0 &&
            kernel().rename(temporary.c_str(), where.path.c_str()) == 0) {
            syncFolder(folder);
            return true;
        }
        const int error = errno;
        if (error == ENOENT && attempt < 3 && ::access(temporary.c_str(), F_OK) != 0)
            continue;
        problem = errorText(error);
        ::unlink(temporary.c_str());
        return false;
    }
}
