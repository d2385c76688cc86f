/* Preloaded into a process to make the file system look like one without locks or without
 * O_TMPFILE, as an NFS home without its lock daemon or a FUSE file system is:
 * REFUSE=flock refuses every flock with ENOLCK, REFUSE=tmpfile every unnamed file with
 * EOPNOTSUPP, REFUSE=flock,tmpfile both; REFUSE=timerfd refuses every timer descriptor with
 * EMFILE, as a descriptor limit reached after the start would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/timerfd.h>

static int refused(const char* what)
{
    const char* list = getenv("REFUSE");
    return list && strstr(list, what) != NULL;
}

int flock(int fd, int operation)
{
    static int (*real)(int, int);
    if (refused("flock")) {
        errno = ENOLCK;
        return -1;
    }
    if (!real)
        real = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
    return real(fd, operation);
}

static int openWith(const char* name, const char* path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE && refused("tmpfile")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, name);
    return real(path, flags, mode);
}

/* The mode argument, which open takes only when it may create a file. */
#define MODE_OF(flags)                                                                             \
    ((flags)&O_CREAT || ((flags)&O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0)

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = MODE_OF(flags);
    va_end(arguments);
    return openWith("open", path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = MODE_OF(flags);
    va_end(arguments);
    return openWith("open64", path, flags, mode);
}

int timerfd_create(int clock, int flags)
{
    static int (*real)(int, int);
    if (refused("timerfd")) {
        errno = EMFILE;
        return -1;
    }
    if (!real)
        real = (int (*)(int, int))dlsym(RTLD_NEXT, "timerfd_create");
    return real(clock, flags);
}
