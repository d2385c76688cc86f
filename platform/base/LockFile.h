// A lock on a file that exists only while someone holds it: the file is made when the lock is
// taken and removed before the lock is let go, so nothing is left behind, and a taker who
// locked a file that its holder removed meanwhile notices and takes the new one. Only a
// regular file of the user's own is locked. Deciding where the file may lie is the caller's:
// a folder that only the user can write, or nobody else could be kept from holding it.
#pragma once

#include "platform/base/FileDescriptor.h"

#include <string>

class LockFile {
public:
    enum class Result {
        Held,       // this object holds it now
        Busy,       // someone else does
        Unlockable, // the file system locks nothing, or the name is not a file of the user's
    };

    LockFile() = default;
    ~LockFile() { release(); }
    LockFile(LockFile&&) = default;
    LockFile& operator=(LockFile&& other) noexcept
    {
        release();
        m_folder = std::move(other.m_folder);
        m_name = std::move(other.m_name);
        m_fd = std::move(other.m_fd);
        return *this;
    }

    // Tries once to take the lock on name in folder, without waiting.
    Result tryLock(int folder, const std::string& name);
    bool held() const { return static_cast<bool>(m_fd); }
    int fd() const { return m_fd.get(); }
    // Removes the file, then lets go of the lock; does nothing when none is held.
    void release();

    // What the holder of the lock on name in folder wrote into it; empty when nothing.
    static std::string content(int folder, const std::string& name);

private:
    FileDescriptor m_folder;
    std::string m_name;
    FileDescriptor m_fd;
};
