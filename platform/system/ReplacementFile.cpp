#include "platform/system/ReplacementFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The temporary files that exist now, for the signal handler. A handler may only touch
// lock-free atomics and fixed storage, so each slot is a fixed buffer and a flag.
struct Slot {
    std::atomic<bool> used{false};
    char path[PATH_MAX] = {};
};
std::array<Slot, 8> slots;
static_assert(std::atomic<bool>::is_always_lock_free);

// Every signal whose default is to end the process and that a handler may catch.
constexpr int CleanedSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM};

bool unnamedFiles = true;

// A name of a file may be no longer than this; the hidden name adds a dot and a suffix.
constexpr std::size_t LongestName = NAME_MAX;
constexpr char SuffixPattern[] = ".XXXXXX";

// ".NAME.XXXXXX" beside `target`, its name part cut so that the whole still makes a name.
std::string hiddenPattern(const std::string& target)
{
    const std::size_t room = LongestName - 1 - (sizeof SuffixPattern - 1);
    return folderOf(target) + "/." + nameOf(target).substr(0, room) + SuffixPattern;
}

// The pattern's Xs replaced by random letters and digits, for a name that is tried, not made.
std::string randomName(std::string pattern)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) {
        // No entropy to be had: the clock and a count still make a fresh name each try.
        static unsigned counter = 0;
        const unsigned long seed = (unsigned long)::getpid() * 2654435761u + (unsigned long)::time(nullptr) + ++counter;
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = (unsigned char)(seed >> (i * 5));
    }
    const std::size_t at = pattern.size() - 6;
    for (std::size_t i = 0; i < sizeof random; ++i)
        pattern[at + i] = Letters[random[i] % (sizeof Letters - 1)];
    return pattern;
}

