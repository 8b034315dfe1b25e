// Preloaded into vok-snap by the tests: fsync of a directory fails with EIO, as on a disk that
// lost power or a network file system that cannot flush one; every other fsync is the system's.
#include <dlfcn.h>
#include <errno.h>
#include <sys/stat.h>

extern "C" __attribute__((visibility("default"))) int fsync(int fd) {
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        errno = EIO;
        return -1;
    }
    using Fsync = int (*)(int);
    const auto system = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    return system ? system(fd) : 0;
}
