/*
 * Checks how a saver file's settings are located through its ELF section headers and then decoded.
 * The base fixture supplies the bytes of the master program and the layout found in it, and the
 * tests work on changed copies of those bytes. One fixture patches the settings themselves and
 * reads them into a SaverContent. The other damages the headers and expects a refusal with an
 * exact reason, first from the layout code alone and then from the real programs run on such a
 * file.
 */
#include "saverfile/SaverFileLayout.h"
#include "saverfile/StartupReading.h"
#include "saverfile/SaverContent.h"
#include "support/RunningMaster.h"
#include "support/MasterFileTest.h"
#include "support/ProgramRun.h"
#include "support/ScopedWindowsDirectory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <filesystem>

using namespace vantrel;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// The layout stays that of the unchanged master, while content.moduleFileName names the copy to
// read. This works because a patch changes bytes in place and moves nothing.
class SaverFileLayoutTest : public testsupport::MasterFileTest {
protected:
    vantrel::SaverContent content;

protected:
    void SetUp() override
    {
        MasterFileTest::SetUp();
        content = SaverContent{};
    }

    // A copy of the master with some bytes changed, read as the running program's own file.
    bool readPatched(std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> patches, SaverFileError& error)
    {
        auto bytes = master;
        // Nothing checks the range here: offset plus length must stay within the master, or the
        // copy writes past the buffer.
        for (auto& [offset, data] : patches)
            std::memcpy(bytes.data() + offset, data.data(), data.size());
        const auto path = dir / "saver";
        writeFile(path, bytes);
        content.moduleFileName = path.string();
        return testsupport::readSaverFileInto(content, layout, error);
    }
    // For tests that need only success or failure; the reason is dropped.
    bool readPatched(std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> patches)
    {
        SaverFileError error;
        return readPatched(std::move(patches), error);
    }
    // Records are 4 bytes long and counted from 1, so record(3) lies 8 bytes into the config
    // block. A k below 1 would give an offset outside it.
    std::uint32_t record(int k) const { return layout.configBlockOffset + 4 * std::uint32_t(k - 1); }

    TempDir dir;
    testsupport::ScopedWindowsDirectory windowsDir;
};

TEST_F(SaverFileLayoutTest, OffsetsComeFromTheExecutablesOwnHeaders)
{
    // The block is a row of 4-byte records, hence the alignment, and it must lie wholly inside the
    // part that savers copy.
    EXPECT_EQ(layout.configBlockOffset % 4, 0u);
    EXPECT_GT(layout.configBlockOffset, 0u);
    EXPECT_GE(layout.executablePartSize, layout.configBlockOffset + SaverFileLayout::ConfigBlockSize);
    // The master is the program as savers carry it followed by the built-in bitmap file, whole.
    const auto program = readFile(VANTREL_PROGRAM_PATH);
    EXPECT_EQ(layout.executablePartSize, program.size());
    ASSERT_EQ(master.size(), layout.executablePartSize + 11662u);
    // "BM" is the signature that opens a bitmap file, so the image tail starts exactly where the
    // program ends.
    EXPECT_EQ(master[layout.imageTailOffset()], 'B');
    EXPECT_EQ(master[layout.imageTailOffset() + 1], 'M');
    // The master's own bytes at the two places.
    const std::string field(reinterpret_cast<const char*>(&master[layout.descriptionFieldOffset]), 21);
    // The first byte is a length: 0x14 is 20, made of 9 characters for "SCRNSAVE " and 11 for
    // "Vantrel 1.5". With the length byte itself that makes the 21 bytes compared.
    EXPECT_EQ(field, std::string("\x14SCRNSAVE Vantrel 1.5"));
    // 0xC0 is 192, the first part of the background colour that the master is expected to read as.
    EXPECT_EQ(master[record(1)], 0xC0);
    EXPECT_EQ(master[record(1) + 3], 0x00);
}