// The descriptor's own entry in /proc, through which an unnamed file gets its name.
std::string procPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives the unnamed file open as `fd` the name `path`; false, with errno, when it could not be
// done (EEXIST: the name is taken). Through /proc where it is mounted, else by the descriptor
// itself, which the kernel allows only to privileged processes.
bool linkUnnamed(int fd, const std::string& path)
{
    if (::linkat(AT_FDCWD, procPathOf(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    const int procError = errno;
    if (procError == EEXIST)
        return false;
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno != EEXIST)
        errno = procError;
    return false;
}

// A new unnamed file in `folder`, or -1 with errno.
int openUnnamed(const std::string& folder, unsigned permissions)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
    if (fd < 0)
        return -1;
    // Without /proc only a privileged process could name it later: name it from the start.
    if (::access(procPathOf(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
}

// Holds every signal that can be held, while a name is made and renamed: nothing can end
// the process in between, and no handler run, before the whole new file is in place.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, &previous_);
    }
    ~SignalsHeld()
    {
        const int savedErrno = errno;
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        errno = savedErrno;
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

extern "C" void removeTemporariesAndDie(int signalNumber)
{
    const int savedErrno = errno;
    for (auto& slot : slots) {
        if (slot.used.load(std::memory_order_acquire))
            ::unlink(slot.path);
    }
    errno = savedErrno;
    // The handler was reset to the default on entry: the signal now ends the process as it
    // would have without us.
    ::raise(signalNumber);
}

// Installed once, and only for signals whose action is still the default: a program that
// handles or ignores one of them keeps its own way, and its process is not ended by it.
void installHandlersOnce()
{
    static const bool installed = [] {
        for (const int signalNumber : CleanedSignals) {
            struct sigaction current {};
            if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL
                || (current.sa_flags & SA_SIGINFO))
                continue;
            struct sigaction action {};
            action.sa_handler = removeTemporariesAndDie;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESETHAND | SA_NODEFER;
            ::sigaction(signalNumber, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

// A slot for `path`, or -1 when all are taken or the path does not fit (the file is then only
// removed by its object).
int registerTemporary(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        if (slot.used.load(std::memory_order_relaxed))
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used.store(true, std::memory_order_release);
        return int(i);
    }
    return -1;
}

void unregisterTemporary(int slot)
{
    if (slot >= 0)
        slots[std::size_t(slot)].used.store(false, std::memory_order_release);
}

}

void ReplacementFile::useUnnamedFiles(bool use) { unnamedFiles = use; }

Result<ReplacementFile> ReplacementFile::create(const std::string& target, unsigned permissions)
{
    if (unnamedFiles) {
        const int fd = openUnnamed(folderOf(target), permissions);
        if (fd >= 0) {
            File file(fd);
            if (::fchmod(fd, permissions) != 0) {
                const int modeError = errno;
                file.close();
                errno = modeError;
                return lastSystemError();
            }
            return ReplacementFile(target, std::string(), std::move(file), -1);
        }
        // Only a file system that makes no unnamed files gets the named temporary file.
        if (errno != EOPNOTSUPP && errno != EISDIR)
            return lastSystemError();
    }

    installHandlersOnce();
    std::string temporary = hiddenPattern(target);
    // The signals wait while the file is made and listed, so none can find it unlisted.
    sigset_t cleaned, previous;
    sigemptyset(&cleaned);
    for (const int signalNumber : CleanedSignals)
        sigaddset(&cleaned, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &cleaned, &previous);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    const int error = errno;
    const int slot = fd >= 0 ? registerTemporary(temporary) : -1;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
        errno = error;
        return lastSystemError();
    }
    File file(fd);
    if (::fchmod(fd, permissions) != 0) {
        const int modeError = errno;
        ::unlink(temporary.c_str());
        unregisterTemporary(slot);
        errno = modeError;
        return lastSystemError();
    }
    return ReplacementFile(target, std::move(temporary), std::move(file), slot);
}

ReplacementFile::ReplacementFile(std::string target, std::string temporary, File file, int slot)
    : target_(std::move(target)), temporary_(std::move(temporary)), file_(std::move(file)), slot_(slot)
{
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::move(other.temporary_)), file_(std::move(other.file_)),
      slot_(other.slot_)
{
    other.temporary_.clear();
    other.slot_ = -1;
}

ReplacementFile::~ReplacementFile() { discard(); }

void ReplacementFile::discard()
{
    file_.close();
    if (!temporary_.empty()) {
        const int savedErrno = errno;
        ::unlink(temporary_.c_str());
        errno = savedErrno;
        temporary_.clear();
    }
    unregisterTemporary(slot_);
    slot_ = -1;
}

Result<void> ReplacementFile::commit()
{
    if (!file_.isOpen())
        return Error::fromCode(EBADF);
    if (temporary_.empty()) {
        if (!commitUnnamed())
            return lastSystemError();
    } else if (!file_.flushToDisk() || ::close(file_.release()) != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        discard();
        return lastSystemError();
    } else {
        // Renamed: there is nothing left to remove, only the slot to free.
        temporary_.clear();
        unregisterTemporary(slot_);
        slot_ = -1;
    }
    // The rename itself reaches the disk only with the folder.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

bool ReplacementFile::commitUnnamed()
{
    const int fd = file_.descriptor();
    if (!file_.flushToDisk()) {
        discard();
        return false;
    }
    bool placed = false;
    {
        const SignalsHeld held;
        // A name that is free takes the file at once; one that is taken is replaced by a rename
        // from a fresh hidden name, which only SIGKILL in the moment between could leave, whole.
        if (linkUnnamed(fd, target_)) {
            placed = true;
        } else if (errno == EEXIST) {
            const std::string pattern = hiddenPattern(target_);
            for (int attempt = 0; attempt < 100 && !placed; ++attempt) {
                const std::string name = randomName(pattern);
                if (!linkUnnamed(fd, name)) {
                    if (errno == EEXIST)
                        continue;
                    break;
                }
                if (::rename(name.c_str(), target_.c_str()) == 0) {
                    placed = true;
                } else {
                    const int renameError = errno;
                    ::unlink(name.c_str());
                    errno = renameError;
                }
                break;
            }
        }
    }
    const int error = errno;
    file_.close();
    errno = error;
    return placed;
}

}
