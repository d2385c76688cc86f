// The one lock for a settings file that the running copy holds, and that only the user can
// take: a LockFile ".NAME.running" beside the file, which every start for that file meets,
// in whatever environment it starts. Where the settings folder cannot keep it from others
// (others can write the folder, which is not sticky; a FUSE mirror, whose locks are its own
// while its files are another folder's) or keeps none (read-only, no locks on its file
// system, another user has the name), it lies in the meeting folder of the start,
// named after the file, and keeps out only the starts that meet there; where not even that
// is open, nothing is locked. The holder's text says where it listens; what it is is the
// caller's.
#pragma once

#include "platform/base/FileDescriptor.h"
#include "platform/base/LockFile.h"

#include <string>

class PrivateFolder;

class CopyLock {
public:
    enum class Result {
        Held,    // this object holds the lock for the file now
        Busy,    // a copy does; holderText says what it wrote
        Nowhere, // nothing can be locked for the file
    };

    // Tries once to take the lock for settingsFile, an identity path, with key naming it in
    // meeting, the meeting folder (which may be closed).
    Result tryTake(const std::string& settingsFile, const std::string& key,
                   const PrivateFolder& meeting);
    // Why the lock is not beside the settings file; empty when it is.
    const std::string& whyNotBeside() const { return m_whyNotBeside; }
    const std::string& holderText() const { return m_lock.holderText(); }
    // Replaces the lock's text with text; false when it cannot.
    bool write(const std::string& text);
    // The lock file goes, then the lock.
    void release() { m_lock.release(); }

private:
    LockFile m_lock;
    std::string m_whyNotBeside;
};
