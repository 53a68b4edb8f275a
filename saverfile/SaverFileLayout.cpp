#include "saverfile/SaverFileLayout.h"

#include "platform/system/File.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <vector>

namespace vantrel {

// The master's bytes of the two data places. They live in sections of their own, so that the
// program can find them in its own file and Save can patch them in a copy.
__attribute__((section("DescriptionField"), used)) const unsigned char masterDescriptionField[SaverFileLayout::DescriptionFieldSize] = {
    20, 'S', 'C', 'R', 'N', 'S', 'A', 'V', 'E', ' ', 'V', 'a', 'n', 't', 'r', 'e', 'l', ' ', '1', '.', '5'};
alignas(4) __attribute__((section("ConfigBlock"), used)) const unsigned char masterConfigBlock[SaverFileLayout::ConfigBlockSize] = {
    0xC0, 0xC0, 0xC0, 0x00};

namespace {

constexpr char DescriptionSection[] = "DescriptionField";
constexpr char ConfigSection[] = "ConfigBlock";
// Room for the longer name and the zero byte that ends it in the name table.
constexpr std::size_t LongestNameRead = sizeof DescriptionSection;

constexpr char TooShort[] = "the file is too short";
constexpr char NotASaver[] = "it is not a saver program";
constexpr char PastTheEnd[] = "its section headers point past the end of the file";

// The file's bytes, read where the headers point: a file on disk or bytes in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads `count` bytes at `offset`, which the caller has checked lie inside the file.
    virtual platform::Result<void> readAt(std::uint64_t offset, void* out, std::size_t count) = 0;
};

class FileSource : public ByteSource {
public:
    FileSource(platform::File& file, std::uint64_t size) : file_(file), size_(size) {}
    std::uint64_t size() const override { return size_; }
    platform::Result<void> readAt(std::uint64_t offset, void* out, std::size_t count) override
    {
        if (auto moved = file_.seek(std::int64_t(offset)); !moved)
            return moved;
        return file_.readExactly(out, count);
    }

private:
    platform::File& file_;
    std::uint64_t size_;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    platform::Result<void> readAt(std::uint64_t offset, void* out, std::size_t count) override
    {
        std::memcpy(out, bytes_.data() + offset, count);
        return {};
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Whether `size` bytes from `offset` lie inside a file of `fileSize` bytes, without overflow.
bool inside(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize)
{
    return offset <= fileSize && size <= fileSize - offset;
}

using LayoutResult = platform::Result<SaverFileLayout>;

LayoutResult fail(int number, std::string reason) { return SaverFileError{number, std::move(reason)}; }

// A read of bytes the headers were checked to lie inside the file that failed all the same:
// an input/output error, or a file cut short while it was read.
LayoutResult readFailed(const platform::Error& error)
{
    if (error.code != 0)
        return error;
    return fail(SaverFileLayout::DiskReadError, TooShort);
}

LayoutResult readLayout(ByteSource& source)
{
    const std::uint64_t fileSize = source.size();
    Elf64_Ehdr header{};
    if (fileSize < sizeof header)
        return fail(SaverFileLayout::DiskReadError, TooShort);
    if (auto read = source.readAt(0, &header, sizeof header); !read)
        return readFailed(read.error());
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0
        || header.e_shstrndx >= header.e_shnum)
        return fail(SaverFileLayout::DiskReadError, NotASaver);

    // At most 65535 headers of 64 bytes, and only once they are known to be in the file.
    const std::uint64_t tableSize = std::uint64_t(header.e_shnum) * sizeof(Elf64_Shdr);
    if (!inside(header.e_shoff, tableSize, fileSize))
        return fail(SaverFileLayout::DiskReadError, PastTheEnd);
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (auto read = source.readAt(header.e_shoff, sections.data(), tableSize); !read)
        return readFailed(read.error());

    // The executable part ends with the later of the section header table and the last
    // section that has contents in the file; the image tail starts right there.
    std::uint64_t end = header.e_shoff + tableSize;
    for (const auto& section : sections) {
        if (section.sh_type == SHT_NOBITS)
            continue;
        if (!inside(section.sh_offset, section.sh_size, fileSize))
            return fail(SaverFileLayout::DiskReadError, PastTheEnd);
        end = std::max<std::uint64_t>(end, section.sh_offset + section.sh_size);
    }
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_type == SHT_NOBITS)
        return fail(SaverFileLayout::DiskReadError, NotASaver);

    SaverFileLayout layout;
    bool haveDescription = false;
    bool haveConfig = false;
    for (const auto& section : sections) {
        // Only as much of each name as can tell the two apart, and only inside the name table.
        if (section.sh_type == SHT_NOBITS || section.sh_name >= names.sh_size)
            continue;
        char name[LongestNameRead + 1] = {};
        const std::size_t count = std::size_t(std::min<std::uint64_t>(LongestNameRead, names.sh_size - section.sh_name));
        if (auto read = source.readAt(names.sh_offset + section.sh_name, name, count); !read)
            return readFailed(read.error());
        if (std::strcmp(name, DescriptionSection) == 0 && section.sh_size >= SaverFileLayout::DescriptionFieldSize) {
            layout.descriptionFieldOffset = std::uint32_t(std::min<std::uint64_t>(section.sh_offset, UINT32_MAX));
            haveDescription = section.sh_offset <= UINT32_MAX;
        } else if (std::strcmp(name, ConfigSection) == 0 && section.sh_size >= SaverFileLayout::ConfigBlockSize) {
            // Read as 4-byte records, so it must start on a record.
            layout.configBlockOffset = std::uint32_t(std::min<std::uint64_t>(section.sh_offset, UINT32_MAX));
            haveConfig = section.sh_offset <= UINT32_MAX && section.sh_offset % 4 == 0;
        }
    }
    if (!haveDescription || !haveConfig || end > UINT32_MAX)
        return fail(SaverFileLayout::DiskReadError, NotASaver);
    layout.executablePartSize = std::uint32_t(end);
    return layout;
}

}

platform::Result<SaverFileLayout> SaverFileLayout::readFrom(const std::string& path)
{
    auto file = platform::File::openRegular(path);
    if (!file)
        return file.error();
    const auto size = file->size();
    if (!size)
        return size.error();
    FileSource source(*file, *size);
    return readLayout(source);
}

platform::Result<SaverFileLayout> SaverFileLayout::fromBytes(std::span<const std::uint8_t> file)
{
    MemorySource source(file);
    return readLayout(source);
}

}
