#include "saverfile/SaverFileLayout.h"

#include "platform/system/File.h"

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

SaverFileLayout runningLayout;

template <typename T>
bool readAt(platform::File& file, std::int64_t offset, T& out)
{
    return file.seek(offset) && file.read(&out, sizeof out) == sizeof out;
}

}

std::optional<SaverFileLayout> SaverFileLayout::readFrom(const std::string& path)
{
    auto file = platform::File::open(path, platform::File::Mode::Read);
    if (!file)
        return std::nullopt;
    Elf64_Ehdr header{};
    if (!readAt(*file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0
        || header.e_shstrndx >= header.e_shnum)
        return std::nullopt;

    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!file->seek(std::int64_t(header.e_shoff))
        || file->read(sections.data(), sections.size() * sizeof(Elf64_Shdr)) != sections.size() * sizeof(Elf64_Shdr))
        return std::nullopt;

    const Elf64_Shdr& names = sections[header.e_shstrndx];
    std::vector<char> nameTable(names.sh_size + 1, '\0');
    if (!file->seek(std::int64_t(names.sh_offset)) || file->read(nameTable.data(), names.sh_size) != names.sh_size)
        return std::nullopt;

    SaverFileLayout layout;
    bool haveDescription = false;
    bool haveConfig = false;
    // The executable part ends with the later of the section header table and the last
    // section that has contents in the file; the image tail starts right there.
    std::uint64_t end = header.e_shoff + std::uint64_t(header.e_shnum) * header.e_shentsize;
    for (const auto& section : sections) {
        if (section.sh_type != SHT_NOBITS)
            end = std::max<std::uint64_t>(end, section.sh_offset + section.sh_size);
        if (section.sh_name >= names.sh_size)
            continue;
        const char* name = nameTable.data() + section.sh_name;
        if (std::strcmp(name, "DescriptionField") == 0 && section.sh_size >= DescriptionFieldSize) {
            layout.descriptionFieldOffset = std::uint32_t(section.sh_offset);
            haveDescription = true;
        } else if (std::strcmp(name, "ConfigBlock") == 0 && section.sh_size >= ConfigBlockSize) {
            layout.configBlockOffset = std::uint32_t(section.sh_offset);
            haveConfig = true;
        }
    }
    if (!haveDescription || !haveConfig || end > UINT32_MAX)
        return std::nullopt;
    layout.executablePartSize = std::uint32_t(end);
    return layout;
}

const SaverFileLayout& SaverFileLayout::running() { return runningLayout; }

void SaverFileLayout::setRunning(const SaverFileLayout& layout) { runningLayout = layout; }

}
