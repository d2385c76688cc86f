// The platform's initialisation-file service. A file name without a folder lives in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), which is created when missing. The
// text semantics are IniText's; reading and replacing go through the FileStore seam.
// Only named sections and keys are supported: enumeration and deletion are not offered.
#pragma once

#include "platform/base/WinTypes.h"

#include <optional>
#include <string>

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// Fails, leaving the file as it was, when the value holds a line break or the file cannot be
// read or replaced.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

namespace profile {

// Holds the profile folder's write lock for its lifetime, so that what one process writes
// under it (a read, a change and a replace, or several such) is never interleaved with another
// process's writes to the same folder. Nested locks in one process are free.
class WriteLock {
public:
    explicit WriteLock(const std::string& fileName);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    bool m_bOuter = false;
};

// The path that fileName stands for.
std::string resolvePath(const std::string& fileName);

// The whole stored value, without the buffer limit of GetPrivateProfileStringA.
std::optional<std::string> readValue(LPCSTR section, LPCSTR key, LPCSTR fileName);

// A profile integer as Windows reads it: an optional sign, then decimal digits up to the first
// other character; no digits give 0. Wraps around like the 32-bit original.
UINT parseInteger(const std::string& value);

} // namespace profile
