#include "saverfile/SaverWriter.h"

#include "platform/system/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantrel {

namespace {

using Outcome = SaverWriter::Outcome;
using Result = SaverWriter::Result;

constexpr std::size_t CopyBlock = 4096;
constexpr std::uint32_t GeneratedSaverKind = 2;
constexpr std::uint32_t ReservedRecord2 = 0;
constexpr std::uint32_t ReservedRecord4 = 1;
constexpr char DescriptionPrefix[] = "SCRNSAVE ";
// A new saver is a program like any other: the mode a compiler gives its output.
constexpr mode_t ProgramMode = 0755;

Result failure(Outcome outcome, const std::string& what, const std::string& why)
{
    return {outcome, what + ": " + why};
}

// errno after a failed transfer; a transfer can also stop short without one (a file that
// ends too soon), and then the caller says why.
std::string reasonOf(int error, const char* otherwise)
{
    return error != 0 ? std::strerror(error) : otherwise;
}

std::string directoryOf(const std::string& path)
{
    const auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A new file of a unique name in the target's directory, so that the target changes only by
// the final rename. On failure errno tells why.
std::optional<platform::File> createTemporaryBeside(const std::string& target, std::string& temporaryPath)
{
    temporaryPath = directoryOf(target) + "/." + std::filesystem::path(target).filename().string() + ".XXXXXX";
    const int fd = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // mkostemp makes the file 0600; the umask can only be read by setting it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const bool moded = ::fchmod(fd, ProgramMode & ~mask) == 0;
    const int error = errno;
    ::close(fd);
    if (!moded) {
        ::unlink(temporaryPath.c_str());
        errno = error;
        return std::nullopt;
    }
    auto file = platform::File::open(temporaryPath, platform::File::Mode::ReadWrite);
    if (!file) {
        const int openError = errno;
        ::unlink(temporaryPath.c_str());
        errno = openError;
    }
    return file;
}

// Removes the temporary file on every way out except the rename into place.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(std::string path) : path_(std::move(path)) {}
    ~TemporaryFileGuard()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;
    void release() { path_.clear(); }

private:
    std::string path_;
};

std::vector<std::uint8_t> descriptionFieldBytes(const std::string& description)
{
    const std::string text = DescriptionPrefix + description.substr(0, SaverFileLayout::LongestDescription);
    std::vector<std::uint8_t> bytes;
    bytes.push_back(std::uint8_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.insert(bytes.end(), SaverFileLayout::DescriptionZeroBytes, 0);
    return bytes;
}

bool writeAll(platform::File& file, const void* bytes, std::size_t count)
{
    errno = 0;
    return file.write(bytes, count) == count;
}

}

SaverWriter::Settings SaverWriter::Settings::fromState(const ProgramState& state, std::string description)
{
    return {state.backgroundColor, state.flipImage, state.twirlImage, state.invertImage, std::move(description)};
}

SaverWriter::SaverWriter(std::string sourcePath, const SaverFileLayout& layout)
    : sourcePath_(std::move(sourcePath)), layout_(layout)
{
}

SaverWriter::Result SaverWriter::write(const std::string& targetPath, const std::string& imagePath,
                                       const Settings& settings) const
{
    const std::string sourceWhat = "Cannot read the saver program " + sourcePath_;
    const std::string imageWhat = "Cannot read the picture " + imagePath;
    const std::string targetWhat = "Cannot write " + targetPath;

    // Both places must lie inside the executable part, or the patches would land in the picture.
    const std::uint32_t size = layout_.executablePartSize;
    if (layout_.descriptionFieldOffset + SaverFileLayout::DescriptionFieldSize > size
        || layout_.configBlockOffset + SaverFileLayout::ConfigBlockSize > size)
        return failure(Outcome::SourceUnreadable, sourceWhat, "it is not a saver program");

    // Everything that must be read is opened before anything is written.
    auto source = platform::File::open(sourcePath_, platform::File::Mode::Read);
    if (!source)
        return failure(Outcome::SourceUnreadable, sourceWhat, std::strerror(errno));
    auto picture = platform::File::open(imagePath, platform::File::Mode::Read);
    if (!picture)
        return failure(Outcome::ImageUnreadable, imageWhat, std::strerror(errno));

    std::string temporaryPath;
    auto target = createTemporaryBeside(targetPath, temporaryPath);
    if (!target)
        return failure(Outcome::TargetUnwritable, targetWhat, std::strerror(errno));
    TemporaryFileGuard guard(temporaryPath);

    std::vector<char> block(CopyBlock);
    // The executable part, whole: a saver cut short would not start.
    for (std::uint32_t total = 0; total < size;) {
        const std::size_t wanted = std::min<std::size_t>(CopyBlock, size - total);
        errno = 0;
        if (source->read(block.data(), wanted) != wanted)
            return failure(Outcome::SourceUnreadable, sourceWhat, reasonOf(errno, "the file is too short"));
        if (!writeAll(*target, block.data(), wanted))
            return failure(Outcome::TargetUnwritable, targetWhat, reasonOf(errno, "the write was cut short"));
        total += std::uint32_t(wanted);
    }
    source->close();

    // The picture, whole.
    for (;;) {
        errno = 0;
        const std::size_t got = picture->read(block.data(), block.size());
        if (errno != 0)
            return failure(Outcome::ImageUnreadable, imageWhat, std::strerror(errno));
        if (got == 0)
            break;
        if (!writeAll(*target, block.data(), got))
            return failure(Outcome::TargetUnwritable, targetWhat, reasonOf(errno, "the write was cut short"));
    }
    picture->close();

    const std::uint32_t records[] = {
        settings.backgroundColor.colorValue(),
        ReservedRecord2,
        GeneratedSaverKind,
        ReservedRecord4,
        settings.flipImage ? 1u : 0u,
        settings.twirlImage ? 1u : 0u,
        settings.invertImage ? 1u : 0u,
    };
    errno = 0;
    bool patched = target->seek(layout_.configBlockOffset);
    for (const auto record : records)
        patched = patched && target->writeRecord(record);
    const auto field = descriptionFieldBytes(settings.description);
    patched = patched && target->seek(layout_.descriptionFieldOffset) && writeAll(*target, field.data(), field.size());
    if (!patched || !target->flushToDisk())
        return failure(Outcome::TargetUnwritable, targetWhat, reasonOf(errno, "the write was cut short"));
    target->close();

    if (std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0)
        return failure(Outcome::TargetUnwritable, targetWhat, std::strerror(errno));
    guard.release();
    // The rename itself reaches the disk only with the directory.
    if (auto directory = platform::File::open(directoryOf(targetPath), platform::File::Mode::Read))
        directory->flushToDisk();
    return {};
}

}
