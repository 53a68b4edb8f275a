#include "platform/system/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A folder the locks may live in: a real folder (no link), this user's, that no one else may
// write in, nor even look into.
std::string privateFolderProblem(const std::string& folder)
{
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return folder + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return folder + " is not a folder";
    if (info.st_uid != ::geteuid())
        return folder + " belongs to another user";
    if ((info.st_mode & 077) != 0)
        return folder + " is open to other users";
    return {};
}

// The display as one name: ":0.1" is screen 1 of the display ":0". A '/' (a socket path in the
// name) cannot stand in a file name, so it and the escape character are written as %XX.
std::string displayKey(const std::string& display)
{
    std::string name = display.empty() ? "none" : display;
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
        const std::size_t dot = name.find('.', colon);
        if (dot != std::string::npos)
            name.erase(dot);
    }
    std::string key;
    for (const char c : name) {
        if (c == '/')
            key += "%2F";
        else if (c == '%')
            key += "%25";
        else
            key += c;
    }
    return key;
}

std::uint64_t fnv1a(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string hex(std::uint64_t value)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[value & 15]);
        value >>= 4;
    } while (value != 0);
    return text;
}

}

Result<InstanceLock> InstanceLock::take(const std::string& programPath, const std::string& display)
{
    const std::string folder = TRY(lockFolder());
    return take(programPath, display, folder);
}

Result<InstanceLock> InstanceLock::take(const std::string& programPath, const std::string& display, const std::string& folder)
{
    InstanceLock instance(folder + "/" + lockName(programPath, display));
    auto opened = LockFile::open(instance.path_);
    if (!opened)
        return Error::withMessage(instance.path_ + ": " + opened.error().message, opened.error().code);
    instance.lock_ = opened.releaseValue();
    if (!instance.lock_->tryLock()) {
        instance.previous_ = true;
        instance.lock_.reset();
    }
    return instance;
}

Result<std::string> InstanceLock::lockFolder(const std::string& temporaryRoot)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && privateFolderProblem(runtime).empty())
        return std::string(runtime);
    const std::string folder = temporaryRoot + "/vantrel-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Error::withMessage(folder + ": " + std::strerror(errno), errno);
    // Made now or found: either way it must be ours alone, or anyone could place the lock.
    std::string problem = privateFolderProblem(folder);
    if (!problem.empty())
        return Error::withMessage(std::move(problem));
    return folder;
}

std::string InstanceLock::lockName(const std::string& programPath, const std::string& display)
{
    struct stat info {};
    const std::string file = ::stat(programPath.c_str(), &info) == 0
        ? hex(std::uint64_t(info.st_dev)) + "-" + hex(std::uint64_t(info.st_ino))
        : "path-" + hex(fnv1a(programPath));
    return "vantrel-" + file + "-" + displayKey(display) + ".lock";
}

}
