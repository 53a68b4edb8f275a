#include "platform/system/Profile.h"

#include "platform/system/LockFile.h"
#include "platform/system/ReplacementFile.h"
#include "platform/system/WindowsDirectory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

// Far beyond any settings file; a larger one is left alone rather than read into memory.
constexpr std::int64_t LargestReadableFile = 64 * 1024 * 1024;

// Another process's flush takes milliseconds; one that holds the lock far longer is stuck, and
// this flush then fails rather than hang.
constexpr int LockWaitMilliseconds = 5000;

// File times may be as coarse as this, so a change made this soon after another can leave the
// same stamp behind.
constexpr std::int64_t TimestampGranularitySeconds = 2;

std::int64_t wallClockSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}

Profile::Profile(std::string path) : path_(std::move(path)) {}

std::string Profile::getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                               std::size_t bufferSize)
{
    refresh();
    const std::string_view value = document_.find(section, key).value_or(defaultValue);
    if (bufferSize == 0)
        return {};
    return std::string(value.substr(0, bufferSize - 1));
}

int Profile::getInt(std::string_view section, std::string_view key, int defaultValue)
{
    refresh();
    const std::optional<std::string_view> value = document_.find(section, key);
    if (!value || value->empty())
        return defaultValue;
    return readProfileInt(*value);
}

bool Profile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    if (!ProfileDocument::canStore(section, key, value))
        return false;
    refresh();
    document_.set(section, key, value);
    pending_.push_back({std::string(section), std::string(key), std::string(value)});
    return true;
}

bool Profile::flush()
{
    problem_.clear();
    if (pending_.empty())
        return true;
    const std::string directory = folderOf(path_);
    if (!createDirectories(directory))
        return failWith(std::strerror(errno));
    // One flush at a time among all the processes that share the file: between one's reading
    // and its rename, another's new file would be overwritten and its writes lost. Readers never
    // take the lock; the rename lets them see the old file or the new one, whole.
    auto lock = LockFile::open(directory + "/." + nameOf(path_) + ".lock");
    if (!lock)
        return failWith(lock.error().message);
    if (!lock->lockWithin(LockWaitMilliseconds))
        return failWith("another program holds the file's lock");
    // What others wrote is kept: the file is read afresh under the lock, whatever its stamp says,
    // and the pending writes go on top of it.
    reload();
    if (!readable_)
        return failWith("the file there cannot be read, so it is not written over");
    if (!writeFileAtomically(document_.text()))
        return false;
    pending_.clear();
    return true;
}

bool Profile::failWith(std::string problem)
{
    problem_ = std::move(problem);
    return false;
}

void Profile::discardPendingWrites()
{
    pending_.clear();
    reload();
}

// A stamp taken while the file's last change was still recent may miss a change made in the
// same clock tick, so such a file is read again. Reading a settings file costs next to nothing.
bool Profile::stampCanBeTrusted() const
{
    return !stamp_ || loadedAtSeconds_ - stamp_->modifiedSeconds > TimestampGranularitySeconds;
}

void Profile::refresh()
{
    if (loaded_ && stampCanBeTrusted() && stampOnDisk() == stamp_)
        return;
    reload();
}

void Profile::reload()
{
    load();
    for (const Write& write : pending_)
        document_.set(write.section, write.key, write.value);
}

void Profile::load()
{
    loaded_ = true;
    readable_ = true;
    stamp_.reset();
    loadedAtSeconds_ = wallClockSeconds();
    document_ = ProfileDocument();

    // Non-blocking, so that a pipe in the file's place cannot hang the reader.
    Descriptor file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        readable_ = errno == ENOENT;
        if (!readable_)
            stamp_ = stampOnDisk();
        return;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        readable_ = false;
        return;
    }
    stamp_ = stampOf(info);
    if (!S_ISREG(info.st_mode) || info.st_size > LargestReadableFile) {
        readable_ = false;
        return;
    }

    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            readable_ = false;
            return;
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
        if (static_cast<std::int64_t>(text.size()) > LargestReadableFile) {
            readable_ = false;
            return;
        }
    }
    document_ = ProfileDocument(text);
}

std::optional<Profile::FileStamp> Profile::stampOnDisk() const
{
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

Profile::FileStamp Profile::stampOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

bool Profile::writeFileAtomically(const std::string& text)
{
    auto replacement = ReplacementFile::create(path_, 0600);
    if (!replacement)
        return failWith(replacement.error().message);
    File& file = replacement->file();
    if (const auto written = file.write(text.data(), text.size()); !written || *written != text.size())
        return failWith(written ? "the disk is full" : written.error().message);
    struct stat info {};
    if (::fstat(file.descriptor(), &info) != 0)
        return failWith(std::strerror(errno));
    if (const auto committed = replacement->commit(); !committed)
        return failWith(committed.error().message);
    stamp_ = stampOf(info);
    loadedAtSeconds_ = wallClockSeconds();
    readable_ = true;
    return true;
}

}
