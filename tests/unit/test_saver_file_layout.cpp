#include "saverfile/SaverFileLayout.h"
#include "saverfile/StartupReading.h"
#include "core/ProgramState.h"
#include "support/MasterFileTest.h"
#include "support/ScopedWindowsDirectory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vantrel;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

class SaverFileLayoutTest : public testsupport::MasterFileTest {
protected:
    void SetUp() override
    {
        MasterFileTest::SetUp();
        state() = ProgramState{};
    }

    // A copy of the master with some bytes changed, read as the running program's own file.
    bool readPatched(std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> patches, StartupReadError& error)
    {
        auto bytes = master;
        for (auto& [offset, data] : patches)
            std::memcpy(bytes.data() + offset, data.data(), data.size());
        const auto path = dir / "saver";
        writeFile(path, bytes);
        state().moduleFileName = path.string();
        return TryReadSaverFile(layout, error);
    }
    bool readPatched(std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> patches)
    {
        StartupReadError error{};
        return readPatched(std::move(patches), error);
    }
    std::uint32_t record(int k) const { return layout.configBlockOffset + 4 * std::uint32_t(k - 1); }

    TempDir dir;
    testsupport::ScopedWindowsDirectory windowsDir;
};

TEST_F(SaverFileLayoutTest, OffsetsComeFromTheExecutablesOwnHeaders)
{
    EXPECT_EQ(layout.configBlockOffset % 4, 0u);
    EXPECT_GT(layout.configBlockOffset, 0u);
    EXPECT_GE(layout.executablePartSize, layout.configBlockOffset + SaverFileLayout::ConfigBlockSize);
    // The master is the linked program followed by the built-in bitmap file, whole.
    const auto program = readFile(VANTREL_PROGRAM_PATH);
    EXPECT_EQ(layout.executablePartSize, program.size());
    ASSERT_EQ(master.size(), layout.executablePartSize + 11662u);
    EXPECT_EQ(master[layout.imageTailOffset()], 'B');
    EXPECT_EQ(master[layout.imageTailOffset() + 1], 'M');
    // The master's own bytes at the two places.
    const std::string field(reinterpret_cast<const char*>(&master[layout.descriptionFieldOffset]), 21);
    EXPECT_EQ(field, std::string("\x14SCRNSAVE Vantrel 1.5"));
    EXPECT_EQ(master[record(1)], 0xC0);
    EXPECT_EQ(master[record(1) + 3], 0x00);
}

TEST_F(SaverFileLayoutTest, TheMasterReadsAsTheMasterSaver)
{
    ASSERT_TRUE(readPatched({}));
    EXPECT_EQ(state().backgroundColor, (BackgroundColor{192, 192, 192}));
    EXPECT_EQ(state().saverKind, SaverKind::MasterSaver);
    EXPECT_EQ(state().saverDescription, "Vantrel 1.5");
    EXPECT_EQ(state().settingsSection, std::string("Screen Saver.") + "Vantrel 1.5");
    EXPECT_TRUE(state().flipImage && state().twirlImage && state().invertImage);
}

TEST_F(SaverFileLayoutTest, AGeneratedSaverTakesItsEffectsFromItsRecords)
{
    ASSERT_TRUE(readPatched({{record(3), {2, 0, 0, 0}}, {record(5), {1, 0, 0, 0}}, {record(6), {0, 0, 0, 0}},
        {record(7), {1, 0, 0, 0}}}));
    EXPECT_EQ(state().saverKind, SaverKind::GeneratedSaver);
    EXPECT_TRUE(state().flipImage);
    EXPECT_FALSE(state().twirlImage);
    EXPECT_TRUE(state().invertImage);
}

TEST_F(SaverFileLayoutTest, OnlyTheWholeValueTwoMakesAGeneratedSaver)
{
    for (const std::vector<std::uint8_t>& kind : {std::vector<std::uint8_t>{2, 1, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 0}}) {
        state() = ProgramState{};
        ASSERT_TRUE(readPatched({{record(3), kind}, {record(6), {0, 0, 0, 0}}}));
        EXPECT_EQ(state().saverKind, SaverKind::MasterSaver);
        EXPECT_TRUE(state().twirlImage) << "a master's records 5 to 7 are not used";
    }
}

TEST_F(SaverFileLayoutTest, TheTopByteOfTheColourIsIgnored)
{
    ASSERT_TRUE(readPatched({{record(1), {0xFF, 0x00, 0x00, 0xFF}}}));
    EXPECT_EQ(state().backgroundColor, (BackgroundColor{255, 0, 0}));
}

TEST_F(SaverFileLayoutTest, DescriptionsOfThirtyAndOfNoCharacters)
{
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    std::vector<std::uint8_t> field{std::uint8_t(9 + thirty.size())};
    for (char c : std::string("SCRNSAVE ") + thirty)
        field.push_back(std::uint8_t(c));
    field.resize(field.size() + 16, 0);
    // The byte after the 30 characters is not a terminator: it must not be read as text.
    field.push_back('X');
    ASSERT_TRUE(readPatched({{layout.descriptionFieldOffset, field}}));
    EXPECT_EQ(state().saverDescription, thirty);

    std::vector<std::uint8_t> empty{9, 'S', 'C', 'R', 'N', 'S', 'A', 'V', 'E', ' '};
    empty.resize(empty.size() + 30, 0);
    ASSERT_TRUE(readPatched({{layout.descriptionFieldOffset, empty}}));
    EXPECT_EQ(state().saverDescription, "");
    EXPECT_EQ(state().settingsSection, "Screen Saver.");
}

TEST_F(SaverFileLayoutTest, AFileThatCannotBeReadIsAnError)
{
    StartupReadError error{};
    state().moduleFileName = (dir / "missing").string();
    EXPECT_FALSE(TryReadSaverFile(layout, error));
    EXPECT_EQ(error.errorNumber, ENOENT);

    const auto shortPath = dir / "short";
    writeFile(shortPath, std::vector<std::uint8_t>(master.begin(), master.begin() + layout.configBlockOffset + 10));
    state().moduleFileName = shortPath.string();
    EXPECT_FALSE(TryReadSaverFile(layout, error));
    EXPECT_NE(error.errorNumber, 0);
}

TEST_F(SaverFileLayoutTest, AFileThatIsNoExecutableHasNoLayout)
{
    const auto path = dir / "text";
    writeFile(path, std::vector<std::uint8_t>(5000, 'x'));
    EXPECT_FALSE(SaverFileLayout::readFrom(path.string()));
    EXPECT_FALSE(SaverFileLayout::readFrom((dir / "missing").string()));
}

}
