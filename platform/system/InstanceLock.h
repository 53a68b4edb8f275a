#pragma once

#include "platform/system/LockFile.h"
#include "platform/system/Result.h"

#include <optional>
#include <string>

namespace platform {

// The previous-instance indication: a lock per program file and X display, held by the first
// instance of that file on that display that takes it, for as long as the object lives. Each
// saver made from the program is a program file of its own, and savers on other displays are
// other instances.
//
// The lock lives in a folder only its user can write: the runtime folder when it is such a
// folder, else one made for the purpose (mode 0700) under the system's temporary folder, and
// checked. A lock that cannot be had safely there (the folder or the file belongs to someone
// else, a link stands in its place) is not used: take() then says why, and the instance runs as
// the first one.
class InstanceLock {
public:
    // `programPath`: the running program's file; `display`: the X display's name (DISPLAY).
    static Result<InstanceLock> take(const std::string& programPath, const std::string& display);
    // The same in `folder`, for tests that choose it.
    static Result<InstanceLock> take(const std::string& programPath, const std::string& display, const std::string& folder);
    InstanceLock(InstanceLock&&) noexcept = default;
    InstanceLock& operator=(InstanceLock&&) noexcept = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another instance held the lock when this one was made.
    bool previousInstance() const { return previous_; }
    const std::string& path() const { return path_; }

    // The folder the locks live in, made when need be; an error when there is no private one.
    // `temporaryRoot` stands in for the system's temporary folder.
    static Result<std::string> lockFolder(const std::string& temporaryRoot = "/tmp");
    // The lock's file name for a program file and a display: the file's device and inode (the
    // same file by any path), and the display without its screen number.
    static std::string lockName(const std::string& programPath, const std::string& display);

private:
    explicit InstanceLock(std::string path) : path_(std::move(path)) {}

    std::optional<LockFile> lock_;
    std::string path_;
    bool previous_ = false;
};

}
