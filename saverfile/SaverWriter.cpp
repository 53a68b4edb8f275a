#include "saverfile/SaverWriter.h"

#include "image/ImageLoader.h"
#include "platform/system/File.h"
#include "platform/system/OutputCheck.h"
#include "platform/system/ReplacementFile.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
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
// A new saver is a program like any other.
constexpr mode_t ProgramMode = 0755;

Result failure(Outcome outcome, const std::string& what, const std::string& why)
{
    return {outcome, what + ": " + why};
}

// The mode a compiler gives its output, as far as the umask allows; the umask can only be read
// by setting it.
unsigned programPermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ProgramMode & ~mask;
}

std::vector<std::uint8_t> descriptionFieldBytes(const std::string& description)
{
    const std::string text = DescriptionPrefix + description.substr(0, SaverFileLayout::LongestDescription);
    std::vector<std::uint8_t> bytes;
    bytes.push_back(std::uint8_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.insert(bytes.end(), SaverFileLayout::DescriptionZeroBytes, 0);
    return bytes;
}

}

SaverWriter::Settings SaverWriter::Settings::fromContent(const SaverContent& content, std::string description)
{
    return {content.backgroundColor, content.flipImage, content.twirlImage, content.invertImage, std::move(description)};
}

SaverWriter::SaverWriter(std::string sourcePath, const SaverFileLayout& layout)
    : sourcePath_(std::move(sourcePath)), layout_(layout)
{
}

SaverWriter::Result SaverWriter::write(const std::string& targetPath, const std::string& imagePath,
                                       const Settings& settings) const
{
    const std::string imageWhat = "Cannot read the picture " + imagePath;
    std::optional<platform::File> picture;
    PictureSteps steps;
    steps.open = [&]() -> std::optional<Result> {
        auto opened = platform::File::openRegular(imagePath);
        if (!opened)
            return failure(Outcome::ImageUnreadable, imageWhat, opened.error().message);
        picture = opened.releaseValue();
        return std::nullopt;
    };
    steps.append = [&](platform::File& target) -> std::optional<Result> {
        // The picture's own extent, from its headers: what lies after it is no part of it, and a
        // file that claims more than any picture the saver can show is refused, not copied.
        const auto size = picture->size();
        if (!size)
            return failure(Outcome::ImageUnreadable, imageWhat, size.error().message);
        std::vector<std::uint8_t> head(ImageLoader::ExtentHeadSize);
        const auto headRead = picture->read(head.data(), head.size());
        if (!headRead)
            return failure(Outcome::ImageUnreadable, imageWhat, headRead.error().message);
        head.resize(*headRead);
        const std::uint64_t extent = ImageLoader::pictureExtent(head, *size);
        if (extent == ImageLoader::MaxPictureBytes && *size > extent)
            return failure(Outcome::ImageUnreadable, imageWhat,
                "it is larger than " + std::to_string(ImageLoader::MaxPictureBytes >> 20) + " MB");
        const std::size_t first = std::size_t(std::min<std::uint64_t>(extent, head.size()));
        if (auto written = target.writeExactly(head.data(), first); !written)
            return failure(Outcome::TargetUnwritable, "Cannot write " + targetPath, written.error().message);
        std::vector<char> block(CopyBlock);
        for (std::uint64_t done = first; done < extent;) {
            const auto got = picture->read(block.data(), std::size_t(std::min<std::uint64_t>(block.size(), extent - done)));
            if (!got)
                return failure(Outcome::ImageUnreadable, imageWhat, got.error().message);
            if (*got == 0)
                break; // the file shrank meanwhile: what there was is the picture
            if (auto written = target.writeExactly(block.data(), *got); !written)
                return failure(Outcome::TargetUnwritable, "Cannot write " + targetPath, written.error().message);
            done += *got;
        }
        picture->close();
        return std::nullopt;
    };
    return writeWith(targetPath, imagePath, steps, settings);
}

SaverWriter::Result SaverWriter::write(const std::string& targetPath, std::span<const std::uint8_t> bitmapFile,
                                       const Settings& settings, const std::string& picturePath) const
{
    PictureSteps steps;
    steps.open = [] { return std::optional<Result>(); };
    steps.append = [&](platform::File& target) -> std::optional<Result> {
        if (auto written = target.writeExactly(bitmapFile.data(), bitmapFile.size()); !written)
            return failure(Outcome::TargetUnwritable, "Cannot write " + targetPath, written.error().message);
        return std::nullopt;
    };
    return writeWith(targetPath, picturePath, steps, settings);
}

