/*
 * Watches one directory through a non-blocking inotify descriptor. The owner waits for
 * descriptor() to become readable, then calls takeChanges(), which empties the queue and says
 * whether an event concerned the given names.
 */
#include "platform/system/DirectoryWatch.h"

#include <cerrno>
#include <cstdint>
#include <strings.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

namespace {

// What makes a file's text different: a writer closed it, or a new file took its name.
constexpr std::uint32_t ChangeEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE
                                       | IN_DELETE_SELF | IN_MOVE_SELF;

}

DirectoryWatch::DirectoryWatch(const std::string& directory)
{
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // IN_ONLYDIR makes this fail for a path that is not a directory, which leaves watch_ at -1.
    if (fd_ >= 0)
        watch_ = ::inotify_add_watch(fd_, directory.c_str(), ChangeEvents | IN_ONLYDIR);
}

DirectoryWatch::~DirectoryWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool DirectoryWatch::takeChanges(const std::string& name) { return takeChanges({name}); }

bool DirectoryWatch::takeChanges(std::initializer_list<std::string> names)
{
    bool concerned = false;
    // Aligned because the events are read in place through a cast pointer.
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // An empty queue ends the loop here: the non-blocking read fails with EAGAIN.
        if (count <= 0)
            break;
        for (ssize_t at = 0; at < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in size: len counts the name with its padding, so a 16-byte header with
            // len 16 puts the next event 32 bytes on.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // After an overflow events have been lost, any of which may have carried a wanted
            // name, so it counts as a change.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW | IN_IGNORED)) {
                concerned = true;
                continue;
            }
            for (const std::string& wanted : names) {
                if (event->len > 0 && ::strcasecmp(event->name, wanted.c_str()) == 0)
                    concerned = true;
            }
        }
    }
    return concerned;
}

}
