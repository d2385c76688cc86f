// The accounts of the system, as far as the trust in a file goes: whether anyone besides the
// user can write through a file's group. Reached through Seam<Accounts>, so tests can give a
// group members without making users.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

class Accounts {
public:
    virtual ~Accounts() = default;

    // True when nobody but the user, or root, is in group gid: neither as a listed member nor
    // by having it as primary group. A private group, as Debian makes one for each user.
    virtual bool groupIsPrivate(gid_t gid);

    // Whether someone else can write what st describes: the world, or a group that is not
    // private.
    bool othersCanWrite(const struct stat& st);
};
