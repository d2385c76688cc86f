#include "platform/base/ProfileService.h"

#include "platform/base/FileDescriptor.h"
#include "platform/base/FileStore.h"
#include "platform/base/IniEncoding.h"
#include "platform/base/IniText.h"
#include "platform/base/LockFile.h"
#include "platform/base/PlatformText.h"
#include "platform/base/Resources.h"
#include "platform/base/RetryOnInterrupt.h"
#include "platform/base/Seam.h"
#include "platform/base/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <thread>
#include <unistd.h>

namespace profile {
namespace {

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::string configFolder()
{
    // Relative values are invalid by the XDG rules and ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    return homeFolder() + "/.config";
}

} // namespace

std::uint64_t fileKey(const std::string& identity)
{
    // The folder's device and inode say the same of a bind mount or another namespace's view
    // as of the path; a folder that is not there yet has only its path.
    const size_t slash = identity.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : identity.substr(0, slash + 1);
    std::string key = identity;
    if (struct stat st; ::stat(folder.c_str(), &st) == 0)
        key = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" +
              identity.substr(slash + 1);
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a: the same in every process
    for (unsigned char c : key)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string resolvePath(const std::string& fileName)
{
    if (fileName.find('/') != std::string::npos)
        return fileName;
    return configFolder() + "/" + fileName;
}

std::string identityPath(const std::string& fileName)
{
    namespace fs = std::filesystem;
    // Never by its text: "link/.." is where the kernel's lookup goes, the folder that holds the
    // link's target. The part of the folder that exists is resolved by the kernel; the rest,
    // which holds no link yet, is made as written.
    fs::path path = resolvePath(fileName);
    for (int links = 0;; ++links) {
        std::error_code error;
        const fs::path folder = fs::weakly_canonical(path.parent_path(), error);
        if (!error)
            path = folder / path.filename();
        // The file's own links are followed one by one, as far as they go: also to a target
        // that is not there yet, which a save would create.
        struct stat st;
        char target[PATH_MAX];
        if (links == 40 || ::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path.lexically_normal().string();
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || length == sizeof target)
            return path.lexically_normal().string();
        const fs::path next(std::string(target, static_cast<size_t>(length)));
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

std::string otherNames(const std::string& identity)
{
    struct statx file;
    if (::statx(AT_FDCWD, identity.c_str(), AT_SYMLINK_NOFOLLOW, STATX_NLINK, &file) == 0) {
        if (file.stx_attributes_mask & file.stx_attributes & STATX_ATTR_MOUNT_ROOT)
            return FormatText(IDS_NAME_MOUNTED);
        if (S_ISREG(file.stx_mode) && file.stx_nlink > 1)
            return FormatText(IDS_NAME_HARD_LINKS, {std::to_string(file.stx_nlink)});
    }
    const std::string folder = identity.substr(0, identity.find_last_of('/') + 1);
    constexpr decltype(statfs::f_type) kFuse = 0x65735546;
    if (struct statfs fs; ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == kFuse)
        return FormatText(IDS_NAME_MIRRORED);
    return {};
}

namespace {

// The one batch of this process; the program has a single thread.
struct Batch {
    int depth = 0;
    LockFile lockFile;         // the lock in the runtime folder
    FileDescriptor folderLock; // or the lock on a private settings folder
    std::string path;          // the file whose text is held, empty for none
    ini::EncodedText file;
    bool dirty = false;
} batch;

std::optional<Failure> lastWriteFailure;

// The text of the file a read batch holds: none while the file is missing or unusable.
struct HeldRead {
    int depth = 0;
    std::string path;
    std::optional<std::string> text;
} heldRead;

// The file last reported. At namespace scope, so it outlives every handler that atexit holds:
// a save at exit may read it after the statics made later are gone.
std::string reported;

// A file that cannot be used is reported once, however many keys are read from it.
void reportUnreadable(const std::string& path, const std::string& problem)
{
    if (reported == path)
        return;
    reported = path;
    PrintLine(IDS_LINE_SETTINGS_NOT_USED, {program_invocation_short_name, path, problem});
}

FileStore::ReadResult readFile(const std::string& path, std::string& bytes, std::string& problem)
{
    const FileStore::ReadResult result = Seam<FileStore>::current().read(path, bytes, problem);
    if (result == FileStore::ReadResult::Failed)
        reportUnreadable(path, problem);
    return result;
}

bool replaceFile(const std::string& path, const ini::EncodedText& file)
{
    std::string problem;
    if (Seam<FileStore>::current().replace(path, ini::encode(file), problem)) {
        if (lastWriteFailure && lastWriteFailure->path == path)
            lastWriteFailure.reset();
        if (heldRead.depth > 0 && heldRead.path == path) // a read batch reads what was written
            heldRead.text = file.text;
        return true;
    }
    lastWriteFailure = Failure{path, problem};
    return false;
}

} // namespace

namespace {

// Another process may hold the lock this long; after it the write goes ahead, and of two
// copies writing at once the last to replace the file wins.
constexpr auto kLockWait = std::chrono::seconds(2);

bool isPrivateFolder(const std::string& folder)
{
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// Waits up to bound for a lock that another copy holds. A lock the system refuses outright (no
// locks on this file system) is no reason to lose the save, nor is one held too long.
template <class TryLock> void lockWithin(std::chrono::steady_clock::duration bound, TryLock tryLock)
{
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!tryLock() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// A write of path locks something only this user can open, so nobody else can hold it: a
// lock file in the user's runtime folder, named after the settings file itself, whatever the
// spelling of its path, there while a save holds it or after one was killed; or else the
// settings folder itself when it is private. Elsewhere nothing is locked.
void lockForWriting(const std::string& path)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && runtime[0] == '/' && isPrivateFolder(runtime)) {
        const FileDescriptor folder(::open(runtime, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        char name[32];
        std::snprintf(name, sizeof name, "tolvane-%016llx.lock",
                      static_cast<unsigned long long>(fileKey(identityPath(path))));
        lockWithin(kLockWait, [&] {
            return batch.lockFile.tryLock(folder.get(), name) != LockFile::Result::Busy;
        });
        return;
    }
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    if (!isPrivateFolder(folder))
        return;
    batch.folderLock = FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!batch.folderLock)
        return;
    SystemCalls& kernel = Seam<SystemCalls>::current();
    lockWithin(kLockWait, [&] {
        return RetryOnInterrupt(
                   [&] { return kernel.flock(batch.folderLock.get(), LOCK_EX | LOCK_NB); }) == 0 ||
               errno != EWOULDBLOCK;
    });
}

} // namespace

WriteBatch::WriteBatch(const std::string& fileName) : m_path(resolvePath(fileName))
{
    if (batch.depth++ > 0)
        return;
    m_outer = true;
    // The file itself is not locked: each write replaces it, and the lock would go with it.
    lockForWriting(m_path);
}

WriteBatch::~WriteBatch()
{
    if (m_outer)
        commit();
    --batch.depth;
    if (m_outer)
        batch = Batch{}; // the locks go with it
}

bool WriteBatch::stage(LPCSTR section, LPCSTR key, LPCSTR value)
{
    if (batch.path != m_path) {
        if (batch.dirty) // a batch over two files: the first lands now
            replaceFile(batch.path, batch.file);
        batch.path.clear();
        batch.dirty = false;
        // Replacing a file we cannot read would lose its other lines.
        std::string bytes;
        std::string problem;
        if (readFile(m_path, bytes, problem) == FileStore::ReadResult::Failed) {
            lastWriteFailure = Failure{m_path, problem};
            return false;
        }
        batch.file = ini::decode(std::move(bytes));
        batch.path = m_path;
    }
    batch.file.text = ini::writeValue(batch.file.text, section, key, value);
    batch.dirty = true;
    return true;
}

bool WriteBatch::commit()
{
    if (!m_outer || !batch.dirty)
        return true;
    batch.dirty = false;
    return replaceFile(batch.path, batch.file);
}

ReadBatch::ReadBatch(const std::string& fileName)
{
    if (heldRead.depth++ > 0)
        return;
    heldRead.path = resolvePath(fileName);
    std::string bytes;
    std::string problem;
    if (readFile(heldRead.path, bytes, problem) == FileStore::ReadResult::Ok)
        heldRead.text = ini::decode(std::move(bytes)).text;
}

ReadBatch::~ReadBatch()
{
    if (--heldRead.depth == 0)
        heldRead = HeldRead{};
}

const std::optional<Failure>& writeFailure()
{
    return lastWriteFailure;
}

std::optional<std::string> readValue(LPCSTR section, LPCSTR key, LPCSTR fileName)
{
    if (!section || !key || !fileName)
        return std::nullopt;
    const std::string path = resolvePath(fileName);
    if (batch.depth > 0 && batch.path == path)
        return ini::readValue(batch.file.text, section, key);
    if (heldRead.depth > 0 && heldRead.path == path)
        return heldRead.text ? ini::readValue(*heldRead.text, section, key) : std::nullopt;
    std::string bytes;
    std::string problem;
    if (readFile(path, bytes, problem) != FileStore::ReadResult::Ok)
        return std::nullopt;
    return ini::readValue(ini::decode(std::move(bytes)).text, section, key);
}

UINT parseInteger(const std::string& value)
{
    const char* p = value.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    UINT result = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        result = result * 10u + static_cast<UINT>(*p - '0');
    return negative ? 0u - result : result;
}

} // namespace profile

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    std::optional<std::string> value = profile::readValue(section, key, fileName);
    std::string text = value ? *value : (defaultValue ? defaultValue : "");
    if (!value) // a default loses its trailing blanks, as a stored value does
        text.erase(text.find_last_not_of(' ') + 1);
    const size_t copied = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<DWORD>(copied);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    std::optional<std::string> value = profile::readValue(section, key, fileName);
    return value ? profile::parseInteger(*value) : static_cast<UINT>(defaultValue);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section || !key || !value || !fileName || !ini::isStorable(value)) {
        errno = EINVAL;
        return FALSE;
    }
    // Alone, this is a batch of one write; inside a caller's batch it lands with the others.
    profile::WriteBatch writes(fileName);
    return writes.stage(section, key, value) && writes.commit() ? TRUE : FALSE;
}
