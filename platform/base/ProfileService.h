// The platform's initialisation-file service. A file name without a folder lives in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), which a write creates when missing. The
// text semantics are IniText's; reading and replacing go through the FileStore seam. A file that
// cannot be used reads as missing, with one line on standard error saying why.
// Only named sections and keys are supported: enumeration and deletion are not offered.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <optional>
#include <string>

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// Fails, leaving the file as it was, when the value holds a line break or the file cannot be
// read or replaced.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

namespace profile {

// A batch of profile writes: holds the profile's lock for its lifetime, so no other copy
// writes the file meanwhile (waiting a bounded time for one that does), and collects the writes
// made under it, which land together in one replace of the file when the outermost batch ends.
// Reads inside a batch see its writes. Batches nest; only the outermost one locks and writes.
class WriteBatch {
public:
    explicit WriteBatch(const std::string& fileName);
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Sets key in the batch's text of the file; false when the file cannot be read.
    bool stage(LPCSTR section, LPCSTR key, LPCSTR value);
    // Writes the batch now if this is the outermost lock; true when nothing failed.
    bool commit();

private:
    std::string m_path;
    bool m_outer = false;
};

// A batch of profile reads: the file is read and decoded once, when the outermost batch
// begins, and every read of it inside the batch comes from that one version, whatever
// replaces the file meanwhile. Batches nest. A write batch's own text goes first.
class ReadBatch {
public:
    explicit ReadBatch(const std::string& fileName);
    ~ReadBatch();
    ReadBatch(const ReadBatch&) = delete;
    ReadBatch& operator=(const ReadBatch&) = delete;
};

// A write that did not land, and why, in words fit for the user.
struct Failure {
    std::string path;
    std::string reason;
};
// The last failed write of this process, until a write of the same file succeeds.
const std::optional<Failure>& writeFailure();

// The path that fileName stands for.
std::string resolvePath(const std::string& fileName);
// The settings file that fileName stands for, the same for every spelling of its path: the
// path as the kernel's lookup resolves it (every link followed, ".." after a link to the
// link's target's folder), the part not made yet as a save would make it. What belongs to a
// settings file, its running copy and its save lock, is named after this.
std::string identityPath(const std::string& fileName);
// A number for the settings file at an identity path, the same in every process and for every
// path that leads to it, a bind mount's too, to name what belongs to the file.
std::uint64_t fileKey(const std::string& identity);
// Why the file at an identity path may have another name that no lookup of this one finds (a
// hard link, a file mounted onto this name, a FUSE mirror); empty when none is seen.
std::string otherNames(const std::string& identity);

// The whole stored value, without the buffer limit of GetPrivateProfileStringA.
std::optional<std::string> readValue(LPCSTR section, LPCSTR key, LPCSTR fileName);

// A profile integer as Windows reads it: an optional sign, then decimal digits up to the first
// other character; no digits give 0. The value wraps around in 32 bits, so "-1" and
// "4294967295" read alike.
UINT parseInteger(const std::string& value);

} // namespace profile
