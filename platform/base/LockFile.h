// A lock on a file that exists while someone holds it: the file is made when the lock is
// taken and removed before the lock is let go; one that a killed holder left is locked by the
// next taker and removed in turn. A taker who locked a file that its holder removed meanwhile
// notices and takes the new one. Only a
// regular file of the user's own that nobody else can open is locked; one that others could
// open is a leftover nobody holds, and is made anew. Deciding where the file may lie is the
// caller's: a folder that nobody else can write, or a sticky one.
#pragma once

#include "platform/base/FileDescriptor.h"

#include <string>

class LockFile {
public:
    enum class Result {
        Held,       // this object holds it now
        Busy,       // someone else does
        Unlockable, // the file system locks nothing, or the name is not a file of the user's;
                    // errno says why (EEXIST: another user's)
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
        m_holderText = std::move(other.m_holderText);
        return *this;
    }

    // Tries once to take the lock on name in folder, without waiting.
    Result tryLock(int folder, const std::string& name);
    bool held() const { return static_cast<bool>(m_fd); }
    int fd() const { return m_fd.get(); }
    // What the holder had written into the file when the last tryLock found it busy.
    const std::string& holderText() const { return m_holderText; }
    // Removes the file, then lets go of the lock; does nothing when none is held.
    void release();

private:
    FileDescriptor m_folder;
    std::string m_name;
    FileDescriptor m_fd;
    std::string m_holderText;
};
