#include "platform/system/InstanceLock.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

std::string InstanceLock::defaultPath()
{
    if (const char* forced = std::getenv("VANTREL_LOCK_FILE"))
        return forced;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = runtime && *runtime ? runtime : "/tmp";
    // One lock per user: savers of other users are other instances' business.
    return dir + "/vantrel-" + std::to_string(::getuid()) + ".lock";
}

InstanceLock::InstanceLock(const std::string& path)
{
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return; // no lock to be had: count as the first instance rather than refuse to run
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        previous_ = true;
        ::close(fd_);
        fd_ = -1;
    }
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

}
