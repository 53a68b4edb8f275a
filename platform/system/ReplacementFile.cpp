#include "platform/system/ReplacementFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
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

constexpr int CleanedSignals[] = {SIGTERM, SIGINT, SIGHUP};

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

std::optional<ReplacementFile> ReplacementFile::create(const std::string& target, unsigned permissions)
{
    installHandlersOnce();
    std::string temporary = folderOf(target) + "/." + nameOf(target) + ".XXXXXX";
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
        return std::nullopt;
    }
    File file(fd);
    if (::fchmod(fd, permissions) != 0) {
        const int modeError = errno;
        ::unlink(temporary.c_str());
        unregisterTemporary(slot);
        errno = modeError;
        return std::nullopt;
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

bool ReplacementFile::commit()
{
    if (temporary_.empty())
        return false;
    if (!file_.flushToDisk() || ::close(file_.release()) != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        discard();
        return false;
    }
    // Renamed: there is nothing left to remove, only the slot to free.
    temporary_.clear();
    unregisterTemporary(slot_);
    slot_ = -1;
    // The rename itself reaches the disk only with the folder.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}
