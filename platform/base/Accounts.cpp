#include "platform/base/Accounts.h"

#include <cstring>
#include <grp.h>
#include <map>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

// Each group is looked up once: the accounts do not change under a running program often
// enough to look them up at every read. At namespace scope, so that it outlives the exit
// handler whose save checks the file again.
std::map<gid_t, bool> known;

} // namespace

bool Accounts::groupIsPrivate(gid_t gid)
{
    if (const auto found = known.find(gid); found != known.end())
        return found->second;
    const uid_t me = ::geteuid();
    const passwd* own = ::getpwuid(me);
    const std::string myName = own && own->pw_name ? own->pw_name : "";
    bool alone = true;
    if (const group* entry = ::getgrgid(gid))
        for (char** member = entry->gr_mem; member && *member && alone; ++member)
            alone = *member == myName || std::strcmp(*member, "root") == 0;
    ::setpwent();
    while (const passwd* account = alone ? ::getpwent() : nullptr)
        alone = account->pw_gid != gid || account->pw_uid == me || account->pw_uid == 0;
    ::endpwent();
    return known[gid] = alone;
}

bool Accounts::othersCanWrite(const struct stat& st)
{
    return (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !groupIsPrivate(st.st_gid));
}
