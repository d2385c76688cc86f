/*
 * Opens a folder and checks it through the open descriptor, so the checks and later use concern
 * the same folder. openMeeting tries $XDG_RUNTIME_DIR, then a fixed per-user name in the temporary
 * folder, keeping the first reason a folder was refused; makeOwn makes a fresh folder with mkdtemp
 * for the destructor to remove.
 */
#include "platform/base/PrivateFolder.h"

#include "platform/base/PlatformText.h"
#include "platform/base/Resources.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string temporaryFolder()
{
    const char* temporary = std::getenv("TMPDIR");
    // A relative TMPDIR such as "tmp" is passed over for /tmp.
    return temporary && temporary[0] == '/' ? temporary : "/tmp";
}

} // namespace

bool PrivateFolder::open(const std::string& path, std::string& problem)
{
    // Cleared first, so a failed open leaves the object empty even after an earlier success.
    m_fd.reset();
    m_path.clear();
    if (path.empty() || path[0] != '/') {
        problem = FormatText(IDS_PLACE_NOT_ABSOLUTE);
        return false;
    }
    // O_NOFOLLOW refuses a final link with ELOOP and O_DIRECTORY a non-folder with ENOTDIR; both
    // are reported as not a folder.
    FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!folder || ::fstat(folder.get(), &st) != 0) {
        problem = errno == ELOOP || errno == ENOTDIR ? FormatText(IDS_PLACE_NOT_A_FOLDER)
                                                     : std::strerror(errno);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        problem = FormatText(IDS_PLACE_OF_ANOTHER_USER);
        return false;
    }
    // With no group or other bits, an access list's mask lets nobody else in either.
    if (st.st_mode & 077) {
        problem = FormatText(IDS_PLACE_OPEN_TO_OTHERS);
        return false;
    }
    m_fd = std::move(folder);
    m_path = path;
    return true;
}

bool PrivateFolder::openMeeting(std::string& problem)
{
    std::string why;
    const auto refused = [&](const std::string& path) {
        if (problem.empty())
            problem = FormatText(IDS_PLACE_REFUSED, {path, why});
    };
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        if (open(runtime, why))
            return true;
        refused(runtime);
    }
    const std::string path = temporaryFolder() + "/tolvane-" + std::to_string(::geteuid());
    ::mkdir(path.c_str(), 0700);
    if (open(path, why))
        return true;
    refused(path);
    return false;
}

bool PrivateFolder::makeOwn(std::string& problem)
{
    std::string path = temporaryFolder() + "/tolvane-" + std::to_string(::geteuid()) + "-XXXXXX";
    // A name nobody had: mkdtemp makes it, or fails.
    if (!::mkdtemp(path.data())) {
        problem = std::strerror(errno);
        return false;
    }
    if (!open(path, problem)) {
        ::rmdir(path.c_str());
        return false;
    }
    // Set only after open succeeds, so the destructor removes nothing but the folder this object
    // made.
    m_made = true;
    return true;
}

PrivateFolder::~PrivateFolder()
{
    if (m_made)
        ::rmdir(m_path.c_str());
}
