// The seam between the profile service and the file system: reading a whole file and replacing
// it atomically. Reached through Seam<FileStore>, so tests can make reads or writes fail.
//
// Only the user's own configuration is used: a regular file that belongs to the user (or to
// root) and that others cannot write, reached only through links of the user's (or root's),
// with every folder on the way the user's or root's and not writable by others unless it is
// sticky. Others are the world, and a group with a member besides the user and root (Accounts
// says which). Anything else is refused without being opened for writing, and never waited on.
#pragma once

#include <string>

class FileStore {
public:
    enum class ReadResult { Ok, Missing, Failed };

    virtual ~FileStore() = default;

    // Reads the whole file into text; a missing file (or a link to one) reads as Missing with
    // empty text. On Failed, problem says why, in words fit for the user.
    virtual ReadResult read(const std::string& path, std::string& text, std::string& problem);

    // Writes text to a temporary file in the same folder, then renames it over path and syncs
    // the folder, so that a crash, a power loss or a full disk leaves either the old file or the
    // new one; what killed writes left there is removed, and nothing else. A link is written
    // through to its target, which it keeps; a missing target is created when its folder
    // exists. Returns false, with problem saying why, on any failure.
    virtual bool replace(const std::string& path, const std::string& text, std::string& problem);
};
