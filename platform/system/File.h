#pragma once

#include "platform/system/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A file opened by path, read and written with byte counts; closed when the object goes.
class File {
public:
    enum class Mode { Read, ReadWrite };

    // Opens an existing file, denying others nothing.
    static Result<File> open(const std::string& path, Mode mode);
    // Opens an existing regular file for reading, without ever waiting: a FIFO would block an
    // ordinary open for ever, and a device or a folder has no end or no bytes, so anything but a
    // regular file is refused. The error's code is the system's, or EISDIR for a folder and
    // EINVAL for any other file that is not regular.
    static Result<File> openRegular(const std::string& path);
    // Creates the file, or truncates it when it exists.
    static Result<File> create(const std::string& path, unsigned permissions = 0644);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    // Bytes actually transferred: fewer than `count` only at the end of the file (or of the
    // room on its disk). An error when the system refused the transfer, whatever passed before.
    Result<std::size_t> read(void* buffer, std::size_t count);
    Result<std::size_t> write(const void* buffer, std::size_t count);
    // All `count` bytes or an error: the system's, or one of code 0 when the file ended first
    // ("the file is too short") or the write stopped short ("the write was cut short").
    Result<void> readExactly(void* buffer, std::size_t count);
    Result<void> writeExactly(const void* buffer, std::size_t count);
    Result<void> seek(std::int64_t offset);
    Result<std::uint64_t> size() const;
    Result<void> flushToDisk();
    void close();
    // Hands the descriptor over to the caller, who closes it; the object is then closed.
    int release();
    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }

    // A 32-bit little-endian record of a file taken as 4-byte records.
    Result<std::uint32_t> readRecord();
    Result<void> writeRecord(std::uint32_t value);

private:
    friend class ReplacementFile;
    explicit File(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The running program's own file, whole, from /proc/self/exe.
std::string programPath();

// The folder part of a path ("." when it names none) and the name after the last '/'.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

}