// Every saver copies the executable part: outside a debugging build it holds no symbols and no
// debug information, which would otherwise be most of each saver.
TEST_F(SaverFileLayoutTest, TheExecutablePartIsStrippedOutsideADebuggingBuild)
{
    if (!VANTREL_MASTER_STRIPPED)
        GTEST_SKIP() << "a debugging build keeps the symbols in the master";
    Elf64_Ehdr header;
    std::memcpy(&header, master.data(), sizeof header);
    // Must hold before the copy below, which would otherwise read past the end of the master. The
    // product is taken in 64 bits.
    ASSERT_LE(header.e_shoff + std::uint64_t(header.e_shnum) * sizeof(Elf64_Shdr), master.size());
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), master.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    // This section holds the names of all sections. Each sh_name is a byte offset into it, and the
    // name runs from there to the next NUL.
    const Elf64_Shdr& names = sections.at(header.e_shstrndx);
    for (const auto& section : sections) {
        const std::string name(reinterpret_cast<const char*>(master.data() + names.sh_offset + section.sh_name));
        // The dynamic symbol table, .dynsym, is allowed to stay: a dynamically linked program
        // needs it to run.
        EXPECT_FALSE(name.starts_with(".debug") || name == ".symtab") << name;
    }
    EXPECT_LT(layout.executablePartSize, 2u * 1024 * 1024);
}

TEST_F(SaverFileLayoutTest, TheMasterReadsAsTheMasterSaver)
{
    // With no patches this is a plain copy of the master.
    ASSERT_TRUE(readPatched({}));
    EXPECT_EQ(content.backgroundColor, (BackgroundColor{192, 192, 192}));
    EXPECT_EQ(content.saverKind, SaverKind::MasterSaver);
    EXPECT_EQ(content.saverDescription, "Vantrel 1.5");
    EXPECT_EQ(content.settingsSection, std::string("Screen Saver.") + "Vantrel 1.5");
    EXPECT_TRUE(content.flipImage && content.twirlImage && content.invertImage);
}

TEST_F(SaverFileLayoutTest, AGeneratedSaverTakesItsEffectsFromItsRecords)
{
    // Record 3 makes it a generated saver, and records 5, 6 and 7 hold flip, twirl and invert.
    // Twirl is the telling one: the master has all three on, so only the 0 in record 6 can switch
    // it off.
    ASSERT_TRUE(readPatched({{record(3), {2, 0, 0, 0}}, {record(5), {1, 0, 0, 0}}, {record(6), {0, 0, 0, 0}},
        {record(7), {1, 0, 0, 0}}}));
    EXPECT_EQ(content.saverKind, SaverKind::GeneratedSaver);
    EXPECT_TRUE(content.flipImage);
    EXPECT_FALSE(content.twirlImage);
    EXPECT_TRUE(content.invertImage);
}

TEST_F(SaverFileLayoutTest, OnlyTheWholeValueTwoMakesAGeneratedSaver)
{
    // The records are little-endian, so these are 258, 65538 and 3. A reader that looked at the
    // first byte alone would take the first two for 2, and one that looked at 16 bits would still
    // take the second.
    for (const std::vector<std::uint8_t>& kind : {std::vector<std::uint8_t>{2, 1, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 0}}) {
        content = SaverContent{};
        ASSERT_TRUE(readPatched({{record(3), kind}, {record(6), {0, 0, 0, 0}}}));
        EXPECT_EQ(content.saverKind, SaverKind::MasterSaver);
        EXPECT_TRUE(content.twirlImage) << "a master's records 5 to 7 are not used";
    }
}

TEST_F(SaverFileLayoutTest, TheTopByteOfTheColourIsIgnored)
{
    // The bytes are red, green and blue in that order; the fourth is set here to show that it
    // changes nothing.
    ASSERT_TRUE(readPatched({{record(1), {0xFF, 0x00, 0x00, 0xFF}}}));
    EXPECT_EQ(content.backgroundColor, (BackgroundColor{255, 0, 0}));
}

