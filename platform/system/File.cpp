/*
 * Owns a file descriptor and turns failed system calls into Result errors. read() and write() both
 * go through transferAll(), which repeats short transfers; the exact variants check its count, and
 * the record methods build on those. Reads, writes and seek() share the descriptor's one file
 * offset, so their order matters. The path helpers at the end stand apart from the class.
 */
#include "platform/system/File.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char FileTooShort[] = "the file is too short";
constexpr char WriteCutShort[] = "the write was cut short";

// Repeats `transfer` (read or write) until `count` bytes have passed, the file ends or an
// error other than an interruption stops it; returns the bytes that passed.
template <typename Byte, typename Transfer>
Result<std::size_t> transferAll(int fd, Byte* bytes, std::size_t count, Transfer transfer)
{
    if (fd < 0)
        return Error::fromCode(EBADF);
    std::size_t done = 0;
    while (done < count) {
        // If 10 bytes are wanted and 4 pass, the next round asks for 6 at bytes + 4.
        const ssize_t n = transfer(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // The bytes already passed are not reported, yet the file offset has moved past them; seek
        // before trying again.
        if (n < 0)
            return lastSystemError();
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

Result<void> exactly(Result<std::size_t> moved, std::size_t count, const char* shortfall)
{
    if (!moved)
        return moved.error();
    if (*moved != count)
        return Error::withMessage(shortfall);
    return {};
}

}

Result<File> File::open(const std::string& path, Mode mode)
{
    const int fd = ::open(path.c_str(), (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return lastSystemError();
    return File(fd);
}

Result<File> File::openRegular(const std::string& path)
{
    // O_NONBLOCK lets the open of a FIFO return at once, and O_NOCTTY keeps a terminal from
    // becoming this process's controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return lastSystemError();
    // From here the object owns the descriptor, so each early return below closes it. The checks
    // use fstat() on the descriptor, not the path, so they hold for the very file that will be
    // read even if the path is renamed meanwhile.
    File file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return lastSystemError();
    if (S_ISDIR(info.st_mode))
        return Error::fromCode(EISDIR);
    if (!S_ISREG(info.st_mode))
        return Error::withMessage("it is not a regular file", EINVAL);
    // Reads from a regular file never wait anyway; blocking mode keeps every read whole.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

Result<File> File::create(const std::string& path, unsigned permissions)
{
    // The permissions, less the process's umask, apply to a new file; an existing one keeps its
    // own.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, permissions);
    if (fd < 0)
        return lastSystemError();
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

Result<std::size_t> File::read(void* buffer, std::size_t count)
{
    return transferAll(fd_, static_cast<char*>(buffer), count, ::read);
}

Result<std::size_t> File::write(const void* buffer, std::size_t count)
{
    return transferAll(fd_, static_cast<const char*>(buffer), count, ::write);
}

Result<void> File::readExactly(void* buffer, std::size_t count) { return exactly(read(buffer, count), count, FileTooShort); }

Result<void> File::writeExactly(const void* buffer, std::size_t count)
{
    return exactly(write(buffer, count), count, WriteCutShort);
}

Result<void> File::seek(std::int64_t offset)
{
    if (fd_ < 0)
        return Error::fromCode(EBADF);
    const off_t at = ::lseek(fd_, offset, SEEK_SET);
    if (at < 0)
        return lastSystemError();
    // Catches an offset that does not fit off_t where that type is narrower than 64 bits and the
    // call received a cut value.
    if (at != offset)
        return Error::fromCode(EINVAL);
    return {};
}

Result<std::uint64_t> File::size() const
{
    struct stat st {};
    if (fd_ < 0)
        return Error::fromCode(EBADF);
    if (::fstat(fd_, &st) != 0)
        return lastSystemError();
    return std::uint64_t(st.st_size);
}

Result<void> File::flushToDisk()
{
    if (fd_ < 0)
        return Error::fromCode(EBADF);
    if (::fsync(fd_) != 0)
        return lastSystemError();
    return {};
}

void File::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        // Forgetting the number keeps a second close(), or the destructor, from closing an
        // unrelated file that has since been given it.
        fd_ = -1;
    }
}

int File::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

Result<std::uint32_t> File::readRecord()
{
    std::uint8_t b[4];
    if (auto done = readExactly(b, 4); !done)
        return done.error();
    // Each byte is widened before its shift, as a plain int could overflow at 24 bits. The bytes
    // 78 56 34 12 (hex) give 0x12345678 whatever the machine's own byte order.
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

Result<void> File::writeRecord(std::uint32_t value)
{
    const std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
    return writeExactly(b, 4);
}

std::string programPath()
{
    // Whole: a path cut to a fixed buffer would open the wrong file.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0)
            return {};
        // readlink() cuts a long path without saying so, so a full buffer may hold only part of
        // it. A path of exactly 256 bytes therefore goes round again with 512.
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
    // "/usr/bin" gives "/usr", and "/usr" gives "/", where the plain substr would be empty.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // A path ending in '/' has an empty name: "/usr/bin/" gives "".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}
