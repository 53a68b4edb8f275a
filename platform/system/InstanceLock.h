#pragma once

#include "platform/system/LockFile.h"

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
// else, a link stands in its place) is not used: the instance then runs as the first one, and
// problem() says why.
class InstanceLock {
public:
    // `programPath`: the running program's file; `display`: the X display's name (DISPLAY).
    InstanceLock(const std::string& programPath, const std::string& display);
    // The same in `folder`, for tests that choose it.
    InstanceLock(const std::string& programPath, const std::string& display, const std::string& folder);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another instance held the lock when this one was made.
    bool previousInstance() const { return previous_; }
    // Why no lock could be used; empty when it was taken or found held.
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }

    // The folder the locks live in, made when need be; empty, with the reason in `problem`,
    // when there is no private one. `temporaryRoot` stands in for the system's temporary folder.
    static std::string lockFolder(std::string& problem, const std::string& temporaryRoot = "/tmp");
    // The lock's file name for a program file and a display: the file's device and inode (the
    // same file by any path), and the display without its screen number.
    static std::string lockName(const std::string& programPath, const std::string& display);

private:
    void take(const std::string& programPath, const std::string& display, const std::string& folder);

    std::optional<LockFile> lock_;
    std::string path_;
    std::string problem_;
    bool previous_ = false;
};

}
