// A folder that only this user can use: the user's own, not a link, open to nobody else. Here
// the running copy listens, and keeps its lock where the settings folder cannot keep one. Which
// folder the copies of one file meet in is the caller's; this class only finds and opens one.
#pragma once

#include "platform/base/FileDescriptor.h"

#include <string>

class PrivateFolder {
public:
    // Opens path when it is such a folder; otherwise problem says why and nothing is open.
    bool open(const std::string& path, std::string& problem);
    // The user's meeting folder: $XDG_RUNTIME_DIR, or else a folder tolvane-UID made in $TMPDIR
    // (or /tmp), the first of them that is private; problem says why the one before was not.
    bool openMeeting(std::string& problem);
    // A new folder of the user's own in $TMPDIR (or /tmp) that nobody else can have named
    // first; removed, once empty, by the destructor.
    bool makeOwn(std::string& problem);
    ~PrivateFolder();
    PrivateFolder() = default;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    explicit operator bool() const { return static_cast<bool>(m_fd); }
    int fd() const { return m_fd.get(); }
    const std::string& path() const { return m_path; }

private:
    FileDescriptor m_fd;
    std::string m_path;
    bool m_made = false;
};
