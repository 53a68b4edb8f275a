#pragma once

#include <initializer_list>
#include <string>

namespace platform {

// Tells when files in one directory change: written and closed, renamed into place, created,
// deleted. The event loop watches its descriptor; nothing is polled.
class DirectoryWatch {
public:
    // Watches `directory`, which must exist. isWatching() is false when that failed.
    explicit DirectoryWatch(const std::string& directory);
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    bool isWatching() const { return watch_ >= 0; }
    // Readable when a change waits to be taken.
    int descriptor() const { return fd_; }
    // Takes every change waiting; true when any of them concerned `name` (case-blind, as the
    // settings files are named either way) or the directory itself went away.
    bool takeChanges(const std::string& name);
    // As takeChanges, for any of the names.
    bool takeChanges(std::initializer_list<std::string> names);

private:
    int fd_ = -1;
    int watch_ = -1;
};

}
