// The seam between the profile service and the file system: reading a whole file and replacing
// it atomically. Reached through Seam<FileStore>, so tests can make reads or writes fail.
#pragma once

#include <optional>
#include <string>

class FileStore {
public:
    enum class ReadResult { Ok, Missing, Failed };

    virtual ~FileStore() = default;

    // Reads the whole file into text; a missing file reads as Missing with empty text.
    virtual ReadResult read(const std::string& path, std::string& text);

    // Writes text to a temporary file in the same folder, then renames it over path and syncs
    // the folder, so that a crash, a power loss or a full disk leaves either the old file or the
    // new one; what earlier killed writes left there is removed. A link of the user's own is
    // written through to its target, which must be writable; another user's link is not
    // followed. Returns false, with errno set, on any failure.
    virtual bool replace(const std::string& path, const std::string& text);
};
