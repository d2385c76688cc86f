#include "platform/base/CopyLock.h"

#include "platform/base/Accounts.h"
#include "platform/base/PlatformText.h"
#include "platform/base/PrivateFolder.h"
#include "platform/base/Resources.h"
#include "platform/base/Seam.h"
#include "platform/base/SystemCalls.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

constexpr decltype(statfs::f_type) kFuse = 0x65735546;

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The folder is made now, as the first save would make it, so that the lock can lie in it.
void makeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
}

} // namespace

CopyLock::Result CopyLock::tryTake(const std::string& settingsFile, const std::string& key,
                                   const PrivateFolder& meeting)
{
    m_whyNotBeside.clear();
    const std::string folder = folderOf(settingsFile);
    makeFolders(folder);
    // O_PATH: a folder that may be written and searched but not listed keeps a lock too.
    const FileDescriptor beside(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (!beside || ::fstat(beside.get(), &st) != 0) {
        m_whyNotBeside = std::strerror(errno);
    } else if (Seam<Accounts>::current().othersCanWrite(st, folder) && !(st.st_mode & S_ISVTX)) {
        m_whyNotBeside = FormatText(IDS_LOCK_FOLDER_OPEN);
    } else if (struct statfs fs; ::fstatfs(beside.get(), &fs) == 0 && fs.f_type == kFuse) {
        // A mirror's lock may be its own, while its files are the mirrored folder's: a copy
        // there would write over, and remove, the lock of a copy started through the other name.
        m_whyNotBeside = FormatText(IDS_LOCK_FUSE);
    } else {
        const std::string name =
            "." + settingsFile.substr(settingsFile.find_last_of('/') + 1) + ".running";
        const LockFile::Result result = m_lock.tryLock(beside.get(), name);
        if (result == LockFile::Result::Held)
            return Result::Held;
        if (result == LockFile::Result::Busy)
            return Result::Busy;
        m_whyNotBeside =
            errno == EEXIST ? FormatText(IDS_LOCK_NAME_TAKEN, {name}) : std::strerror(errno);
    }
    if (!meeting)
        return Result::Nowhere;
    switch (m_lock.tryLock(meeting.fd(), "tolvane-" + key + ".running")) {
    case LockFile::Result::Held:
        return Result::Held;
    case LockFile::Result::Busy:
        return Result::Busy;
    case LockFile::Result::Unlockable:
        break;
    }
    return Result::Nowhere;
}

bool CopyLock::write(const std::string& text)
{
    return m_lock.held() && ::ftruncate(m_lock.fd(), 0) == 0 &&
           Seam<SystemCalls>::current().pwrite(m_lock.fd(), text.data(), text.size(), 0) ==
               static_cast<ssize_t>(text.size());
}