TEST_F(SaverFileLayoutTest, DescriptionsOfThirtyAndOfNoCharacters)
{
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    // The length byte counts the prefix too: 9 + 30 is 39, so the field takes 40 bytes before the
    // padding.
    std::vector<std::uint8_t> field{std::uint8_t(9 + thirty.size())};
    for (char c : std::string("SCRNSAVE ") + thirty)
        field.push_back(std::uint8_t(c));
    field.resize(field.size() + 16, 0);
    // The byte after the 30 characters is not a terminator: it must not be read as text.
    field.push_back('X');
    ASSERT_TRUE(readPatched({{layout.descriptionFieldOffset, field}}));
    EXPECT_EQ(content.saverDescription, thirty);

    // A length of 9 covers the prefix alone and leaves no description. The zeros overwrite the
    // master's own text, and the settings section is then just its fixed beginning.
    std::vector<std::uint8_t> empty{9, 'S', 'C', 'R', 'N', 'S', 'A', 'V', 'E', ' '};
    empty.resize(empty.size() + 30, 0);
    ASSERT_TRUE(readPatched({{layout.descriptionFieldOffset, empty}}));
    EXPECT_EQ(content.saverDescription, "");
    EXPECT_EQ(content.settingsSection, "Screen Saver.");
}

TEST_F(SaverFileLayoutTest, AFileThatCannotBeReadIsAnError)
{
    SaverFileError error;
    content.moduleFileName = (dir / "missing").string();
    EXPECT_FALSE(testsupport::readSaverFileInto(content, layout, error));
    EXPECT_EQ(error.code, ENOENT);

    const auto shortPath = dir / "short";
    // The cut falls 10 bytes into the config block, after two whole records and half of the third.
    // The layout still describes the full file, so the read runs into the end.
    writeFile(shortPath, std::vector<std::uint8_t>(master.begin(), master.begin() + layout.configBlockOffset + 10));
    content.moduleFileName = shortPath.string();
    EXPECT_FALSE(testsupport::readSaverFileInto(content, layout, error));
    EXPECT_NE(error.code, 0);
}

TEST_F(SaverFileLayoutTest, AFileThatIsNoExecutableHasNoLayout)
{
    const auto path = dir / "text";
    // 5000 bytes are more than the 64 of an ELF header, so this file is refused for its content
    // and not for its length.
    writeFile(path, std::vector<std::uint8_t>(5000, 'x'));
    EXPECT_FALSE(SaverFileLayout::readFrom(path.string()));
    EXPECT_FALSE(SaverFileLayout::readFrom((dir / "missing").string()));
}


// A copy of the master with its ELF headers changed: what a damaged or hostile saver file holds.
// A program's section headers can be anything while it still runs.
class DamagedLayoutTest : public testsupport::MasterFileTest {
protected:
    vantrel::SaverContent content;

public:
    // Public, because the patches below reach the fixture through a DamagedLayoutTest reference. A
    // test body belongs to a derived class, and C++ does not let it use protected members through
    // a reference to the base.
    Elf64_Ehdr header() const
    {
        Elf64_Ehdr h;
        std::memcpy(&h, master.data(), sizeof h);
        return h;
    }
    // The headers form an array that starts at e_shoff. The index is not checked against e_shnum.
    std::size_t sectionAt(unsigned index) const { return header().e_shoff + index * sizeof(Elf64_Shdr); }
    // The byte offset of a field of section header `index` (the name table when negative).
    std::size_t field(int index, std::size_t fieldOffset) const
    {
        return sectionAt(index < 0 ? header().e_shstrndx : unsigned(index)) + fieldOffset;
    }
    // Callers name T themselves, since its size decides how many bytes are overwritten: 16 bits
    // for e_shnum and e_shstrndx, 64 for offsets and sizes. The place must lie inside the buffer.
    template <typename T>
    static void put(std::vector<std::uint8_t>& bytes, std::size_t at, T value)
    {
        std::memcpy(bytes.data() + at, &value, sizeof value);
    }

    TempDir dir;
};

