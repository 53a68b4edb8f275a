#pragma once

#include <string>

namespace platform {

// The previous-instance indication: a lock held by the first running instance of the program
// (or of any saver made from it), taken once at start.
class InstanceLock {
public:
    // Takes the lock at `path` if it is free. The default path lives in the runtime directory.
    explicit InstanceLock(const std::string& path = defaultPath());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another instance held the lock when this one started.
    bool previousInstance() const { return previous_; }

    static std::string defaultPath();

private:
    int fd_ = -1;
    bool previous_ = false;
};

}
