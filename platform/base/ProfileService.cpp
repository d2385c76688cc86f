#include "platform/base/ProfileService.h"

#include "platform/base/FileStore.h"
#include "platform/base/IniText.h"
#include "platform/base/Seam.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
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

void makeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos)
            return;
    }
}

} // namespace

std::string resolvePath(const std::string& fileName)
{
    if (fileName.find('/') != std::string::npos)
        return fileName;
    return configFolder() + "/" + fileName;
}

namespace {

// The one batch of this process; the program has a single thread.
struct Batch {
    int depth = 0;
    int lockFd = -1;
    std::string path; // the file whose text is held, empty for none
    std::string text;
    bool dirty = false;
} batch;

} // namespace

WriteLock::WriteLock(const std::string& fileName) : m_path(resolvePath(fileName))
{
    if (batch.depth++ > 0)
        return;
    m_bOuter = true;
    const std::string folder = m_path.substr(0, m_path.find_last_of('/') + 1);
    makeFolders(folder); // only a write needs the folder to exist
    // The folder itself is locked: the file is replaced by each write, so a lock on the file
    // would be lost with it, and a lock file of its own would be litter.
    batch.lockFd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (batch.lockFd >= 0)
        while (::flock(batch.lockFd, LOCK_EX) != 0 && errno == EINTR) {
        }
}

WriteLock::~WriteLock()
{
    if (m_bOuter)
        Commit();
    --batch.depth;
    if (!m_bOuter)
        return;
    if (batch.lockFd >= 0)
        ::close(batch.lockFd); // releases the lock
    batch = Batch{};
}

bool WriteLock::Stage(LPCSTR section, LPCSTR key, LPCSTR value)
{
    FileStore& store = Seam<FileStore>::current();
    if (batch.path != m_path) {
        if (batch.dirty)
            store.replace(batch.path, batch.text); // a batch over two files: the first lands now
        batch.path.clear();
        batch.dirty = false;
        // Replacing a file we cannot read would lose its other lines.
        if (store.read(m_path, batch.text) == FileStore::ReadResult::Failed)
            return false;
        batch.path = m_path;
    }
    batch.text = ini::writeValue(batch.text, section, key, value);
    batch.dirty = true;
    return true;
}

bool WriteLock::Commit()
{
    if (!m_bOuter || !batch.dirty)
        return true;
    batch.dirty = false;
    return Seam<FileStore>::current().replace(batch.path, batch.text);
}

std::optional<std::string> readValue(LPCSTR section, LPCSTR key, LPCSTR fileName)
{
    if (!section || !key || !fileName)
        return std::nullopt;
    const std::string path = resolvePath(fileName);
    if (batch.depth > 0 && batch.path == path)
        return ini::readValue(batch.text, section, key);
    std::string text;
    if (Seam<FileStore>::current().read(path, text) != FileStore::ReadResult::Ok)
        return std::nullopt;
    return ini::readValue(text, section, key);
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
    const std::string text = value ? *value : (defaultValue ? defaultValue : "");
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
    profile::WriteLock writes(fileName);
    return writes.Stage(section, key, value) && writes.Commit() ? TRUE : FALSE;
}