TEST_F(DamagedLayoutTest, EveryOffsetAndSizeIsCheckedAgainstTheFile)
{
    using Patch = void (*)(DamagedLayoutTest&, std::vector<std::uint8_t>&);
    struct Case {
        const char* name;
        Patch patch;
        const char* reason;
    };
    constexpr std::size_t size = offsetof(Elf64_Shdr, sh_size);
    constexpr std::size_t offset = offsetof(Elf64_Shdr, sh_offset);
    const char* pastTheEnd = "its section headers point past the end of the file";
    // The huge values are there for the arithmetic. With an offset of 2^64 - 5, adding the size
    // wraps round to a small number, so a check of offset + size against the file length would let
    // it pass. Section headers that start 64 bytes before the end leave room for just one.
    const Case cases[] = {
        {"a name table of 2^40 bytes", [](auto& t, auto& b) { put<std::uint64_t>(b, t.field(-1, size), 1ull << 40); }, pastTheEnd},
        {"a name table of 2^33 bytes", [](auto& t, auto& b) { put<std::uint64_t>(b, t.field(-1, size), 1ull << 33); }, pastTheEnd},
        {"a name table of 2^64 - 1 bytes", [](auto& t, auto& b) { put<std::uint64_t>(b, t.field(-1, size), ~0ull); }, pastTheEnd},
        {"a name table whose end wraps", [](auto& t, auto& b) { put<std::uint64_t>(b, t.field(-1, offset), ~0ull - 4); }, pastTheEnd},
        {"a section past the end", [](auto& t, auto& b) { put<std::uint64_t>(b, t.field(1, offset), b.size()); }, pastTheEnd},
        {"a section one byte too long", [](auto& t, auto& b) {
             // From offset 0, a size of the file length plus 1 ends exactly one byte too far, the
             // smallest overrun there is.
             const std::uint64_t at = 0;
             put<std::uint64_t>(b, t.field(1, offset), at);
             put<std::uint64_t>(b, t.field(1, size), b.size() + 1);
         }, pastTheEnd},
        {"section headers past the end", [](auto&, auto& b) { put<std::uint64_t>(b, offsetof(Elf64_Ehdr, e_shoff), b.size() - 64); }, pastTheEnd},
        {"65535 section headers", [](auto&, auto& b) { put<std::uint16_t>(b, offsetof(Elf64_Ehdr, e_shnum), 0xFFFF); }, pastTheEnd},
        {"a name index past the table", [](auto&, auto& b) { put<std::uint16_t>(b, offsetof(Elf64_Ehdr, e_shstrndx), 0xFFFF); },
         "it is not a saver program"},
        {"no section headers", [](auto&, auto& b) { put<std::uint16_t>(b, offsetof(Elf64_Ehdr, e_shnum), 0); },
         "it is not a saver program"},
        {"not an ELF file", [](auto&, auto& b) { b[1] = 'X'; }, "it is not a saver program"},
        {"cut inside the ELF header", [](auto&, auto& b) { b.resize(40); }, "the file is too short"},
        {"an empty file", [](auto&, auto& b) { b.clear(); }, "the file is too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = master;
        c.patch(*this, bytes);
        const auto read = SaverFileLayout::fromBytes(bytes);
        ASSERT_FALSE(read);
        // The code is the same for every kind of damage, so only the message shows which check
        // refused the file.
        EXPECT_EQ(read.error().code, SaverFileLayout::DiskReadError);
        EXPECT_EQ(read.error().message, c.reason);
    }
}

TEST_F(DamagedLayoutTest, TheTwoPlacesMustBeUsable)
{
    // Renamed sections are not the places; a config block off its 4-byte records is not one.
    auto renamed = master;
    // The 12 bytes include the closing NUL, so a longer name that merely begins this way is not
    // touched. Replacing one letter keeps the length, and no other name in the table moves.
    for (std::size_t at = 0; at + 16 <= renamed.size(); ++at) {
        if (std::memcmp(&renamed[at], "ConfigBlock\0", 12) == 0)
            renamed[at] = 'X';
    }
    EXPECT_FALSE(SaverFileLayout::fromBytes(renamed));

    auto misaligned = master;
    for (unsigned i = 0; i < header().e_shnum; ++i) {
        Elf64_Shdr section;
        std::memcpy(&section, &master[sectionAt(i)], sizeof section);
        // The section is found by its place, not its name; the size test passes over a shorter
        // section at the same offset. Adding 2 takes the offset off its multiple of 4.
        if (section.sh_offset == layout.configBlockOffset && section.sh_size >= SaverFileLayout::ConfigBlockSize)
            put<std::uint64_t>(misaligned, sectionAt(i) + offsetof(Elf64_Shdr, sh_offset), section.sh_offset + 2);
    }
    EXPECT_FALSE(SaverFileLayout::fromBytes(misaligned));
    // The unchanged master must still be accepted, or the two refusals above would prove nothing.
    EXPECT_TRUE(SaverFileLayout::fromBytes(master));
}

// The programs themselves: a running saver whose section headers are damaged, with and without
// "/c", and the maker given such a master, stop with the report and its real reason.
TEST_F(DamagedLayoutTest, DamagedProgramsStopWithTheRunTimeErrorReport)
{
    auto bytes = master;
    // The kernel and the loader start a program from its program headers, so this file still runs
    // and meets the damage only when it reads itself.
    put<std::uint64_t>(bytes, field(-1, offsetof(Elf64_Shdr, sh_size)), 1ull << 40);
    const auto saver = dir / "damaged.scr";
    writeFile(saver, bytes);
    // The copy has to be executable, since it is started as a program below.
    std::filesystem::permissions(saver, std::filesystem::perms::owner_all);
    testsupport::ProgramOptions options;
    options.environment = {{"DISPLAY", std::nullopt}, {"VANTREL_WINDOWS_DIR", (dir / "windows").string()},
                           {"XDG_RUNTIME_DIR", dir.path().string()}};
    const std::string report = "Runtime error 100: cannot read the saver file " + saver.string()
        + ": its section headers point past the end of the file\n";
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"/c"}}) {
        SCOPED_TRACE(arguments.empty() ? "saver" : "/c");
        const auto run = testsupport::runProgram(saver, arguments, dir.path(), options);
        // The exit code repeats the number in the report.
        EXPECT_EQ(run.exitCode, 100);
        EXPECT_EQ(run.err, report);
    }
    // The folder named by VANTREL_WINDOWS_DIR was never made, so its presence would show that a
    // setting had been saved.
    EXPECT_FALSE(std::filesystem::exists(dir / "windows")) << "no setting is written";

    // The maker takes its master from this variable. It words the failure in its own way and exits
    // with 1, but passes on the same reason, and it must leave no output file behind.
    options.environment["VANTREL_MASTER"] = saver.string();
    const auto make = testsupport::runProgram(std::filesystem::path(VANTREL_PROGRAMS_DIR) / "vantrel-make",
        {(std::filesystem::path(VANTREL_SOURCE_DIR) / "resources/images/builtin.bmp").string(), (dir / "out.scr").string()},
        dir.path(), options);
    EXPECT_EQ(make.exitCode, 1);
    EXPECT_EQ(make.err, "vantrel-make: Cannot read the saver program " + saver.string()
        + ": its section headers point past the end of the file\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.scr"));
}

TEST_F(SaverFileLayoutTest, TheReportGivesTheRealReason)
{
    const auto shortPath = dir / "short";
    writeFile(shortPath, std::vector<std::uint8_t>(master.begin(), master.begin() + layout.configBlockOffset + 10));
    content.moduleFileName = shortPath.string();
    SaverFileError error;
    EXPECT_FALSE(testsupport::readSaverFileInto(content, layout, error));
    // Coming to the end too early is no system error, so it gets the layout's own code and text. A
    // file that cannot be opened keeps its errno value and the system's message, as checked next.
    EXPECT_EQ(error.code, SaverFileLayout::DiskReadError);
    EXPECT_EQ(error.message, "the file is too short");

    content.moduleFileName = (dir / "missing").string();
    EXPECT_FALSE(testsupport::readSaverFileInto(content, layout, error));
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_EQ(error.message, std::strerror(ENOENT));

    const auto missing = SaverFileLayout::readFrom((dir / "missing").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_EQ(missing.error().message, std::strerror(ENOENT));
    // On Linux a folder can be opened for reading and only the read itself fails, so this covers
    // an error that comes after a successful open.
    const auto folder = SaverFileLayout::readFrom(dir.path().string());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message, std::strerror(EISDIR));
}

}
