/* Fails chosen system calls on chosen files, so that the tests can follow
   a replace down each of its error paths. Loaded with LD_PRELOAD into the
   test, which steers it through the functions below, found with dlsym. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

static char failingCall[32];
static int failingError;
static char failingPath[4096];
static int folderOnly;
static int noUnnamedFiles;
static int noOpenat2;

/* call fails with error on the new files written in folder, or, with
   onFolder, on folder itself. */
void FaultInjectionFail(const char* call, int error, const char* folder, int onFolder)
{
    snprintf(failingCall, sizeof failingCall, "%s", call);
    snprintf(failingPath, sizeof failingPath, "%s", folder);
    failingError = error;
    folderOnly = onFolder;
}

void FaultInjectionClear(void)
{
    failingCall[0] = 0;
    noUnnamedFiles = 0;
    noOpenat2 = 0;
}

/* The file system has no O_TMPFILE; the kernel has no openat2. */
void FaultInjectionWithoutUnnamedFiles(void)
{
    noUnnamedFiles = 1;
}

void FaultInjectionWithoutOpenat2(void)
{
    noOpenat2 = 1;
}

static int Fails(const char* call, int descriptor)
{
    if (failingCall[0] == 0 || strcmp(call, failingCall) != 0)
        return 0;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0)
        return 0;
    path[length] = 0;
    if (folderOnly)
        return strcmp(path, failingPath) == 0;
    const size_t prefix = strlen(failingPath);
    const int flags = fcntl(descriptor, F_GETFL);
    return strncmp(path, failingPath, prefix) == 0 && path[prefix] == '/' && flags >= 0
        && (flags & O_ACCMODE) != O_RDONLY;
}

/* dlsym gives an object pointer; POSIX lets it be stored as a function's. */
#define REAL(name) \
    static __typeof__(&name) real; \
    if (!real) \
    *(void**)&real = dlsym(RTLD_NEXT, #name)

#define FAIL_ON(call, descriptor) \
    if (Fails(call, descriptor)) { \
        errno = failingError; \
        return -1; \
    }

ssize_t write(int descriptor, const void* data, size_t size)
{
    REAL(write);
    FAIL_ON("write", descriptor);
    return real(descriptor, data, size);
}

int fsync(int descriptor)
{
    REAL(fsync);
    FAIL_ON("fsync", descriptor);
    return real(descriptor);
}

int fdatasync(int descriptor)
{
    REAL(fdatasync);
    FAIL_ON("fdatasync", descriptor);
    return real(descriptor);
}

/* The descriptor is gone either way, as with Linux's own close. */
int close(int descriptor)
{
    REAL(close);
    const int fails = Fails("close", descriptor);
    const int result = real(descriptor);
    if (fails) {
        errno = failingError;
        return -1;
    }
    return result;
}

int fchown(int descriptor, uid_t owner, gid_t group)
{
    REAL(fchown);
    FAIL_ON("fchown", descriptor);
    return real(descriptor, owner, group);
}

int fchmod(int descriptor, mode_t mode)
{
    REAL(fchmod);
    FAIL_ON("fchmod", descriptor);
    return real(descriptor, mode);
}

int fsetxattr(int descriptor, const char* name, const void* value, size_t size, int flags)
{
    REAL(fsetxattr);
    FAIL_ON("fsetxattr", descriptor);
    return real(descriptor, name, value, size, flags);
}

static int OpenAt(const char* name, int folder, const char* path, int flags, mode_t mode)
{
    static int (*real[2])(int, const char*, int, ...);
    const int which = strcmp(name, "openat") == 0 ? 0 : 1;
    if (!real[which])
        *(void**)&real[which] = dlsym(RTLD_NEXT, name);
    if (noUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real[which](folder, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = __OPEN_NEEDS_MODE(flags) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    return OpenAt("openat", folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = __OPEN_NEEDS_MODE(flags) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    return OpenAt("openat64", folder, path, flags, mode);
}

long syscall(long number, ...)
{
    static long (*real)(long, ...);
    if (!real)
        *(void**)&real = dlsym(RTLD_NEXT, "syscall");
    va_list arguments;
    va_start(arguments, number);
    long argument[6];
    for (int i = 0; i < 6; ++i)
        argument[i] = va_arg(arguments, long);
    va_end(arguments);
    if (noOpenat2 && number == SYS_openat2) {
        errno = ENOSYS;
        return -1;
    }
    return real(number, argument[0], argument[1], argument[2], argument[3], argument[4], argument[5]);
}
