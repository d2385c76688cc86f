#include "platform/base/Accounts.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The kernel's form of an access list: a version, then entries of a tag, permissions and an id.
constexpr const char* kAccessList = "system.posix_acl_access";
constexpr std::uint32_t kListVersion = 2;
constexpr std::uint16_t kNamedUser = 0x02;
constexpr std::uint16_t kNamedGroup = 0x08;
constexpr std::uint16_t kMask = 0x10;
constexpr std::uint16_t kWrite = 0x02;
struct ListEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
};
// Far more entries than a file system keeps for one file.
constexpr size_t kListBytes = 4 + 1024 * sizeof(ListEntry);

} // namespace

// Looked up anew each time: a member added while the program runs counts at its next save.
bool Accounts::groupIsPrivate(gid_t gid)
{
    const uid_t me = ::geteuid();
    const passwd* own = ::getpwuid(me);
    const std::string myName = own && own->pw_name ? own->pw_name : "";
    bool alone = true;
    // The kernel grants a group by its id, so every entry that has it counts, not the first.
    ::setgrent();
    while (const group* entry = alone ? ::getgrent() : nullptr)
        for (char** member = entry->gr_gid == gid ? entry->gr_mem : nullptr;
             member && *member && alone; ++member)
            alone = *member == myName || std::strcmp(*member, "root") == 0;
    ::endgrent();
    ::setpwent();
    while (const passwd* account = alone ? ::getpwent() : nullptr)
        alone = account->pw_gid != gid || account->pw_uid == me || account->pw_uid == 0;
    ::endpwent();
    return alone;
}

bool Accounts::modeLetsOthersWrite(const struct stat& st)
{
    return (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !groupIsPrivate(st.st_gid));
}

bool Accounts::listLetsOthersWrite(const char* list, ssize_t size)
{
    if (size < 0)
        return false;
    std::uint32_t version = 0;
    if (static_cast<size_t>(size) < sizeof version ||
        (static_cast<size_t>(size) - sizeof version) % sizeof(ListEntry) != 0)
        return true; // a list that cannot be read is not trusted
    std::memcpy(&version, list, sizeof version);
    if (version != kListVersion)
        return true;
    const size_t count = (static_cast<size_t>(size) - sizeof version) / sizeof(ListEntry);
    const auto entry = [&](size_t i) {
        ListEntry e;
        std::memcpy(&e, list + sizeof version + i * sizeof e, sizeof e);
        return e;
    };
    std::uint16_t mask = 07;
    for (size_t i = 0; i < count; ++i)
        if (entry(i).tag == kMask)
            mask = entry(i).permissions;
    const uid_t me = ::geteuid();
    for (size_t i = 0; i < count; ++i) {
        const ListEntry e = entry(i);
        if (!(e.permissions & mask & kWrite))
            continue;
        if (e.tag == kNamedUser && e.id != me && e.id != 0)
            return true;
        if (e.tag == kNamedGroup && !groupIsPrivate(e.id))
            return true;
    }
    return false;
}

bool Accounts::othersCanWrite(const struct stat& st, const std::string& path)
{
    if (modeLetsOthersWrite(st))
        return true;
    char list[kListBytes];
    const ssize_t size = ::lgetxattr(path.c_str(), kAccessList, list, sizeof list);
    return listLetsOthersWrite(list, size < 0 && errno == ERANGE ? 0 : size);
}

bool Accounts::othersCanWrite(const struct stat& st, int fd)
{
    if (modeLetsOthersWrite(st))
        return true;
    char list[kListBytes];
    const ssize_t size = ::fgetxattr(fd, kAccessList, list, sizeof list);
    return listLetsOthersWrite(list, size < 0 && errno == ERANGE ? 0 : size);
}
