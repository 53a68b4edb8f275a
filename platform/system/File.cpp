#include "platform/system/File.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Repeats `transfer` (read or write) until `count` bytes have passed, the file ends or an
// error other than an interruption stops it; returns the bytes that passed.
template <typename Byte, typename Transfer>
std::size_t transferAll(int fd, Byte* bytes, std::size_t count, Transfer transfer)
{
    std::size_t done = 0;
    while (fd >= 0 && done < count) {
        const ssize_t n = transfer(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

}

std::optional<File> File::open(const std::string& path, Mode mode)
{
    const int fd = ::open(path.c_str(), (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return File(fd);
}

std::optional<File> File::openRegular(const std::string& path, std::string* reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (reason)
            *reason = std::strerror(errno);
        return std::nullopt;
    }
    File file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        if (reason)
            *reason = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        if (reason)
            *reason = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "it is not a regular file";
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    // Reads from a regular file never wait anyway; blocking mode keeps every read whole.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

std::optional<File> File::create(const std::string& path, unsigned permissions)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, permissions);
    if (fd < 0)
        return std::nullopt;
    return File(fd);
}

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

File::~File() { close(); }

std::size_t File::read(void* buffer, std::size_t count)
{
    return transferAll(fd_, static_cast<char*>(buffer), count, ::read);
}

std::size_t File::write(const void* buffer, std::size_t count)
{
    return transferAll(fd_, static_cast<const char*>(buffer), count, ::write);
}

bool File::seek(std::int64_t offset) { return fd_ >= 0 && ::lseek(fd_, offset, SEEK_SET) == offset; }

std::int64_t File::size() const
{
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

bool File::flushToDisk() { return fd_ >= 0 && ::fsync(fd_) == 0; }

void File::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

int File::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

std::optional<std::uint32_t> File::readRecord()
{
    std::uint8_t b[4];
    if (read(b, 4) != 4)
        return std::nullopt;
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

bool File::writeRecord(std::uint32_t value)
{
    const std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
    return write(b, 4) == 4;
}

std::string programPath()
{
    // Whole: a path cut to a fixed buffer would open the wrong file.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0)
            return {};
        if (std::size_t(n) < path.size()) {
            path.resize(std::size_t(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}
