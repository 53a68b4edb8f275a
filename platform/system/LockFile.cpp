/*
 * Opens a lock file, checks what the descriptor refers to, and takes an exclusive flock through
 * it. open() hands out the object that owns the descriptor; tryLock() makes one attempt, and
 * lockWithin() repeats it with growing pauses. The lock goes with the descriptor, so a move passes
 * it on and closing gives it up.
 */
#include "platform/system/LockFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

void sleepMilliseconds(int milliseconds)
{
    timespec pause {milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
    // nanosleep puts the time left back into `pause`, so a signal does not start the sleep over.
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

}

Result<LockFile> LockFile::open(const std::string& path)
{
    // Non-blocking, so that a FIFO put in its place cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return lastSystemError();
    // From here the object owns the descriptor, and the error returns below close it.
    LockFile lock(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return lastSystemError();
    if (!S_ISREG(info.st_mode))
        return Error::withMessage("it is not a regular file", EINVAL);
    if (info.st_uid != ::geteuid())
        return Error::withMessage("it belongs to another user", EPERM);
    return lock;
}

LockFile::LockFile(LockFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

LockFile& LockFile::operator=(LockFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

LockFile::~LockFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool LockFile::tryLock()
{
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool LockFile::lockWithin(int milliseconds)
{
    // Polled rather than waited for, so that a holder that never lets go (a stopped process)
    // cannot hang this one.
    int pause = 1;
    // The pauses run 1, 2, 4, 8, 16, 20, 20 and so on; a limit of 0 tries once.
    for (int waited = 0;; waited += pause, pause = std::min(pause * 2, 20)) {
        if (tryLock())
            return true;
        if (errno != EWOULDBLOCK || waited >= milliseconds)
            return false;
        sleepMilliseconds(pause);
    }
}

}
