// The accounts of the system, as far as the trust in a file goes: whether anyone besides the
// user can write through a file's group. Reached through Seam<Accounts>, so tests can give a
// group members without making users.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

class Accounts {
public:
    virtual ~Accounts() = default;

    // True when nobody but the user, or root, is in group gid: neither as a listed member of
    // any group entry with that id nor by having it as primary group. A private group, as
    // Debian makes one for each user.
    virtual bool groupIsPrivate(gid_t gid);

    // Whether someone else can write what st describes, the file at path or open as fd: the
    // world, a group that is not private, or another user or such a group that its access
    // list (ACL) lets write.
    bool othersCanWrite(const struct stat& st, const std::string& path);
    bool othersCanWrite(const struct stat& st, int fd);
    // Whether the mode alone lets someone else write: the world, or a group not private.
    bool modeLetsOthersWrite(const struct stat& st);

private:
    // list is the file's access list as the kernel keeps it in its extended attribute, size
    // bytes long, or nothing (size < 0) where it has none.
    bool listLetsOthersWrite(const char* list, ssize_t size);
};