std::optional<SaverWriter::Result> SaverWriter::refusal(const std::string& targetPath, const std::string& picturePath) const
{
    // A slip of the keyboard must not cost the picture, the program that makes savers, or a
    // device or FIFO that a new file would take the place of.
    std::vector<std::string> inputs{sourcePath_};
    if (!picturePath.empty())
        inputs.push_back(picturePath);
    const auto check = platform::OutputCheck::of(targetPath, inputs);
    const std::string targetWhat = "Cannot write " + targetPath;
    switch (check.problem) {
    case platform::OutputCheck::Problem::None:
        return std::nullopt;
    case platform::OutputCheck::Problem::IsAnInput:
        return failure(Outcome::TargetRefused, targetWhat,
            check.input == 0 ? "it is the saver program the new saver is copied from" : "it is the picture itself");
    case platform::OutputCheck::Problem::NotARegularFile:
        break;
    }
    return failure(Outcome::TargetRefused, targetWhat, "it is " + check.kind + ", not a regular file");
}

SaverWriter::Result SaverWriter::writeWith(const std::string& targetPath, const std::string& picturePath,
                                           const PictureSteps& picture, const Settings& settings) const
{
    const std::string sourceWhat = "Cannot read the saver program " + sourcePath_;
    const std::string targetWhat = "Cannot write " + targetPath;
    if (auto refused = refusal(targetPath, picturePath))
        return *refused;

    // Both places must lie inside the executable part, or the patches would land in the picture.
    const std::uint32_t size = layout_.executablePartSize;
    if (layout_.descriptionFieldOffset + SaverFileLayout::DescriptionFieldSize > size
        || layout_.configBlockOffset + SaverFileLayout::ConfigBlockSize > size)
        return failure(Outcome::SourceUnreadable, sourceWhat, "it is not a saver program");

    // Everything that must be read is opened before anything is written.
    auto source = platform::File::openRegular(sourcePath_);
    if (!source)
        return failure(Outcome::SourceUnreadable, sourceWhat, source.error().message);
    if (auto failed = picture.open())
        return *failed;

    // The new saver appears by a rename only when it is whole; until then it is a temporary
    // file beside the target, gone again on every way out.
    auto replacement = platform::ReplacementFile::create(targetPath, programPermissions());
    if (!replacement)
        return failure(Outcome::TargetUnwritable, targetWhat, replacement.error().message);
    platform::File* target = &replacement->file();

    std::vector<char> block(CopyBlock);
    // The executable part, whole: a saver cut short would not start.
    for (std::uint32_t total = 0; total < size;) {
        const std::size_t wanted = std::min<std::size_t>(CopyBlock, size - total);
        if (auto read = source->readExactly(block.data(), wanted); !read)
            return failure(Outcome::SourceUnreadable, sourceWhat, read.error().message);
        if (auto written = target->writeExactly(block.data(), wanted); !written)
            return failure(Outcome::TargetUnwritable, targetWhat, written.error().message);
        total += std::uint32_t(wanted);
    }
    source->close();

    // The picture.
    if (auto failed = picture.append(*target))
        return *failed;

    const std::uint32_t records[] = {
        settings.backgroundColor.colorValue(),
        ReservedRecord2,
        GeneratedSaverKind,
        ReservedRecord4,
        settings.flipImage ? 1u : 0u,
        settings.twirlImage ? 1u : 0u,
        settings.invertImage ? 1u : 0u,
    };
    platform::Result<void> patched = target->seek(layout_.configBlockOffset);
    for (const auto record : records) {
        if (patched)
            patched = target->writeRecord(record);
    }
    const auto field = descriptionFieldBytes(settings.description);
    if (patched)
        patched = target->seek(layout_.descriptionFieldOffset);
    if (patched)
        patched = target->writeExactly(field.data(), field.size());
    if (!patched)
        return failure(Outcome::TargetUnwritable, targetWhat, patched.error().message);
    if (auto committed = replacement->commit(); !committed)
        return failure(Outcome::TargetUnwritable, targetWhat, committed.error().message);
    return {};
}

}
