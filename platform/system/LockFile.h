#pragma once

#include "platform/system/Result.h"

#include <string>

namespace platform {

// A file whose only use is an flock on it, held until the object goes. It is opened without
// following a symbolic link, must be a regular file and must belong to this user: a lock that
// someone else can place or hold is no lock of ours.
class LockFile {
public:
    // Opens the lock file at `path`, creating it (mode 0600) when it is not there. An error when
    // that failed or the file there is not ours to use.
    static Result<LockFile> open(const std::string& path);

    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    ~LockFile();

    // Takes the lock if no one holds it; false when someone does.
    bool tryLock();
    // Takes the lock, waiting at most `milliseconds` for its holder to let it go.
    bool lockWithin(int milliseconds);

private:
    explicit LockFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}
